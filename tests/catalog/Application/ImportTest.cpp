#include "AppTestSupport.h"

#include "../../core/Fonts/FontTestSupport.h"
#include "GNProgressDialog.h"
#include "LogCapture.h"
#include "platform/Files/ItemInformation.h"
#include "platform/Foundation/NotificationCenter.h"
#include "platform/Scripting/ScriptableApplication.h"
#include "platform/Scripting/ScriptingEngine.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QSet>

#include <sys/stat.h>
#include <unistd.h>

namespace {
class Import : public AppControllerTest
{
protected:
    // A tree of font fixtures in folders three deep, with files that are
    // not fonts, a link back up to the top (a loop) and a link to a folder
    // outside the tree. Answers the font files the import should find, by
    // the paths it reaches them at.
    QStringList makeTree(const QString &root)
    {
        QStringList fonts;
        fonts << copyFixture(QStringLiteral("GnfixSans.ttf"), root);
        fonts << copyFixture(QStringLiteral("GnfixSerif.otf"), root + QStringLiteral("/a"));
        writeFile(root + QStringLiteral("/a/notes.txt"), "not a font");
        writeFile(root + QStringLiteral("/README"), "not a font either");
        fonts << copyFixture(QStringLiteral("GnfixSans.dfont"), root + QStringLiteral("/a/b"));
        fonts << copyFixture(QStringLiteral("GnfixSansSuit"), root + QStringLiteral("/a/b/c"));
        // The suitcase is imported; its printer font file is reached through it.
        fonts << copyFixture(QStringLiteral("type1/GnfixTimes"), root + QStringLiteral("/a/type1"));
        copyFixture(QStringLiteral("type1/GnfixTimRom"), root + QStringLiteral("/a/type1"));
        // Type 1 printer font files and collections, as Linux ships them.
        for (const char *linux : {"GnfixTimes-Roman.pfb", "GnfixBook-Light.pfa", "GnfixSans.ttc", "GnfixSerif.otc"})
            fonts << copyFixture(QStringLiteral("linux/") + QLatin1String(linux), root + QStringLiteral("/a/b/linux"));
        // Files in which no face is found are listed, as bad fonts.
        for (const char *broken : {"truncated.ttf", "notafont.ttf", "badoffset.ttf", "badmap.dfont"})
            fonts << copyFixture(QStringLiteral("broken/") + QLatin1String(broken), root + QStringLiteral("/broken"));
        EXPECT_TRUE(QFile::link(QStringLiteral("../.."), root + QStringLiteral("/a/b/loop")));
        copyFixture(QStringLiteral("GnfixSans.ttf"), temp(QStringLiteral("outside")), QStringLiteral("Linked.ttf"));
        EXPECT_TRUE(QFile::link(temp(QStringLiteral("outside")), root + QStringLiteral("/a/outside")));
        fonts << root + QStringLiteral("/a/outside/Linked.ttf");
        return fonts;
    }

    // Imports folder as the folder command does; told, when given, is what
    // the alert that tells of files it could not take as they are says.
    std::shared_ptr<GNSetEntry> importFolder(const QString &folder, const std::optional<QString> &told = std::nullopt)
    {
        mResponder->answerChooseFolder(folder);
        if (told)
            mResponder->answerAlert(QStringLiteral("OK"), *told);
        mController->chooseFolder();
        EXPECT_NE(mController->fontLoadingStartTimer(), nullptr);
        mController->beginFontLoading(mController->fontLoadingStartTimer());
        const auto userSets = GNSetsManager::sharedInstance().categoryOfType(GNSetEntryData::UserSets);
        return userSets->setEntryAtIndex(userSets->numberOfSetEntries() - 1);
    }

    // The same, with the lines the import logged.
    std::shared_ptr<GNSetEntry> importFolder(const QString &folder, const QString &told, QStringList &log)
    {
        const LogCapture lines;
        auto set = importFolder(folder, told);
        log = lines.lines();
        return set;
    }

    static int fontCount()
    {
        int count = 0;
        for (const auto &category : GNSetsManager::sharedInstance().sets())
            for (const auto &set : category->setEntries())
                count += set->numberOfSetEntries();
        return count;
    }
};

QSet<QString> canonical(const QStringList &paths)
{
    QSet<QString> result;
    for (const QString &path : paths)
        result.insert(QFileInfo(path).canonicalFilePath());
    return result;
}
} // namespace

