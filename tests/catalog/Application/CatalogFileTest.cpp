/*
 * Checks what the program writes to its catalog file and what it makes of one it reads, whether
 * whole, damaged, linked or changed meanwhile. A test either lets the controller save a catalog or
 * puts one together with the XML helpers, starts the controller on it, and compares the set tree,
 * the controls, the log and the questions asked. Answers are queued before the step that asks for
 * them. The catalog path and the registries are shared by the whole process, so a test that starts
 * several times drops the controller, forgets the run and, where the next round needs a clean
 * place, removes the catalog folder.
 */
#include "AppTestSupport.h"
#include "GNCatalogReadAhead.h"

#include "core/Misc/Base64.h"
#include "core/Sets/GNSetEntryData_SmartSet.h"
#include "core/Sets/GNSetEntrySetCatagory.h"
#include "core/Sets/GNSetEntrySetFont.h"
#include "core/Sets/QBSearchQuery.h"
#include "platform/Files/AliasRecord.h"
#include "platform/Files/FileBytes.h"
#include "platform/Interface/ColorWell.h"

#include <QCheckBox>
#include <QDomDocument>
#include <QLineEdit>
#include <QSpinBox>

#include <functional>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {
// Collects what the program logs while it lives.
class MessageCapture
{
public:
    // Qt takes a plain function as its handler, so the list has to be static. Clearing it here
    // makes each capture begin empty. While the capture lives, messages go into the list and are
    // not passed on to the previous handler.
    MessageCapture() { sMessages.clear(), mPrevious = qInstallMessageHandler(&MessageCapture::handler); }
    // Puts back the handler found at construction, so captures that overlap must end in the
    // reverse order of their making. The messages stay readable until the next capture clears
    // them.
    ~MessageCapture() { qInstallMessageHandler(mPrevious); }
    static const QStringList &messages() { return sMessages; }
    static bool contains(const QString &text)
    {
        return std::any_of(sMessages.begin(), sMessages.end(), [&](const QString &m) { return m.contains(text); });
    }

private:
    static void handler(QtMsgType, const QMessageLogContext &, const QString &message) { sMessages.append(message); }
    static inline QStringList sMessages;
    QtMessageHandler mPrevious = nullptr;
};

