/*
 * Follows preference values from the built-in table through editing, committing and saving to the
 * user defaults file and back. An edit goes into displayedValues(), commitDisplayedValues() makes
 * it current and posts a notification, and saveDefaults() writes changed values that differ from
 * their defaults, together with the palette. The fixture's restart() drops the shared objects so
 * that the next access reads the file again, while stored() reads the file directly. Tests with
 * stored values write them before their first access to the preferences.
 */
#include "core/Preferences/GNPreferences.h"
#include "platform/Foundation/NotificationCenter.h"
#include "platform/Coding/PropertyList.h"
#include "platform/Coding/SequentialArchiver.h"
#include "platform/Foundation/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

using ValueType = GNPreferences::ValueType;

// Gives a colour the form in which the preferences hold it, archived bytes instead of a QColor.
QByteArray colorData(const QColor &color)
{
    return SequentialArchiver::archivedDataWithColor(color);
}

// Collects the warnings logged while it exists.
class WarningLog
{
public:
    // The lines are emptied before the handler goes in, so a test does not see what an earlier log
    // collected.
    WarningLog() { sLines.clear(), mPrevious = qInstallMessageHandler(&WarningLog::handle); }
    ~WarningLog() { qInstallMessageHandler(mPrevious); }
    static QString all() { return sLines.join(u'\n'); }

private:
    // Passes nothing on to the previous handler: while a log exists, messages of other types are
    // dropped and warnings show up only in all().
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (type == QtWarningMsg)
            sLines.append(message);
    }
    // Static because a Qt message handler is a plain function with no object to go with it. Two
    // logs alive at once would share these lines, and the second would empty them.
    static inline QStringList sLines;
    // The handler found at construction, put back when the log goes out of scope.
    QtMessageHandler mPrevious;
};

// Each test starts with no defaults file and with no preferences in memory, and drops its own
// objects again at the end.
class GNPreferencesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        restart();
        QDir folder = QFileInfo(path()).absoluteDir();
        // The trailing * also matches names that go on after that of the defaults file, such as
        // the .damaged copy one of the tests makes, which would otherwise still be there for later
        // tests.
        for (const QString &name : folder.entryList({QFileInfo(path()).fileName() + QStringLiteral("*")}, QDir::Files))
            folder.remove(name);
    }
    void TearDown() override { restart(); }

    static QString path() { return UserDefaults::standardFilePath(); }
    // Stands for quitting and starting the program again.
    static void restart()
    {
        // Both objects go, since either may hold values from before.
        GNPreferences::resetSharedInstance();
        UserDefaults::resetStandardUserDefaults();
    }
    // Goes past GNPreferences and UserDefaults, so a test sees what was really written and not
    // what is held in memory.
    static QVariantMap stored() { return PropertyList::read(TestSupport::readFile(path())).toMap(); }
    // Replaces the whole file, so keys that are not in values are gone. The tests call it before
    // their first access to the preferences.
    static void store(const QVariantMap &values) { TestSupport::writeFile(path(), PropertyList::writeXml(values)); }

    static void commitEdit(const QString &key, const QVariant &value)
    {
        // The order matters: without the commit the edit would stay among the displayed values,
        // and without the save it would not reach the file.
        GNPreferences *preferences = GNPreferences::sharedInstance();
        preferences->displayedValues().insert(key, value);
        preferences->commitDisplayedValues();
        GNPreferences::saveDefaults();
    }
};

// One expected row of the built-in table, compared with the entry of GNPreferences::keys() at the
// same position.
struct KeyRow
{
    const char *key;
    ValueType type;
    // The plain value, a QColor in the case of a colour, although the preferences answer with
    // archived bytes for those.
    QVariant value;
};

const QString kAlphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ\nabcdefghijklmnopqrstuvwxyz\n1234567890.,[]';");

} // namespace