TEST_F(Import, ANestedFolderBecomesOneSetWithEveryFontAtEveryDepth)
{
    const QString root = temp(QStringLiteral("Fonts Tree"));
    const QStringList expected = makeTree(root);
    start();
    const auto set = importFolder(root, QStringLiteral("4 files with no font face in them"));
    EXPECT_EQ(set->setEntryData()->name(), QStringLiteral("Fonts Tree"));
    EXPECT_EQ(std::dynamic_pointer_cast<GNSetEntryData_Set>(set->setEntryData())->directory(), root);
    const QStringList found = fontPaths(set);
    // Each font once: the loop is entered once, nothing twice.
    EXPECT_EQ(QSet<QString>(found.begin(), found.end()).size(), found.size());
    EXPECT_EQ(QSet<QString>(found.begin(), found.end()), QSet<QString>(expected.begin(), expected.end()));
    for (const auto &node : set->setEntries()) {
        const auto data = std::dynamic_pointer_cast<GNSetEntryData_Font>(node->setEntryData());
        ASSERT_TRUE(data && data->font());
        EXPECT_TRUE(data->font()->fontFile()->isSystemFont());
    }
    // The progress sheet ends on the last font, one short of the count;
    // its maximum is the number of files looked at.
    EXPECT_EQ(mController->progressDialog()->progressBar()->maximum(), found.size());
    EXPECT_EQ(mController->progressDialog()->progressBar()->value(), found.size() - 1);
    EXPECT_EQ(mController->progressDialog()->statusField()->text(), QFileInfo(found.constLast()).fileName());
    EXPECT_FALSE(mController->progressDialog()->progressPanel()->isVisible());
    EXPECT_TRUE(GNSetsManager::sharedInstance().isDirty());

    // Choosing the folder again makes a second set of the same name.
    const auto again = importFolder(root, QStringLiteral("4 files with no font face in them"));
    EXPECT_NE(again, set);
    EXPECT_EQ(again->setEntryData()->name(), QStringLiteral("Fonts Tree"));
    EXPECT_EQ(again->numberOfSetEntries(), set->numberOfSetEntries());
}

TEST_F(Import, FindsTheFontFilesFontconfigFinds)
{
    if (!TestSupport::haveTool(QStringLiteral("fc-scan")) || !TestSupport::haveTool(QStringLiteral("fc-query")))
        GTEST_FAIL() << "fontconfig's tools are not installed (scripts/install-deps.sh installs it)";
    const QString root = temp(QStringLiteral("tree"));
    makeTree(root);
    start();
    const auto set = importFolder(root, QString());
    const QSet<QString> ours = canonical(fontPaths(set));
    // fontconfig follows the loop until paths grow too long, so its list is
    // compared by the files it names, each once.
    const QSet<QString> theirs = canonical(
        TestSupport::runTool(QStringLiteral("fc-scan"), {QStringLiteral("--format"), QStringLiteral("%{file}\n"), root})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    ASSERT_FALSE(theirs.isEmpty());

    // fontconfig lists a Type 1 printer font file itself; the catalog lists
    // the suitcase beside it, through which it reaches that file.
    for (const QString &path : theirs - ours) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(ItemInformation::typeCode(FileReference::fromPath(path)), 0x4C57464Eu); // 'LWFN'
        const QString folder = QFileInfo(path).absolutePath();
        EXPECT_TRUE(std::any_of(ours.begin(), ours.end(),
                                [&](const QString &p) { return QFileInfo(p).absolutePath() == folder; }));
    }
    // The catalog lists files that fontconfig cannot read on their own (a
    // suitcase of bitmap and Type 1 fonts); fc-query finds nothing in them.
    for (const QString &path : ours - theirs) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(TestSupport::runTool(QStringLiteral("fc-query"), {QStringLiteral("--format"), QStringLiteral("%{file}\n"), path})
                      .trimmed(),
                  QString());
    }
    EXPECT_GE((ours & theirs).size(), 9);

    // Every face fontconfig finds is one of a catalogued file's faces.
    QHash<QString, int> faces;
    for (const auto &node : set->setEntries()) {
        const auto font = std::dynamic_pointer_cast<GNSetEntryData_Font>(node->setEntryData())->font();
        font->name(); // activates the file
        faces[QFileInfo(font->fontFile()->fileRef()->fullFilePath()).canonicalFilePath()] = font->numberFaces();
    }
    const QStringList scanned = TestSupport::runTool(QStringLiteral("fc-scan"),
                                                     {QStringLiteral("--format"),
                                                      QStringLiteral("%{index}|%{postscriptname}|%{file}\n"), root})
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : scanned) {
        SCOPED_TRACE(line.toStdString());
        const QString path = QFileInfo(line.section(QLatin1Char('|'), 2)).canonicalFilePath();
        const QString name = line.section(QLatin1Char('|'), 1, 1);
        // A printer font file reached through its suitcase (above); a face
        // without a name, which fontconfig names after its file.
        if (!ours.contains(path) || name == QFileInfo(path).completeBaseName())
            continue;
        // A damaged file in which fontconfig finds a face and the catalog
        // none it can use (a name table outside the file): a bad font.
        if (faces.value(path) == 0) {
            EXPECT_TRUE(path.contains(QStringLiteral("/broken/")));
            continue;
        }
        const int index = line.section(QLatin1Char('|'), 0, 0).toInt();
        ASSERT_LT(index, faces.value(path));
    }
    EXPECT_EQ(faces.value(QFileInfo(root + QStringLiteral("/a/b/linux/GnfixSans.ttc")).canonicalFilePath()), 2);
}