// A folder nobody may write into: read-only, and, for the superuser, whom
// permissions do not stop, also immutable.
class UnwritableFolder
{
public:
    // Read and execute permission still let the folder be listed and its files opened, but no
    // entry can be created, renamed or removed in it. That stops a save which needs a new file
    // beside the catalog.
    explicit UnwritableFolder(const QString &path) : mPath(path)
    {
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (::geteuid() == 0)
            setImmutable(true);
    }
    ~UnwritableFolder()
    {
        // The immutable flag has to go first: while it is set, the system refuses to change the
        // permissions too, and the folder could not be removed after the test.
        if (::geteuid() == 0)
            setImmutable(false);
        QFile::setPermissions(mPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // Whether writing there really fails on this system.
    bool holds() const
    {
        // Tries it by creating a file, because permissions and flags may have no effect on some
        // file systems or for some users. A probe that could be made is removed again, so the
        // folder's content stays as it was.
        QFile probe(QDir(mPath).filePath(QStringLiteral("probe")));
        if (!probe.open(QIODevice::WriteOnly))
            return true;
        probe.remove();
        return false;
    }

private:
    // Gives no sign of failure: the file system may not know the flag, or the process may lack the
    // right to set it. Callers learn the outcome from holds().
    void setImmutable(bool on) const
    {
        const int fd = ::open(QFile::encodeName(mPath).constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return;
        // The flags are read first and written back with one bit changed, so other attributes of
        // the folder survive. If they cannot be read, nothing is written.
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        ::close(fd);
    }
    QString mPath;
};

// A whole catalog file around the given "GNSets" content.
QByteArray catalogXML(const QByteArray &sets)
{
    // The header gives the font size and nothing else, so colours and the other settings are
    // missing from the file. Some tests replace the text "<fontListSize>30</fontListSize>", and
    // their replacement does nothing unless it stands here exactly so.
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GNFontListing version=\"1\">\n"
                             "<GNDocHeader><fontListSize>30</fontListSize></GNDocHeader>\n<GNSets>\n") +
           sets + QByteArrayLiteral("</GNSets>\n</GNFontListing>\n");
}

// The name and body go in unescaped, so they must already be valid XML. The name is the one
// written in the file; the reader goes by the identifier, 1 for System Sets, 2 for Smart Sets and
// 3 for User Sets.
QByteArray categoryXML(const QByteArray &name, int identifier, const QByteArray &body = {})
{
    return "<GNSetEntryCatagory><GNNodeName>" + name + "</GNNodeName><GNNodeIdentifier>" +
           QByteArray::number(identifier) + "</GNNodeIdentifier>" + body + "</GNSetEntryCatagory>\n";
}

// An empty user set without a folder. The name is not escaped, which lets a test pass an entity
// reference such as "&i;" as the name.
QByteArray setXML(const QByteArray &name)
{
    return "<GNSetEntry><GNNodeName>" + name + "</GNNodeName><GNNodeIdentifier>3</GNNodeIdentifier>"
           "<Directory></Directory></GNSetEntry>";
}

// The document with the names of font nodes left out: a font read from the
// catalog works its name out only when asked, so those may differ.
QString withoutFontNames(const QByteArray &bytes)
{
    QDomDocument document;
    EXPECT_TRUE(document.setContent(bytes));
    const QDomNodeList fonts = document.elementsByTagName(QStringLiteral("GNSetEntrySetFont"));
    for (int i = 0; i < fonts.size(); ++i) {
        // Only the content of the name goes; the element stays, so a font node that lacks the
        // element altogether still shows as a difference. A missing element comes back null and
        // has no children, so the loop below ends at once.
        QDomElement name = fonts.at(i).firstChildElement(QStringLiteral("GNNodeName"));
        while (name.hasChildNodes())
            name.removeChild(name.firstChild());
    }
    // Both sides of a comparison are written out by the same serializer with the same indent, so
    // only the content of the documents counts.
    return document.toString(1);
}

// Null when the node at the index is of another class, which a test can use to check that a font
// was read back as a font node.
std::shared_ptr<GNSetEntrySetFont> fontNode(const std::shared_ptr<GNSetEntry> &set, int index)
{
    return std::dynamic_pointer_cast<GNSetEntrySetFont>(set->setEntryAtIndex(index));
}

// The node's data is asked for without a check, so the index must be that of an existing entry.
// The result is null when the data is not a font's.
std::shared_ptr<GNSetEntryData_Font> fontData(const std::shared_ptr<GNSetEntry> &set, int index)
{
    return std::dynamic_pointer_cast<GNSetEntryData_Font>(set->setEntryAtIndex(index)->setEntryData());
}

// Adds nothing to the fixture; googletest takes the suite's name from the class, so these tests
// are listed under CatalogFile.
class CatalogFile : public AppControllerTest
{
};
} // namespace

// Three runs in a row: the first builds and saves a catalog, the second reads it, checks all of it
// and saves again, the third reads that and saves once more. The first two files are compared
// without font names, the last two byte for byte.
TEST_F(CatalogFile, RoundTripKeepsTheTreeTheHeaderAndFontsWhoseFileIsGone)
{
    const QString folder = temp(QStringLiteral("Library"));
    const QString sans = copyFixture(QStringLiteral("GnfixSans.ttf"), folder);
    const QString serif = copyFixture(QStringLiteral("GnfixSerif.otf"), folder);
    // Lies in a folder of its own, so that deleting it later leaves the two fonts of the Library
    // alone.
    const QString gone = copyFixture(QStringLiteral("GnfixSans.ttf"), temp(QStringLiteral("Removable")), QStringLiteral("Gone.ttf"));
    GNAppController &app = start();

    app.fontListFontSizeStepper()->setValue(24);
    // Differs from the black on white that a catalog without colours gives, so the values can only
    // have come from the file. The alpha of 128 shows that transparency is written as well.
    app.fontListForecolorColorWell()->setColor(QColor(200, 10, 20, 128));
    app.fontListBackcolorColorWell()->setColor(QColor(1, 2, 3));
    app.useActualFaceCheckBox()->setChecked(true);

    const auto userSets = category(QStringLiteral("User Sets"));
    const auto withFolder = app.createParentSetEntryForPath(folder, userSets);
    userSets->addSetEntry(withFolder);
    app.addFontsToSetEntry({sans, serif}, withFolder, false, nullptr);
    // Only the second font is classified. Read back as 0 and 3, the values show that each font
    // keeps its own.
    fontData(withFolder, 1)->font()->setClassification(3);
    app.createEmptySet(QStringLiteral("No Folder"));
    const auto systemSets = category(QStringLiteral("System Sets"));
    app.addSystemFolder(temp(QStringLiteral("Removable")), systemSets);
    const auto smartSets = category(QStringLiteral("Smart Sets"));
    auto smartData = std::make_shared<GNSetEntryData_SmartSet>(QStringLiteral("Gnfix fonts"));
    smartData->setSearchQuery(QBSearchQuery::searchQueryForObjectsContainingString(QStringLiteral("Gnfix")));
    const auto smart = GNSetEntry::initWithData(smartData, smartSets);
    smartSets->addSetEntry(smart);
    // The results are put into the smart set by hand, so it has content to write whether or not a
    // search runs.
    for (const auto &found : withFolder->setEntries())
        smart->addSetEntry(found);

    ASSERT_TRUE(app.saveSetsToFile());
    const QByteArray first = readFile(catalogPath());
    // Begins at a value that is not success, so a tool that could not be run and left it alone
    // does not pass for one that found the file well formed.
    int exitCode = -1;
    TestSupport::runTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), catalogPath()}, &exitCode);
    EXPECT_EQ(exitCode, 0) << "xmllint refuses the catalog file";
    // Deleted after the save and before the restart, so the catalog names a file that is no longer
    // there when it is read.
    ASSERT_TRUE(QFile::remove(gone));

    restart();
    EXPECT_EQ(childNames(category(QStringLiteral("User Sets"))),
              (QStringList{QStringLiteral("Library"), QStringLiteral("No Folder")}));
    QStringList categories;
    // Each category is noted as its name and type, as in "User Sets/3", so one comparison covers
    // names, types, number and order.
    for (const auto &node : GNSetsManager::sharedInstance().sets())
        categories.append(QStringLiteral("%1/%2").arg(node->setEntryData()->name()).arg(node->setEntryDataType()));
    EXPECT_EQ(categories, (QStringList{QStringLiteral("System Sets/1"), QStringLiteral("Smart Sets/2"),
                                       QStringLiteral("User Sets/3")}));

    const auto library = category(QStringLiteral("User Sets"))->setEntryAtIndex(0);
    EXPECT_EQ(std::dynamic_pointer_cast<GNSetEntryData_Set>(library->setEntryData())->directory(), folder);
    EXPECT_EQ(fontPaths(library), (QStringList{sans, serif}));
    EXPECT_EQ(fontData(library, 0)->font()->classification(), 0);
    EXPECT_EQ(fontData(library, 1)->font()->classification(), 3);
    EXPECT_EQ(fontData(library, 0)->font()->name(), QStringLiteral("GnfixSans-Regular"));
    const auto noFolder = category(QStringLiteral("User Sets"))->setEntryAtIndex(1);
    EXPECT_EQ(std::dynamic_pointer_cast<GNSetEntryData_Set>(noFolder->setEntryData())->directory(), QString());
    EXPECT_EQ(noFolder->numberOfSetEntries(), 0);

    const auto removable = category(QStringLiteral("System Sets"))->setEntryAtIndex(0);
    ASSERT_EQ(removable->numberOfSetEntries(), 1);
    // The entry outlives its file: there is no font, but the record read from the catalog is kept,
    // which is what lets the next save write the entry again instead of losing it.
    EXPECT_EQ(fontData(removable, 0)->font(), nullptr);
    EXPECT_TRUE(fontData(removable, 0)->hasUnresolvedRecord());

    const auto smartRead = category(QStringLiteral("Smart Sets"))->setEntryAtIndex(0);
    const auto smartReadData = std::dynamic_pointer_cast<GNSetEntryData_SmartSet>(smartRead->setEntryData());
    ASSERT_NE(smartReadData, nullptr);
    EXPECT_EQ(smartReadData->name(), QStringLiteral("Gnfix fonts"));
    ASSERT_NE(smartReadData->searchQuery(), nullptr);
    // The two queries are different objects from different runs, so their archived bytes are
    // compared. The test's own pointer keeps the first run's data alive after its controller is
    // gone.
    EXPECT_EQ(smartReadData->searchQuery()->archivedData(), smartData->searchQuery()->archivedData());
    EXPECT_EQ(fontPaths(smartRead), (QStringList{sans, serif}));
    EXPECT_NE(fontNode(smartRead, 0), nullptr);

    GNAppController &again = *mController;
    EXPECT_EQ(again.fontListFontSizeStepper()->value(), 24);
    EXPECT_EQ(again.fontListFontSizeTextField()->text(), QStringLiteral("24"));
    EXPECT_EQ(again.fontListForecolorColorWell()->color(), QColor(200, 10, 20, 128));
    EXPECT_EQ(again.fontListBackcolorColorWell()->color(), QColor(1, 2, 3));
    EXPECT_TRUE(again.useActualFaceCheckBox()->isChecked());
    // Reading builds sets, and building sets marks the catalog changed. The mark must be off again
    // after a clean start, or the timer would rewrite a file that nobody had altered.
    EXPECT_FALSE(GNSetsManager::sharedInstance().isDirty());

    // Written again, the file says what it said (a font read back has no
    // name until something asks for it), and from then on it is stable.
    ASSERT_TRUE(again.saveSetsToFile());
    const QByteArray second = readFile(catalogPath());
    EXPECT_EQ(withoutFontNames(second), withoutFontNames(first));
    restart();
    ASSERT_TRUE(mController->saveSetsToFile());
    EXPECT_EQ(readFile(catalogPath()), second);
}

