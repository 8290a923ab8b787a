#include "catalog/Preferences/GNUpdatesPanePreferences.h"

#include "platform/Foundation/SoftwareUpdater.h"
#include "ui_GNUpdatesPanePreferences.h"

GNUpdatesPanePreferences::GNUpdatesPanePreferences(QObject *parent) : GNPreferencePane(parent) {}

GNUpdatesPanePreferences::~GNUpdatesPanePreferences() = default;

QWidget *GNUpdatesPanePreferences::loadWindow()
{
    mUi = std::make_unique<Ui::GNUpdatesPanePreferences>();
    auto *window = new QWidget();
    mUi->setupUi(window);
    mCheckForUpdatesAtStartupCheckBox = mUi->mCheckForUpdatesAtStartupCheckBox;
    mCheckForUpdatesDayIntervalTextField = mUi->mCheckForUpdatesDayIntervalTextField;
    mCheckForUpdatesDayIntervalStepper = mUi->mCheckForUpdatesDayIntervalStepper;
    return window;
}

void GNUpdatesPanePreferences::bindControls()
{
    bindCheckBox(QStringLiteral("kPreference_CheckForUpdatesAtStartup"), mCheckForUpdatesAtStartupCheckBox);
    bindInteger(QStringLiteral("Glyphnest_Startup_CheckInterval"), mCheckForUpdatesDayIntervalTextField,
                mCheckForUpdatesDayIntervalStepper);
}

void GNUpdatesPanePreferences::writeOtherControls()
{
    SoftwareUpdater &updater = SoftwareUpdater::sharedUpdater();
    updater.setAutomaticallyChecksForUpdates(mCheckForUpdatesAtStartupCheckBox->isChecked());
    updater.setUpdateCheckInterval(double(mCheckForUpdatesDayIntervalTextField->text().trimmed().toInt()) * kSecondsPerDay);
}
