#pragma once

#include "catalog/Preferences/GNPreferencePane.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>
#include <memory>

namespace Ui {
class GNUpdatesPanePreferences;
}

// The updates pane: whether to check for updates at start-up and every how
// many days. The settings are kept and handed to the update checker, which
// on this system checks nothing (the package manager updates the program).
class GNUpdatesPanePreferences : public GNPreferencePane
{
    Q_OBJECT
public:
    static constexpr double kSecondsPerDay = 86400.0;

    explicit GNUpdatesPanePreferences(QObject *parent = nullptr);
    ~GNUpdatesPanePreferences() override;

    QCheckBox *checkForUpdatesAtStartupCheckBox() const { return mCheckForUpdatesAtStartupCheckBox; }
    QLineEdit *checkForUpdatesDayIntervalTextField() const { return mCheckForUpdatesDayIntervalTextField; }
    QSpinBox *checkForUpdatesDayIntervalStepper() const { return mCheckForUpdatesDayIntervalStepper; }

protected:
    QWidget *loadWindow() override;
    void bindControls() override;
    void writeOtherControls() override;

private:
    std::unique_ptr<Ui::GNUpdatesPanePreferences> mUi;
    QPointer<QCheckBox> mCheckForUpdatesAtStartupCheckBox;
    QPointer<QLineEdit> mCheckForUpdatesDayIntervalTextField;
    QPointer<QSpinBox> mCheckForUpdatesDayIntervalStepper;
};
