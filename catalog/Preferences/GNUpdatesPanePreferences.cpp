/*
 * Builds the updates pane, binds its check box and day count to preference keys, and also passes
 * both settings to the shared SoftwareUpdater. The updater takes its interval in seconds, so
 * writeOtherControls() converts the days.
 */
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
    // "Check every 1 day", "every 2 days".
    QLabel *days = mUi->daysLabel;
    // The label is the context object, so the connection ends with it and the captured pointer is
    // not used afterwards. The signal also fires for text set by the program. "1" and " 1 " give
    // "day"; "2" gives "days", as does an empty field, which reads as 0.
    connect(mCheckForUpdatesDayIntervalTextField, &QLineEdit::textChanged, days, [days](const QString &text) {
        days->setText(text.trimmed().toInt() == 1 ? tr("day") : tr("days"));
    });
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
    // Reads the widgets directly, so the window must still exist here.
    updater.setAutomaticallyChecksForUpdates(mCheckForUpdatesAtStartupCheckBox->isChecked());
    // The count becomes a double before the multiplication, so the product is not an int: "7"
    // gives 7.0 times kSecondsPerDay.
    updater.setUpdateCheckInterval(double(mCheckForUpdatesDayIntervalTextField->text().trimmed().toInt()) * kSecondsPerDay);
}
