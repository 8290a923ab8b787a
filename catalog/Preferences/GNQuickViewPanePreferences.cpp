/*
 * Builds the quick view pane and ties its size, sample text and two colours to the QuickView keys.
 * loadWindow() must come first, as it sets the members that bindControls() passes on.
 */
#include "catalog/Preferences/GNQuickViewPanePreferences.h"

#include "ui_GNQuickViewPanePreferences.h"

GNQuickViewPanePreferences::GNQuickViewPanePreferences(QObject *parent) : GNPreferencePane(parent) {}

// Placed after the include of the generated form, since deleting mUi needs its complete class.
GNQuickViewPanePreferences::~GNQuickViewPanePreferences() = default;

QWidget *GNQuickViewPanePreferences::loadWindow()
{
    mUi = std::make_unique<Ui::GNQuickViewPanePreferences>();
    auto *window = new QWidget();
    mUi->setupUi(window);
    mQuickViewAlphabetSizeTextField = mUi->mQuickViewAlphabetSizeTextField;
    mQuickViewAlphabetSizeStepper = mUi->mQuickViewAlphabetSizeStepper;
    mQuickViewAlphabetTextView = mUi->mQuickViewAlphabetTextView;
    mQuickViewForegroundColorWell = mUi->mQuickViewForegroundColorWell;
    mQuickViewBackgroundColorWell = mUi->mQuickViewBackgroundColorWell;
    return window;
}

void GNQuickViewPanePreferences::bindControls()
{
    // Each binding in this pane passes true and so writes at the moment of the change.
    bindInteger(QStringLiteral("QuickView_FontSize"), mQuickViewAlphabetSizeTextField, mQuickViewAlphabetSizeStepper, true);
    bindText(QStringLiteral("QuickView_AlphabetText"), mQuickViewAlphabetTextView, true);
    bindColor(QStringLiteral("QuickView_ForegroundColor"), mQuickViewForegroundColorWell, true);
    bindColor(QStringLiteral("QuickView_BackgroundColor"), mQuickViewBackgroundColorWell, true);
}

QList<Notification> GNQuickViewPanePreferences::closingNotifications() const
{
    // Replaces the base list with an empty one, so no DataChangedNotification comes from this
    // pane.
    return {};
}
