/*
 * Checks the settings store against real files: values keep their types through a save and a
 * reload, and only real changes are written. Each reload is played by a second object built on the
 * same path, after the first has saved with synchronize. The other tests put something unusable at
 * that path beforehand, and expect it to be kept aside or left alone, never lost.
 */
#include "platform/Coding/PropertyList.h"
#include "platform/Coding/SequentialArchiver.h"
#include "platform/Foundation/UserDefaults.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace {

// Gives each test a fresh temporary folder, removed with the fixture, and a path in it where no
// file exists yet. A test that needs a file there creates it before it builds the store.
class UserDefaultsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works with an
        // invalid folder.
        ASSERT_TRUE(mDir.isValid());
        mPath = mDir.filePath(QStringLiteral("Program.plist"));
    }
    QTemporaryDir mDir;
    QString mPath;
};

} // namespace

TEST_F(UserDefaultsTest, KeepsTypesApartAcrossARestart)
{
    {
        UserDefaults defaults(mPath);
        defaults.setInteger(18, QStringLiteral("integer"));
        defaults.setFloat(0.7f, QStringLiteral("real"));
        defaults.setBool(true, QStringLiteral("flag"));
        defaults.setString(QStringLiteral("18"), QStringLiteral("text"));
        // The length is given because the first byte is 0, which would otherwise end the data at
        // once.
        defaults.setData(QByteArray("\x00\x01", 2), QStringLiteral("data"));
        defaults.setColor(QColor::fromRgbF(1, 0.5f, 0), QStringLiteral("colour"));
        defaults.setObject(QVariantList{1, QStringLiteral("a")}, QStringLiteral("list"));
        EXPECT_TRUE(defaults.hasUnsavedChanges());
        ASSERT_TRUE(defaults.synchronize()) << defaults.errorString().toStdString();
        EXPECT_FALSE(defaults.hasUnsavedChanges());
    }
    UserDefaults defaults(mPath);
    EXPECT_EQ(defaults.objectForKey(QStringLiteral("integer")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("integer")), 18);
    EXPECT_EQ(defaults.objectForKey(QStringLiteral("real")).typeId(), QMetaType::Double);
    // The float is held as a double, and must still narrow back to exactly 0.7f after passing
    // through the file.
    EXPECT_EQ(defaults.floatForKey(QStringLiteral("real")), 0.7f);
    EXPECT_EQ(defaults.objectForKey(QStringLiteral("flag")).typeId(), QMetaType::Bool);
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("flag")));
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("text")), QStringLiteral("18"));
    // QVariant itself would turn the text "18" into 18; the typed getters must not convert like
    // that.
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("text")), 0) << "text is not a number";
    EXPECT_TRUE(defaults.stringForKey(QStringLiteral("integer")).isNull()) << "a number is not text";
    EXPECT_EQ(defaults.dataForKey(QStringLiteral("data")), QByteArray("\x00\x01", 2));
    EXPECT_EQ(defaults.colorForKey(QStringLiteral("colour")), QColor::fromRgbF(1, 0.5f, 0));
    EXPECT_EQ(defaults.objectForKey(QStringLiteral("list")), QVariant(QVariantList{qlonglong(1), QStringLiteral("a")}));
    EXPECT_FALSE(defaults.colorForKey(QStringLiteral("integer")).isValid());
    // Data that holds no colour gives an invalid colour, just as a wrong type or a missing key
    // does.
    EXPECT_FALSE(defaults.colorForKey(QStringLiteral("data")).isValid());
    EXPECT_FALSE(defaults.colorForKey(QStringLiteral("missing")).isValid());
    // Read directly as XML, because the store also accepts the old style form and a reload would
    // not tell the two apart.
    EXPECT_TRUE(PropertyList::readXml(TestSupport::readFile(mPath)).isValid()) << "stored as an XML property list";
}

TEST_F(UserDefaultsTest, WritesOnlyWhatChangedAndRefusesValuesItCannotStore)
{
    UserDefaults defaults(mPath);
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_FALSE(QFile::exists(mPath)) << "nothing to write";
    defaults.setInteger(1, QStringLiteral("k"));
    ASSERT_TRUE(defaults.synchronize());
    defaults.setInteger(1, QStringLiteral("k"));
    EXPECT_FALSE(defaults.hasUnsavedChanges()) << "the same value again is no change";
    // Compared by number alone, true equals 1 and the change of type would be lost.
    defaults.setBool(true, QStringLiteral("k"));
    EXPECT_TRUE(defaults.hasUnsavedChanges()) << "a boolean is not the integer 1";

    // A bare QColor is no property list type; setColor is the way to store one.
    EXPECT_FALSE(defaults.setObject(QVariant(QColor(Qt::red)), QStringLiteral("colour")));
    // The bell character, code 7, is not allowed in XML 1.0 text.
    EXPECT_FALSE(defaults.setObject(QStringLiteral("bell\a"), QStringLiteral("text")));
    EXPECT_FALSE(defaults.containsKey(QStringLiteral("colour")));
    // Setting an invalid QVariant removes the key.
    defaults.setObject(QVariant(), QStringLiteral("k"));
    EXPECT_FALSE(defaults.containsKey(QStringLiteral("k")));
}

TEST_F(UserDefaultsTest, ReadsEveryPropertyListForm)
{
    TestSupport::writeFile(mPath, "{ name = \"old style\"; }");
    EXPECT_EQ(UserDefaults(mPath).stringForKey(QStringLiteral("name")), QStringLiteral("old style"));
}

