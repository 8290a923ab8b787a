#include "AppTestSupport.h"

#include "GNProgressDialog.h"
#include "core/Sets/GNSetEntrySetFont.h"
#include "platform/FontActivation.h"

#include <QAction>
#include <QDomDocument>
#include <QLabel>
#include <QMainWindow>

namespace {
class StartQuit : public AppControllerTest
{
protected:
    // Counts the font clean-ups and remembers the sheet's label.
    void watchCleanUps()
    {
        QObject::connect(mController.get(), &GNAppController::cleaningUpFonts, mController.get(),
                         [this](GNProgressDialog *dialog) {
                             ++mCleanUps;
                             mCleanUpLabel = dialog->progressTypeLabelField()->text();
                         });
    }

    int mCleanUps = 0;
    QString mCleanUpLabel;
};
} // namespace

TEST_F(StartQuit, FirstRunWritesTheThreeEmptyCategoriesAndIsUnchanged)
{
    start();
    const QDomDocument document = [] {
        QDomDocument d;
        d.setContent(readFile(catalogPath()));
        return d;
    }();
    const QDomElement sets = document.documentElement().firstChildElement(QStringLiteral("GNSets"));
    QStringList written;
    for (QDomElement e = sets.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        EXPECT_EQ(e.tagName(), QStringLiteral("GNSetEntryCatagory"));
        EXPECT_TRUE(e.firstChildElement(QStringLiteral("GNSetEntry")).isNull());
        written.append(e.firstChildElement(QStringLiteral("GNNodeName")).text() + QLatin1Char('/') +
                       e.firstChildElement(QStringLiteral("GNNodeIdentifier")).text());
    }
    EXPECT_EQ(written, (QStringList{QStringLiteral("System Sets/1"), QStringLiteral("Smart Sets/2"),
                                    QStringLiteral("User Sets/3")}));
    EXPECT_TRUE(GNSetsManager::sharedInstance().isInited());
    EXPECT_FALSE(GNSetsManager::sharedInstance().isDirty());
    ASSERT_NE(mController->timedSaving(), nullptr);
    EXPECT_EQ(mController->timedSaving()->interval(), 300 * 1000);
    EXPECT_FALSE(mController->timedSaving()->isSingleShot());
}

TEST_F(StartQuit, FirstRunWithSystemFontsListedFillsSystemSetsBeforeTheFirstSave)
{
    copyFixture(QStringLiteral("GnfixSans.ttf"), temp(QStringLiteral("user")));
    copyFixture(QStringLiteral("GnfixSerif.otf"), temp(QStringLiteral("system")));
    GNAppController::setFontFolderCandidates(GNAppController::UserDomain, {temp(QStringLiteral("user")), temp(QStringLiteral("missing"))});
    GNAppController::setFontFolderCandidates(GNAppController::SystemDomain, {temp(QStringLiteral("system"))});
    GNPreferences::sharedInstance()->displayedValues().insert(QStringLiteral("FontSetsTable_ListSystemFonts"), true);
    GNPreferences::sharedInstance()->commitDisplayedValues();

    start();
    const auto systemSets = category(QStringLiteral("System Sets"));
    EXPECT_EQ(childNames(systemSets), (QStringList{temp(QStringLiteral("user")), temp(QStringLiteral("system"))}));
    const QByteArray written = readFile(catalogPath());
    EXPECT_TRUE(written.contains(temp(QStringLiteral("user")).toUtf8()));
    EXPECT_TRUE(written.contains(temp(QStringLiteral("system")).toUtf8()));
    EXPECT_FALSE(GNSetsManager::sharedInstance().isDirty());
}

TEST_F(StartQuit, QuitWithoutChangesWritesNoCatalogButSavesPreferencesAndDeactivatesFonts)
{
    start();
    watchCleanUps();
    // A font added one by one is really deactivated at quit; one from a
    // folder only loses its active mark.
    const QString single = copyFixture(QStringLiteral("GnfixSans.ttf"), temp(QStringLiteral("one")));
    const QString fromFolder = copyFixture(QStringLiteral("GnfixSerif.otf"), temp(QStringLiteral("folder")));
    auto singleFile = GNFontFile::initWithFile(GNFileRef::initWithPath(single), false);
    auto folderFile = GNFontFile::initWithFile(GNFileRef::initWithPath(fromFolder), true);
    for (const auto &file : {singleFile, folderFile}) {
        GNFontFilesManager::sharedInstance().addFont(file);
        file->activate();
        ASSERT_TRUE(file->isActive());
    }
    ASSERT_EQ(FontActivation::sharedInstance().activationCount(single), 1);
    ASSERT_FALSE(GNSetsManager::sharedInstance().isDirty());
    ASSERT_TRUE(QFile::remove(catalogPath()));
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
        mCleanUps = 0;
        watchCleanUps();
        mController->mainWindow()->show();
        EXPECT_EQ(mController->quitAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
        way.quit(*mController);
        EXPECT_TRUE(mController->hasTerminated());
        // What the application does as it goes (aboutToQuit) changes nothing.
        mController->applicationWillTerminate();
        EXPECT_EQ(mCleanUps, 1);
        mController.reset();
        forgetRun();
    }
}

TEST_F(StartQuit, ASecondRunKeepsWhatTheFirstImported)
{
    const QString folder = temp(QStringLiteral("Imported"));
    copyFixture(QStringLiteral("GnfixSans.ttf"), folder);
    copyFixture(QStringLiteral("GnfixSerif.otf"), folder + QStringLiteral("/deeper"));
    start();
    mResponder->answerChooseFolder(folder);
    mController->chooseFolder();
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
