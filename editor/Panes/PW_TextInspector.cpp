/*
 * Offers a dummy paragraph and a font choice for the selected text block. Each action looks up the
 * inspected field afresh and does nothing unless it is a text block. Choosing a font is a round
 * trip: the button opens the font panel with this pane as its target, the panel's notification
 * comes back here, and the new name and size go to the field as one edit before the controls are
 * refreshed.
 */
#include "editor/Panes/PW_TextInspector.h"

#include "editor/Panes/PW_InspectorBase.h"
#include "editor/Panes/PW_InspectorControls.h"
#include "editor/Panes/PW_Inspectors.h"
#include "layout/Fields/GNPrintPagewrightTextBlock.h"
#include "platform/Fonts/FontPanel.h"
#include "platform/Fonts/FontResolver.h"
#include "ui_PW_TextInspector.h"

#include <QFile>

PW_TextInspector &PW_TextInspector::sharedInstance()
{
    static auto *instance = new PW_TextInspector;
    return *instance;
}

PW_TextInspector::PW_TextInspector() : mUi(std::make_unique<Ui::PW_TextInspector>())
{
    auto *view = new QWidget;
    // Fills in the widget pointers of mUi, so it has to run before the connections below use them.
    mUi->setupUi(view);
    connect(mUi->mFillWithDummyTextButton, &QPushButton::clicked, this, &PW_TextInspector::fillWithDummyTextButtonAction);
    // The field is looked up at each click, not captured, so the box acts on whatever is selected
    // then.
    PW_InspectorControls::connectCheck(mUi->mTextInActualFaceTextButton, [this](bool on) {
        if (auto field = std::dynamic_pointer_cast<GNPrintPagewrightTextBlock>(fieldBeingInspected()))
            field->setTextInActualFace(on);
    });
    connect(mUi->mFontPanelButton, &QPushButton::clicked, this, &PW_TextInspector::fontNameFontPanelAction);
    setBaseView(view);
    observe(PW_InspectorBase::kFontPanelFontChangedNotification, [this](const Notification &) { changeFontNotication(); });
}

PW_TextInspector::~PW_TextInspector()
{
    // Without this the font panel could keep a destroyed pane as its target.
    FontPanel::sharedFontPanel().releaseTarget(this);
}

QString PW_TextInspector::dummyParagraphText()
{
    PW_Inspectors::initializeResources();
    QFile file(QStringLiteral(":/editor/DummyParagraphText.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).trimmed();
}

void PW_TextInspector::fillWithDummyTextButtonAction()
{
    const auto field = std::dynamic_pointer_cast<GNPrintPagewrightTextBlock>(fieldBeingInspected());
    const QString text = dummyParagraphText();
    // A missing resource leaves the text as it is.
    if (field && !text.isEmpty())
        field->setTextText(text);
}

void PW_TextInspector::fontNameFontPanelAction()
{
    const auto field = std::dynamic_pointer_cast<GNPrintPagewrightTextBlock>(fieldBeingInspected());
    if (!field || field->textFieldFont().isEmpty())
        return;
    PW_InspectorBase::openFontPanel(this, field->textFieldFont(), field->textFontSize());
}

void PW_TextInspector::changeFontNotication()
{
    FontPanel &panel = FontPanel::sharedFontPanel();
    const auto field = std::dynamic_pointer_cast<GNPrintPagewrightTextBlock>(fieldBeingInspected());
    // Another target's font choice must not change this pane's field, and an empty name would wipe
    // the field's font.
    if (!panel.isTarget(this) || !field || panel.selectedPostScriptName().isEmpty())
        return;
    PW_InspectorBase::editAsOneStep(field, "Set Text Font", [&] {
        field->setTextFieldFont(panel.selectedPostScriptName());
        // The cast drops a fraction, so a choice of 10.5 points is stored as 10.
        field->setTextFontSize(int(panel.selectedPointSize()));
        field->didChange();
    });
    updateInspectorUI();
}

void PW_TextInspector::updateInspectorUI()
{
    const auto field = fieldBeingInspected();
    const auto block = std::dynamic_pointer_cast<GNPrintPagewrightTextBlock>(field);
    // False without a text block as well, which keeps the block-> calls below from dereferencing
    // null.
    const bool chosenFont = block && !block->textInActualFace();
    mUi->mFontFontInfoLabel->setText(chosenFont ? PW_InspectorBase::fontInfoString(block->textFieldFont(),
                                                                                   block->textFontSize())
                                                : QString());
    // A font that does not resolve still has its label shown, but the panel cannot be opened from
    // it.
    mUi->mFontPanelButton->setEnabled(chosenFont && FontResolver::sharedInstance().resolve(block->textFieldFont()));
    PW_InspectorControls::showCheck(mUi->mTextInActualFaceTextButton, block && block->textInActualFace(), bool(block));
}