TEST_F(Import, ARenamedUserSetsCategoryStillTakesTheImport)
{
    const QString root = temp(QStringLiteral("Renamed"));
    copyFixture(QStringLiteral("GnfixSans.ttf"), root);
    const QString loose = copyFixture(QStringLiteral("GnfixSerif.otf"), temp(QStringLiteral("Loose")));
    start();
    auto application = std::make_shared<ScriptableApplication>();
    application->addElements(QStringLiteral("orderedSetCatagories"), [] {
        return ScriptableObject::scriptableList(GNSetsManager::sharedInstance().sets());
    });
    const ScriptingEngine engine(application);
    ASSERT_TRUE(engine.set(QStringLiteral("orderedSetCatagories['User Sets']"), QStringLiteral("name"),
                           QStringLiteral("My Fonts"))
                    .ok());
    const auto mine = category(QStringLiteral("My Fonts"));
    ASSERT_NE(mine, nullptr);

    // Add Folder, Add Font with no set selected, and a new empty set.
    const auto set = importFolder(root);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->setEntryData()->name(), QStringLiteral("Renamed"));
    EXPECT_EQ(set->numberOfSetEntries(), 1);
    GNSetsManager::sharedInstance().setSelectedSetEntry(nullptr);
    mResponder->answerChooseFiles({loose});
    mController->chooseFont();
    EXPECT_NE(mController->createEmptySet(QStringLiteral("Empty")), nullptr);
    EXPECT_EQ(childNames(mine), (QStringList{QStringLiteral("Renamed"), QStringLiteral("Loose"), QStringLiteral("Empty")}));
}

TEST_F(Import, ACategoryIsNeverTheTargetOfAnImport)
{
    const QString font = copyFixture(QStringLiteral("GnfixSans.ttf"), temp(QStringLiteral("loose")));
    start();
    const auto userSets = category(QStringLiteral("User Sets"));

    // Files added while the category is the selected set.
    GNSetsManager::sharedInstance().setSelectedSetEntry(userSets);
    mResponder->answerChooseFiles({font});
    mResponder->answerAlert(QStringLiteral("OK"), QStringLiteral("Fonts cannot be added to a category."));
    mController->chooseFont();
    // A folder dropped on the category.
    mController->setDroppedOnSetEntry(userSets);
    mController->startFontLoading(temp(QStringLiteral("loose")));
    mResponder->answerAlert(QStringLiteral("OK"), QStringLiteral("No fonts were added."));
    mController->beginFontLoading(mController->fontLoadingStartTimer());

    EXPECT_EQ(userSets->numberOfSetEntries(), 0);
    EXPECT_EQ(fontCount(), 0);
    EXPECT_TRUE(GNFontFilesManager::sharedInstance().fonts().isEmpty());
}

