/*
 * Builds the font properties pane and ties its controls to the FontProperties keys. loadWindow()
 * sets the widget members first, then bindControls() uses them. Most of the bindings write at
 * once, so nothing is left to announce at closing.
 */
#include "catalog/Preferences/GNFontPropertiesPanePreferences.h"

#include "ui_GNFontPropertiesPanePreferences.h"

GNFontPropertiesPanePreferences::GNFontPropertiesPanePreferences(QObject *parent) : GNPreferencePane(parent) {}

// Here the Ui class is complete, as deleting mUi requires.
GNFontPropertiesPanePreferences::~GNFontPropertiesPanePreferences() = default;

QWidget *GNFontPropertiesPanePreferences::loadWindow()
{
    mUi = std::make_unique<Ui::GNFontPropertiesPanePreferences>();
    auto *window = new QWidget();
    mUi->setupUi(window);
    mFontPropertiesPointSizeTextField = mUi->mFontPropertiesPointSizeTextField;
    mFontPropertiesPointSizeStepper = mUi->mFontPropertiesPointSizeStepper;
    mFontPropertiesForeColorWell = mUi->mFontPropertiesForeColorWell;
    mFontPropertiesBackColorWell = mUi->mFontPropertiesBackColorWell;
    mFontPropertiesGridViewMatrixSizePopup = mUi->mFontPropertiesGridViewMatrixSizePopup;
    mFontPropertiesCharDetailDrawerOpenCheck = mUi->mFontPropertiesCharDetailDrawerOpenCheck;
    mFontPropertiesTryoutInitialText = mUi->mFontPropertiesTryoutInitialText;
    return window;
}

void GNFontPropertiesPanePreferences::bindControls()
{
    // The last argument, true, makes the binding write its key on each change and not at closing.
    bindInteger(QStringLiteral("FontProperties_InitialFontSize"), mFontPropertiesPointSizeTextField, mFontPropertiesPointSizeStepper, true);
    bindColor(QStringLiteral("FontProperties_ForegroundColor"), mFontPropertiesForeColorWell, true);
    bindColor(QStringLiteral("FontProperties_BackgroundColor"), mFontPropertiesBackColorWell, true);
    // Bound without the true, so the chosen grid size is written when the window closes.
    bindPopup(QStringLiteral("FontProperties_GridViewMatrixSize"), mFontPropertiesGridViewMatrixSizePopup);
    bindCheckBox(QStringLiteral("FontProperties_CharDetailDrawerOpen"), mFontPropertiesCharDetailDrawerOpenCheck, true);
    bindText(QStringLiteral("FontProperties_TryoutText"), mFontPropertiesTryoutInitialText, true);
}

QList<Notification> GNFontPropertiesPanePreferences::closingNotifications() const
{
    // Deliberately empty: without this override the base class would announce
    // DataChangedNotification.
    return {};
}
