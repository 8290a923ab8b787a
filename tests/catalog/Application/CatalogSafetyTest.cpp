// The catalog and the preferences against signals, second starts, names the
// file cannot hold and hostile files: none of them may lose the user's data,
// and every failure is told.

#include "AlertAnswerer.h"
#include "AppTestSupport.h"

#include "DBusTestSupport.h"
#include "LogCapture.h"
#include "core/Misc/XMLValueHelpers.h"
#include "core/Sets/GNSetEntrySetCatagory.h"
#include "platform/Files/AtomicFileWriter.h"
#include "WriteFaults.h"
#include "platform/Scripting/ScriptingEngine.h"
#include "platform/Scripting/ScriptingService.h"

#include <QLockFile>
#include <QMainWindow>
#include <QProcess>
#include <QSignalSpy>

#include <cerrno>
#include <sys/stat.h>

namespace {
// One category with one set, "Mine", and neither of the other two categories. Several tests
// compare the file with these exact bytes afterwards, and one cuts the text at the name "Mine", so
// a change here reaches them all.
const QByteArray kCatalog = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GNFontListing version=\"1\"><GNSets>"
                            "<GNSetEntryCatagory><GNNodeName>User Sets</GNNodeName>"
                            "<GNNodeIdentifier>3</GNNodeIdentifier>"
                            "<GNSetEntry><GNNodeName>Mine</GNNodeName><GNNodeIdentifier>3</GNNodeIdentifier></GNSetEntry>"
                            "</GNSetEntryCatagory></GNSets></GNFontListing>\n";

// Answers every alert as the user would while a quit arrives: when the
// question about the damaged catalog is up, the program is told to quit (a
// logout's SIGTERM reaches the controller this way) and the alert closes.
class QuitDuringAlert : public AlertAnswerer
{
public:
    // Returns the index of the button pressed. -1 means the alert closed without one, and 0
    // presses the first button of any alert other than the question. The text is recorded before
    // the branch, so the last entry of `texts` is the latest alert shown.
    int alert(QWidget *, const AlertRequest &request) override
    {
        texts.append(request.messageText + QLatin1Char('\n') + request.informativeText);
        if (request.informativeText.contains(QStringLiteral("tidy the XML"))) {
            // Read before terminate() is called, so the value proves that the copy already existed
            // while the question was still open.
            copyWhileAsked = GNAppController::sharedController()->damagedCatalogCopyPath();
            GNAppController::sharedController()->terminate();
            return -1;
        }
        return 0;
    }

    QStringList texts;
    QString copyWhileAsked;
};

// The quit's save questions, answered in turn; the full disk is mended once
// the given number of questions has been answered.
class QuitSaveAnswers : public AlertAnswerer
{
public:
    // `mendAfter` counts questions from 1: with 1 the fault is cleared while the first question is
    // being answered, with 2 during the second.
    QuitSaveAnswers(QStringList answers, int mendAfter) : mAnswers(std::move(answers)), mMendAfter(mendAfter) {}

    int alert(QWidget *, const AlertRequest &request) override
    {
        // Appended before the comparison below, so the size already counts this question. The
        // fault is therefore gone before the answer goes back, and a "Try Again" given to that
        // same question meets a working writer.
        asked.append(request);
        if (asked.size() == mMendAfter)
            AtomicFileWriter::setFailingStep(AtomicFileWriter::Step::Write, 0);
        // Answers are given by label and turned into the button's index. -1, meaning no button,
        // comes back when the answers have run out and also when the alert has no button with that
        // label.
        return mAnswers.isEmpty() ? -1 : int(request.buttons.indexOf(mAnswers.takeFirst()));
    }

    QList<AlertRequest> asked;

private:
    QStringList mAnswers;
    int mMendAfter;
};

// Tests queue the expected alerts on mResponder before the call that raises them, since start(),
// saves and the quit ask while they run; verify() afterwards checks the queue against what was
// shown.
class CatalogSafety : public AppControllerTest
{
protected:
    void TearDown() override
    {
        // The failing step belongs to the writer class and not to an object, so it would outlast a
        // test that an ASSERT ended early. An error of 0 switches it off, before the base class
        // tears down.
        AtomicFileWriter::setFailingStep(AtomicFileWriter::Step::Write, 0);
        AppControllerTest::TearDown();
    }

