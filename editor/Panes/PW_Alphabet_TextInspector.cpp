#include "editor/Panes/PW_Alphabet_TextInspector.h"

#include "editor/Panes/PW_InspectorControls.h"
#include "layout/Fields/GNPrinterLayoutField.h"
#include "layout/Layers/GNLayoutLimits.h"
#include "platform/Interface/UserInteraction.h"
#include "ui_PW_Alphabet_TextInspector.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

PW_Alphabet_TextInspector::PW_Alphabet_TextInspector() = default;

PW_Alphabet_TextInspector::~PW_Alphabet_TextInspector() = default;

QWidget *PW_Alphabet_TextInspector::loadInterface()
{
    auto *view = new QWidget;
    mUi = std::make_unique<Ui::PW_Alphabet_TextInspector>();
    mUi->setupUi(view);
    using C = PW_InspectorControls;
    C::setupPopup(mUi->mAlphabetTextAlignmentPopup, C::alignmentLabels());
    connect(mUi->mAlphabetTextTextField, &QPlainTextEdit::textChanged, this, &PW_Alphabet_TextInspector::textChanged);
    mUi->mAlphabetTextTextField->installEventFilter(this);
    C::connectIntegerPair(mUi->mAlphabetTextFontSizeTextField, mUi->mAlphabetTextFontSizeStepper,
                          fieldSetter(&GNPrinterLayoutField::setTextFontSize));
    C::connectColor(mUi->mAlphabetTextColorWell, fieldSetter(&GNPrinterLayoutField::setTextColor));
    C::connectPopup(mUi->mAlphabetTextAlignmentPopup, fieldSetter(&GNPrinterLayoutField::setTextJustification));
    C::connectIntegerPair(mUi->mMultiLineLeadingTextField, mUi->mMultiLineLeadingStepper,
                          fieldSetter(&GNPrinterLayoutField::setMultiLineLeading));
    return view;
}

bool PW_Alphabet_TextInspector::eventFilter(QObject *watched, QEvent *event)
{
    // A key that would take the text past its longest is held back before
    // it reaches the view, with a beep. Let in, it would be cut again below
    // and the view's whole text laid out anew, every keystroke: over a
    // paragraph of a hundred thousand characters, a second at a time.
    if (!mUi || watched != mUi->mAlphabetTextTextField || event->type() != QEvent::KeyPress)
        return PW_InspectorBase::eventFilter(watched, event);
    const auto *key = static_cast<const QKeyEvent *>(event);
    qsizetype typed = 0;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        typed = 1;
    else if (const QString text = key->text(); !text.isEmpty() && (text.front().isPrint() || text.front() == QLatin1Char('\t')))
        typed = text.size();
    if (typed == 0)
        return PW_InspectorBase::eventFilter(watched, event);
    QPlainTextEdit *view = mUi->mAlphabetTextTextField;
    const QTextCursor cursor = view->textCursor();
    // The document's count holds the closing paragraph mark.
    const qsizetype length = view->document()->characterCount() - 1;
    const qsizetype replaced = cursor.selectionEnd() - cursor.selectionStart();
    if (length - replaced + typed <= GNLayoutLimits::kMaxTextLength)
        return PW_InspectorBase::eventFilter(watched, event);
    UserInteraction::current().beep();
    return true;
}

void PW_Alphabet_TextInspector::textChanged()
{
    // Every keystroke; the text is not undoable.
    const auto field = fieldBeingInspected();
    if (!field || !field->hasTextSection())
        return;
    QPlainTextEdit *view = mUi->mAlphabetTextTextField;
    field->setTextText(view->toPlainText());
    // A text held to its longest is shown as it was kept, with a beep:
    // what the view shows is what the layout holds.
    if (view->toPlainText() != field->textText()) {
        UserInteraction::current().beep();
        QTextCursor cursor = view->textCursor();
        const int position = cursor.position();
        {
            const QSignalBlocker blocker(view);
            view->setPlainText(field->textText());
        }
        cursor = view->textCursor();
        cursor.setPosition(std::min<int>(position, int(field->textText().size())));
        view->setTextCursor(cursor);
    }
}

void PW_Alphabet_TextInspector::updateInspectorUI()
{
    if (!mUi)
        return;
    using C = PW_InspectorControls;
    const auto field = fieldBeingInspected();
    QPlainTextEdit *text = mUi->mAlphabetTextTextField;
    // With no field shown (none selected in the window in front, or that
    // window closed) the pane shows nothing: a text left from a field of
    // another window would take typing that reaches no field.
    if (!field || !field->hasTextSection()) {
        C::clearPair(mUi->mAlphabetTextFontSizeTextField, mUi->mAlphabetTextFontSizeStepper);
        C::clearColor(mUi->mAlphabetTextColorWell);
        C::clearPopup(mUi->mAlphabetTextAlignmentPopup);
        C::clearPair(mUi->mMultiLineLeadingTextField, mUi->mMultiLineLeadingStepper);
        const QSignalBlocker blocker(text);
        text->clear();
        text->setEnabled(false);
        return;
    }
    text->setEnabled(true);
    C::showInteger(mUi->mAlphabetTextFontSizeTextField, mUi->mAlphabetTextFontSizeStepper, field->textFontSize());
    C::showColor(mUi->mAlphabetTextColorWell, field->textColor());
    C::showPopup(mUi->mAlphabetTextAlignmentPopup, field->textJustification());
    C::showInteger(mUi->mMultiLineLeadingTextField, mUi->mMultiLineLeadingStepper, field->multiLineLeading());
    if (text->toPlainText() != field->textText()) {
        const QSignalBlocker blocker(text);
        text->setPlainText(field->textText());
    }
}
