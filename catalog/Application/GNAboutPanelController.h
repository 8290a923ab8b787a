#pragma once

#include "GNAboutPanel.h"

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <memory>

namespace Ui {
class GN_AboutPanel;
}

// The about panel: a borderless panel with the program's name and version,
// made once and brought forward by each About command. Any key press or
// click in it hides it, as does the program or the panel ceasing to be
// active.
class GNAboutPanelController : public QObject, public GNAboutPanelDelegate
{
    Q_OBJECT
public:
    GNAboutPanelController();
    ~GNAboutPanelController() override;

    // The controller of the run, made (with its panel) at the first call.
    static GNAboutPanelController *sharedInstance();
    // What the About menu item calls.
    static void showAboutPanel();

    GNAboutPanel *panelToDisplay() const { return mPanelToDisplay; }
    QLabel *shortInfoField() const { return mShortInfoField; }

    void showPanel();
    void hidePanel();

    bool handlesKeyDown(QEvent *event, QWidget *window) override;
    bool handlesMouseDown(QEvent *event, QWidget *window) override;

private:
    void awakeFromNib();
    void createPanelToDisplay();
    void displayVersionInfo();
    void watchForNotificationsWhichShouldHidePanel();

    std::unique_ptr<Ui::GN_AboutPanel> mUi;
    QPointer<QWidget> mPanelInNib;
    QPointer<GNAboutPanel> mPanelToDisplay;
    QPointer<QLabel> mShortInfoField;
};