// The expected lists are built beside the XML, in the set's order. Reading on several threads must
// not show: entries, registered files and log lines have to come out as if the fonts had been made
// one by one.
TEST_F(CatalogFile, EveryFontOfALargeSetIsReadInItsPlace)
{
    // Enough fonts for them to be made on several threads, in runs across
    // three folders, with files gone, a damaged alias and a font without one
    // among them.
    constexpr int kFonts = 2100;
    const QStringList folders{temp(QStringLiteral("A")), temp(QStringLiteral("B")), temp(QStringLiteral("C"))};
    QByteArray set = "<GNSetEntry><GNNodeName>Large</GNNodeName><GNNodeIdentifier>3</GNNodeIdentifier>"
                     "<Directory></Directory>";
    QStringList expected;
    // The files registered and the fonts logged as not found, in the set's
    // order, as making the fonts one after another registers and logs them.
    QStringList expectedFiles;
    QStringList expectedGone;
    for (int i = 0; i < kFonts; ++i) {
        const QString name = QStringLiteral("Font %1").arg(i);
        // Runs of 250 fonts take turns among the folders: 0 to 249 lie in A, 250 to 499 in B, 500
        // to 749 in C, and 750 begins again with A.
        const QString folder = folders.at((i / 250) % folders.size());
        const QString path = QDir(folder).filePath(QStringLiteral("font%1.ttf").arg(i));
        QByteArray alias = Base64::encodeBase64(AliasRecord::fromPath(path).data()).toUtf8();
        // True for 5, 102, 199 and so on up to 2042, which makes 22 fonts whose alias is written
        // but whose file is never created. Neither 1200 nor 1700 is among them, so the special
        // cases do not meet.
        if (i % 97 == 5) {
            expected.append(QStringLiteral("gone ") + name);
        } else if (i == 1200) {
            // Text that is no alias at all is expected to be kept as an unresolved record, just
            // like an alias whose file is gone.
            alias = "not an alias";
            expected.append(QStringLiteral("gone ") + name);
        } else {
            copyFixture(QStringLiteral("GnfixSans.ttf"), folder, QFileInfo(path).fileName());
            expected.append(name + QLatin1Char(' ') + path);
            expectedFiles.append(path);
        }
        set += "<GNSetEntrySetFont><GNNodeName>" + name.toUtf8() + "</GNNodeName><GNNodeIdentifier>4</GNNodeIdentifier>";
        if (i != 1700) {
            set += "<GNFontAlias>" + alias + "</GNFontAlias>";
        } else {
            // Font 1700 went through the last branch above, so its file exists and both lists have
            // just gained a line for it. Without an alias nothing leads to that file: the entry
            // has neither font nor record, and no file is registered.
            expected.last() = QStringLiteral("nothing");
            expectedFiles.removeLast();
        }
        // Reads the line just settled, so it must follow the correction for font 1700. In all 23
        // fonts are logged as gone, 22 without a file and the one with the damaged alias, and 2076
        // files are registered.
        if (expected.last().startsWith(QStringLiteral("gone ")))
            expectedGone.append(QStringLiteral("Font file not found, keeping its catalog entry: ") + name);
        set += "<GNFontClassification>0</GNFontClassification></GNSetEntrySetFont>\n";
    }
    const QByteArray catalog = catalogXML(categoryXML("User Sets", 3, set + "</GNSetEntry>"));
    // Read by the start-up alone, then with the worker's parse.
    for (const bool readAhead : {false, true}) {
        SCOPED_TRACE(readAhead ? "read ahead" : "read at the start");
        // Written anew for each round, since the catalog folder is removed at the end of the one
        // before. The font files stay, because both rounds read the same ones.
        writeFile(catalogPath(), catalog);
        QStringList gone;
        {
            // The inner block ends the capture before the checks, so what they log is not
            // collected. The lines wanted are copied out while it lasts.
            const MessageCapture capture;
            start(readAhead);
            for (const QString &message : MessageCapture::messages())
                if (message.startsWith(QStringLiteral("Font file not found")))
                    gone.append(message);
        }
        const auto large = category(QStringLiteral("User Sets"))->setEntryAtIndex(0);
        const QStringList paths = fontPaths(large);
        QStringList read;
        for (int i = 0; i < large->numberOfSetEntries(); ++i) {
            // Rebuilds the three kinds of line used for the expected list: name and path for a
            // font, "gone" and the name for a kept record, "nothing" for an entry with neither.
            const auto data = fontData(large, i);
            if (data->font())
                read.append(data->name() + QLatin1Char(' ') + paths.at(i));
            else
                read.append(data->hasUnresolvedRecord() ? QStringLiteral("gone ") + data->name()
                                                        : QStringLiteral("nothing"));
        }
        EXPECT_EQ(read, expected);
        // The order counts as well as the content: files found on different threads must be
        // registered in the set's order.
        QStringList registered;
        for (const auto &file : GNFontFilesManager::sharedInstance().fonts())
            registered.append(file->fileRef()->fullFilePath());
        // Joined, so that a difference shows as lines.
        EXPECT_EQ(registered.join(QLatin1Char('\n')).toStdString(), expectedFiles.join(QLatin1Char('\n')).toStdString());
        EXPECT_EQ(gone.join(QLatin1Char('\n')).toStdString(), expectedGone.join(QLatin1Char('\n')).toStdString());
        // The controller goes before the shared state it works with, in the order the fixture's
        // TearDown uses. The next round then begins like a new run of the program.
        mController.reset();
        forgetRun();
        removeCatalogFolder();
    }
}

TEST_F(CatalogFile, CategoryNamesComeFromTheIdentifiers)
{
    // Neither the name "Bogus" nor the element name "Whatever" matters to the reader. Identifier 2
    // makes the first element the Smart Sets, and identifier 3 makes the second a User Sets
    // category.
    writeFile(catalogPath(),
              catalogXML(categoryXML("Bogus", 2) + "<Whatever><GNNodeName>Mine</GNNodeName><GNNodeIdentifier>3"
                                                   "</GNNodeIdentifier>" + setXML("Kept") + "</Whatever>\n" +
                         categoryXML("User Sets", 3)));
    start();
    QStringList names;
    for (const auto &node : GNSetsManager::sharedInstance().sets()) {
        EXPECT_NE(std::dynamic_pointer_cast<GNSetEntrySetCatagory>(node), nullptr);
        EXPECT_TRUE(node->setEntryData()->isCatagory());
        names.append(QStringLiteral("%1/%2").arg(node->setEntryData()->name()).arg(node->setEntryDataType()));
    }
    // Two elements with identifier 3 give two "User Sets"; the missing
    // "System Sets" is made empty, in its place.
    EXPECT_EQ(names, (QStringList{QStringLiteral("System Sets/1"), QStringLiteral("Smart Sets/2"),
                                  QStringLiteral("User Sets/3"), QStringLiteral("User Sets/3")}));
    // Index 2 is the first of the two User Sets, the one from the "Whatever" element, as it comes
    // earlier in the file. The two are not merged.
    EXPECT_EQ(childNames(GNSetsManager::sharedInstance().sets().at(2)), QStringList{QStringLiteral("Kept")});
}

