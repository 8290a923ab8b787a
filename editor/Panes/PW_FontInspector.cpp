/*
 * Edits the font, size, colour and alignment of a field's font names, with the shared font panel
 * as a second source of edits. A change made in the controls goes straight to the field, while one
 * made in the panel arrives as a notification and is accepted only if this pane is the panel's
 * target. Both paths end in updateInspectorUI, which reads the values back from the field. The
 * pane also remembers the last font it resolved, which the panel is opened with.
 */
#include "editor/Panes/PW_FontInspector.h"

#include "editor/Panes/PW_InspectorControls.h"
#include "layout/Fields/GNPrinterLayoutField.h"
#include "platform/Fonts/FontPanel.h"
#include "platform/Fonts/FontResolver.h"
#include "ui_PW_FontInspector.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPanes, "glyphnest.editor.panes")

PW_FontInspector::PW_FontInspector() = default;

PW_FontInspector::~PW_FontInspector()
{
    // The shared panel can still have this pane as its target, so the pane gives that up before it
    // is destroyed.
    FontPanel::sharedFontPanel().releaseTarget(this);
}

QWidget *PW_FontInspector::loadInterface()
{
    auto *view = new QWidget;
    mUi = std::make_unique<Ui::PW_FontInspector>();
    mUi->setupUi(view);
    using C = PW_InspectorControls;
    C::setupPopup(mUi->mFontAlignmentPopup, C::alignmentLabels());
    connect(mUi->mFontPanelButton, &QPushButton::clicked, this, &PW_FontInspector::fontNameFontPanelAction);
    C::connectIntegerPair(mUi->mFontSizeTextField, mUi->mFontSizeStepper, [this](int size) {
        if (auto field = fieldBeingInspected()) {
            // The new size is paired with the field's present font name, so the remembered font
            // stays in step with the field.
            setFontFont(field->fontNameFont(), size);
            field->setFontNameFontSize(size);
            updateInspectorUI();
        }
    });
    C::connectColor(mUi->mFontColorWell, fieldSetter(&GNPrinterLayoutField::setFontNameColor));
    C::connectPopup(mUi->mFontAlignmentPopup, fieldSetter(&GNPrinterLayoutField::setFontNameJustification));
    return view;
}

void PW_FontInspector::registerObservers()
{
    PW_InspectorBase::registerObservers();
    observe(kFontPanelFontChangedNotification, [this](const Notification &n) { changeFontNotication(n); });
}

// The size is kept even when the name does not resolve, so an empty name can stand beside a valid
// size.
void PW_FontInspector::setFontFont(const QString &postScriptName, double pointSize)
{
    // None when no such font is installed.
    const bool installed = !postScriptName.isEmpty() && FontResolver::sharedInstance().resolve(postScriptName);
    mFontFontName = installed ? postScriptName : QString();
    mFontFontSize = pointSize;
}

void PW_FontInspector::fontNameFontPanelAction()
{
    const auto field = fieldBeingInspected();
    if (mFontFontName.isEmpty() || !mContentView) {
        qCWarning(lcPanes) << "the font panel has no font to start from";
        return;
    }
    if (field)
        setFontFont(field->fontNameFont(), field->fontNameFontSize());
    openFontPanel(this, mFontFontName, mFontFontSize);
}

void PW_FontInspector::changeFontNotication(const Notification &)
{
    FontPanel &panel = FontPanel::sharedFontPanel();
    // Only a panel opened from here changes the name font.
    if (!panel.isTarget(this) || panel.selectedPostScriptName().isEmpty())
        return;
    setFontFont(panel.selectedPostScriptName(), panel.selectedPointSize());
    const auto field = fieldBeingInspected();
    editAsOneStep(field, "Set Font Name Font", [&] {
        field->setFontNameFont(panel.selectedPostScriptName());
        // The field takes whole points, so the fraction is cut: 12.7 in the panel becomes 12.
        field->setFontNameFontSize(int(panel.selectedPointSize()));
        field->didChange();
    });
    updateInspectorUI();
}

void PW_FontInspector::updateInspectorUI()
{
    // mUi exists only once loadInterface has run, and an update may come before that.
    if (!mUi)
        return;
    using C = PW_InspectorControls;
    const auto field = fieldBeingInspected();
    // No field shown: nothing to show, nothing to edit.
    if (!field || !field->hasFontNameSection()) {
        mUi->mFontFontInfoLabel->clear();
        C::clearColor(mUi->mFontColorWell);
        C::clearPopup(mUi->mFontAlignmentPopup);
        C::clearPair(mUi->mFontSizeTextField, mUi->mFontSizeStepper);
        mUi->mFontPanelButton->setEnabled(false);
        return;
    }
    // With each name in its own face there is no single font to show or choose, so the label is
    // emptied and the button disabled; colour, alignment and size below still apply.
    if (field->fontNameInActualFace()) {
        mUi->mFontFontInfoLabel->clear();
        mUi->mFontPanelButton->setEnabled(false);
    } else {
        setFontFont(field->fontNameFont(), field->fontNameFontSize());
        mUi->mFontFontInfoLabel->setText(fontInfoString(mFontFontName, mFontFontSize));
        mUi->mFontPanelButton->setEnabled(true);
    }
    C::showColor(mUi->mFontColorWell, field->fontNameColor());
    C::showPopup(mUi->mFontAlignmentPopup, field->fontNameJustification());
    C::showInteger(mUi->mFontSizeTextField, mUi->mFontSizeStepper, field->fontNameFontSize());
}
