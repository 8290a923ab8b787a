/*
 * Takes the application controller through first starts, quits and restarts inside the test
 * process, and checks what is left in the catalog file, the sets manager and the font activations.
 * A test lays out its folders, preferences and canned answers first, since a start reads them at
 * once, then calls start(), which makes the controller. A quit goes through
 * applicationWillTerminate(), the Quit command or the window's close. Sets, preferences and
 * activations live in shared instances that outlast a controller, so a test wanting a fresh run
 * within itself resets the controller and then calls forgetRun() or restart().
 */
#include "AppTestSupport.h"

#include "GNProgressDialog.h"
#include "LogCapture.h"
#include "core/Sets/GNSetEntrySetFont.h"
#include "platform/Fonts/FontActivation.h"

#include <QAction>
#include <QDomDocument>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMap>

#include <sys/stat.h>

namespace {
class StartQuit : public AppControllerTest
{
protected:
    // Counts the font clean-ups and remembers the sheet's label.
    void watchCleanUps()
    {
        // The controller is both sender and context, so the connection ends with it. Call this
        // after start(), and once more for each new controller; calling it twice on one controller
        // would count every clean-up double.
        QObject::connect(mController.get(), &GNAppController::cleaningUpFonts, mController.get(),
                         [this](GNProgressDialog *dialog) {
                             ++mCleanUps;
                             // The text is copied while the signal is being handled, so the tests
                             // can compare it after the quit without touching the dialog.
                             mCleanUpLabel = dialog->progressTypeLabelField()->text();
                         });
    }

    // Only ever counted up by the handler: a test that quits several controllers sets it back to 0
    // for each.
    int mCleanUps = 0;
    QString mCleanUpLabel;
};
} // namespace

TEST_F(StartQuit, FirstRunWritesTheThreeEmptyCategoriesAndIsUnchanged)
{
    start();
    // The document is parsed in a lambda called on the spot, so that it can be const. A catalog
    // that is absent or not XML gives a null document, hence no elements, and the comparison of
    // the written list fails.
    const QDomDocument document = [] {
        QDomDocument d;
        d.setContent(readFile(catalogPath()));
        return d;
    }();
    const QDomElement sets = document.documentElement().firstChildElement(QStringLiteral("GNSets"));
    QStringList written;
    // Walks all children whatever their tag, so an extra element of another kind fails the tag
    // check and also lengthens the list.
    for (QDomElement e = sets.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        EXPECT_EQ(e.tagName(), QStringLiteral("GNSetEntryCatagory"));
        EXPECT_TRUE(e.firstChildElement(QStringLiteral("GNSetEntry")).isNull());
        // Name and identifier are joined, as in "User Sets/3", so that one list comparison checks
        // both of them and the order of the categories.
        written.append(e.firstChildElement(QStringLiteral("GNNodeName")).text() + QLatin1Char('/') +
                       e.firstChildElement(QStringLiteral("GNNodeIdentifier")).text());
    }
    EXPECT_EQ(written, (QStringList{QStringLiteral("System Sets/1"), QStringLiteral("Smart Sets/2"),
                                    QStringLiteral("User Sets/3")}));
    EXPECT_TRUE(GNSetsManager::sharedInstance().isInited());
    EXPECT_FALSE(GNSetsManager::sharedInstance().isDirty());
    ASSERT_NE(mController->timedSaving(), nullptr);
    // The interval is in milliseconds: 300 * 1000 is five minutes, and the timer repeats because
    // it is not single-shot.
    EXPECT_EQ(mController->timedSaving()->interval(), 300 * 1000);
    EXPECT_FALSE(mController->timedSaving()->isSingleShot());
}