TEST_F(UserDefaultsTest, AnUnreadableFileIsKeptAsideAndNeverWrittenOver)
{
    const QByteArray damaged = "<?xml version=\"1.0\"?><plist><dict><key>a</key>";
    TestSupport::writeFile(mPath, damaged);
    {
        UserDefaults defaults(mPath);
        EXPECT_TRUE(defaults.dictionaryRepresentation().isEmpty());
        // Checked before anything is saved: loading alone has to put the damaged content aside,
        // since the save below fills the original path with a new file.
        EXPECT_EQ(TestSupport::readFile(mPath + QStringLiteral(".damaged")), damaged);
        defaults.setInteger(5, QStringLiteral("fresh"));
        ASSERT_TRUE(defaults.synchronize());
    }
    // A second damaged file does not replace the first one kept aside.
    TestSupport::writeFile(mPath, "(not a dictionary)");
    UserDefaults again(mPath);
    EXPECT_TRUE(again.dictionaryRepresentation().isEmpty());
    EXPECT_EQ(TestSupport::readFile(mPath + QStringLiteral(".damaged")), damaged);
    // The name ending in .damaged is still taken by the first file, so this one gets the suffix
    // -2.
    EXPECT_EQ(TestSupport::readFile(mPath + QStringLiteral(".damaged-2")), QByteArray("(not a dictionary)"));
}

TEST_F(UserDefaultsTest, AFileThatCannotBeOpenedIsLeftAlone)
{
    // A folder in the file's place cannot be opened as a file, also by root.
    ASSERT_TRUE(QDir().mkpath(mPath));
    // A file inside shows that the folder's content survives the failed save.
    TestSupport::writeFile(mPath + QStringLiteral("/inside"), "kept");
    UserDefaults defaults(mPath);
    defaults.setInteger(1, QStringLiteral("k"));
    EXPECT_FALSE(defaults.synchronize());
    EXPECT_FALSE(defaults.errorString().isEmpty());
    EXPECT_EQ(TestSupport::readFile(mPath + QStringLiteral("/inside")), QByteArray("kept"));
    // Unlike a damaged file, one that cannot be opened is not moved, and the failure shows up in
    // synchronize and errorString.
    EXPECT_FALSE(QFile::exists(mPath + QStringLiteral(".damaged")));
}

TEST(UserDefaultsStandard, LivesInTheConfigFolderUnderTheProgramsName)
{
    // Built from XDG_CONFIG_HOME alone, without the usual fallback to ~/.config, so the variable
    // has to be set for the test run.
    const QString expected = QDir(qEnvironmentVariable("XDG_CONFIG_HOME"))
                                 .filePath(QCoreApplication::applicationName() + QStringLiteral(".plist"));
    EXPECT_EQ(QFileInfo(UserDefaults::standardFilePath()).absoluteFilePath(), QFileInfo(expected).absoluteFilePath());
    // Two calls must give the same object, or settings changed through one would be missing from
    // the other.
    EXPECT_EQ(&UserDefaults::standardUserDefaults(), &UserDefaults::standardUserDefaults());
}

TEST_F(UserDefaultsTest, AValueTheFileCannotHoldIsLeftOutAndTheOthersAreWritten)
{
    // 0xD800 is the first half of a surrogate pair, and the "k" after it is no second half, so the
    // key has no valid UTF-8 form.
    const QString badKey = QStringLiteral("bad") + QChar(0xD800) + QStringLiteral("key");
    {
        UserDefaults defaults(mPath);
        defaults.setInteger(7, QStringLiteral("kept"));
        // setObject checks values, not keys: a key with an unpaired surrogate.
        defaults.setString(QStringLiteral("fine"), badKey);
        EXPECT_TRUE(defaults.synchronize());
        // Saves a second time to show that the entry left out does not block later changes: 8 must
        // be read back, not 7.
        defaults.setInteger(8, QStringLiteral("kept"));
        EXPECT_TRUE(defaults.synchronize());
    }
    UserDefaults reread(mPath);
    EXPECT_EQ(reread.integerForKey(QStringLiteral("kept")), 8);
    EXPECT_FALSE(reread.containsKey(badKey));
}

TEST_F(UserDefaultsTest, WhatIsNoRegularFileIsSetAsideAndTold)
{
    struct Case
    {
        const char *what;
        // Creates the odd file at the given path and tells whether that worked.
        std::function<bool(const QString &)> make;
    } cases[] = {
        {"a named pipe", [](const QString &p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; }},
        {"a link to /dev/zero", [](const QString &p) { return QFile::link(QStringLiteral("/dev/zero"), p); }},
    };
    // Neither case may be read like a file: opening a pipe for reading can wait for a writer, and
    // /dev/zero never ends.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Frees the name that the case before has used for its own file set aside.
        QFile::remove(mPath + QStringLiteral(".damaged"));
        ASSERT_TRUE(c.make(mPath));
        UserDefaults defaults(mPath);
        EXPECT_TRUE(defaults.dictionaryRepresentation().isEmpty());
        const QString notice = defaults.takeDamagedFileNotice();
        EXPECT_TRUE(notice.contains(mPath + QStringLiteral(".damaged"))) << notice.toStdString();
        // The notice is handed out once; taking it clears it.
        EXPECT_TRUE(defaults.takeDamagedFileNotice().isEmpty());
        defaults.setInteger(1, QStringLiteral("k"));
        EXPECT_TRUE(defaults.synchronize());
        // QFileInfo follows links, so this would be false if the link to /dev/zero were still in
        // place.
        EXPECT_TRUE(QFileInfo(mPath).isFile());
        // Clears the path for the next case, as neither mkfifo nor a link replaces an existing
        // file.
        QFile::remove(mPath);
    }
}