TEST_F(Import, FontFilesChosenWithNoSetSelectedMakeASetForTheirFolder)
{
    const QString folder = temp(QStringLiteral("Chosen"));
    const QString sans = copyFixture(QStringLiteral("GnfixSans.ttf"), folder);
    const QString text = folder + QStringLiteral("/notes.txt");
    writeFile(text, "files chosen one by one are not filtered: a file without a face is a bad font");
    start();

    mResponder->answerChooseFiles({sans, sans, text});
    mResponder->answerAlert(QStringLiteral("OK"), text);
    mController->chooseFont();
    EXPECT_EQ(mResponder->asked().constFirst().text, QStringLiteral("Please choose a font file."));
    const auto userSets = category(QStringLiteral("User Sets"));
    ASSERT_EQ(userSets->numberOfSetEntries(), 1);
    const auto set = userSets->setEntryAtIndex(0);
    EXPECT_EQ(set->setEntryData()->name(), QStringLiteral("Chosen"));
    // The folder is kept as a path, as a set made from a folder keeps it.
    EXPECT_EQ(std::dynamic_pointer_cast<GNSetEntryData_Set>(set->setEntryData())->directory(), folder);
    EXPECT_EQ(fontPaths(set), (QStringList{sans, sans, text}));
    EXPECT_EQ(set->setEntryAtIndex(2)->setEntryData()->name(), QStringLiteral("Bad font - unknown reason"));
    for (const auto &node : set->setEntries())
        EXPECT_FALSE(std::dynamic_pointer_cast<GNSetEntryData_Font>(node->setEntryData())->font()->fontFile()->isSystemFont());

    // The folder's name is taken: "New Set" and the number of sets.
    mResponder->answerChooseFiles({sans});
    mController->chooseFont();
    EXPECT_EQ(childNames(userSets), (QStringList{QStringLiteral("Chosen"), QStringLiteral("New Set 1")}));

    // With a set selected, the files go into it.
    GNSetsManager::sharedInstance().setSelectedSetEntry(set);
    mResponder->answerChooseFiles({sans});
    mController->chooseFont();
    EXPECT_EQ(set->numberOfSetEntries(), 4);

    // Cancelled panels add nothing.
    const int before = fontCount();
    mResponder->answerChooseFiles({});
    mController->chooseFont();
    mResponder->answerChooseFolder(std::nullopt);
    QTimer *lastLoad = mController->fontLoadingStartTimer();
    mController->chooseFolder();
    EXPECT_EQ(mController->fontLoadingStartTimer(), lastLoad);
    EXPECT_EQ(fontCount(), before);
    EXPECT_EQ(userSets->numberOfSetEntries(), 2);
}

TEST_F(Import, SystemSetsHoldOneSetPerExistingFontsFolderInDomainOrder)
{
    const QString user1 = temp(QStringLiteral("home/.local/share/fonts"));
    const QString user2 = temp(QStringLiteral("home/.fonts"));
    const QString local = temp(QStringLiteral("usr/local/share/fonts"));
    const QString system = temp(QStringLiteral("usr/share/fonts"));
    copyFixture(QStringLiteral("GnfixSans.ttf"), user2);
    copyFixture(QStringLiteral("GnfixSerif.otf"), system + QStringLiteral("/opentype"));
    QDir().mkpath(local);
    GNAppController::setFontFolderCandidates(GNAppController::UserDomain, {user1, user2});
    GNAppController::setFontFolderCandidates(GNAppController::LocalDomain, {local});
    GNAppController::setFontFolderCandidates(GNAppController::SystemDomain, {system});
    start();
    EXPECT_EQ(mController->findDirectory(GNAppController::kFontsFolderType, GNAppController::UserDomain), QStringList{user2});
    EXPECT_TRUE(mController->findDirectory(GNAppController::kFontsFolderType, GNAppController::ClassicDomain).isEmpty());

    const auto systemSets = category(QStringLiteral("System Sets"));
    mController->preferencesListSystemFontsChanged(true);
    ASSERT_NE(mController->systemFontLoadingStartTimer(), nullptr);
    mController->beginSystemFontLoading();
    EXPECT_EQ(childNames(systemSets), (QStringList{user2, local, system}));
    EXPECT_EQ(fontPaths(systemSets->setEntryAtIndex(0)), QStringList{user2 + QStringLiteral("/GnfixSans.ttf")});
    EXPECT_EQ(fontPaths(systemSets->setEntryAtIndex(2)), QStringList{system + QStringLiteral("/opentype/GnfixSerif.otf")});

    // Turned on again with sets there: nothing is read again, nor marked
    // to be written.
    ASSERT_TRUE(mController->saveSetsToFile());
    QTimer *scheduled = mController->systemFontLoadingStartTimer();
    mController->preferencesListSystemFontsChanged(true);
    EXPECT_EQ(mController->systemFontLoadingStartTimer(), scheduled);
    EXPECT_EQ(childNames(systemSets), (QStringList{user2, local, system}));
    EXPECT_FALSE(GNSetsManager::sharedInstance().isDirty());

    // Turned off in the preferences: the sets go, and the catalog is saved
    // without them.
    GNSetsManager::sharedInstance().setSelectedSetEntry(systemSets->setEntryAtIndex(1));
    NotificationCenter::defaultCenter().postNotification(
        Notification{QStringLiteral("Preferences_ListSystemFontsChanged"), std::any(false), nullptr, {}});
    EXPECT_EQ(systemSets->numberOfSetEntries(), 0);
    EXPECT_EQ(GNSetsManager::sharedInstance().selectedSetEntry(), nullptr);
    EXPECT_FALSE(readFile(catalogPath()).contains(system.toUtf8()));
}