    // Starts on a catalog that cannot be read as it is: it is set aside, the
    // user told where, and the three categories start empty.
    void expectSetAside(const QString &what)
    {
        SCOPED_TRACE(what.toStdString());
        mResponder->answerAlert(QStringLiteral("OK"), QStringLiteral("A copy of the file as it was is kept as"));
        start();
        mResponder->verify();
        EXPECT_FALSE(mController->damagedCatalogCopyPath().isEmpty());
        // Three are expected although nothing could be read: the categories are made anew, not
        // taken from the file.
        EXPECT_EQ(GNSetsManager::sharedInstance().sets().size(), 3);
        // The next save writes a sound catalog in its place.
        EXPECT_TRUE(QFileInfo(catalogPath()).isFile());
        EXPECT_TRUE(readFile(catalogPath()).contains("<GNNodeName>User Sets</GNNodeName>"));
    }
};
} // namespace

TEST_F(CatalogSafety, AQuitWhileTheDamagedCatalogAlertIsUpKeepsTheFileAsItWas)
{
    // The cut falls right after the opening GNSetEntry tag, which leaves four elements and the
    // root unclosed, so the text is not well-formed XML.
    const QByteArray damaged = kCatalog.left(kCatalog.indexOf("<GNNodeName>Mine"));
    writeFile(catalogPath(), damaged);
    // The fixture's own responder goes first, so that `user` is the one left to answer the alerts
    // of this start.
    mResponder.reset();
    QuitDuringAlert user;
    start();

    // The copy was made before the question was asked, and it is the file
    // as it was, not what the quit wrote.
    ASSERT_FALSE(user.copyWhileAsked.isEmpty());
    // Compared byte for byte: a copy made after the quit had saved would hold a complete catalog
    // instead of the cut one.
    EXPECT_EQ(readFile(user.copyWhileAsked), damaged);
    EXPECT_EQ(mController->damagedCatalogCopyPath(), user.copyWhileAsked);
    // The quit ran once reading had finished.
    EXPECT_TRUE(mController->hasTerminated());
    EXPECT_TRUE(user.texts.constLast().contains(user.copyWhileAsked));
}

TEST_F(CatalogSafety, ANameWithAControlCharacterFromScriptingReadsBackAfterARestart)
{
    start();
    mController->createEmptySet(QStringLiteral("First"));
    mController->createEmptySet(QStringLiteral("After"));
    ASSERT_NE(mController->scriptingService(), nullptr);
    const auto engine = mController->scriptingService()->engine();
    // Index 2 is "User Sets", after "System Sets" and "Smart Sets", and index 0 is the set made
    // first, here "First".
    const QString first = QStringLiteral("orderedSetCatagories[2]/orderedSets[0]");
    // A lone surrogate cannot be written as an escape in a string literal, so it is joined on as a
    // QChar. Neither it nor U+0007 may stand in XML 1.0, not even as a character reference.
    ASSERT_TRUE(engine->set(first, QStringLiteral("name"), QStringLiteral("Bell\u0007 and ") + QChar(0xD800) + QStringLiteral(" end")).ok());
    ASSERT_TRUE(mController->saveSetsToFile());

    restart();
    mResponder->verify();
    // An empty path means no catalog was set aside, so the written file was read back without
    // being found damaged. "After" then shows that the reading went on past the altered name.
    EXPECT_TRUE(mController->damagedCatalogCopyPath().isEmpty());
    EXPECT_EQ(childNames(category(QStringLiteral("User Sets"))),
              (QStringList{QStringLiteral("Bell\uFFFD and \uFFFD end"), QStringLiteral("After")}));
}

TEST_F(CatalogSafety, EveryTextWrittenIsOneXMLCanCarry)
{
    // Three characters are replaced one for one: U+0001, the lone surrogate 0xDC00 and U+FFFE. The
    // tab and U+1F600 must survive; the latter is a valid surrogate pair in a QString, so a check
    // of single code units would wrongly break it.
    const QString raw = QStringLiteral("a\u0001b\tc") + QChar(0xDC00) + QStringLiteral("d\uFFFEe\U0001F600f");
    EXPECT_EQ(xmlCarriableText(raw), QStringLiteral("a\uFFFDb\tc\uFFFDd\uFFFDe\U0001F600f"));
    start();
    const auto set = mController->createEmptySet(QStringLiteral("Folder"));
    // The directory takes another way into the file than the name does, so it is tried as well.
    // The cast is unchecked and relies on createEmptySet() making an entry whose data is a
    // GNSetEntryData_Set.
    std::static_pointer_cast<GNSetEntryData_Set>(set->setEntryData())->setDirectory(QStringLiteral("/fonts/\u001b[31m"));
    ASSERT_TRUE(mController->saveSetsToFile());
    QDomDocument document;
    EXPECT_TRUE(document.setContent(readFile(catalogPath())));
    // EF BF BD is U+FFFD in UTF-8. Only the escape character is replaced; the "[31m" after it is
    // ordinary text and stays.
    EXPECT_TRUE(readFile(catalogPath()).contains("/fonts/\xEF\xBF\xBD[31m"));
}

