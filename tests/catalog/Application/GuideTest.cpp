// Help ▸ Glyphnest Guide opens the guide shipped in the program, in a
// window of the program, reached through the main window's menu.

#include "AppTestSupport.h"
#include "MenuAndIconSupport.h"

#include "platform/Interface/HelpWindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTextBrowser>

namespace {

const QString kGuide = QStringLiteral(":/help/GlyphnestGuide.html");

class Guide : public AppControllerTest
{
protected:
    void TearDown() override
    {
        if (HelpWindow *help = HelpWindow::windowForGuide(kGuide))
            help->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AppControllerTest::TearDown();
    }
};

} // namespace

TEST_F(Guide, HelpOpensTheGlyphnestGuideWithItsSections)
{
    GNAppController &controller = start();
    QAction *guide = MenuAndIconSupport::menuAction(controller.mainWindow()->menuBar(), QStringLiteral("Help"),
                                                    QStringLiteral("Glyphnest Guide"));
    ASSERT_TRUE(guide);
    EXPECT_TRUE(guide->isEnabled());
    EXPECT_EQ(guide->shortcut(), QKeySequence(Qt::Key_F1));
    guide->trigger();
    HelpWindow *help = HelpWindow::windowForGuide(kGuide);
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->windowTitle(), QStringLiteral("Glyphnest Guide"));
    const QString text = help->browser()->toPlainText();
    for (const char *expected : {"First start", "Adding fonts", "Sets and smart sets", "Printing a specimen",
                                 "Scripting over D-Bus", "org.glyphnest.Glyphnest", "File ▸ New Smart Set…"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    // The guide names the File menu's commands as the menu does.
    for (const char *command : {"Add Folder…", "Add Fonts…", "New Set…", "New Smart Set…", "Page Setup…", "Print…"}) {
        EXPECT_TRUE(MenuAndIconSupport::menuAction(controller.mainWindow()->menuBar(), QStringLiteral("File"),
                                                   QString::fromUtf8(command)))
            << command;
        EXPECT_TRUE(text.contains(QStringLiteral("File ▸ ") + QString::fromUtf8(command))) << command;
    }
    // Nor does it promise what the program does not do: a control that is
    // gone, fonts dragged between sets, name rules with wildcards, a
    // classification set in the list itself.
    for (const char *untrue : {"between repaints", "drag fonts into", "is like", "classification column;"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(untrue), Qt::CaseInsensitive)) << untrue;
}