// The size of 30 is the only header value in the file, so it is the only one here that the read
// sets. The rest are the values the controls have when no catalog speaks of them.
TEST_F(CatalogFile, HeaderValuesMissingFromTheFileLeaveTheControlsAsTheyWere)
{
    writeFile(catalogPath(), catalogXML(categoryXML("User Sets", 3)));
    GNAppController &app = start();
    EXPECT_EQ(app.fontListFontSizeStepper()->value(), 30);
    EXPECT_EQ(app.fontListFontSizeTextField()->text(), QStringLiteral("30"));
    EXPECT_EQ(app.fontListForecolorColorWell()->color(), QColor(Qt::black));
    EXPECT_EQ(app.fontListBackcolorColorWell()->color(), QColor(Qt::white));
    EXPECT_TRUE(app.useActualFaceCheckBox()->isChecked()) << "names are shown in their own face unless the file says not";
    EXPECT_EQ(app.fontFacesViewSize(), 36);
    // The categories the file lacks are there, empty.
    EXPECT_EQ(GNSetsManager::sharedInstance().sets().size(), 3);
}

TEST_F(CatalogFile, TheSizeFieldTakesOnlyWhatTheStepperTakes)
{
    GNAppController &app = start();
    app.fontListFontSizeStepper()->setValue(24);
    // The cases run one after another on the same field, so refused text is answered with the size
    // accepted before it. The first five leave 24, " 36 " is taken without its spaces, 999 is the
    // largest size accepted, and 1000 leaves that 999.
    const struct {
        const char *text;
        int size;
    } cases[] = {{"5000", 24}, {"abc", 24}, {"0", 24}, {"", 24}, {"12pt", 24}, {" 36 ", 36}, {"999", 999}, {"1000", 999}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        app.fontListFontSizeTextField()->setText(QString::fromLatin1(c.text));
        // Setting the text from code does not emit this signal, which Qt sends when the user
        // presses Return or leaves the field, so the test sends it.
        emit app.fontListFontSizeTextField()->editingFinished();
        EXPECT_EQ(app.fontListFontSizeStepper()->value(), c.size);
        // Refused text does not stay in the field; the size in force is written back over it.
        EXPECT_EQ(app.fontListFontSizeTextField()->text(), QString::number(c.size));
    }
    // Text typed but not yet entered is not the size either.
    app.fontListFontSizeTextField()->setText(QStringLiteral("abc"));
    // Saved without the signal, so "abc" still stands in the field. The 999 in the file shows that
    // the save goes by the accepted size and not by the typed text.
    ASSERT_TRUE(app.saveSetsToFile());
    EXPECT_TRUE(readFile(catalogPath()).contains("<fontListSize>999</fontListSize>"));
    restart();
    EXPECT_EQ(mController->fontListFontSizeStepper()->value(), 999);

    // A size in the file that the controls cannot show leaves them as they were.
    for (const QByteArray &size : {QByteArray("abc"), QByteArray("5000"), QByteArray("0")}) {
        SCOPED_TRACE(size.toStdString());
        mController.reset();
        forgetRun();
        QByteArray bytes = catalogXML(categoryXML("User Sets", 3));
        // Puts the bad size in place of the 30 that catalogXML wrote. Each round begins as a new
        // run, so that no size from the round before is left in the controls.
        bytes.replace("<fontListSize>30</fontListSize>", "<fontListSize>" + size + "</fontListSize>");
        writeFile(catalogPath(), bytes);
        GNAppController &again = start();
        // The size to expect is asked of the preferences and not written here as a number, so the
        // test holds when that default changes.
        const int initial = GNPreferences::integerForKey(QStringLiteral("FontListingTable_InitialFontSize"));
        EXPECT_EQ(again.fontListFontSizeStepper()->value(), initial);
        EXPECT_EQ(again.fontListFontSizeTextField()->text(), QString::number(initial));
    }
}

TEST_F(CatalogFile, TheTimerSavesOnlyWhenTheCatalogChanged)
{
    GNAppController &app = start();
    // With the file gone, a save cannot go unnoticed, as it would create the file again. That this
    // removal succeeds also shows that the start-up leaves a catalog on disk.
    ASSERT_TRUE(QFile::remove(catalogPath()));
    app.timedSaveSetsToFile();
    EXPECT_FALSE(QFileInfo::exists(catalogPath()));

    app.createEmptySet(QStringLiteral("Changed"));
    ASSERT_TRUE(GNSetsManager::sharedInstance().isDirty());
    app.timedSaveSetsToFile();
    EXPECT_TRUE(readFile(catalogPath()).contains("<GNNodeName>Changed</GNNodeName>"));
    EXPECT_FALSE(GNSetsManager::sharedInstance().isDirty());

    // Changing the font list's appearance is a change too.
    mResponder->answerChooseColor(QColor(Qt::green));
    // The click asks for a colour, and the responder answers with the green queued above, so the
    // answer has to be there first.
    app.fontListBackcolorColorWell()->click();
    EXPECT_TRUE(GNSetsManager::sharedInstance().isDirty());
}

// A failed save must lose nothing: the old file stays as it was, and the changed flag stays set so
// that a later tick of the timer tries again.
TEST_F(CatalogFile, AFailedSaveKeepsTheChangedFlagAndSaysSo)
{
    GNAppController &app = start();
    const QString folder = QFileInfo(catalogPath()).absolutePath();
    app.createEmptySet(QStringLiteral("Pending"));
    // Read after the set was added but before any save, so it is the file the start-up left,
    // without "Pending".
    const QByteArray before = readFile(catalogPath());
    {
        // Lives only to the end of this block. Its destructor makes the folder writable again,
        // which the last save of the test depends on, and it also runs when the test is skipped.
        const UnwritableFolder unwritable(folder);
        if (!unwritable.holds())
            GTEST_SKIP() << "this system lets the folder be written whatever its permissions";
        const MessageCapture log;
        // The text expected in the alert names the step that fails: the save creates a temporary
        // file in the catalog's folder before it touches the catalog.
        mResponder->answerAlert(QStringLiteral("OK"), QStringLiteral("while creating the temporary file"));
        EXPECT_FALSE(app.saveSetsToFile());
        EXPECT_TRUE(GNSetsManager::sharedInstance().isDirty());
        EXPECT_TRUE(MessageCapture::contains(QStringLiteral("Could not write document out...")));
        EXPECT_EQ(mResponder->beepCount(), 1);
        mResponder->answerAlert(QStringLiteral("OK"), QStringLiteral("The catalog could not be saved"));
        app.timedSaveSetsToFile();
        // The count runs on through the test, so 2 means one more beep for the timer's attempt.
        EXPECT_EQ(mResponder->beepCount(), 2);
        EXPECT_EQ(readFile(catalogPath()), before);
    }
    // The next tick, with the folder writable again, saves.
    app.timedSaveSetsToFile();
    EXPECT_FALSE(GNSetsManager::sharedInstance().isDirty());
    EXPECT_TRUE(readFile(catalogPath()).contains("Pending"));
}

