#pragma once

#include "platform/Interface/BorderlessPanel.h"

#include <QLabel>
#include <QObject>
#include <QPointer>

// What each program's about panel does with the content of its interface
// file: a borderless panel with the program's name and version, centred on
// the screen, brought forward by each About command. Any key press or click
// in it hides it, as does the program or the panel ceasing to be active.
// The version field shows the application's version.
class AboutPanelController : public QObject, public BorderlessPanelDelegate
{
    Q_OBJECT
public:
    ~AboutPanelController() override;

    BorderlessPanel *panelToDisplay() const { return mPanelToDisplay; }
    QLabel *shortInfoField() const { return mShortInfoField; }

    void showPanel();
    void hidePanel();

    bool handlesKeyDown(QEvent *event, QWidget *window) override;
    bool handlesMouseDown(QEvent *event, QWidget *window) override;

protected:
    AboutPanelController();
    // Builds the panel around the content (which it takes over) and shows
    // the version in the field; the program's constructor calls it once.
    void awakeFromNib(QWidget *panelInNib, QLabel *shortInfoField);
    // The panel the content goes in; a program gives its own kind.
    virtual BorderlessPanel *makePanel();

private:
    void createPanelToDisplay();
    void displayVersionInfo();
    void watchForNotificationsWhichShouldHidePanel();

    QPointer<QWidget> mPanelInNib;
    QPointer<BorderlessPanel> mPanelToDisplay;
    QPointer<QLabel> mShortInfoField;
};
