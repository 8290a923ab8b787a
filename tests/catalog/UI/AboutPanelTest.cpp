// The about panel: shown on request, hidden by any key or click in it.

#include "GNAboutPanelController.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <gtest/gtest.h>

// Drives one controller's panel with events sent straight to the widgets, so no real keyboard,
// mouse or window manager is involved. A table pairs a description with a function that sends one
// press; the loop shows the panel, sends the press, then expects it consumed and the panel hidden.
// The second test checks the text that the controller puts in its version label.
TEST(AboutPanel, AnyKeyOrClickHidesItWithoutPassingTheEventOn)
{
    GNAboutPanelController controller;
    GNAboutPanel *panel = controller.panelToDisplay();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(controller.shortInfoField()->text().isEmpty());

    struct Case
    {
        const char *what;
        std::function<bool(QWidget *)> send;
    };
    const Case cases[] = {
        {"key on the panel", [](QWidget *w) { QKeyEvent e(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")); return QApplication::sendEvent(w, &e) && e.isAccepted(); }},
        {"left click on the version", [](QWidget *w) {
             // Sent to the label instead of the panel, so this covers a press that lands on a
             // child widget.
             QWidget *label = w->findChild<QLabel *>(QStringLiteral("mShortInfoField"));
             QMouseEvent e(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
             return QApplication::sendEvent(label, &e);
         }},
        {"right click on the panel", [](QWidget *w) {
             QMouseEvent e(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
             return QApplication::sendEvent(w, &e);
         }},
    };
    for (const Case &c : cases) {
        // Each case leaves the panel hidden, so it must be shown again before the next press can
        // prove anything.
        controller.showPanel();
        ASSERT_TRUE(panel->isVisible()) << c.what;
        EXPECT_TRUE(c.send(panel)) << c.what;
        EXPECT_FALSE(panel->isVisible()) << c.what;
    }

    // A middle click is not the panel's to take.
    controller.showPanel();
    QMouseEvent middle(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::MiddleButton, Qt::MiddleButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &middle);
    EXPECT_TRUE(panel->isVisible());

    // Losing the focus to another window hides it.
    QEvent deactivate(QEvent::WindowDeactivate);
    // The panel is still visible after the middle click, so this event alone accounts for its
    // hiding.
    QApplication::sendEvent(panel, &deactivate);
    EXPECT_FALSE(panel->isVisible());
}

TEST(AboutPanel, TheVersionComesFromTheApplication)
{
    // The version belongs to the whole process, so it is put back at the end for the tests that
    // run later.
    const QString before = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("2.3"));
    GNAboutPanelController controller;
    EXPECT_EQ(controller.shortInfoField()->text(), QStringLiteral("Version 2.3"));
    QCoreApplication::setApplicationVersion(before);
}