// One import in a process of its own, run by the test below with
// GN_TEST_IMPORT_TREE and GN_TEST_IMPORT_OUT set (and nothing else):
// imports the tree as the folder command does, saves the catalog, and
// leaves the catalog file and the lines logged meanwhile in the out folder.
TEST_F(Import, OneImportInAProcessOfItsOwn)
{
    const QString tree = qEnvironmentVariable("GN_TEST_IMPORT_TREE");
    const QString out = qEnvironmentVariable("GN_TEST_IMPORT_OUT");
    if (tree.isEmpty() || out.isEmpty())
        GTEST_SKIP() << "not a test of its own: a step that only runs in the child processes "
                        "ImportOnOneThreadAndOnSeveralLeavesTheSameCatalogAndLog starts";
    start();
    QStringList log;
    {
        const LogCapture lines;
        importFolder(tree, QStringLiteral("Bad font - unknown reason"));
        ASSERT_TRUE(mController->saveSetsToFile());
        log = lines.lines();
    }
    writeFile(out + QStringLiteral("/catalog.xml"), readFile(catalogPath()));
    writeFile(out + QStringLiteral("/log.txt"), log.join(QLatin1Char('\n')).toUtf8());
}

// The names are read on worker threads while the catalog is made in order:
// the catalog file and the log are the same, byte for byte, whether files
// are read where they are activated, on one worker, or on several. Each
// import runs in a fresh process, as nothing of an earlier one may be left
// (files stay active, and a failure is logged once a run).
TEST_F(Import, ImportOnOneThreadAndOnSeveralLeavesTheSameCatalogAndLog)
{
    const QString root = temp(QStringLiteral("Threads Tree"));
    makeTree(root);
    // A suitcase with a good 'sfnt' and a damaged one: a warning from inside
    // the reading of its faces.
    const QByteArray sans = readFile(TestSupport::fixturePath(QStringLiteral("fonts/GnfixSans.ttf")));
    writeFile(root + QStringLiteral("/broken/halfbad.dfont"),
              FontTestSupport::resourceFork({{"sfnt", 128, sans}, {"sfnt", 129, sans.left(300)}}));
    // A font file that is a link to another one in the tree: one activation.
    EXPECT_TRUE(QFile::link(root + QStringLiteral("/GnfixSans.ttf"), root + QStringLiteral("/a/Linked Sans.ttf")));
    // Enough files that the workers run ahead of the import and fall behind
    // it: the fonts Debian installs for the other tests, through links.
    int linked = 0;
    for (const char *folder : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/opentype/urw-base35",
                               "/usr/share/fonts/type1/urw-base35"}) {
        if (QFileInfo(QLatin1String(folder)).isDir()) {
            EXPECT_TRUE(QFile::link(QLatin1String(folder), root + QStringLiteral("/debian%1").arg(++linked)));
        }
    }

    QStringList catalogs, logs;
    for (const char *threads : {"0", "1", "5"}) {
        const QString out = temp(QStringLiteral("out-") + QLatin1String(threads));
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("GN_IMPORT_THREADS"), QLatin1String(threads));
        environment.insert(QStringLiteral("GN_TEST_IMPORT_TREE"), root);
        environment.insert(QStringLiteral("GN_TEST_IMPORT_OUT"), out);
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=Import.OneImportInAProcessOfItsOwn")});
        ASSERT_TRUE(child.waitForFinished(TestSupport::kHangMsecs));
        ASSERT_EQ(child.exitCode(), 0) << threads << " threads";
        catalogs << QString::fromUtf8(readFile(out + QStringLiteral("/catalog.xml")));
        logs << QString::fromUtf8(readFile(out + QStringLiteral("/log.txt")));
    }
    ASSERT_FALSE(catalogs[0].isEmpty());
    EXPECT_GT(catalogs[0].count(QStringLiteral("<GNSetEntrySetFont>")), 20 * linked);
    EXPECT_TRUE(logs[0].contains(QStringLiteral("halfbad.dfont - 'sfnt' resource 1 skipped")));
    EXPECT_TRUE(logs[0].contains(QStringLiteral("truncated.ttf")));
    for (int run : {1, 2}) {
        EXPECT_TRUE(catalogs[run] == catalogs[0]) << "the catalog of run " << run << " differs";
        EXPECT_EQ(logs[run].toStdString(), logs[0].toStdString()) << "run " << run;
    }
}