// Someone may keep the catalog, or its whole folder, elsewhere behind a symbolic link. A save that
// simply put a new file under the link's name would replace the link and leave the real file out
// of date.
TEST_F(CatalogFile, LinksOnTheWayAreWrittenThroughAndKept)
{
    start();
    // The file itself is a link.
    const QString real = temp(QStringLiteral("synced/Catalog.xml"));
    QDir().mkpath(QFileInfo(real).absolutePath());
    // Moves the catalog away and puts a link to it in its old place. QFile::link takes the target
    // first and the name of the link second.
    ASSERT_TRUE(QFile::rename(catalogPath(), real));
    ASSERT_TRUE(QFile::link(real, catalogPath()));
    mController->createEmptySet(QStringLiteral("Through the file link"));
    ASSERT_TRUE(mController->saveSetsToFile());
    EXPECT_TRUE(QFileInfo(catalogPath()).isSymLink());
    EXPECT_TRUE(readFile(real).contains("Through the file link"));
    // Shows that the link is followed when reading too: the set must come back in a new run.
    restart();
    EXPECT_EQ(childNames(category(QStringLiteral("User Sets"))), QStringList{QStringLiteral("Through the file link")});

    // The folder is a link.
    const QString folder = QFileInfo(catalogPath()).absolutePath();
    const QString elsewhere = temp(QStringLiteral("elsewhere"));
    // Removes the file link along with the folder, but not the file it points to. The name is then
    // free for a link to the whole folder.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    QDir().mkpath(elsewhere);
    ASSERT_TRUE(QFile::link(elsewhere, folder));
    mController->createEmptySet(QStringLiteral("Through the folder link"));
    ASSERT_TRUE(mController->saveSetsToFile());
    EXPECT_TRUE(QFileInfo(folder).isSymLink());
    // Reads the file by its real place and not through the link, so the test proves where the save
    // went. The new folder was empty, so the save had to create the file there.
    EXPECT_TRUE(readFile(QDir(elsewhere).filePath(QStringLiteral("GlyphnestFonts.xml"))).contains("Through the folder link"));
}

// Each case puts a faulty file in place, starts, and expects the same course: a notice, an exact
// copy beside the catalog, whatever sets could be read, and then a second start that finds nothing
// wrong.
TEST_F(CatalogFile, ADamagedCatalogIsCopiedAsideBeforeItIsWrittenAgain)
{
    const QByteArray good = catalogXML(categoryXML("User Sets", 3, setXML("First") + setXML("Second")));
    // Ends just after the second set's opening tag, before its name. Tidying closes the open
    // elements, but a set without a name is not kept, so only "First" remains.
    const QByteArray truncated = good.left(good.indexOf("<GNNodeName>Second"));
    QByteArray bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE GNFontListing [ <!ENTITY a \"aaaaaaaaaa\">";
    // Entity a is ten characters long, and each of the next eight, b to i, is ten references to
    // the one before. Level 1 makes b 100 characters, and level 8 makes i a thousand million.
    for (int level = 1; level <= 8; ++level) {
        bomb += "<!ENTITY " + QByteArray(1, char('a' + level)) + " \"";
        for (int k = 0; k < 10; ++k)
            bomb += "&" + QByteArray(1, char('a' + level - 1)) + ";";
        bomb += "\">";
    }
    bomb += "]>\n<GNFontListing><GNSets>" + categoryXML("User Sets", 3, setXML("First") + setXML("&i;")) +
            "</GNSets></GNFontListing>\n";
    const struct
    {
        const char *what;
        QByteArray bytes;
        // The answers to the parse alert, if it comes; then the notice.
        QStringList parseAnswers;
        // The children expected under User Sets, both after the first start and after the restart
        // that reads the saved result.
        QStringList userSets;
    } cases[] = {
        {"unparseable, cancelled", truncated, {QStringLiteral("Cancel")}, {}},
        {"unparseable, tidied", truncated, {QStringLiteral("Try Again")}, {QStringLiteral("First")}},
        // Tidied, the set whose name held the entity keeps an empty name.
        {"an entity that expands without end", bomb, {QStringLiteral("Try Again")}, {QStringLiteral("First"), QString()}},
        {"a set without a name",
         catalogXML(categoryXML("User Sets", 3,
                                setXML("First") + "<GNSetEntry><GNNodeIdentifier>3</GNNodeIdentifier></GNSetEntry>" +
                                    setXML("Third")) +
                    categoryXML("Smart Sets", 2)),
         {},
         {QStringLiteral("First"), QStringLiteral("Third")}},
        {"a category with an unknown identifier",
         catalogXML(categoryXML("Other", 5, setXML("Lost")) + categoryXML("User Sets", 3, setXML("First"))),
         {},
         {QStringLiteral("First")}},
        {"not a catalog", QByteArrayLiteral("<?xml version=\"1.0\"?>\n<html><body/></html>\n"), {}, {}},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.what);
        writeFile(catalogPath(), test.bytes);
        // Queued ahead of the notice, because the question about tidying comes while the file is
        // parsed and the notice only after the read. Cases that parse have no answers here and go
        // straight to the notice.
        for (const QString &answer : test.parseAnswers)
            mResponder->answerAlert(answer, QStringLiteral("Would you like to tidy the XML and try again?"));
        mResponder->answerAlert(QStringLiteral("OK"), QStringLiteral("A copy of the file as it was is kept as"));
        start();
        mResponder->verify();

        const QString copy = mController->damagedCatalogCopyPath();
        ASSERT_FALSE(copy.isEmpty());
        // Nothing was read when the tidying was declined.
        EXPECT_TRUE(mResponder->asked().constLast().text.startsWith(
            test.parseAnswers == QStringList{QStringLiteral("Cancel")}
                ? QStringLiteral("The catalog file could not be read.")
                : QStringLiteral("The catalog file could not be read completely.")));
        EXPECT_TRUE(QFileInfo(copy).fileName().startsWith(QStringLiteral("GlyphnestFonts.xml.damaged-")));
        // The copy has to hold the bytes as they were found and not the tidied document, since
        // what the tidying dropped can be had only from there.
        EXPECT_EQ(readFile(copy), test.bytes);
        EXPECT_TRUE(mResponder->asked().constLast().text.contains(copy));
        const auto userSets = category(QStringLiteral("User Sets"));
        ASSERT_NE(userSets, nullptr);
        EXPECT_EQ(childNames(userSets), test.userSets);
        // What was read is written at the next save, and the next start
        // reads it without a word.
        EXPECT_TRUE(GNSetsManager::sharedInstance().isDirty());
        // Quitting saves what was read, so the second start finds a well-formed catalog. No
        // answers are queued for it, and the empty copy path below confirms that nothing was found
        // damaged.
        restart();
        EXPECT_EQ(childNames(category(QStringLiteral("User Sets"))), test.userSets);
        EXPECT_TRUE(mController->damagedCatalogCopyPath().isEmpty());

        mController.reset();
        forgetRun();
        removeCatalogFolder();
    }
}