TEST_F(CatalogSafety, ASecondStartOnTheSameCatalogTellsTheUserAndTouchesNothing)
{
    writeFile(catalogPath(), kCatalog);
    // The test plays the first program by holding the lock itself. `running` has to live until the
    // end of the test, because its destructor would release the lock.
    QLockFile running(catalogPath() + QStringLiteral(".lock"));
    ASSERT_TRUE(running.tryLock(0));
    mResponder->answerAlert(QStringLiteral("OK"), QStringLiteral("Glyphnest is already running"));
    start();
    mResponder->verify();
    EXPECT_TRUE(mController->hasTerminated());
    EXPECT_FALSE(mController->holdsCatalogLock());
    // Not even the three empty categories are made, so there is nothing in memory that could be
    // taken for the user's sets and saved over them.
    EXPECT_TRUE(GNSetsManager::sharedInstance().sets().isEmpty());
    // Neither a save nor the quit writes the catalog.
    EXPECT_FALSE(mController->saveSetsToFile());
    // Called by hand although the controller has already terminated, to show that the quit's own
    // saving leaves both the catalog and the preferences alone.
    mController->applicationWillTerminate();
    EXPECT_EQ(readFile(catalogPath()), kCatalog);
    EXPECT_FALSE(QFileInfo::exists(UserDefaults::standardFilePath()));
}

TEST_F(CatalogSafety, TheRunningCatalogComesForwardWhenASecondStartAsks)
{
    const char *const child = "GN_CATALOG_SAFETY_DBUS_CHILD";
    // The test runs twice: the outer run only starts itself again under a private bus and returns,
    // and the inner run goes on below. The filter names this test as text, so renaming the test
    // means changing that string too.
    if (!DBusTestSupport::isPrivateBusRun(child)) {
        DBusTestSupport::rerunUnderPrivateBus(
            child, QStringLiteral("CatalogSafety.TheRunningCatalogComesForwardWhenASecondStartAsks"));
        return;
    }
    start();
    ASSERT_TRUE(mController->scriptingService() && mController->scriptingService()->isRunning());
    // Hidden first, so that the window being visible at the end can only come from the command.
    mController->mainWindow()->hide();
    // A connection with a name of its own makes the caller a separate client on the bus, as a
    // second program would be.
    const QDBusConnection client =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("gn-second-start"));
    ASSERT_TRUE(client.isConnected());
    // What the second start sends.
    const QDBusMessage reply = DBusTestSupport::callAndWait(
        client, QStringLiteral("Command"), {QString(), QStringLiteral("activate"), QVariant::fromValue(QVariantMap())});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_TRUE(mController->mainWindow()->isVisible());
}

TEST_F(CatalogSafety, ALockLeftByACrashedRunIsTakenOver)
{
    writeFile(catalogPath(), kCatalog);
    // A lock naming a process that is gone.
    QProcess gone;
    gone.start(QStringLiteral("true"));
    ASSERT_TRUE(gone.waitForFinished(TestSupport::kHangMsecs));
    // QProcess reports 0 once its process has ended, and 0 names no process, so 999999 is written
    // in that case.
    const qint64 pid = gone.processId() > 0 ? gone.processId() : 999999;
    // The lines are those QLockFile reads: process number, application name, host name. The host
    // is left empty, so nothing says the lock came from another machine.
    writeFile(catalogPath() + QStringLiteral(".lock"), QByteArray::number(pid) + "\nGlyphnest\n\n");
    start();
    EXPECT_TRUE(mController->holdsCatalogLock());
    EXPECT_EQ(childNames(category(QStringLiteral("User Sets"))), QStringList{QStringLiteral("Mine")});
}

TEST_F(CatalogSafety, ANamedPipeInTheCatalogsPlaceIsSetAsideWithoutWaiting)
{
    // mkfifo() does not create missing folders, and nothing has been written to the catalog's
    // folder yet.
    QDir().mkpath(QFileInfo(catalogPath()).absolutePath());
    // Opening a pipe for reading normally waits until something opens it for writing. Nothing does
    // here, so a start that simply opened the catalog would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(catalogPath()).constData(), 0600), 0);
    expectSetAside(QStringLiteral("a named pipe"));
    EXPECT_TRUE(QFileInfo(mController->damagedCatalogCopyPath()).exists());
}

