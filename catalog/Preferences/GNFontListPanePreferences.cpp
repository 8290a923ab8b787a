/*
 * Builds the font list pane from its generated form and ties each control to a preference key.
 * loadWindow() has to run before bindControls(), because it copies the form's widget pointers into
 * the members that the bindings use. No binding here passes the extra true that other panes use
 * for writing at once, so edits wait for the window to close. closingNotifications() then names
 * the announcements for that moment, one of them carrying the state of a check box.
 */
#include "catalog/Preferences/GNFontListPanePreferences.h"

#include "ui_GNFontListPanePreferences.h"

GNFontListPanePreferences::GNFontListPanePreferences(QObject *parent) : GNPreferencePane(parent) {}

// Defined here and not in the header because deleting mUi needs the complete Ui class, which this
// file includes.
GNFontListPanePreferences::~GNFontListPanePreferences() = default;

QWidget *GNFontListPanePreferences::loadWindow()
{
    mUi = std::make_unique<Ui::GNFontListPanePreferences>();
    // Made without a parent and returned to the caller; the members set below only watch its
    // widgets and do not own them.
    auto *window = new QWidget();
    mUi->setupUi(window);
    mListSystemFontsCheckBox = mUi->mListSystemFontsCheckBox;
    mShowNumberItemsInSetEntryCheckBox = mUi->mShowNumberItemsInSetEntryCheckBox;
    mFontListingInitialPointSizeTextField = mUi->mFontListingInitialPointSizeTextField;
    mFontListingInitialPointSizeStepper = mUi->mFontListingInitialPointSizeStepper;
    mFontNameInCapsCheckBox = mUi->mFontNameInCapsCheckBox;
    mFontFacesFontNameSizeTextField = mUi->mFontFacesFontNameSizeTextField;
    mFontFacesFontNameSizeStepper = mUi->mFontFacesFontNameSizeStepper;
    mFontFacesAlphabetSizeTextField = mUi->mFontFacesAlphabetSizeTextField;
    mFontFacesAlphabetSizeStepper = mUi->mFontFacesAlphabetSizeStepper;
    mFontFacesAlphabetTextView = mUi->mFontFacesAlphabetTextView;
    mUseFontListFontSizeForFacesCheckBox = mUi->mUseFontListFontSizeForFacesCheckBox;
    mAutoscrollIntervalTextField = mUi->mAutoscrollIntervalTextField;
    mAutoscrollIntervalStepper = mUi->mAutoscrollIntervalStepper;
    mAutoscrollNumberRowsTextField = mUi->mAutoscrollNumberRowsTextField;
    mAutoscrollNumberRowsStepper = mUi->mAutoscrollNumberRowsStepper;
    mMapSymbolFontToUnicodeCharsCheckBox = mUi->mMapSymbolFontToUnicodeCharsCheckBox;
    return window;
}

void GNFontListPanePreferences::bindControls()
{
    bindCheckBox(QStringLiteral("FontSetsTable_ListSystemFonts"), mListSystemFontsCheckBox);
    bindCheckBox(QStringLiteral("FontSetsTable_ShowSetEntryCount"), mShowNumberItemsInSetEntryCheckBox);
    // A number has two controls, a text field and a stepper, handed over in one call so that both
    // stand for the same key.
    bindInteger(QStringLiteral("FontListingTable_InitialFontSize"), mFontListingInitialPointSizeTextField, mFontListingInitialPointSizeStepper);
    bindCheckBox(QStringLiteral("FontListingTable_FontInCaps"), mFontNameInCapsCheckBox);
    bindInteger(QStringLiteral("FontFaceDisplay_FontFaceNameFontSize"), mFontFacesFontNameSizeTextField, mFontFacesFontNameSizeStepper);
    bindInteger(QStringLiteral("FontFaceDisplay_FontFaceFaceFontSize"), mFontFacesAlphabetSizeTextField, mFontFacesAlphabetSizeStepper);
    bindText(QStringLiteral("FontFaceDisplay_FontFaceAlphabetText"), mFontFacesAlphabetTextView);
    bindCheckBox(QStringLiteral("FontFaceDisplay_FontFaceUseFontListFaceSize"), mUseFontListFontSizeForFacesCheckBox);
    // "FontListingTable_ThreadSearchUpdateIncrement" has no control: the font
    // list fills in one step, so there is no repaint interval to choose.
    bindDecimal(QStringLiteral("Autoscroll_TimeInterval"), mAutoscrollIntervalTextField, mAutoscrollIntervalStepper);
    bindInteger(QStringLiteral("Autoscroll_NumberRows"), mAutoscrollNumberRowsTextField, mAutoscrollNumberRowsStepper);
    bindCheckBox(QStringLiteral("Fonts_MapSymbolFontsToUnicodeChars"), mMapSymbolFontToUnicodeCharsCheckBox);
}

QList<Notification> GNFontListPanePreferences::closingNotifications() const
{
    // The box is null until loadWindow() has run and again once its window is deleted; the value
    // sent is then false.
    const bool listSystemFonts = mListSystemFontsCheckBox && mListSystemFontsCheckBox->isChecked();
    // This list replaces the base one, so DataChangedNotification has to be named again. The same
    // three are returned whether or not anything was edited: the first carries the present state
    // of the box, not whether it was switched.
    return {notificationNamed(ListSystemFontsChangedNotification, listSystemFonts),
            notificationNamed(ReloadTablesDataNotification), notificationNamed(DataChangedNotification)};
}
