// Pagewright as a user reaches it: every menu command of a document window
// walked and seen to do something, the floating panels listed in the Window
// menu and toggled by their keys from any window, menu keys pressed in a
// panel, and Quit (or closing the last window) ending the run with the
// panel frames saved.

#include "EditorAppTestSupport.h"
#include "../Documents/EditorTestSupport.h"

#include "editor/Application/GNPrintPagewrightAboutPanelController.h"
#include "editor/Application/GNPrintPagewrightAppController.h"
#include "editor/Application/GNPrintPagewrightToolPaletteController.h"
#include "editor/Documents/GNPrintPagewrightWindowController.h"
#include "editor/Panes/PW_Inspectors.h"
#include "editor/Preferences/GNPrintPagewrightPreferencesUIController.h"
#include "editor/UI/GNPrinterLayoutFieldView.h"
#include "platform/Interface/PanePanelController.h"
#include "platform/Interface/PanelFrames.h"
#include "platform/Interface/ScriptedUserInteraction.h"
#include "platform/Foundation/UserDefaults.h"
#include "platform/Printing/PrintScratchFolder.h"
#include "MenuCommands.h"
#include "ModalDialogAnswerer.h"
#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>

using namespace EditorTestSupport;

namespace {

// Brings a window forward as a click would, and waits until it is active.
bool activate(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window, TestSupport::kHangMsecs);
}

} // namespace

class EditorShell : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mTemp.isValid());
        registerTestKind();
        GNSelectedLayoutFieldManager::defaultManager().reset();
        mWindow = mApp.openUntitledDocument();
        mApp.applicationDidFinishLaunching();
        ASSERT_TRUE(activate(mWindow));
    }
    void TearDown() override { EditorTestSupport::quitWithoutQuestions(mApp); }
    PanePanelController &propertyPanes() { return PW_Inspectors::sharedController(); }
    GNPrintPagewrightToolPaletteController *palette()
    {
        return GNPrintPagewrightToolPaletteController::sharedToolPaletteController();
    }
    QString path(const char *name) const { return mTemp.filePath(QString::fromLatin1(name)); }
    // Runs the event loop with the step queued in it; answers the loop's
    // exit code (7 when it had to be stopped).
    static int runLoopWith(const std::function<void()> &step)
    {
        QTimer::singleShot(0, step);
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] { QApplication::exit(7); });
        watchdog.start(120000);
        return QApplication::exec();
    }

    QTemporaryDir mTemp;
    GNPrintPagewrightAppController mApp;
    ScriptedUserInteraction mResponder{[](const QString &m) { ADD_FAILURE() << m.toStdString(); }};
    GNPrintPagewrightWindowController *mWindow = nullptr;
};

TEST_F(EditorShell, TheWindowMenuListsEveryPanelCheckedWhileShown)
{
    QMenu *menu = mWindow->findChild<QMenu *>(QStringLiteral("menuWindow"));
    ASSERT_TRUE(menu);
    QStringList names;
    for (QAction *action : menu->actions())
        names.append(action->objectName());
    QStringList expected{QStringLiteral("ToolsPanelAction")};
    for (const QString &group : propertyPanes().groups())
        expected.append(group + QStringLiteral("PanelAction"));
    EXPECT_EQ(names, expected);
    EXPECT_EQ(propertyPanes().groups().size(), 5);
    for (QAction *action : menu->actions()) {
        EXPECT_TRUE(action->isChecked()) << action->text().toStdString();
        EXPECT_EQ(action->isEnabled(), action->objectName() != QLatin1String("LayersPanelAction"));
        EXPECT_FALSE(action->text().isEmpty());
    }
    // Hidden from its menu entry, the palette comes back from it too.
    menu->actions().first()->trigger();
    EXPECT_FALSE(palette()->isVisible());
    EXPECT_FALSE(menu->actions().first()->isChecked());
    menu->actions().first()->trigger();
    EXPECT_TRUE(palette()->isVisible());
    // A second window lists the same panels.
    auto *second = mApp.openUntitledDocument();
    EXPECT_EQ(second->findChild<QMenu *>(QStringLiteral("menuWindow"))->actions(), menu->actions());
    EXPECT_EQ(second->windowTitle(), QStringLiteral("Untitled 2[*] — Pagewright"));
    second->close();
}