TEST_F(CatalogSafety, ALinkToADeviceIsSetAsideAndTheDeviceLeftAlone)
{
    QDir().mkpath(QFileInfo(catalogPath()).absolutePath());
    // Reading /dev/zero never reaches an end, so the kind of file has to be noticed before its
    // contents are read.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), catalogPath()));
    expectSetAside(QStringLiteral("a link to /dev/zero"));
    // The link went aside, not the device.
    EXPECT_TRUE(QFileInfo(mController->damagedCatalogCopyPath()).isSymLink());
}

TEST_F(CatalogSafety, ADeeplyNestedCatalogIsDamagedAndReadAtOnce)
{
    // 100000 elements are opened and none is closed. The alert must name the nesting, not the
    // missing end tags, which shows that the depth stopped the reader.
    QByteArray deep = "<?xml version=\"1.0\"?>\n<GNFontListing><GNSets>";
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    writeFile(catalogPath(), deep);
    mResponder->answerAlert(QStringLiteral("OK"), QStringLiteral("nested deeper than"));
    start();
    mResponder->verify();
    EXPECT_EQ(readFile(mController->damagedCatalogCopyPath()), deep);
    EXPECT_EQ(GNSetsManager::sharedInstance().sets().size(), 3);
}

TEST_F(CatalogSafety, ARecoveryThatStoppedInsideACategoryStillHasAllThree)
{
    // The text ends inside the set "Kept" of the first category; the other two categories never
    // appear in it.
    writeFile(catalogPath(), "<?xml version=\"1.0\"?>\n<GNFontListing><GNSets><GNSetEntryCatagory>"
                             "<GNNodeName>System Sets</GNNodeName><GNNodeIdentifier>1</GNNodeIdentifier>"
                             "<GNSetEntry><GNNodeName>Kept</GNNodeName>");
    // Two alerts come in this order: the question, where "Try Again" asks for the recovery, and
    // then the report of how much was read.
    mResponder->answerAlert(QStringLiteral("Try Again"), QStringLiteral("tidy the XML"));
    mResponder->answerAlert(QStringLiteral("OK"), QStringLiteral("What came before the fault was read"));
    start();
    mResponder->verify();
    QStringList names;
    for (const auto &node : GNSetsManager::sharedInstance().sets())
        names.append(node->setEntryData()->name());
    EXPECT_EQ(names, (QStringList{QStringLiteral("System Sets"), QStringLiteral("Smart Sets"), QStringLiteral("User Sets")}));
    EXPECT_EQ(childNames(category(QStringLiteral("System Sets"))), QStringList{QStringLiteral("Kept")});
    // The recovered catalog must give three categories again in the next run, none missing and
    // none doubled.
    restart();
    EXPECT_EQ(GNSetsManager::sharedInstance().sets().size(), 3);
}

// Run by the test below in a process of its own, with GN_TEST_CATALOG_DATA
// naming the folder its catalog is in: a change, then a save that a kill
// cuts short just before the new file is put in place.
TEST_F(CatalogSafety, ASaveKilledBeforeItsEndInAProcessOfItsOwn)
{
    const QString data = qEnvironmentVariable("GN_TEST_CATALOG_DATA");
    if (data.isEmpty())
        GTEST_SKIP() << "not a test of its own: a step that only runs in the child process "
                        "OnlyWhatACutShortSaveLeftIsRemovedAtStart starts";
    // Set before start(), so that this process works on the catalog of the test that launched it.
    qputenv("XDG_DATA_HOME", data.toUtf8());
    start();
    mController->createEmptySet(QStringLiteral("Pending"));
    // Armed after the start and the change, so the kill falls on the save below and not on an
    // earlier one.
    killBeforeRename();
    mController->saveSetsToFile();
    ADD_FAILURE() << "the process was not killed";
}

