/*
 * Shows the two update settings out of the displayed layout preferences and writes them back,
 * handing the same values to the shared updater.
 */
#include "editor/Preferences/GNPrintPagewrightUpdatesPreferences.h"

#include "platform/Foundation/SoftwareUpdater.h"
#include "ui_GNPrintPagewrightUpdatesPreferences.h"

GNPrintPagewrightUpdatesPreferences::GNPrintPagewrightUpdatesPreferences(QObject *parent)
    : GNPrintPagewrightPreferencePane(parent)
{
}

// Defined here because the header only forward-declares the Ui class, and destroying mUi needs the
// complete type.
GNPrintPagewrightUpdatesPreferences::~GNPrintPagewrightUpdatesPreferences() = default;

QWidget *GNPrintPagewrightUpdatesPreferences::loadWindow()
{
    // bindControls() and the two methods for the check box dereference mUi, so the window must be
    // loaded before they run.
    mUi = std::make_unique<Ui::GNPrintPagewrightUpdatesPreferences>();
    auto *window = new QWidget();
    mUi->setupUi(window);
    return window;
}

void GNPrintPagewrightUpdatesPreferences::bindControls()
{
    bindInteger(kIntervalKey, mUi->mCheckForUpdatesDayIntervalTextField, mUi->mCheckForUpdatesDayIntervalStepper);
}

void GNPrintPagewrightUpdatesPreferences::initializeOtherControls()
{
    // An integer key of the layout preferences: 1 or 0 (or "1", "0").
    const QVariant value = displayedValues().value(kCheckAtStartupKey);
    mUi->mCheckForUpdatesAtStartupCheckBox->setChecked(value.toString().trimmed().toInt() != 0);
}

void GNPrintPagewrightUpdatesPreferences::writeOtherControls()
{
    const bool check = mUi->mCheckForUpdatesAtStartupCheckBox->isChecked();
    displayedValues().insert(kCheckAtStartupKey, integerText(check ? 1 : 0));
    SoftwareUpdater &updater = SoftwareUpdater::sharedUpdater();
    updater.setAutomaticallyChecksForUpdates(check);
    // The updater takes seconds: 7 days become 7 * 86400 = 604800. Text that is not a whole number
    // counts as 0 days.
    updater.setUpdateCheckInterval(double(mUi->mCheckForUpdatesDayIntervalTextField->text().trimmed().toInt()) *
                                   kSecondsPerDay);
}