// A copy of a font folder often holds links into folders that are not
// there, files the user may not read, and files that hold no font at all (a
// text file named ".otf", an empty ".ttf"). What is not there or cannot be
// read is left out; a file with no face in it is listed as a bad font, so
// the user sees which files are broken. Each is named once in the log, and
// the window tells the user of them all, in one alert.
TEST_F(Import, BrokenFilesAreListedAsBadFontsAndUnreadableOnesLeftOutAndTheUserIsTold)
{
    const QString root = temp(QStringLiteral("Copied Fonts"));
    const QString sans = copyFixture(QStringLiteral("GnfixSans.ttf"), root);
    const QString dangling = root + QStringLiteral("/Helvetica.ttf");
    ASSERT_TRUE(QFile::link(temp(QStringLiteral("texmf/nowhere/Helvetica.ttf")), dangling));
    const QString empty = root + QStringLiteral("/Empty.ttf");
    writeFile(empty, QByteArray());
    const QString text = root + QStringLiteral("/Notes.otf");
    writeFile(text, "These are my notes, not a font.\n");
    const QString notAFont = copyFixture(QStringLiteral("broken/notafont.ttf"), root);
    QStringList bad{empty, text, notAFont};
    QStringList leftOut{dangling};
    // Permissions do not stop the superuser, who reads every file.
    const QString locked = copyFixture(QStringLiteral("GnfixSerif.otf"), root, QStringLiteral("Locked.otf"));
    const bool canLock = ::geteuid() != 0;
    if (canLock) {
        ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::Permissions()));
        leftOut << locked;
    }

    start();
    QStringList log;
    const auto set = importFolder(root, QStringLiteral("could not be imported as usable fonts"), log);
    mResponder->verify();
    // The alert says how many of each, and which.
    const ScriptedUserInteraction::Question told = mResponder->asked().constLast();
    EXPECT_TRUE(told.text.contains(QStringLiteral("%1 files could not be imported").arg(bad.size() + leftOut.size())))
        << told.text.toStdString();
    EXPECT_TRUE(told.text.contains(QStringLiteral("3 files with no font face in them, listed as \u201CBad font - unknown reason\u201D")))
        << told.text.toStdString();
    for (const QString &path : bad + leftOut)
        EXPECT_TRUE(told.text.contains(path)) << path.toStdString() << "\n" << told.text.toStdString();

    QStringList expected = QStringList{sans} + bad;
    if (!canLock)
        expected << locked;
    QStringList found = fontPaths(set);
    found.sort();
    expected.sort();
    EXPECT_EQ(found, expected);
    EXPECT_EQ(mController->progressDialog()->progressBar()->value(), expected.size() - 1);
    // A bad font is named by its status, the one the font list draws in red.
    const auto badNames = [](const std::shared_ptr<GNSetEntry> &inSet) {
        QStringList paths;
        for (const auto &child : inSet->setEntries()) {
            const auto data = std::dynamic_pointer_cast<GNSetEntryData_Font>(child->setEntryData());
            // Its faces are known once its file is made active.
            if (data && data->font() && !data->font()->isActive())
                data->font()->activate();
            if (data && data->font() && data->font()->faceStatus(0) != 0) {
                EXPECT_EQ(data->name(), QStringLiteral("Bad font - unknown reason"));
                EXPECT_EQ(data->font()->faceStatusDescription(0), QStringLiteral("Bad font - unknown reason"));
                EXPECT_EQ(data->font()->numberFaces(), 0);
                paths << data->font()->fontFile()->fileRef()->fullFilePath();
            }
        }
        paths.sort();
        return paths;
    };
    bad.sort();
    EXPECT_EQ(badNames(set), bad);
    for (const QString &path : leftOut) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(log.filter(QStringLiteral("Not imported: ") + path).size(), 1) << log.join(QLatin1Char('\n')).toStdString();
    }
    for (const QString &path : bad) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(log.filter(QStringLiteral("Listed as a bad font: ") + path).size(), 1)
            << log.join(QLatin1Char('\n')).toStdString();
    }

    // The bad fonts are in the catalog and come back in the next run; what
    // was left out is not, and later runs tell nothing.
    ASSERT_TRUE(mController->saveSetsToFile());
    {
        const LogCapture lines;
        restart();
        const auto again = category(QStringLiteral("User Sets"))->setEntryAtIndex(0);
        QStringList paths = fontPaths(again);
        paths.sort();
        EXPECT_EQ(paths, found);
        EXPECT_EQ(badNames(again), bad);
        EXPECT_TRUE(lines.lines().filter(QStringLiteral("Helvetica")).isEmpty()) << lines.text().toStdString();
    }
    mResponder->verify();
    if (canLock)
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Every file with a face is a font: two TSCu Tamil faces have a PostScript
// name with a space ("TSCu_Paranar Bold"), which FreeType refuses; they are
// named without it, with no alert and no bad font.
TEST_F(Import, AFaceWithoutAPostScriptNameOfItsOwnIsAFont)
{
    const QString tscu = QStringLiteral("/usr/share/fonts/truetype/fonts-taml-tscu/");
    const QString folder = temp(QStringLiteral("Tamil"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const std::pair<const char *, const char *> files[] = {
        {"TSCu_paranarb.ttf", "TSCu_ParanarBold"},
        {"TSCu_paranari.ttf", "TSCu_ParanarItalic"},
        {"TSCu_Paranar.ttf", "TSCu_Paranar"},
    };
    for (const auto &[file, name] : files) {
        ASSERT_TRUE(QFile::exists(tscu + QLatin1String(file))) << file << " (scripts/install-deps.sh installs fonts-taml-tscu)";
        ASSERT_TRUE(QFile::copy(tscu + QLatin1String(file), folder + QLatin1Char('/') + QLatin1String(file)));
    }
    start();
    const auto set = importFolder(folder);
    mResponder->verify();
    for (const auto &question : mResponder->asked())
        EXPECT_NE(question.kind, ScriptedUserInteraction::Question::Alert) << question.text.toStdString();
    ASSERT_EQ(set->numberOfSetEntries(), int(std::size(files)));
    QMap<QString, QString> names;
    for (const auto &child : set->setEntries()) {
        const auto data = std::dynamic_pointer_cast<GNSetEntryData_Font>(child->setEntryData());
        ASSERT_TRUE(data && data->font());
        const auto font = data->font();
        EXPECT_NE(data->name(), QStringLiteral("Bad font - unknown reason"));
        EXPECT_EQ(font->faceStatus(0), 0);
        EXPECT_EQ(font->faceStatusDescription(0), QStringLiteral("OK"));
        EXPECT_NE(font->faceRenderer(0), nullptr);
        names.insert(QFileInfo(font->fontFile()->fileRef()->fullFilePath()).fileName(), font->postscriptName(0));
    }
    for (const auto &[file, name] : files)
        EXPECT_EQ(names.value(QLatin1String(file)), QLatin1String(name)) << file;
}

// Chosen files and files dropped on a set go the same way as a folder: one
// alert for all the files of the command.
TEST_F(Import, ChosenAndDroppedFilesWithNoFaceAreListedAndToldOnce)
{
    const QString folder = temp(QStringLiteral("Chosen"));
    const QString sans = copyFixture(QStringLiteral("GnfixSans.ttf"), folder);
    const QString empty = folder + QStringLiteral("/Empty.ttf");
    writeFile(empty, QByteArray());
    const QString text = folder + QStringLiteral("/Notes.otf");
    writeFile(text, "not a font");
    const QString dangling = folder + QStringLiteral("/Gone.ttf");
    ASSERT_TRUE(QFile::link(temp(QStringLiteral("nowhere/Gone.ttf")), dangling));
    start();
    mResponder->answerChooseFiles({sans, empty, text, dangling});
    mResponder->answerAlert(QStringLiteral("OK"), QStringLiteral("3 files could not be imported"));
    mController->chooseFont();
    mResponder->verify();
    const auto set = category(QStringLiteral("User Sets"))->setEntryAtIndex(0);
    EXPECT_EQ(fontPaths(set), (QStringList{sans, empty, text}));
    EXPECT_TRUE(mResponder->asked().constLast().text.contains(dangling + QStringLiteral(" (a link to ")));

    mResponder->answerAlert(QStringLiteral("OK"), QStringLiteral("2 files with no font face in them"));
    mController->acceptDropOnSetTree({empty, text, sans}, set);
    mResponder->verify();
    EXPECT_EQ(set->numberOfSetEntries(), 6);
    // Nothing to tell: no alert.
    mController->acceptDropOnSetTree({sans}, set);
    EXPECT_EQ(set->numberOfSetEntries(), 7);
}

// A named pipe under a font's name is never opened for a wait: the import
// of its folder ends, leaves it out and names it as not a regular file.
TEST_F(Import, ANamedPipeUnderAFontsNameIsLeftOutAndNamedWithoutAWait)
{
    start();
    const struct
    {
        const char *folder;
        QStringList pipes;
        QStringList fonts;
    } cases[] = {
        {"f", {QStringLiteral("Only.otf")}, {}},
        {"Pipes and a font", {QStringLiteral("Stuck.ttf"), QStringLiteral("Also.otf")}, {QStringLiteral("GnfixSans.ttf")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder);
        const QString folder = temp(QLatin1String(c.folder));
        ASSERT_TRUE(QDir().mkpath(folder));
        QStringList pipes, fonts;
        for (const QString &name : c.pipes) {
            pipes << folder + QLatin1Char('/') + name;
            ASSERT_EQ(::mkfifo(QFile::encodeName(pipes.constLast()).constData(), 0600), 0);
        }
        for (const QString &name : c.fonts)
            fonts << copyFixture(name, folder);
        QStringList log;
        const auto set = importFolder(folder, QStringLiteral("left out, as nothing is there or it cannot be read"), log);
        mResponder->verify();
        EXPECT_EQ(fontPaths(set), fonts);
        const QString told = mResponder->asked().constLast().text;
        for (const QString &pipe : pipes) {
            EXPECT_TRUE(told.contains(pipe + QStringLiteral(" (not a regular file)"))) << told.toStdString();
            EXPECT_EQ(log.filter(QStringLiteral("Not imported: ") + pipe).size(), 1) << log.join(QLatin1Char('\n')).toStdString();
        }
    }
}

TEST_F(Import, TheAlertNamesAFewAndItsDetailsAll)
{
    GNAppController::ImportProblems problems;
    for (int i = 0; i < 25; ++i)
        problems.badFonts << QStringLiteral("/fonts/bad%1.ttf").arg(i);
    problems.leftOut << QStringLiteral("/fonts/gone.ttf (the file is not there)");
    const auto alert = GNAppController::importProblemsAlert(problems);
    EXPECT_EQ(alert.messageText, QStringLiteral("26 files could not be imported as usable fonts."));
    EXPECT_TRUE(alert.informativeText.contains(QStringLiteral("/fonts/bad9.ttf")));
    EXPECT_FALSE(alert.informativeText.contains(QStringLiteral("/fonts/bad10.ttf")));
    EXPECT_TRUE(alert.informativeText.contains(QStringLiteral("and 15 more")));
    EXPECT_TRUE(alert.informativeText.contains(QStringLiteral("1 file left out")));
    for (const QString &path : problems.badFonts + problems.leftOut)
        EXPECT_TRUE(alert.detailedText.contains(path)) << path.toStdString();

    problems.badFonts = {QStringLiteral("/fonts/one.otf")};
    problems.leftOut.clear();
    const auto one = GNAppController::importProblemsAlert(problems);
    EXPECT_EQ(one.messageText, QStringLiteral("1 file could not be imported as a usable font."));
    EXPECT_TRUE(one.detailedText.isEmpty());
}

namespace {
// Remembers what a label or bar showed each time it was painted.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget *widget) : mWidget(widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched == mWidget) {
            if (auto *label = qobject_cast<QLabel *>(mWidget))
                painted << label->text();
            else if (auto *bar = qobject_cast<QProgressBar *>(mWidget))
                painted << QString::number(bar->value());
        }
        return false;
    }
    QStringList painted;

private:
    QWidget *mWidget;
};
} // namespace