TEST_F(CatalogSafety, OnlyWhatACutShortSaveLeftIsRemovedAtStart)
{
    writeFile(catalogPath(), kCatalog);
    // Copies the user made beside the catalog, under names of any kind,
    // and what only looks like a leftover (a link, a folder).
    const QString folder = QFileInfo(catalogPath()).absolutePath();
    // The last name has the prefix and the ending of a save's temporary file, but "mine" is four
    // characters where the link and the folder below carry eight. Those two fit by name and must
    // be spared for what they are.
    const QStringList kept{catalogPath() + QStringLiteral(".201512"), catalogPath() + QStringLiteral(".BACKUP"),
                           catalogPath() + QStringLiteral(".Backup"), catalogPath() + QStringLiteral(".backup"),
                           catalogPath() + QStringLiteral(".a1B2c3"),
                           QDir(folder).filePath(QStringLiteral(".GlyphnestFonts.xml.gnsave-mine.tmp"))};
    for (const QString &path : kept)
        writeFile(path, "someone's own");
    const QString link = QDir(folder).filePath(QStringLiteral(".GlyphnestFonts.xml.gnsave-L1nk0000.tmp"));
    ASSERT_TRUE(QFile::link(kept[0], link));
    const QString aFolder = QDir(folder).filePath(QStringLiteral(".GlyphnestFonts.xml.gnsave-F0lder00.tmp"));
    ASSERT_TRUE(QDir().mkpath(aFolder));

    QProcessEnvironment variables;
    variables.insert(QStringLiteral("GN_TEST_CATALOG_DATA"), qEnvironmentVariable("XDG_DATA_HOME"));
    ASSERT_TRUE(runSaveCutShort(QStringLiteral("CatalogSafety.ASaveKilledBeforeItsEndInAProcessOfItsOwn"), variables,
                                temp()));
    // Lists plain files only: without NoSymLinks the link would be counted too, and the folder is
    // left out because no filter asks for folders.
    const auto hidden = [&] {
        return QDir(folder).entryList({QStringLiteral(".GlyphnestFonts.xml.gnsave-*")},
                                      QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    };
    // The one the kill left, beside the one the user made.
    ASSERT_EQ(hidden().size(), 2);
    // The kill came before the rename, so the catalog still holds the old bytes, without
    // "Pending".
    EXPECT_EQ(readFile(catalogPath()), kCatalog);

    QStringList log;
    {
        const LogCapture lines;
        start();
        log = lines.lines().filter(QStringLiteral("interrupted save"));
    }
    EXPECT_EQ(hidden(), QStringList{QStringLiteral(".GlyphnestFonts.xml.gnsave-mine.tmp")});
    for (const QString &path : kept)
        EXPECT_EQ(readFile(path), "someone's own") << path.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo(aFolder).isDir());
    // The log names what went.
    ASSERT_EQ(log.size(), 1) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log.first().contains(folder + QStringLiteral("/.GlyphnestFonts.xml.gnsave-")));
    EXPECT_EQ(childNames(category(QStringLiteral("User Sets"))), QStringList{QStringLiteral("Mine")});
}

// As an ordinary account makes files, with the umask 022: a new catalog
// and new preferences can be read by others, and a catalog the user made
// private stays private, in its group, when it is saved again.
TEST_F(CatalogSafety, TheCatalogAndPreferencesAreMadeAsTheUmaskSays)
{
    // A new file asks for 0666, and the mask 022 takes away writing for group and others, which
    // gives 0644.
    const TestSupport::ScopedUmask mask(022);
    start();
    EXPECT_EQ(TestSupport::modeOf(catalogPath()), 0644);
    mController->applicationWillTerminate();
    EXPECT_EQ(TestSupport::modeOf(UserDefaults::standardFilePath()), 0644);
    mController.reset();
    forgetRun();

    // 0640 differs from the 0644 that a newly made file gets under this mask, so a save that
    // replaced the file without carrying its mode over would show.
    ASSERT_EQ(::chmod(QFile::encodeName(catalogPath()).constData(), 0640), 0);
    start();
    mController->createEmptySet(QStringLiteral("Changed"));
    ASSERT_TRUE(mController->saveSetsToFile());
    EXPECT_TRUE(readFile(catalogPath()).contains("Changed"));
    EXPECT_EQ(TestSupport::modeOf(catalogPath()), 0640);
}