TEST_F(StartQuit, FirstRunWithSystemFontsListedFillsSystemSetsBeforeTheFirstSave)
{
    copyFixture(QStringLiteral("GnfixSans.ttf"), temp(QStringLiteral("user")));
    copyFixture(QStringLiteral("GnfixSerif.otf"), temp(QStringLiteral("system")));
    // The folder "missing" is never made. It must be passed over without an entry, which is why
    // two sets are expected below from three candidates.
    GNAppController::setFontFolderCandidates(GNAppController::UserDomain, {temp(QStringLiteral("user")), temp(QStringLiteral("missing"))});
    GNAppController::setFontFolderCandidates(GNAppController::SystemDomain, {temp(QStringLiteral("system"))});
    GNPreferences::sharedInstance()->displayedValues().insert(QStringLiteral("FontSetsTable_ListSystemFonts"), true);
    GNPreferences::sharedInstance()->commitDisplayedValues();

    start();
    const auto systemSets = category(QStringLiteral("System Sets"));
    // Each folder that exists becomes one set named by its path, the user's before the system's.
    EXPECT_EQ(childNames(systemSets), (QStringList{temp(QStringLiteral("user")), temp(QStringLiteral("system"))}));
    const QByteArray written = readFile(catalogPath());
    EXPECT_TRUE(written.contains(temp(QStringLiteral("user")).toUtf8()));
    EXPECT_TRUE(written.contains(temp(QStringLiteral("system")).toUtf8()));
    // Were the sets filled after the save, they would be missing from the file read above or would
    // leave the manager dirty.
    EXPECT_FALSE(GNSetsManager::sharedInstance().isDirty());
}

// A named pipe in the user's fonts folder with the system fonts listed: the
// start reaches its window and tells of the pipe, rather than waiting at
// the pipe before any window for a writer that never comes.
TEST_F(StartQuit, ANamedPipeInTheFontsFolderIsToldAndTheStartEnds)
{
    const QString fonts = temp(QStringLiteral("home/.fonts"));
    const QString sans = copyFixture(QStringLiteral("GnfixSans.ttf"), fonts);
    const QString pipe = fonts + QStringLiteral("/Stuck.ttf");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    GNAppController::setFontFolderCandidates(GNAppController::UserDomain, {fonts});
    // The other domains are emptied so that fonts installed on the machine add no sets: the single
    // set expected below can only come from this folder.
    GNAppController::setFontFolderCandidates(GNAppController::SystemDomain, {});
    GNAppController::setFontFolderCandidates(GNAppController::LocalDomain, {});
    GNPreferences::sharedInstance()->displayedValues().insert(QStringLiteral("FontSetsTable_ListSystemFonts"), true);
    GNPreferences::sharedInstance()->commitDisplayedValues();

    // Registered before start(), because the alert comes up while start() is still running;
    // verify() can then be asked once it has returned.
    mResponder->answerAlert(QStringLiteral("OK"), pipe + QStringLiteral(" (not a regular file)"));
    start();
    mResponder->verify();
    const auto systemSets = category(QStringLiteral("System Sets"));
    ASSERT_EQ(childNames(systemSets), QStringList{fonts});
    // The pipe gets no entry, while the font beside it is imported as usual.
    EXPECT_EQ(fontPaths(systemSets->setEntryAtIndex(0)), QStringList{sans});
}

TEST_F(StartQuit, QuitWithoutChangesWritesNoCatalogButSavesPreferencesAndDeactivatesFonts)
{
    start();
    watchCleanUps();
    // A font added one by one is really deactivated at quit; one from a
    // folder only loses its active mark.
    const QString single = copyFixture(QStringLiteral("GnfixSans.ttf"), temp(QStringLiteral("one")));
    const QString fromFolder = copyFixture(QStringLiteral("GnfixSerif.otf"), temp(QStringLiteral("folder")));
    // The second argument is what tells the two files apart: false for the font added by itself,
    // true for the one that came with a folder.
    auto singleFile = GNFontFile::initWithFile(GNFileRef::initWithPath(single), false);
    auto folderFile = GNFontFile::initWithFile(GNFileRef::initWithPath(fromFolder), true);
    for (const auto &file : {singleFile, folderFile}) {
        GNFontFilesManager::sharedInstance().addFont(file);
        file->activate();
        ASSERT_TRUE(file->isActive());
    }
    // The count must be 1 here for the 0 after the quit to prove a real deactivation.
    ASSERT_EQ(FontActivation::sharedInstance().activationCount(single), 1);
    ASSERT_FALSE(GNSetsManager::sharedInstance().isDirty());
    // The start has already written a catalog. With that file removed, one found after the quit
    // could only have been written by the quit.
    ASSERT_TRUE(QFile::remove(catalogPath()));
    // Likewise for the preferences: the file must be absent now if its presence afterwards is to
    // show that the quit saved it.
    ASSERT_FALSE(QFileInfo::exists(UserDefaults::standardFilePath()));

    mController->applicationWillTerminate();
    EXPECT_FALSE(QFileInfo::exists(catalogPath()));
    EXPECT_TRUE(QFileInfo::exists(UserDefaults::standardFilePath()));
    EXPECT_EQ(mCleanUps, 1);
    EXPECT_EQ(mCleanUpLabel, QStringLiteral("Cleaning up fonts"));
    EXPECT_FALSE(singleFile->isActive());
    EXPECT_FALSE(folderFile->isActive());
    EXPECT_EQ(FontActivation::sharedInstance().activationCount(single), 0);
}