TEST_F(GNPreferencesTest, EveryKeyAnswersItsBuiltInValueWithNoUserDefaults)
{
    const QColor black = QColor::fromRgbF(0, 0, 0), white = QColor::fromRgbF(1, 1, 1);
    // The rows stand in the order of keys(). A new preference needs a row at the matching place,
    // and both counts of 33 below have to go up with it.
    const QList<KeyRow> table = {
        {"Fonts_MapSymbolFontsToUnicodeChars", ValueType::Boolean, true},
        {"kPreference_CheckForUpdatesAtStartup", ValueType::Boolean, true},
        {"Glyphnest_Startup_CheckInterval", ValueType::Integer, 1},
        {"FontFaceDisplay_FontFaceNameFontSize", ValueType::Integer, 18},
        {"FontFaceDisplay_FontFaceFaceFontSize", ValueType::Integer, 36},
        {"FontFaceDisplay_FontFaceAlphabetText", ValueType::Text, kAlphabet},
        {"FontFaceDisplay_FontFaceUseFontListFaceSize", ValueType::Boolean, false},
        {"FontListingTable_FontInCaps", ValueType::Boolean, false},
        {"FontListingTable_ThreadSearchUpdateIncrement", ValueType::Integer, 50},
        {"FontListingTable_InitialFontSize", ValueType::Integer, 18},
        {"FontListingTable_ClassificationBySize", ValueType::Boolean, true},
        {"FontSetsTable_ListSystemFonts", ValueType::Boolean, false},
        {"FontSetsTable_ShowSetEntryCount", ValueType::Boolean, true},
        {"QuickView_FontSize", ValueType::Integer, 18},
        {"QuickView_AlphabetText", ValueType::Text, kAlphabet},
        {"QuickView_ForegroundColor", ValueType::Color, black},
        {"QuickView_BackgroundColor", ValueType::Color, white},
        {"SlideShow_FontSize", ValueType::Integer, 18},
        {"SlideShow_AlphabetText", ValueType::Text, kAlphabet},
        {"SlideShow_ShowAllFaces", ValueType::Boolean, true},
        {"SlideShow_TimeInterval", ValueType::Float, 0.5f},
        {"SlideShow_ForegroundColor", ValueType::Color, black},
        {"SlideShow_BackgroundColor", ValueType::Color, white},
        {"Autoscroll_TimeInterval", ValueType::Float, 0.5f},
        {"Autoscroll_NumberRows", ValueType::Integer, 1},
        {"FontProperties_InitialFontSize", ValueType::Integer, 18},
        {"FontProperties_GridViewMatrixSize", ValueType::Integer, 4},
        {"FontProperties_ForegroundColor", ValueType::Color, black},
        {"FontProperties_BackgroundColor", ValueType::Color, white},
        {"FontProperties_CharDetailDrawerOpen", ValueType::Boolean, true},
        {"FontProperties_TryoutText", ValueType::Text, QStringLiteral("The quick brown fox jumps over the lazy dog.")},
        {"LayoutField_DefaultSingleFaceLayoutAlias", ValueType::Text, QString(QLatin1String(""))},
        {"LayoutField_DefaultListLayoutAlias", ValueType::Text, QString(QLatin1String(""))},
    };
    // Fatal checks, because the loop uses one index for both lists and would run past the end of
    // the shorter one.
    ASSERT_EQ(GNPreferences::keys().size(), 33);
    ASSERT_EQ(table.size(), 33);
    // 26 + 26 letters, 16 digits and signs, and the 2 line breaks between the three lines.
    EXPECT_EQ(kAlphabet.size(), 70);
    for (qsizetype i = 0; i < table.size(); ++i) {
        const KeyRow &row = table[i];
        const QString key = QString::fromLatin1(row.key);
        EXPECT_EQ(GNPreferences::keys()[i].name, key) << "order";
        EXPECT_EQ(GNPreferences::keys()[i].type, row.type) << row.key;
        const QVariant value = GNPreferences::objectForKey(key);
        // The type inside the variant is checked as well as the value, because a getter that
        // converts could hide a number held as text.
        switch (row.type) {
        case ValueType::Boolean:
            EXPECT_EQ(value.typeId(), QMetaType::Bool) << row.key;
            EXPECT_EQ(GNPreferences::boolForKey(key), row.value.toBool()) << row.key;
            break;
        case ValueType::Integer:
            EXPECT_EQ(value.typeId(), QMetaType::Int) << row.key;
            EXPECT_EQ(GNPreferences::integerForKey(key), row.value.toInt()) << row.key;
            break;
        case ValueType::Float:
            EXPECT_EQ(value.typeId(), QMetaType::Float) << row.key;
            EXPECT_EQ(GNPreferences::floatForKey(key), row.value.toFloat()) << row.key;
            break;
        case ValueType::Text:
            EXPECT_EQ(value.typeId(), QMetaType::QString) << row.key;
            // A null string would compare equal to the empty text of the last two rows, so
            // nullness is checked separately.
            EXPECT_FALSE(value.toString().isNull()) << row.key;
            EXPECT_EQ(value.toString(), row.value.toString()) << row.key;
            break;
        case ValueType::Color:
            // Held as archived bytes, which colorForKey() decodes.
            EXPECT_EQ(value.typeId(), QMetaType::QByteArray) << row.key;
            EXPECT_EQ(GNPreferences::colorForKey(key), row.value.value<QColor>()) << row.key;
            break;
        }
    }
    // An unknown key raises nothing: it answers with an invalid variant, 0 or false. Asking for a
    // colour where a number is held gives an invalid colour.
    EXPECT_FALSE(GNPreferences::objectForKey(QStringLiteral("NoSuchKey")).isValid());
    EXPECT_EQ(GNPreferences::integerForKey(QStringLiteral("NoSuchKey")), 0);
    EXPECT_FALSE(GNPreferences::boolForKey(QStringLiteral("NoSuchKey")));
    EXPECT_FALSE(GNPreferences::colorForKey(QStringLiteral("FontListingTable_InitialFontSize")).isValid());
    EXPECT_EQ(GNPreferences::sharedInstance(), GNPreferences::sharedInstance());
    // With no edits yet, the displayed values equal the current ones.
    EXPECT_EQ(GNPreferences::sharedInstance()->displayedValues(), GNPreferences::sharedInstance()->preferences());
}

