#pragma once

#include "editor/Preferences/GNPrintPagewrightPreferencePane.h"

#include <memory>

namespace Ui {
class GNPrintPagewrightUpdatesPreferences;
}

// The updates pane: whether to check for updates at start-up and every how
// many days. The editor keeps both with its layout preferences, so they are
// saved, and hands them to the update checker at closing.
class GNPrintPagewrightUpdatesPreferences : public GNPrintPagewrightPreferencePane
{
    Q_OBJECT
public:
    static constexpr double kSecondsPerDay = 86400.0;
    static inline const QString kCheckAtStartupKey = QStringLiteral("Pagewright_Startup_CheckForUpdatesAtStartup");
    static inline const QString kIntervalKey = QStringLiteral("Glyphnest_Startup_CheckInterval");

    explicit GNPrintPagewrightUpdatesPreferences(QObject *parent = nullptr);
    ~GNPrintPagewrightUpdatesPreferences() override;

    Ui::GNPrintPagewrightUpdatesPreferences *ui() const { return mUi.get(); }

protected:
    QWidget *loadWindow() override;
    void bindControls() override;
    void initializeOtherControls() override;
    void writeOtherControls() override;

private:
    std::unique_ptr<Ui::GNPrintPagewrightUpdatesPreferences> mUi;
};