TEST_F(StartQuit, QuitWithChangesWritesTheCatalog)
{
    start();
    mController->createEmptySet(QStringLiteral("Late"));
    ASSERT_TRUE(GNSetsManager::sharedInstance().isDirty());
    mController->applicationWillTerminate();
    EXPECT_TRUE(readFile(catalogPath()).contains("<GNNodeName>Late</GNNodeName>"));
    EXPECT_FALSE(GNSetsManager::sharedInstance().isDirty());
}

TEST_F(StartQuit, QuittingRunsTheSequenceOnceWhicheverWay)
{
    // Each way is a name for the failure trace and a function that sets off the quit on the
    // controller of its round.
    const struct
    {
        const char *way;
        std::function<void(GNAppController &)> quit;
    } ways[] = {
        {"the Quit command", [](GNAppController &c) { c.quitAction()->trigger(); }},
        {"closing the main window", [](GNAppController &c) { c.mainWindow()->close(); }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.way);
        start();
        // The fixture lasts through both rounds but the controller does not, so the count is
        // cleared and the new controller watched.
        mCleanUps = 0;
        watchCleanUps();
        mController->mainWindow()->show();
        EXPECT_EQ(mController->quitAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
        way.quit(*mController);
        EXPECT_TRUE(mController->hasTerminated());
        // What the application does as it goes (aboutToQuit) changes nothing.
        mController->applicationWillTerminate();
        // Still 1 after the second call: a controller that has terminated does not clean up again.
        EXPECT_EQ(mCleanUps, 1);
        // The controller goes first and its run is forgotten after it, so that the next round
        // starts as a first run does.
        mController.reset();
        forgetRun();
    }
}

TEST_F(StartQuit, ASecondRunKeepsWhatTheFirstImported)
{
    const QString folder = temp(QStringLiteral("Imported"));
    copyFixture(QStringLiteral("GnfixSans.ttf"), folder);
    // This font lies one level down, so the two paths expected below also show that the import
    // goes into subfolders.
    copyFixture(QStringLiteral("GnfixSerif.otf"), folder + QStringLiteral("/deeper"));
    start();
    mResponder->answerChooseFolder(folder);
    mController->chooseFolder();
    // Loading is normally set off by a timer. Calling its slot directly, with that timer, loads
    // the fonts now without waiting in an event loop.
    mController->beginFontLoading(mController->fontLoadingStartTimer());
    const QStringList imported = fontPaths(category(QStringLiteral("User Sets"))->setEntryAtIndex(0));
    ASSERT_EQ(imported.size(), 2);

    restart();
    const auto userSets = category(QStringLiteral("User Sets"));
    ASSERT_EQ(userSets->numberOfSetEntries(), 1);
    const auto set = userSets->setEntryAtIndex(0);
    EXPECT_EQ(set->setEntryData()->name(), QStringLiteral("Imported"));
    EXPECT_EQ(std::dynamic_pointer_cast<GNSetEntryData_Set>(set->setEntryData())->directory(), folder);
    EXPECT_EQ(fontPaths(set), imported);
    EXPECT_FALSE(GNSetsManager::sharedInstance().isDirty());
}

// A font is called the same right after its import and in every later run:
// in the set tree, to scripts and to smart-set rules (all through its
// entry's name), and the catalog keeps that name.
TEST_F(StartQuit, AFontHasOneNameInTheRunThatImportedItAndAfterARestart)
{
    const QString folder = temp(QStringLiteral("Named"));
    copyFixture(QStringLiteral("GnfixSans.ttf"), folder);
    copyFixture(QStringLiteral("GnfixSerif.otf"), folder);
    copyFixture(QStringLiteral("linux/GnfixSans.ttc"), folder);
    // A suitcase whose printer font file is missing: a face that cannot be used.
    copyFixture(QStringLiteral("type1-missing/GnfixTimes"), folder);
    start();
    mResponder->answerChooseFolder(folder);
    mController->chooseFolder();
    mController->beginFontLoading(mController->fontLoadingStartTimer());
    // Pairs path i with entry i, which relies on fontPaths() giving one path per entry in the
    // set's order. Two entries with the same path would fall together and fail the size check
    // below.
    const auto names = [this] {
        QMap<QString, QString> byPath;
        const auto set = category(QStringLiteral("User Sets"))->setEntryAtIndex(0);
        const QStringList paths = fontPaths(set);
        for (int i = 0; i < paths.size(); ++i)
            byPath.insert(paths[i], set->setEntryAtIndex(i)->name());
        return byPath;
    };
    const QMap<QString, QString> imported = names();
    ASSERT_EQ(imported.size(), 4);
    for (auto it = imported.cbegin(); it != imported.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_FALSE(it.value().isEmpty());
        EXPECT_NE(it.value(), QStringLiteral("Helvetica"));
    }
    // A usable face is called by its family, as the list shows it.
    const QString sans = QDir(folder).filePath(QStringLiteral("GnfixSans.ttf"));
    // The expected family name is read afresh from the font file, not taken from the imported set.
    auto file = GNFontFile::initWithFile(GNFileRef::initWithPath(sans), false);
    EXPECT_EQ(imported.value(sans), GNFont::initWithFontFile(file)->familyName());

    restart();
    EXPECT_EQ(names(), imported);
    const QByteArray catalog = readFile(catalogPath());
    // Going through a QMap this way yields its values, the names. They are escaped as the
    // catalog's XML has them, so a name with "&" is looked for as "&amp;".
    for (const QString &name : imported)
        EXPECT_TRUE(catalog.contains(QByteArray("<GNNodeName>") + name.toHtmlEscaped().toUtf8() + "</GNNodeName>"))
            << name.toStdString();

    // A catalog written without the names (an older one) names its fonts
    // as an import does.
    QByteArray bare = catalog;
    // Only elements holding a font's name are emptied; the names of the categories stay, so
    // category() still finds "User Sets" after the start.
    for (const QString &name : imported)
        bare.replace(QByteArray("<GNNodeName>") + name.toHtmlEscaped().toUtf8() + "</GNNodeName>", "<GNNodeName/>");
    // The run is ended before the bare catalog is written, so that nothing it saves while ending
    // can replace that file.
    mController->applicationWillTerminate();
    mController.reset();
    writeFile(catalogPath(), bare);
    forgetRun();
    start();
    EXPECT_EQ(names(), imported);
}


namespace {
// Notes the texts a label was painted with, into a list the test keeps.
class LabelPaints : public QObject
{
public:
    // The label is the parent and deletes this filter with itself. The list belongs to the test
    // and must outlive the label's last paint event.
    LabelPaints(QLabel *label, QStringList *into) : QObject(label), mInto(into) { label->installEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            mInto->append(static_cast<QLabel *>(watched)->text());
        // False passes the event on, so the label still paints itself.
        return false;
    }

private:
    QStringList *mInto;
};
} // namespace

// Quitting cleans up the activated fonts. A clean-up that takes longer than
// a moment shows its sheet, painted, over the window; a quick one none.
TEST_F(StartQuit, TheCleanUpSheetShowsWhenTheCleanUpTakesLongerThanAMoment)
{
    // Milliseconds: with 0 the sheet is due at once, with 3600 * 1000, an hour, the clean-up is
    // over long before it.
    for (const int delay : {0, 3600 * 1000}) {
        SCOPED_TRACE(delay);
        GNAppController::sCleanUpSheetDelay = delay;
        start();
        mController->mainWindow()->show();
        const QString path = copyFixture(QStringLiteral("GnfixSans.ttf"), temp(QStringLiteral("quit%1").arg(delay)));
        auto file = GNFontFile::initWithFile(GNFileRef::initWithPath(path), false);
        GNFontFilesManager::sharedInstance().addFont(file);
        file->activate();
        QStringList painted;
        bool shown = false;
        // The handler keeps references to two locals of this round, so the controller has to be
        // reset before the round ends. The filters are put on during the signal, so only paints
        // from then on are noted.
        QObject::connect(mController.get(), &GNAppController::cleaningUpFonts, mController.get(),
                         [&](GNProgressDialog *dialog) {
                             new LabelPaints(dialog->progressTypeLabelField(), &painted);
                             new LabelPaints(dialog->statusField(), &painted);
                             shown = dialog->progressPanel()->isVisible();
                         });
        mController->quitAction()->trigger();
        EXPECT_FALSE(file->isActive());
        if (delay == 0) {
            EXPECT_TRUE(shown);
            EXPECT_TRUE(painted.contains(QStringLiteral("Cleaning up fonts"))) << painted.join(',').toStdString();
            EXPECT_TRUE(painted.contains(QStringLiteral("GnfixSans.ttf"))) << painted.join(',').toStdString();
        } else {
            EXPECT_FALSE(shown);
            EXPECT_TRUE(painted.isEmpty()) << painted.join(',').toStdString();
        }
        mController.reset();
        forgetRun();
    }
    // The delay is static and would carry over into later tests, so the usual one is put back.
    GNAppController::sCleanUpSheetDelay = GNAppController::kCleanUpSheetDelay;
}

// A catalogued font whose file has gone (a folder moved, a disk not there)
// keeps its entry and its name, and is named once in the log of each run.
TEST_F(StartQuit, AFontWhoseFileHasGoneKeepsItsEntryAndNameAndIsLoggedOncePerRun)
{
    const QString folder = temp(QStringLiteral("Going"));
    const QString sans = copyFixture(QStringLiteral("GnfixSans.ttf"), folder);
    const QString serif = copyFixture(QStringLiteral("GnfixSerif.otf"), folder);
    start();
    mResponder->answerChooseFolder(folder);
    mController->chooseFolder();
    mController->beginFontLoading(mController->fontLoadingStartTimer());
    const auto names = [this] {
        QStringList list;
        for (const auto &font : category(QStringLiteral("User Sets"))->setEntryAtIndex(0)->setEntries())
            list << font->name();
        return list;
    };
    const QStringList before = names();
    ASSERT_EQ(before.size(), 2);
    // The catalog is saved while both files exist; the later runs can know the missing font only
    // from what it holds.
    mController->saveSetsToFile();
    ASSERT_TRUE(QFile::remove(serif));

    // Two runs, because the first must neither drop the entry nor silence the log for the second.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        QStringList log;
        {
            // Made before the restart to catch what the start logs, and local to this block so
            // that each run is counted by itself.
            const LogCapture lines;
            restart();
            EXPECT_EQ(names(), before);
            log = lines.lines();
        }
        EXPECT_EQ(log.filter(QStringLiteral("Gnfix Serif")).size(), 1) << log.join(u'\n').toStdString();
        EXPECT_TRUE(log.filter(QStringLiteral("Gnfix Sans")).isEmpty()) << log.join(u'\n').toStdString();
    }
    // Back in place, it is found again under the same name.
    copyFixture(QStringLiteral("GnfixSerif.otf"), folder);
    restart();
    EXPECT_EQ(names(), before);
    // The restored font is back in its old place, second after the one that never left.
    EXPECT_EQ(fontPaths(category(QStringLiteral("User Sets"))->setEntryAtIndex(0)), (QStringList{sans, serif}));
}