TEST_F(GNPreferencesTest, OneKeyOfEachTypeSurvivesSaveAndRestart)
{
    GNPreferences *preferences = GNPreferences::sharedInstance();
    // As the panes put them in: numbers as "%d" and "%f" text.
    QVariantMap &shown = preferences->displayedValues();
    shown.insert(QStringLiteral("FontInCapsIgnored"), 1); // not a preference: not written
    shown.insert(QStringLiteral("FontListingTable_FontInCaps"), true);
    shown.insert(QStringLiteral("FontListingTable_InitialFontSize"), QStringLiteral("24"));
    shown.insert(QStringLiteral("SlideShow_TimeInterval"), QStringLiteral("0.700000"));
    shown.insert(QStringLiteral("QuickView_AlphabetText"), QStringLiteral("Grüße\n\"quoted\""));
    shown.insert(QStringLiteral("QuickView_BackgroundColor"), colorData(QColor::fromRgbF(1, 0.5f, 0)));
    // The edit is so far only among the displayed values; the getters answer from the current
    // ones, still at the built-in 18.
    EXPECT_EQ(GNPreferences::integerForKey(QStringLiteral("FontListingTable_InitialFontSize")), 18) << "not before the commit";
    preferences->commitDisplayedValues();
    EXPECT_EQ(GNPreferences::integerForKey(QStringLiteral("FontListingTable_InitialFontSize")), 24);
    EXPECT_EQ(GNPreferences::floatForKey(QStringLiteral("SlideShow_TimeInterval")), 0.7f);
    GNPreferences::saveDefaults();

    const QVariantMap file = stored();
    // The texts "24" and "0.700000" have reached the file as numbers. Read back from the property
    // list, they are the wider LongLong and Double, not the Int and Float the preferences answer
    // with.
    EXPECT_EQ(file.value(QStringLiteral("FontListingTable_FontInCaps")).typeId(), QMetaType::Bool);
    EXPECT_EQ(file.value(QStringLiteral("FontListingTable_InitialFontSize")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(file.value(QStringLiteral("SlideShow_TimeInterval")).typeId(), QMetaType::Double);
    EXPECT_FALSE(file.contains(QStringLiteral("FontInCapsIgnored")));
    EXPECT_FALSE(file.contains(QStringLiteral("QuickView_FontSize"))) << "values at their defaults are not stored";

    restart();
    EXPECT_TRUE(GNPreferences::boolForKey(QStringLiteral("FontListingTable_FontInCaps")));
    EXPECT_EQ(GNPreferences::objectForKey(QStringLiteral("FontListingTable_InitialFontSize")), QVariant(24));
    // 0.7 has no exact binary form. The equality holds because a float goes into the double in the
    // file and back without loss.
    EXPECT_EQ(GNPreferences::floatForKey(QStringLiteral("SlideShow_TimeInterval")), 0.7f);
    EXPECT_EQ(GNPreferences::objectForKey(QStringLiteral("QuickView_AlphabetText")).toString(),
              QStringLiteral("Grüße\n\"quoted\""));
    EXPECT_EQ(GNPreferences::colorForKey(QStringLiteral("QuickView_BackgroundColor")), QColor::fromRgbF(1, 0.5f, 0));
}

TEST_F(GNPreferencesTest, AValueEqualToItsDefaultIsRemovedAtSave)
{
    // One file with three cases: a value that will be set back to its default, a number standing
    // for a boolean, and a key that is no preference at all.
    store({{QStringLiteral("FontListingTable_InitialFontSize"), 24},
           {QStringLiteral("kPreference_CheckForUpdatesAtStartup"), 0},
           {QStringLiteral("SomethingElse"), QStringLiteral("kept")}});
    EXPECT_EQ(GNPreferences::integerForKey(QStringLiteral("FontListingTable_InitialFontSize")), 24);
    EXPECT_FALSE(GNPreferences::boolForKey(QStringLiteral("kPreference_CheckForUpdatesAtStartup")));
    // 18 is the built-in value, so the save takes the key out of the file instead of writing it.
    commitEdit(QStringLiteral("FontListingTable_InitialFontSize"), 18);
    QVariantMap file = stored();
    EXPECT_FALSE(file.contains(QStringLiteral("FontListingTable_InitialFontSize")));
    // Stored as 0, read as false. The default is true, so the entry has to stay.
    EXPECT_EQ(file.value(QStringLiteral("kPreference_CheckForUpdatesAtStartup")), QVariant(false));
    // A save leaves keys alone that GNPreferences does not know.
    EXPECT_EQ(file.value(QStringLiteral("SomethingElse")), QVariant(QStringLiteral("kept")));

    // Back to the built-in table: all 33 keys go, the 20 palette entries stay.
    GNPreferences::sharedInstance()->revertToDefault();
    // The revert shows in the current and the displayed values at once, before anything is saved.
    EXPECT_TRUE(GNPreferences::boolForKey(QStringLiteral("kPreference_CheckForUpdatesAtStartup")));
    EXPECT_EQ(GNPreferences::sharedInstance()->displayedValues(), GNPreferences::defaultValues());
    GNPreferences::saveDefaults();
    file = stored();
    for (const auto &key : GNPreferences::keys())
        EXPECT_FALSE(file.contains(key.name)) << key.name.toStdString();
    for (int n = 1; n <= 10; ++n) {
        EXPECT_TRUE(file.contains(QStringLiteral("FontClassifications_%1_Name").arg(n)));
        EXPECT_TRUE(file.contains(QStringLiteral("FontClassifications_%1_Color").arg(n)));
    }
    // 10 names and 10 colours of the palette, and SomethingElse.
    EXPECT_EQ(file.size(), 21);
}

TEST_F(GNPreferencesTest, CommitPostsAndDiscardRestoresTheDisplayedValues)
{
    GNPreferences *preferences = GNPreferences::sharedInstance();
    int posted = 0;
    const void *sender = nullptr;
    auto observer = NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("GNPreferencesChanged"), [&](const Notification &n) {
            ++posted;
            sender = n.sender;
        });
    preferences->commitDisplayedValues();
    // Listeners therefore cannot take the notification as proof that a value has changed.
    EXPECT_EQ(posted, 1) << "a commit posts also with no edits";
    EXPECT_EQ(sender, preferences);

    preferences->displayedValues().insert(QStringLiteral("QuickView_FontSize"), 30);
    // The 30 was never committed, so discarding it brings back the current value, here the
    // built-in 18.
    preferences->discardDisplayedValues();
    EXPECT_EQ(preferences->displayedValues().value(QStringLiteral("QuickView_FontSize")), QVariant(18));
    // A commit without changes, then a save: only the palette is written.
    GNPreferences::saveDefaults();
    // The 10 names and 10 colours of the palette. None of the 33 keys is among them, as they are
    // all at their defaults, and the discarded 30 has left no trace.
    EXPECT_EQ(stored().size(), 20);
}

// Regression: a stored entry of the wrong type, or a colour that does not
// decode, used to end reading there and leave every later key without a
// value. Now that key alone falls back to its built-in value.
TEST_F(GNPreferencesTest, OneBadStoredEntryFallsBackAloneAndTheRestIsRead)
{
    // The entries stand in the order of keys(), with good ones after the bad ones, so reading that
    // stopped at a bad entry would show in the values that follow. A valid entry needs the right
    // type as well as a usable value.
    store({
        {QStringLiteral("Fonts_MapSymbolFontsToUnicodeChars"), QStringLiteral("sometimes")},
        {QStringLiteral("Glyphnest_Startup_CheckInterval"), qlonglong(1) << 40},
        {QStringLiteral("FontListingTable_InitialFontSize"), QStringLiteral("24")},
        {QStringLiteral("QuickView_FontSize"), 30},
        {QStringLiteral("QuickView_ForegroundColor"), QByteArray("not a colour")},
        {QStringLiteral("QuickView_BackgroundColor"), colorData(QColor::fromRgbF(0, 0, 1))},
        {QStringLiteral("SlideShow_TimeInterval"), QStringLiteral("fast")},
        {QStringLiteral("Autoscroll_TimeInterval"), 2.0},
        {QStringLiteral("FontProperties_TryoutText"), 5},
        {QStringLiteral("LayoutField_DefaultListLayoutAlias"), QStringLiteral("QUJD")},
    });
    // Has to exist before the first access below, because the file is read, and the warnings are
    // given, on the way to that first answer.
    WarningLog log;
    EXPECT_TRUE(GNPreferences::boolForKey(QStringLiteral("Fonts_MapSymbolFontsToUnicodeChars")));
    // A number, but too large for an int. Cutting it to 32 bits would give 0, so the expected 1
    // shows that it is rejected as a whole.
    EXPECT_EQ(GNPreferences::integerForKey(QStringLiteral("Glyphnest_Startup_CheckInterval")), 1);
    // Stored text is not taken for a number even when it reads as one. The same "24" is accepted
    // when it comes in through the displayed values, as the save and restart test shows.
    EXPECT_EQ(GNPreferences::integerForKey(QStringLiteral("FontListingTable_InitialFontSize")), 18);
    // This entry follows a bad one and is still read: 30 and not the built-in 18.
    EXPECT_EQ(GNPreferences::integerForKey(QStringLiteral("QuickView_FontSize")), 30);
    EXPECT_EQ(GNPreferences::colorForKey(QStringLiteral("QuickView_ForegroundColor")), QColor::fromRgbF(0, 0, 0));
    EXPECT_EQ(GNPreferences::colorForKey(QStringLiteral("QuickView_BackgroundColor")), QColor::fromRgbF(0, 0, 1));
    EXPECT_EQ(GNPreferences::floatForKey(QStringLiteral("SlideShow_TimeInterval")), 0.5f);
    EXPECT_EQ(GNPreferences::floatForKey(QStringLiteral("Autoscroll_TimeInterval")), 2.0f);
    EXPECT_EQ(GNPreferences::objectForKey(QStringLiteral("FontProperties_TryoutText")).toString(),
              QStringLiteral("The quick brown fox jumps over the lazy dog."));
    EXPECT_EQ(GNPreferences::objectForKey(QStringLiteral("LayoutField_DefaultListLayoutAlias")), QVariant(QStringLiteral("QUJD")));
    // all() joins the collected lines, so this checks that each bad key is named in some warning,
    // but not how often or in what order.
    for (const char *key : {"Fonts_MapSymbolFontsToUnicodeChars", "Glyphnest_Startup_CheckInterval",
                            "FontListingTable_InitialFontSize", "QuickView_ForegroundColor", "SlideShow_TimeInterval",
                            "FontProperties_TryoutText"})
        EXPECT_TRUE(log.all().contains(QLatin1String(key))) << key;
    // The bad entries stay in the file untouched until their key is saved.
    GNPreferences::saveDefaults();
    // The current value is the built-in black, and a changed key at its default would be removed
    // by the save. This one was not changed, so its bytes stay as they are.
    EXPECT_EQ(stored().value(QStringLiteral("QuickView_ForegroundColor")), QVariant(QByteArray("not a colour")));
}

// Regression: saving compared the current values with those read at start,
// so a change that was saved and then set back within the same run was
// never written, and the next start showed the intermediate value.
TEST_F(GNPreferencesTest, AChangeSetBackWithinOneRunIsSaved)
{
    const QString key = QStringLiteral("FontListingTable_InitialFontSize");
    // 24 differs from the built-in 18; a value equal to the default would be removed by the save
    // and could not be checked in the file.
    store({{key, 24}});
    commitEdit(key, 30);
    EXPECT_EQ(stored().value(key), QVariant(qlonglong(30)));
    // The value is now the one read at the start again but differs from the 30 in the file, so it
    // has to be written.
    commitEdit(key, 24);
    EXPECT_EQ(stored().value(key), QVariant(qlonglong(24)));
    restart();
    EXPECT_EQ(GNPreferences::integerForKey(key), 24);
}

// Regression: a preferences file that could not be parsed was dropped and
// then written over by the next save. Now it is kept aside and a warning
// says where.
TEST_F(GNPreferencesTest, AnUnparseableFileIsKeptAsideAndTheBuiltInValuesAreUsed)
{
    // Cut off inside the number. A reader that kept what it had so far could answer 3, so the 18
    // expected below shows that nothing of the file is used.
    const QByteArray damaged = "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict><key>QuickView_FontSize</key><integer>3";
    TestSupport::writeFile(path(), damaged);
    WarningLog log;
    // This first access reads the file, so the copy and the warning can be looked for only after
    // it.
    EXPECT_EQ(GNPreferences::integerForKey(QStringLiteral("QuickView_FontSize")), 18);
    const QString aside = path() + QStringLiteral(".damaged");
    // The copy has to match byte for byte, so that whatever can still be read from the old file is
    // not lost.
    EXPECT_EQ(TestSupport::readFile(aside), damaged);
    EXPECT_TRUE(log.all().contains(aside)) << log.all().toStdString();
    commitEdit(QStringLiteral("QuickView_FontSize"), 20);
    EXPECT_EQ(stored().value(QStringLiteral("QuickView_FontSize")), QVariant(qlonglong(20)));
    // The save has put a new, readable file in place of the damaged one and must not touch the
    // copy beside it.
    EXPECT_EQ(TestSupport::readFile(aside), damaged);
}