// The whole set tree, a line a node: its name and type, and for a font its
// file, indented by depth.
QStringList treeLines()
{
    // Collected depth first in the order of the sets, so two trees are equal exactly when their
    // lists of lines are. A font two levels down gives a line such as "    Gone /4 gone".
    QStringList lines;
    // A std::function and not plain auto, because the lambda calls itself by name for the
    // children.
    std::function<void(const std::shared_ptr<GNSetEntry> &, int)> walk = [&](const std::shared_ptr<GNSetEntry> &node,
                                                                             int depth) {
        const auto data = node->setEntryData();
        const auto font = std::dynamic_pointer_cast<GNSetEntryData_Font>(data);
        QString line = QString(depth * 2, QLatin1Char(' ')) + (data ? data->storedName() : QStringLiteral("-")) +
                       QStringLiteral(" /%1").arg(node->setEntryDataType());
        // A font line ends in one of three ways: the path when the file was found, "gone" when
        // only the catalog's record is left, "nothing" when there is not even that.
        if (font && font->font() && font->font()->fontFile() && font->font()->fontFile()->fileRef())
            line += QLatin1Char(' ') + font->font()->fontFile()->fileRef()->fullFilePath();
        else if (font)
            line += font->hasUnresolvedRecord() ? QStringLiteral(" gone") : QStringLiteral(" nothing");
        lines.append(line);
        for (const auto &child : node->setEntries())
            walk(child, depth + 1);
    };
    for (const auto &category : GNSetsManager::sharedInstance().sets())
        walk(category, 0);
    return lines;
}

// Every case is read twice, by the start-up alone and with the worker's parse, and the two runs
// must agree in tree, log, registered files, changed flag and questions. The first run serves as
// the measure for the second.
TEST_F(CatalogFile, TheCatalogParsedBesideTheWindowGivesTheSameTreeAndTheSameNotices)
{
    const QString folder = temp(QStringLiteral("Library"));
    const QString sans = copyFixture(QStringLiteral("GnfixSans.ttf"), folder);
    const QString serif = copyFixture(QStringLiteral("GnfixSerif.otf"), folder);
    // An alias can be made for a path where no file lies, which is how the "Gone" entry below gets
    // one.
    auto fontXML = [](const QString &name, const QString &path) {
        return "<GNSetEntrySetFont><GNNodeName>" + name.toUtf8() + "</GNNodeName><GNNodeIdentifier>4</GNNodeIdentifier>"
               "<GNFontAlias>" + Base64::encodeBase64(AliasRecord::fromPath(path).data()).toUtf8() +
               "</GNFontAlias><GNFontClassification>0</GNFontClassification></GNSetEntrySetFont>";
    };
    const QByteArray fonts = fontXML(QStringLiteral("Sans"), sans) + fontXML(QStringLiteral("Serif"), serif) +
                             fontXML(QStringLiteral("Gone"), QDir(folder).filePath(QStringLiteral("Gone.ttf")));
    const QByteArray good = catalogXML(
        categoryXML("System Sets", 1) + categoryXML("Smart Sets", 2) +
        categoryXML("User Sets", 3,
                    "<GNSetEntry><GNNodeName>Library</GNNodeName><GNNodeIdentifier>3</GNNodeIdentifier><Directory>" +
                        folder.toUtf8() + "</Directory>" + fonts + "</GNSetEntry>" + setXML("Empty")));
    // Cut inside the second font element, before its name. "Sans" is complete by then, while
    // "Serif" is only an opening tag.
    const QByteArray truncated = good.left(good.indexOf("<GNNodeName>Serif"));
    const struct
    {
        const char *what;
        QByteArray bytes;
        QStringList answers; // to the alerts, in order
    } cases[] = {
        {"a good catalog", good, {}},
        {"a cut-short catalog, tidied", truncated, {QStringLiteral("Try Again"), QStringLiteral("OK")}},
        {"a cut-short catalog, not tidied", truncated, {QStringLiteral("Cancel"), QStringLiteral("OK")}},
        {"a set without a name",
         catalogXML(categoryXML("User Sets", 3,
                                setXML("First") + "<GNSetEntry><GNNodeIdentifier>3</GNNodeIdentifier></GNSetEntry>")),
         {QStringLiteral("OK")}},
        {"unreadable rules, stray elements, a colour that is none and a category unknown",
         QByteArray(good).replace("<fontListSize>30</fontListSize>",
                                  "<fontListSize>30</fontListSize><fontListForeColor>AAAA</fontListForeColor>")
             .replace("<GNSets>",
                      "<Stray/><GNSets>" +
                          categoryXML("Mystery", 9) +
                          categoryXML("Smart Sets", 2,
                                      "<GNSetEntry><GNNodeName>Broken</GNNodeName><GNNodeIdentifier>2</GNNodeIdentifier>"
                                      "<GNSearchQuery>bm90IGEgcnVsZSBhcmNoaXZl</GNSearchQuery></GNSetEntry><Odd/>")),
         {QStringLiteral("OK")}},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.what);
        // Read as the start-up alone reads it, then with the worker's parse.
        QStringList trees[2];
        // The arrays here are indexed by readAhead itself: 0 holds the run without the worker, 1
        // the run with it.
        QList<ScriptedUserInteraction::Question> asked[2];
        // What the read logged, the font files it registered and whether it
        // left the catalog marked changed (the sets made mark it).
        QStringList logged[2];
        QStringList registered[2];
        bool changed[2] = {};
        for (const bool readAhead : {false, true}) {
            writeFile(catalogPath(), test.bytes);
            for (const QString &answer : test.answers)
                mResponder->answerAlert(answer);
            // The responder's list of questions grows through the whole test, so the place where
            // this start begins is noted and only what follows it is compared.
            const qsizetype askedBefore = mResponder->asked().size();
            {
                const MessageCapture capture;
                start(readAhead);
                // Keeps the messages about the catalog, its fonts and its rules. Other log lines
                // say nothing about the read and must not make the runs differ.
                for (const QString &message : MessageCapture::messages())
                    if (message.startsWith(QStringLiteral("Catalog file:")) || message.startsWith(QStringLiteral("Font file"))
                        || message.startsWith(QStringLiteral("The rules")))
                        logged[readAhead].append(message);
            }
            mResponder->verify();
            trees[readAhead] = treeLines();
            asked[readAhead] = mResponder->asked().mid(askedBefore);
            for (const auto &file : GNFontFilesManager::sharedInstance().fonts())
                registered[readAhead].append(file->fileRef()->fullFilePath());
            changed[readAhead] = GNSetsManager::sharedInstance().isDirty();
            const QString copy = mController->damagedCatalogCopyPath();
            if (test.answers.isEmpty()) {
                EXPECT_TRUE(copy.isEmpty());
            } else {
                // The damaged file is kept aside as it was; the catalog
                // itself is written over only after that (at once when
                // nothing of it was read and the default sets were made,
                // else at the next save).
                EXPECT_EQ(readFile(copy), test.bytes);
                // After a Cancel nothing was read, so the default sets have already been saved
                // over the damaged file. In the other cases the file must still be untouched and
                // the catalog marked changed, awaiting its next save.
                if (test.answers.constFirst() != QStringLiteral("Cancel")) {
                    EXPECT_EQ(readFile(catalogPath()), test.bytes);
                    EXPECT_TRUE(GNSetsManager::sharedInstance().isDirty());
                }
            }
            mController.reset();
            forgetRun();
            removeCatalogFolder();
        }
        EXPECT_EQ(trees[true], trees[false]);
        EXPECT_EQ(logged[true], logged[false]);
        // Keeps the comparison above from passing on two empty lists. Even the good catalog logs
        // something, as the file of "Gone" is missing.
        EXPECT_FALSE(logged[false].isEmpty());
        EXPECT_EQ(registered[true], registered[false]);
        EXPECT_EQ(changed[true], changed[false]);
        // Skips the first two lines, those of the empty System Sets and Smart Sets, and takes the
        // five from User Sets to the last font.
        if (test.bytes == good)
            EXPECT_EQ(trees[true].mid(2, 5),
                      (QStringList{QStringLiteral("User Sets /3"), QStringLiteral("  Library /3"),
                                   QStringLiteral("    Sans /4 ") + sans, QStringLiteral("    Serif /4 ") + serif,
                                   QStringLiteral("    Gone /4 gone")}));
        // Stops the test when the numbers differ, since the loop below uses one index for both
        // lists.
        ASSERT_EQ(asked[true].size(), asked[false].size());
        for (qsizetype i = 0; i < asked[true].size(); ++i)
            // The notices name the copy, whose name holds the time.
            EXPECT_EQ(asked[true][i].text.section(QChar(0x201C), 0, 0),
                      asked[false][i].text.section(QChar(0x201C), 0, 0));
    }
}