TEST_F(EditorShell, PanelKeysToggleFromAnyWindowAndBringAHiddenPanelBack)
{
    QWidget *text = propertyPanes().panel(QStringLiteral("Text"));
    QWidget *geometry = propertyPanes().panel(QStringLiteral("Geometry"));
    QWidget *layers = propertyPanes().panel(QStringLiteral("Layers"));
    ASSERT_TRUE(text && geometry && layers);
    ASSERT_TRUE(text->isVisible());
    const Qt::KeyboardModifiers keys = Qt::ControlModifier | Qt::AltModifier;

    // From the document window.
    QTest::keyClick(mWindow, Qt::Key_2, keys);
    EXPECT_FALSE(text->isVisible());
    EXPECT_FALSE(propertyPanes().toggleAction(QStringLiteral("Text"))->isChecked());
    QTest::keyClick(mWindow, Qt::Key_2, keys);
    EXPECT_TRUE(text->isVisible());

    // From another panel, back and forth.
    ASSERT_TRUE(activate(geometry));
    QTest::keyClick(geometry, Qt::Key_2, keys);
    EXPECT_FALSE(text->isVisible());
    QTest::keyClick(geometry, Qt::Key_2, keys);
    EXPECT_TRUE(text->isVisible());
    // A panel hides itself by its own key and comes back from the window.
    QTest::keyClick(geometry, Qt::Key_1, keys);
    EXPECT_FALSE(geometry->isVisible());
    ASSERT_TRUE(activate(mWindow));
    QTest::keyClick(mWindow, Qt::Key_1, keys);
    EXPECT_TRUE(geometry->isVisible());

    // The pinned Layers panel stays, its entry checked and dimmed.
    QTest::keyClick(mWindow, Qt::Key_5, keys);
    EXPECT_TRUE(layers->isVisible());
    EXPECT_TRUE(propertyPanes().toggleAction(QStringLiteral("Layers"))->isChecked());
    EXPECT_FALSE(propertyPanes().toggleAction(QStringLiteral("Layers"))->isEnabled());
}

TEST_F(EditorShell, PanelsStandOnScreenEachInAPlaceOfItsOwn)
{
    QList<QWidget *> panels{palette()};
    for (const QString &group : propertyPanes().groups())
        panels.append(propertyPanes().panel(group));
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    QSet<QPoint> corners;
    for (QWidget *panel : panels) {
        // (A panel taller than a small screen starts at its top.)
        EXPECT_TRUE(screen.contains(panel->geometry().topLeft())) << panel->objectName().toStdString();
        corners.insert(panel->geometry().topLeft());
    }
    // Never stacked on one spot.
    EXPECT_EQ(corners.size(), panels.size());
}

