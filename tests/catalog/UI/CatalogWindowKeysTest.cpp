// The catalog's own windows (font properties, quick view, slide show,
// preferences):
// Escape and Ctrl+W close each as its title bar does, and each opens whole
// inside the screen's free area, title bar included.

#include "FontWindowsTestSupport.h"
#include "TestSupport.h"
#include "catalog/Preferences/GNPreferencesUIController.h"
#include "catalog/UI/GNFontPropertiesController.h"
#include "catalog/UI/GNQuickViewController.h"
#include "catalog/UI/GNSlideShowController.h"
#include "platform/Interface/PanelFrames.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QScreen>
#include <QtTest/QTest>

#include <functional>

using namespace FontWindowsTest;

namespace {

// Opens the catalog's windows one after another and checks how they close and where they land. The
// table from windows() pairs a name for failure messages with a function that opens the window,
// and both tests walk it. The key test opens each window afresh for each key. The screen test runs
// in two roles: the first process starts this same program with an environment variable set and
// judges its output, and the second does the measuring.
class CatalogWindowKeys : public FontWindowsTestBase
{
protected:
    // The slide show and the preferences are shared objects that outlive a test, so they are reset
    // or hidden here, before the base class clears up what it set up.
    void TearDown() override
    {
        GNSlideShowController::resetSharedController();
        if (QMainWindow *preferences = GNPreferencesUIController::sharedController()->window())
            preferences->hide();
        FontWindowsTestBase::TearDown();
    }

    struct Window
    {
        const char *what;
        // Nothing opens until this is called, so building the table has no effect on the screen
        // and each call starts from a newly shown window.
        std::function<QWidget *()> open;
    };

    QList<Window> windows()
    {
        return {
            {"font properties",
             [this] { return GNFontPropertiesController::openFontProperties(entry(DejaVuSans))->window(); }},
            {"quick view",
             [this] { return GNQuickViewController::showQuickViews({entry(DejaVuSans)}).value(0)->window(); }},
            {"slide show",
             [] {
                 GNSlideShowController::sharedController().showWindow();
                 return GNSlideShowController::sharedController().window();
             }},
            {"preferences",
             [] {
                 GNPreferencesUIController::sharedController()->showWindow();
                 return static_cast<QWidget *>(GNPreferencesUIController::sharedController()->window());
             }},
        };
    }
};

} // namespace

TEST_F(CatalogWindowKeys, EscapeAndCtrlWCloseEachWindow)
{
    const std::pair<QKeySequence, const char *> keys[] = {{QKeySequence(Qt::Key_Escape), "Escape"},
                                                          {QKeySequence(QKeySequence::Close), "Ctrl+W"}};
    for (const Window &w : windows()) {
        for (const auto &[key, name] : keys) {
            SCOPED_TRACE(std::string(w.what) + ", " + name);
            // A QPointer becomes null when its window is deleted, so the check after the key can
            // accept a window that is destroyed on closing as well as one that is merely hidden.
            QPointer<QWidget> window = w.open();
            ASSERT_TRUE(window);
            // Qt delivers shortcuts only in the active window, so a key sent earlier could be
            // lost.
            ASSERT_TRUE(QTest::qWaitForWindowActive(window, TestSupport::kHangMsecs));
            // The key as the window's focused control gets it.
            QWidget *target = window->focusWidget() ? window->focusWidget() : window.data();
            QTest::keySequence(target, key);
            EXPECT_TRUE(!window || !window->isVisible());
        }
    }
}

// Run again in a program of its own on a screen of 1600 x 1000 whose
// windows have frames.
TEST_F(CatalogWindowKeys, EachWindowOpensWholeInsideTheScreen)
{
    const char *const child = "GN_WINDOW_SCREEN_CHILD";
    // The variable tells the two roles apart. Without it the second process would take this branch
    // too and start another one, and so on.
    if (qEnvironmentVariableIsEmpty(child)) {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString config = folder.filePath(QStringLiteral("screen.json"));
        TestSupport::writeFile(config, R"({"windowFrameMargins": true, "screens": [{"name": "Screen", "x": 0,
            "y": 0, "width": 1600, "height": 1000, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(child), QStringLiteral("1"));
        // Qt picks its platform plugin and screens when the application object is created, so a
        // different screen needs a new process. The configuration file lies in the temporary
        // folder, which must exist until that process has finished.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
        run.setProcessEnvironment(environment);
        // Both output channels are joined so that a failure message below carries everything the
        // run printed.
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=CatalogWindowKeys.EachWindowOpensWholeInsideTheScreen")});
        ASSERT_TRUE(run.waitForFinished(TestSupport::kHangMsecs));
        const QString output = QString::fromUtf8(run.readAll());
        EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
        // An exit code of 0 is not enough: a filter that matches no test also ends with 0. This
        // line of output proves that one test really ran.
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
        return;
    }
    // Makes sure the configuration took effect; on another screen size the checks below would
    // measure the wrong thing.
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(1600, 1000));
    // The available area leaves out space reserved by the system, so it can be smaller than the
    // screen.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    for (const Window &w : windows()) {
        SCOPED_TRACE(w.what);
        QWidget *window = w.open();
        ASSERT_TRUE(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window, TestSupport::kHangMsecs));
        // The frame with its title bar (or the room for one).
        const QRect frame(window->frameGeometry().topLeft(), PanelFrames::outerSize(window));
        EXPECT_TRUE(available.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                               << frame.height() << " outside " << available.width() << "x"
                                               << available.height();
        window->close();
    }
    // The preferences grow with the pane shown: every pane keeps them inside.
    GNPreferencesUIController *preferences = GNPreferencesUIController::sharedController();
    preferences->showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preferences->window(), TestSupport::kHangMsecs));
    for (const QString &pane : preferences->paneIdentifiers()) {
        SCOPED_TRACE(pane.toStdString());
        // The frame is measured directly after this call. A pane that left the frame at y 300 with
        // a height of 750 would end at 1050, below the 1000 high screen, and fail.
        preferences->selectPane(pane);
        QWidget *window = preferences->window();
        const QRect frame(window->frameGeometry().topLeft(), PanelFrames::outerSize(window));
        EXPECT_TRUE(available.contains(frame)) << frame.y() << " + " << frame.height();
    }
}
