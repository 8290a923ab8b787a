/*
 * Builds the slide show pane and ties its controls to the SlideShow keys, the widgets being stored
 * by loadWindow() before bindControls() uses them. It mixes two ways of writing, at once for
 * colours and at closing for the rest. Closing notifications are left to the base class.
 */
#include "catalog/Preferences/GNSlideShowPanePreferences.h"

#include "ui_GNSlideShowPanePreferences.h"

GNSlideShowPanePreferences::GNSlideShowPanePreferences(QObject *parent) : GNPreferencePane(parent) {}

// Needs the complete Ui class from the include above to delete mUi.
GNSlideShowPanePreferences::~GNSlideShowPanePreferences() = default;

QWidget *GNSlideShowPanePreferences::loadWindow()
{
    mUi = std::make_unique<Ui::GNSlideShowPanePreferences>();
    auto *window = new QWidget();
    mUi->setupUi(window);
    mSlideShowAlphabetSizeTextField = mUi->mSlideShowAlphabetSizeTextField;
    mSlideShowAlphabetSizeStepper = mUi->mSlideShowAlphabetSizeStepper;
    mSlideShowAlphabetTextView = mUi->mSlideShowAlphabetTextView;
    mShowAllFaces = mUi->mShowAllFaces;
    mSlideShowDelayTextField = mUi->mSlideShowDelayTextField;
    mSlideShowDelayStepper = mUi->mSlideShowDelayStepper;
    mSlideShowForegroundColorWell = mUi->mSlideShowForegroundColorWell;
    mSlideShowBackgroundColorWell = mUi->mSlideShowBackgroundColorWell;
    return window;
}

void GNSlideShowPanePreferences::bindControls()
{
    bindInteger(QStringLiteral("SlideShow_FontSize"), mSlideShowAlphabetSizeTextField, mSlideShowAlphabetSizeStepper);
    bindText(QStringLiteral("SlideShow_AlphabetText"), mSlideShowAlphabetTextView);
    bindCheckBox(QStringLiteral("SlideShow_ShowAllFaces"), mShowAllFaces);
    // Bound as a decimal with a QDoubleSpinBox, so the delay can have a fraction of its unit.
    bindDecimal(QStringLiteral("SlideShow_TimeInterval"), mSlideShowDelayTextField, mSlideShowDelayStepper);
    // Only the two colour bindings pass true for writing at once.
    bindColor(QStringLiteral("SlideShow_ForegroundColor"), mSlideShowForegroundColorWell, true);
    bindColor(QStringLiteral("SlideShow_BackgroundColor"), mSlideShowBackgroundColorWell, true);
}