TEST(PanelFrames, FirstFramesAreTiledInColumnsBesideTheWindow)
{
    const QRect screen(0, 0, 1600, 1000);
    const QList<QSize> sizes{{100, 500}, {200, 300}, {150, 400}, {120, 100}};
    struct Case
    {
        const char *what;
        QRect anchor;
        bool rightOfIt;
    };
    const Case cases[] = {
        {"room on the right", QRect(50, 40, 700, 800), true},
        {"room only on the left", QRect(1000, 40, 580, 800), false},
        {"room on neither side", QRect(20, 40, 1560, 800), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QList<QPoint> places = PanelFrames::tileBeside(c.anchor, sizes, screen);
        ASSERT_EQ(places.size(), sizes.size());
        for (int i = 0; i < places.size(); ++i) {
            const QRect frame(places[i], sizes[i]);
            EXPECT_TRUE(screen.contains(frame)) << i;
            if (c.rightOfIt)
                EXPECT_GT(frame.left(), c.anchor.right()) << i;
            else if (c.anchor.left() > 600)
                EXPECT_LT(frame.right(), c.anchor.left()) << i;
            for (int j = i + 1; j < places.size(); ++j)
                EXPECT_FALSE(frame.intersects(QRect(places[j], sizes[j]))) << i << " / " << j;
        }
    }
    // A saved frame half off the screen comes back whole.
    EXPECT_EQ(PanelFrames::keptWithin(QRect(1500, -50, 300, 200), screen), QRect(1300, 0, 300, 200));
}

TEST_F(EditorShell, MenuKeysPressedInAPanelActOnTheLastDocumentWindow)
{
    auto document = mWindow->document();
    auto field = addField(*document, QRectF(100, 100, 50, 50));
    document->currentLayoutLayer()->selectLayoutField(field);
    QWidget *layers = propertyPanes().panel(QStringLiteral("Layers"));
    ASSERT_TRUE(activate(layers));

    // An arrow nudges the selection.
    QTest::keyClick(layers, Qt::Key_Right);
    EXPECT_EQ(field->bounds().topLeft(), QPointF(101, 100));
    // Delete, then undo, from the panel.
    QTest::keyClick(layers, Qt::Key_Delete);
    EXPECT_TRUE(document->currentLayoutLayer()->layoutFields().isEmpty());
    QTest::keyClick(layers, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(document->currentLayoutLayer()->layoutFields().size(), 1);
    // Copy puts the field on the clipboard.
    document->currentLayoutLayer()->selectLayoutField(document->currentLayoutLayer()->layoutFields().first());
    QApplication::clipboard()->clear();
    QTest::keyClick(layers, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(GNPrintPagewrightDocument::kPasteboardMimeType));
    // Save writes the document.
    mResponder.answerChooseSaveFile(path("from-panel.gnly"));
    QTest::keyClick(layers, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(QFile::exists(path("from-panel.gnly")));
    EXPECT_FALSE(document->isModified());
    // Preferences, from the tool palette this time.
    ASSERT_TRUE(activate(palette()));
    QTest::keyClick(palette(), Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_TRUE(GNPrintPagewrightPreferencesUIController::sharedController()->window()->isVisible());
    GNPrintPagewrightPreferencesUIController::sharedController()->window()->close();
}

TEST_F(EditorShell, QuitWithUnsavedWorkCancelledKeepsEverything)
{
    auto field = addField(*mWindow->document(), QRectF(100, 100, 50, 50));
    field->setFillColor(Qt::red);
    ASSERT_TRUE(mWindow->document()->isModified());
    mResponder.answerAlert(QStringLiteral("Cancel"), QStringLiteral("Untitled"));
    mWindow->action("actionQuit")->trigger();
    EXPECT_FALSE(mApp.isTerminating());
    EXPECT_EQ(mApp.windows().size(), 1);
    EXPECT_TRUE(mWindow->isVisible());
    EXPECT_TRUE(palette()->isVisible());
    for (const QString &group : propertyPanes().groups())
        EXPECT_TRUE(propertyPanes().panel(group)->isVisible()) << group.toStdString();
    EXPECT_TRUE(mWindow->document()->isModified());
}

TEST_F(EditorShell, QuitAnsweredDontSaveEndsTheRunAndSavesThePanelFrames)
{
    auto field = addField(*mWindow->document(), QRectF(100, 100, 50, 50));
    field->setFillColor(Qt::red);
    auto &defaults = UserDefaults::standardUserDefaults();
    defaults.removeObjectForKey(PW_Inspectors::kDefaultsKey);
    defaults.removeObjectForKey(GNPrintPagewrightAppController::kToolPaletteFrameKey);
    propertyPanes().panel(QStringLiteral("Text"))->move(300, 200);
    const QRect textFrame = propertyPanes().panel(QStringLiteral("Text"))->geometry();

    mResponder.answerAlert(QStringLiteral("Don't Save"), QStringLiteral("Untitled"));
    EXPECT_EQ(runLoopWith([this] { mWindow->action("actionQuit")->trigger(); }), 0);
    EXPECT_TRUE(mApp.isTerminating());
    EXPECT_TRUE(mApp.windows().isEmpty());
    EXPECT_FALSE(palette()->isVisible());
    for (const QString &group : propertyPanes().groups())
        EXPECT_FALSE(propertyPanes().panel(group)->isVisible()) << group.toStdString();
    // Where the panels stood is kept for the next run.
    const QVariantMap saved = defaults.objectForKey(PW_Inspectors::kDefaultsKey).toMap();
    EXPECT_EQ(saved.size(), 5);
    EXPECT_EQ(saved.value(QStringLiteral("Text")).toMap().value(QStringLiteral("Frame")).toString(),
              QStringLiteral("{{%1, %2}, {%3, %4}}")
                  .arg(textFrame.x())
                  .arg(textFrame.y())
                  .arg(textFrame.width())
                  .arg(textFrame.height()));
    EXPECT_FALSE(defaults.stringForKey(GNPrintPagewrightAppController::kToolPaletteFrameKey).isEmpty());
}

TEST_F(EditorShell, ClosingTheLastDocumentWindowEndsTheRun)
{
    auto *second = mApp.openUntitledDocument();
    second->close();
    EXPECT_FALSE(mApp.isTerminating());
    EXPECT_EQ(runLoopWith([this] { mWindow->action("actionClose")->trigger(); }), 0);
    EXPECT_TRUE(mApp.isTerminating());
    EXPECT_FALSE(palette()->isVisible());
}

// Every command of the document window's menus, in menu order, from a
// window with two fields selected: each is enabled when it can act and,
// triggered, changes something a user sees (a window, a file, the page, a
// menu's state). A command that only a key or a toolbar reaches fails.
TEST_F(EditorShell, EveryMenuCommandIsReachableEnabledAndDoesSomething)
{
    auto document = mWindow->document();
    auto a = addField(*document, QRectF(100, 100, 50, 40));
    auto b = addField(*document, QRectF(220, 160, 80, 30));
    a->setFillColor(Qt::red); // one step to undo
    document->currentLayoutLayer()->selectLayoutField(a);
    document->currentLayoutLayer()->selectLayoutField(b);
    const QString saved = path("walk.gnly");
    ASSERT_TRUE(GNPrintPagewrightDocument::make()->writeToFile(path("open-me.gnly"), nullptr));
    UserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("Pagewright_RecentDocuments"));
    mApp.noteRecentDocument(path("open-me.gnly"));

    QMenuBar *bar = mWindow->menuBar();
    const QList<QPointer<QAction>> commands = menuCommands(bar);

    // Nothing is left out of the menus.
    QList<QAction *> unreachable;
    for (QAction *action : mWindow->findChildren<QAction *>()) {
        if (action->isSeparator() || action->menu() || commands.contains(QPointer<QAction>(action)))
            continue;
        if (qobject_cast<QMenu *>(action->parent()) && action->parent()->objectName().isEmpty())
            continue; // a menu's own title action
        unreachable.append(action);
    }
    for (QAction *action : unreachable)
        ADD_FAILURE() << "no menu reaches " << action->objectName().toStdString() << " ("
                      << action->text().toStdString() << ")";

    // What a user could see of the program.
    auto state = [&] {
        QStringList parts;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->isVisible())
                parts << top->metaObject()->className() + QStringLiteral(":") + top->windowTitle();
        parts.sort();
        for (auto *window : mApp.windows()) {
            auto doc = window->document();
            parts << QString::number(doc->undoManager()->undoCount()) << QString::number(doc->isModified());
            for (const auto &field : doc->currentLayoutLayer()->layoutFields())
                parts << QStringLiteral("%1,%2,%3,%4").arg(field->bounds().x()).arg(field->bounds().y())
                             .arg(field->bounds().width()).arg(field->bounds().height());
            parts << QString::number(doc->currentLayoutLayer()->selectedLayoutFields().size());
            auto *view = window->layoutFieldView();
            parts << QStringLiteral("rulers %1 guides %2 grid %3 snap %4")
                         .arg(view->rulersVisible()).arg(view->guidesVisible()).arg(view->showsGrid())
                         .arg(view->snapsToGrid());
        }
        parts << QDir(mTemp.path()).entryList(QDir::Files);
        parts << mApp.recentDocuments();
        const QMimeData *clip = QApplication::clipboard()->mimeData();
        parts << (clip ? clip->formats().join(QLatin1Char(',')) : QString());
        if (clip)
            parts << QString::fromLatin1(clip->data(GNPrintPagewrightDocument::kPasteboardMimeType).toBase64());
        parts << QString::number(mResponder.asked().size());
        return parts;
    };

    // Commands that cannot act in the walk's state, with the reason.
    const QMap<QString, QString> disabled{
        {QStringLiteral("LayersPanelAction"), QStringLiteral("the Layers panel is pinned: always shown")},
    };
    // Commands that act but leave the walk's fields as they are, with the
    // reason (their effect is tested where the reason points).
    const QMap<QString, QString> noEffectHere{
        {QStringLiteral("actionMakeNaturalSize"),
         QStringLiteral("the test kind has no natural size (the page edit commands test real kinds)")},
    };
    // Answers for the commands that ask.
    const QMap<QString, std::function<void()>> answers{
        {QStringLiteral("actionOpen"), [&] { mResponder.answerChooseFiles({path("open-me.gnly")}); }},
        {QStringLiteral("actionSave"), [&] { mResponder.answerChooseSaveFile(saved); }},
        {QStringLiteral("actionSaveAs"), [&] { mResponder.answerChooseSaveFile(path("walk-as.gnly")); }},
        {QStringLiteral("actionExportPDF"), [&] { mResponder.answerChooseSaveFile(path("walk.pdf")); }},
        {QStringLiteral("actionExportTIFF"), [&] { mResponder.answerChooseSaveFile(path("walk.tiff")); }},
    };
    ModalDialogAnswerer modal(true);
    QList<QPointer<QAction>> last;
    int added = 0;
    for (const QPointer<QAction> &action : commands) {
        ASSERT_TRUE(action);
        const QString name = action->objectName().isEmpty() ? action->text() : action->objectName();
        SCOPED_TRACE(name.toStdString());
        // Close and Quit end what the walk needs; they come last.
        if (name == QLatin1String("actionClose") || name == QLatin1String("actionQuit")) {
            last.append(action);
            continue;
        }
        // The user comes back to the window and opens the menu (the
        // recent-documents menu is filled once, by the walk).
        activate(mWindow);
        // and keeps three fields of different frames, two of them selected:
        // the back ones to bring forward, the front one to send back, the
        // front two for the rest (Select All starts from none).
        auto layer = document->currentLayoutLayer();
        for (int n = int(layer->layoutFields().size()); n < 3; ++n, ++added)
            addField(*document, QRectF(60 + 37 * added, 300 + 23 * added, 70 + 11 * added, 20 + 7 * added));
        layer->clearSelection();
        const auto fields = layer->layoutFields();
        if (name.startsWith(QLatin1String("actionBring")))
            layer->selectLayoutField(fields.last());
        else if (name.startsWith(QLatin1String("actionSend")))
            layer->selectLayoutField(fields.first());
        else if (name != QLatin1String("actionSelectAll")) {
            layer->selectLayoutField(fields.at(0));
            layer->selectLayoutField(fields.at(1));
        }
        mWindow->validateActions();
        if (disabled.contains(name)) {
            EXPECT_FALSE(action->isEnabled()) << disabled.value(name).toStdString();
            continue;
        }
        ASSERT_TRUE(action->isEnabled());
        if (answers.contains(name))
            answers.value(name)();
        const QStringList before = state();
        const int modalBefore = modal.answered();
        if (name == QLatin1String("actionPaste")) {
            // Paste after the walk's Copy left the clipboard full.
            ASSERT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(GNPrintPagewrightDocument::kPasteboardMimeType));
        }
        action->trigger();
        QCoreApplication::processEvents();
        if (!noEffectHere.contains(name))
            EXPECT_TRUE(state() != before || modal.answered() != modalBefore) << "nothing changed";
        // Windows the command opened go again, so the walk stays in one.
        for (auto *window : mApp.windows())
            if (window != mWindow) {
                window->document()->markSaved();
                window->close();
            }
        GNPrintPagewrightAboutPanelController::sharedInstance()->hidePanel();
        if (auto *preferences = GNPrintPagewrightPreferencesUIController::sharedController()->window();
            preferences->isVisible())
            preferences->close();
    }
    mResponder.verify();
    ASSERT_EQ(last.size(), 2);
    // Close on a second window closes it; Quit ends the run.
    auto *second = mApp.openUntitledDocument();
    second->action("actionClose")->trigger();
    EXPECT_FALSE(mApp.windows().contains(second));
    mWindow->document()->markSaved();
    EXPECT_EQ(runLoopWith([this] { mWindow->action("actionQuit")->trigger(); }), 0);
    EXPECT_TRUE(mApp.isTerminating());
}

// A Pagewright print killed part way leaves its scratch folder in the
// temporary folder: Pagewright's next start removes it, each link inside
// removed, never followed, and leaves Glyphnest's own to Glyphnest.
TEST(EditorStart, RemovesWhatItsOwnKilledPrintsLeft)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QDir folder(temp.path());
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    ASSERT_TRUE(folder.mkpath(QStringLiteral("outside/deeper")));
    const QString outside = folder.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(write(outside + QStringLiteral("/kept.txt"), "kept"));
    // What a killed print leaves: the mark, a face it copied, its PDF begun;
    // here also links out of it, from its folder and from the PDF's.
    const auto leftover = [&](const QString &name) {
        const QString path = folder.filePath(name);
        EXPECT_TRUE(QDir().mkpath(path + QStringLiteral("/pdf-a1B2c3")));
        EXPECT_TRUE(write(path + QLatin1Char('/') + QLatin1String(PrintScratchFolder::kMarkName), QByteArray()));
        EXPECT_TRUE(write(path + QStringLiteral("/1.font"), "a face"));
        EXPECT_TRUE(write(path + QStringLiteral("/pdf-a1B2c3/print.pdf"), "%PDF-1.4"));
        EXPECT_TRUE(QFile::link(outside, path + QStringLiteral("/outside")));
        EXPECT_TRUE(QFile::link(outside + QStringLiteral("/kept.txt"), path + QStringLiteral("/pdf-a1B2c3/kept.txt")));
        return path;
    };
    const QString own = leftover(QStringLiteral("pagewright-print-Kill01"));
    const QString glyphnest = leftover(QStringLiteral("glyphnest-print-Kill02"));

    const QByteArray tmpdir = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(folder.path()));
    const auto restore = qScopeGuard([&tmpdir] {
        if (tmpdir.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", tmpdir);
    });
    {
        GNPrintPagewrightAppController app;
        app.applicationDidFinishLaunching();
        EditorTestSupport::quitWithoutQuestions(app);
    }
    EXPECT_FALSE(QFileInfo::exists(own));
    EXPECT_TRUE(QFileInfo(glyphnest + QStringLiteral("/1.font")).isFile());
    QFile kept(outside + QStringLiteral("/kept.txt"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("kept"));
    EXPECT_TRUE(QFileInfo(outside + QStringLiteral("/deeper")).isDir());
}