// Looks at the worker's result directly, without a controller. The worker may build nodes and find
// files, but the shared managers must stay untouched until the tree is adopted.
TEST_F(CatalogFile, TheWorkerMakesTheSetsApartFromTheRegistriesAndLeavesAFaultyFileToTheStart)
{
    const QString folder = temp(QStringLiteral("Library"));
    const QString sans = copyFixture(QStringLiteral("GnfixSans.ttf"), folder);
    auto fontXML = [](const QString &path) {
        return "<GNSetEntrySetFont><GNNodeIdentifier>4</GNNodeIdentifier><GNFontAlias>" +
               Base64::encodeBase64(AliasRecord::fromPath(path).data()).toUtf8() +
               "</GNFontAlias><GNFontClassification>2</GNFontClassification></GNSetEntrySetFont>";
    };
    const QByteArray good = catalogXML(categoryXML(
        "User Sets", 3,
        "<GNSetEntry><GNNodeName>Library</GNNodeName><GNNodeIdentifier>3</GNNodeIdentifier>" + fontXML(sans) +
            fontXML(QDir(folder).filePath(QStringLiteral("Gone.ttf"))) + "</GNSetEntry>"));
    writeFile(catalogPath(), good);
    const QString path = GNAppController::resolvedCatalogFilePath(catalogPath());
    // Begins with the flag off, so that its later change can be put down to the adoption and to
    // nothing before it.
    GNSetsManager::sharedInstance().setIsDirty(false);
    {
        GNCatalogReadAhead readAhead(path, GNAppController::kMaxCatalogDepth);
        const auto file = OpenFile::open(path);
        ASSERT_TRUE(file);
        auto result = readAhead.take(path, *file);
        ASSERT_TRUE(result && result->sets);
        // Made whole on the worker; nothing of it has reached the registries.
        QList<GNCatalogSetsReader::Step::Kind> kinds;
        // The result is a list of steps to be carried out in order. Here it is the header, the one
        // category, and a message about the font whose file is missing.
        for (const auto &step : result->sets->steps())
            kinds.append(step.kind);
        EXPECT_EQ(kinds, (QList<GNCatalogSetsReader::Step::Kind>{GNCatalogSetsReader::Step::Header,
                                                                  GNCatalogSetsReader::Step::Category,
                                                                  GNCatalogSetsReader::Step::Message}));
        const auto library = result->sets->steps().at(1).category->setEntryAtIndex(0);
        ASSERT_TRUE(library);
        // Both fonts have their entries, though only one file was found; the list of files below
        // therefore holds one.
        EXPECT_EQ(library->numberOfSetEntries(), 2);
        EXPECT_TRUE(result->sets->steps().at(2).message.text.startsWith(QStringLiteral("Font file not found")));
        EXPECT_EQ(result->sets->tree().fontFiles().size(), 1);
        // The tree notes for itself that making the sets was a change, while the shared manager's
        // flag is still off. Adoption carries the note over.
        EXPECT_TRUE(result->sets->tree().changed());
        EXPECT_TRUE(GNFontFilesManager::sharedInstance().fonts().isEmpty());
        EXPECT_FALSE(GNSetsManager::sharedInstance().isDirty());
        EXPECT_TRUE(GNSetsManager::sharedInstance().sets().isEmpty());
        // Adopted, the files are registered and the catalog marked changed.
        result->sets->tree().adopt();
        ASSERT_EQ(GNFontFilesManager::sharedInstance().fonts().size(), 1);
        EXPECT_EQ(GNFontFilesManager::sharedInstance().fonts().constFirst()->fileRef()->fullFilePath(), sans);
        EXPECT_TRUE(GNSetsManager::sharedInstance().isDirty());
    }
    // A file with a fault gets no sets from the worker: the start-up's read
    // tells its fault and keeps a copy, as it does without the worker.
    writeFile(catalogPath(), good.left(good.indexOf("<GNFontAlias>")));
    // The text now ends before the first font's alias. A result still comes back, but its sets are
    // empty, which leaves the whole read to the start-up.
    GNCatalogReadAhead readAhead(path, GNAppController::kMaxCatalogDepth);
    const auto file = OpenFile::open(path);
    ASSERT_TRUE(file);
    const auto result = readAhead.take(path, *file);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->sets);
}

// The worker may have parsed content that is out of date by the time the start-up wants it. Both
// ways a file can change are tried, rewriting it in place and putting another file under its name,
// and the newer content must win.
TEST_F(CatalogFile, ACatalogWrittenAfterTheParseStartedIsReadAsItIsThen)
{
    writeFile(catalogPath(), catalogXML(categoryXML("User Sets", 3, setXML("Before"))));
    GNAppController::startCatalogReadAhead();
    // Written again (as another program might), and once replaced whole.
    writeFile(catalogPath(), catalogXML(categoryXML("User Sets", 3, setXML("Written") + setXML("In place"))));
    // Made by hand, because start() would by default begin a fresh read ahead, and it is the
    // outdated one begun above that is to be tested.
    mController = std::make_unique<GNAppController>();
    mController->applicationDidFinishLaunching();
    EXPECT_EQ(childNames(category(QStringLiteral("User Sets"))),
              (QStringList{QStringLiteral("Written"), QStringLiteral("In place")}));
    mController.reset();
    forgetRun();

    GNAppController::startCatalogReadAhead();
    const QString replacement = catalogPath() + QStringLiteral(".new");
    writeFile(replacement, catalogXML(categoryXML("User Sets", 3, setXML("Replaced"))));
    // QFile::rename does not overwrite an existing file, so the old catalog is removed first.
    ASSERT_TRUE(QFile::remove(catalogPath()));
    ASSERT_TRUE(QFile::rename(replacement, catalogPath()));
    // Passing false keeps the read ahead begun before the replacement, where a new one would
    // simply parse the new file.
    start(false);
    EXPECT_EQ(childNames(category(QStringLiteral("User Sets"))), QStringList{QStringLiteral("Replaced")});
}