// The import runs on the main thread; the sheet is still painted from the
// start and at each file, showing its label, the file and the bar, while
// the window under it takes no input.
TEST_F(Import, TheProgressSheetIsPaintedThroughoutTheLoad)
{
    const QString root = temp(QStringLiteral("Painted"));
    for (const char *name : {"One.ttf", "Two.ttf", "Three.ttf", "Four.ttf"})
        copyFixture(QStringLiteral("GnfixSans.ttf"), root, QLatin1String(name));
    start();
    GNProgressDialog *dialog = mController->progressDialog();
    PaintWatch label(dialog->progressTypeLabelField());
    PaintWatch status(dialog->statusField());
    PaintWatch bar(dialog->progressBar());
    // Seen from inside the load, when the third file is painted: the sheet
    // shows, window-modal (the main window takes no input meanwhile).
    struct Probe : QObject
    {
        std::function<void()> onThird;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && onThird
                && qobject_cast<QLabel *>(watched)->text() == QLatin1String("Three.ttf")) {
                auto run = std::move(onThird);
                onThird = nullptr;
                run();
            }
            return false;
        }
    } third;
    QImage midLoad;
    bool shownModal = false;
    third.onThird = [&] {
        midLoad = dialog->progressPanel()->grab().toImage();
        shownModal = dialog->progressPanel()->isVisible()
            && dialog->progressPanel()->windowModality() == Qt::WindowModal;
    };
    dialog->statusField()->installEventFilter(&third);
    importFolder(root);

    EXPECT_TRUE(label.painted.contains(QStringLiteral("Loading Fonts"))) << label.painted.join(',').toStdString();
    for (const char *name : {"One.ttf", "Two.ttf", "Three.ttf", "Four.ttf"})
        EXPECT_TRUE(status.painted.contains(QLatin1String(name))) << status.painted.join(',').toStdString();
    EXPECT_GE(bar.painted.size(), 2);
    ASSERT_FALSE(midLoad.isNull());
    EXPECT_TRUE(shownModal);
    // Not a blank box: the grabbed sheet has text in it.
    QSet<QRgb> colours;
    for (int y = 0; y < midLoad.height(); y += 2)
        for (int x = 0; x < midLoad.width(); x += 2)
            colours.insert(midLoad.pixel(x, y));
    EXPECT_GT(colours.size(), 3);
}