TEST_F(CatalogSafety, AFullDiskIsToldWithTheSystemsMessageAndTheChangeIsKept)
{
    start();
    const QByteArray before = readFile(catalogPath());
    // Made once, ahead of the loop: the same unsaved change has to outlast every fault in turn and
    // still reach the file at the end.
    mController->createEmptySet(QStringLiteral("Pending"));
    for (const WriteFault &fault : kWriteFaults) {
        SCOPED_TRACE(fault.said);
        AtomicFileWriter::setFailingStep(fault.step, fault.error);
        mResponder->answerAlert(QStringLiteral("OK"), QString::fromLatin1(fault.said));
        EXPECT_FALSE(mController->saveSetsToFile());
        mResponder->verify();
        EXPECT_TRUE(GNSetsManager::sharedInstance().isDirty());
        EXPECT_EQ(readFile(catalogPath()), before);
        // A third file would be a temporary one that the failed save had left behind.
        EXPECT_EQ(QDir(QFileInfo(catalogPath()).absolutePath()).entryList(QDir::Files | QDir::Hidden).size(), 2)
            << "only the catalog and its lock";
    }
    AtomicFileWriter::setFailingStep(AtomicFileWriter::Step::Write, 0);
    EXPECT_TRUE(mController->saveSetsToFile());
    EXPECT_FALSE(GNSetsManager::sharedInstance().isDirty());
    EXPECT_TRUE(readFile(catalogPath()).contains("Pending"));
}

TEST_F(CatalogSafety, DamagedPreferencesAreToldOnceAtStart)
{
    // Cut off inside a key, so the property list cannot be parsed.
    writeFile(UserDefaults::standardFilePath(), "<plist><dict><key>broken");
    mResponder->answerAlert(QStringLiteral("OK"), QStringLiteral(".damaged"));
    start();
    mResponder->verify();
    EXPECT_TRUE(QFileInfo::exists(UserDefaults::standardFilePath() + QStringLiteral(".damaged")));
    // The next start has nothing to tell.
    restart();
    mResponder->verify();
    QFile::remove(UserDefaults::standardFilePath() + QStringLiteral(".damaged"));
}

TEST_F(CatalogSafety, PreferencesThatCannotBeSavedAtQuitAreTold)
{
    start();
    // The edit is made among the displayed values and then committed, which gives the quit
    // something to save; the fault is armed only after that.
    GNPreferences::sharedInstance()->displayedValues().insert(QStringLiteral("FontSetsTable_ListSystemFonts"), true);
    GNPreferences::sharedInstance()->commitDisplayedValues();
    AtomicFileWriter::setFailingStep(AtomicFileWriter::Step::Write, ENOSPC);
    mResponder->answerAlert(QStringLiteral("OK"), QStringLiteral("No space left on device"));
    mController->applicationWillTerminate();
    mResponder->verify();
}

TEST_F(CatalogSafety, AQuitSaveThatFailsOffersToTryAgainOrToQuitSayingWhatIsLost)
{
    // In the first row the disk is mended during the only question, so the retry saves. In the
    // second the retry fails, and the disk is mended during the second question, whose answer is
    // to quit: the catalog must stay as it was although a save would now succeed.
    const struct
    {
        const char *what;
        QStringList answers;
        int mendAfter;
        bool saved;
    } table[] = {
        {"tried again once the disk has room", {QStringLiteral("Try Again")}, 1, true},
        {"tried again in vain, then given up", {QStringLiteral("Try Again"), QStringLiteral("Quit Without Saving")}, 2, false},
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.what);
        start();
        const QByteArray before = readFile(catalogPath());
        mController->createEmptySet(QStringLiteral("Pending"));
        AtomicFileWriter::setFailingStep(AtomicFileWriter::Step::Write, ENOSPC);
        {
            QuitSaveAnswers answers(row.answers, row.mendAfter);
            mController->applicationWillTerminate();
            // One question for each answer: once in the first row, twice in the second. A further
            // question would be counted here as well.
            ASSERT_EQ(answers.asked.size(), row.answers.size());
            for (const auto &alert : answers.asked) {
                EXPECT_EQ(alert.buttons, (QStringList{QStringLiteral("Try Again"), QStringLiteral("Quit Without Saving")}));
                EXPECT_TRUE(alert.informativeText.contains(QStringLiteral("No space left on device")));
                EXPECT_TRUE(alert.informativeText.contains(QStringLiteral("are lost")));
                // After a quit there is no next save, so the alert must not promise one.
                EXPECT_FALSE(alert.informativeText.contains(QStringLiteral("next save")));
            }
        }
        AtomicFileWriter::setFailingStep(AtomicFileWriter::Step::Write, 0);
        if (row.saved)
            EXPECT_TRUE(readFile(catalogPath()).contains("Pending"));
        else
            EXPECT_EQ(readFile(catalogPath()), before);
        // The controller goes before its folder does, and the folder is removed so that "Pending"
        // from the first row cannot be found by the second.
        mController.reset();
        forgetRun();
        removeCatalogFolder();
    }
}