// The catalog comes from the program's own save, so the cuts fall in the form it really writes. A
// font element that is not complete must go altogether and not stay behind as an entry without a
// file.
TEST_F(CatalogFile, TidyingDropsTheFontElementTheFaultCutShort)
{
    const QString folder = temp(QStringLiteral("Library"));
    const QString sans = copyFixture(QStringLiteral("GnfixSans.ttf"), folder);
    const QString serif = copyFixture(QStringLiteral("GnfixSerif.otf"), folder);
    GNAppController &app = start();
    const auto userSets = category(QStringLiteral("User Sets"));
    const auto set = app.createParentSetEntryForPath(folder, userSets);
    userSets->addSetEntry(set);
    app.addFontsToSetEntry({sans, serif}, set, false, nullptr);
    ASSERT_TRUE(app.saveSetsToFile());
    const QByteArray whole = readFile(catalogPath());
    mController.reset();
    forgetRun();

    // Cut inside the second font element, before its alias (its name
    // written), and inside its alias.
    const qsizetype secondAlias = whole.lastIndexOf("<GNFontAlias>");
    // The search gives -1 when nothing is found, and cutting there would leave the file whole, so
    // the test would check nothing.
    ASSERT_GT(secondAlias, 0);
    // The opening tag is 13 characters long, so the second cut leaves the first 7 characters of
    // the alias's content.
    for (const qsizetype cut : {secondAlias, secondAlias + 20}) {
        SCOPED_TRACE(cut);
        const QByteArray damaged = whole.left(cut);
        writeFile(catalogPath(), damaged);
        mResponder->answerAlert(QStringLiteral("Try Again"), QStringLiteral("Would you like to tidy the XML and try again?"));
        mResponder->answerAlert(QStringLiteral("OK"), QStringLiteral("A copy of the file as it was is kept as"));
        start();
        mResponder->verify();
        const auto library = category(QStringLiteral("User Sets"))->setEntryAtIndex(0);
        ASSERT_EQ(library->numberOfSetEntries(), 1);
        EXPECT_EQ(fontData(library, 0)->font()->fontFile()->fileRef()->fullFilePath(), sans);
        // The copy beside the catalog still holds the cut element.
        EXPECT_EQ(readFile(mController->damagedCatalogCopyPath()).count("<GNSetEntrySetFont"), 2);
        ASSERT_TRUE(mController->saveSetsToFile());
        // The search text has no closing bracket and closing tags begin with "</", so each font
        // element counts once. The next save writes only the font that was whole; the copy checked
        // above still counts two.
        EXPECT_EQ(readFile(catalogPath()).count("<GNSetEntrySetFont"), 1);
        mController.reset();
        forgetRun();
        removeCatalogFolder();
    }
}

// Rules that cannot be read are a matter for that one set: it stays in the tree with its text
// kept, and the sets and categories after it are read as usual.
TEST_F(CatalogFile, ASmartSetWhoseRulesCannotBeReadKeepsThemAndTheSetsAfterItAreRead)
{
    const QByteArray good = Base64::encodeBase64(
                                QBSearchQuery::searchQueryForObjectsContainingString(QStringLiteral("Gnfix"))->archivedData())
                                .toUtf8();
    const QByteArray smartSets =
        categoryXML("Smart Sets", 2,
                    "<GNSetEntry><GNNodeName>Broken</GNNodeName><GNNodeIdentifier>2</GNNodeIdentifier>"
                    "<GNSearchQuery>bm90IGEgcnVsZSBhcmNoaXZl\n</GNSearchQuery></GNSetEntry>"
                    "<GNSetEntry><GNNodeName>Good</GNNodeName><GNNodeIdentifier>2</GNNodeIdentifier>"
                    "<GNSearchQuery>" + good + "</GNSearchQuery></GNSetEntry>");
    writeFile(catalogPath(), catalogXML(smartSets + categoryXML("User Sets", 3, setXML("After"))));
    start();
    const auto smart = category(QStringLiteral("Smart Sets"));
    EXPECT_EQ(childNames(smart), (QStringList{QStringLiteral("Broken"), QStringLiteral("Good")}));
    const auto broken = std::dynamic_pointer_cast<GNSetEntryData_SmartSet>(smart->setEntryAtIndex(0)->setEntryData());
    const auto fine = std::dynamic_pointer_cast<GNSetEntryData_SmartSet>(smart->setEntryAtIndex(1)->setEntryData());
    ASSERT_TRUE(broken && fine);
    EXPECT_TRUE(broken->hasUnreadableSearchQuery());
    EXPECT_NE(fine->searchQuery(), nullptr);
    EXPECT_EQ(childNames(category(QStringLiteral("User Sets"))), QStringList{QStringLiteral("After")});
    // Unreadable rules do not count as damage to the file. No copy is needed, since nothing of the
    // catalog was dropped.
    EXPECT_TRUE(mController->damagedCatalogCopyPath().isEmpty());
    ASSERT_TRUE(mController->saveSetsToFile());
    // The text is written back just as it was found, so a save does not cost the user the rules
    // that this program could not read.
    EXPECT_TRUE(readFile(catalogPath()).contains("bm90IGEgcnVsZSBhcmNoaXZl"));
}

// The entity points to a file outside the catalog. If it were loaded, that file's text would
// become part of a set's name and go into the catalog at the next save.
TEST_F(CatalogFile, ExternalEntitiesAreNotLoaded)
{
    const QString secret = temp(QStringLiteral("secret.txt"));
    writeFile(secret, "TOPSECRET");
    writeFile(catalogPath(),
              "<?xml version=\"1.0\"?>\n<!DOCTYPE GNFontListing [ <!ENTITY leak SYSTEM \"file://" + secret.toUtf8() +
                  "\"> ]>\n<GNFontListing version=\"1\"><GNSets>" +
                  categoryXML("User Sets", 3, setXML("Before&leak;After")) + "</GNSets></GNFontListing>\n");
    start();
    // The reference counts as empty, so the parts around it join up, and the set is still read.
    EXPECT_EQ(childNames(category(QStringLiteral("User Sets"))), QStringList{QStringLiteral("BeforeAfter")});
    ASSERT_TRUE(mController->saveSetsToFile());
    const QByteArray written = readFile(catalogPath());
    EXPECT_FALSE(written.contains("TOPSECRET"));
    // The save writes a document made from the sets, so the declarations of the file that was read
    // are not carried over.
    EXPECT_FALSE(written.contains("DOCTYPE"));
}
