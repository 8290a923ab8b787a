#pragma once

// The software-update checker. On Linux the distribution's package manager
// updates the programs, so the checker only keeps its settings (automatic
// checks on or off, the interval between checks) and never checks anything.
class SoftwareUpdater
{
public:
    static SoftwareUpdater &sharedUpdater();

    bool automaticallyChecksForUpdates() const { return mAutomaticallyChecks; }
    void setAutomaticallyChecksForUpdates(bool flag) { mAutomaticallyChecks = flag; }
    // Seconds between two checks.
    double updateCheckInterval() const { return mInterval; }
    void setUpdateCheckInterval(double seconds) { mInterval = seconds; }

private:
    bool mAutomaticallyChecks = true;
    double mInterval = 86400.0;
};
