/*
 * Checks where the layout preferences take their values from, when an edit starts to count and
 * what a save leaves in the user defaults. Tests put values in the store and read them back
 * through the static getters of the shared instance. Edits go into displayedValues(), take effect
 * with commitDisplayedValues() and are written by saveDefaults(). The shared instance and the
 * standard user defaults outlive a single test, so both are dropped and the defaults file is
 * removed around each one.
 */
#include "layout/Preferences/GNPrintPagewrightPreferences.h"
#include "platform/Foundation/NotificationCenter.h"
#include "platform/Coding/PropertyList.h"
#include "platform/Coding/SequentialArchiver.h"
#include "platform/Foundation/UserDefaults.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using Prefs = GNPrintPagewrightPreferences;

class LayoutPreferencesTest : public ::testing::Test
{
protected:
    // The objects in memory go first and the file after them, so the first use in the test builds
    // both anew with no file to load.
    void SetUp() override
    {
        restart();
        QFile::remove(UserDefaults::standardFilePath());
    }
    void TearDown() override
    {
        restart();
        QFile::remove(UserDefaults::standardFilePath());
    }
    // Acts as a new start of the program: committed values that were not saved are lost, while the
    // defaults file stays.
    static void restart()
    {
        Prefs::resetSharedInstance();
        UserDefaults::resetStandardUserDefaults();
    }
    static void store(const QVariantMap &values) { TestSupport::storeUserDefaults(values); }
    // Drops the user defaults object first, so the answer does not come from its memory. The
    // preferences instance is kept, so a test may go on using its pointer to it, which restart()
    // would not allow.
    static QVariantMap stored()
    {
        UserDefaults::resetStandardUserDefaults();
        return UserDefaults::standardUserDefaults().dictionaryRepresentation();
    }
};

} // namespace

TEST_F(LayoutPreferencesTest, EveryKeyHasItsBuiltInValueAndTypeOnAnEmptyStore)
{
    struct Case
    {
        const char *key;
        QVariant value;
    };
    const Case cases[] = {
        {"Pagewright_Startup_CheckForUpdatesAtStartup", 1},
        {"Glyphnest_Startup_CheckInterval", 1},
        {"Pagewright_Document_DefaultWidth", 612},
        {"Pagewright_Document_DefaultHeight", 792},
        {"Pagewright_Document_TopMargin", 36},
        {"Pagewright_Document_BottomMargin", 36},
        {"Pagewright_Document_LeftMargin", 36},
        {"Pagewright_Document_RightMargin", 36},
        {"Pagewright_DefaultFontNameFont", QStringLiteral("Helvetica")},
        {"Pagewright_Grid_GridLinesColor", QColor(Qt::black)},
        {"Pagewright_Grid_GridLineSpacing", 72},
        {"Pagewright_Grid_GridLineDivisions", 8},
        {"Pagewright_Grid_GridsInBack", false},
        {"Pagewright_Guides_GuidesInFront", false},
        {"Pagewright_Guides_MarginsColor", QColor(Qt::magenta)},
        {"Pagewright_Guides_FieldsColor", QColor(Qt::cyan)},
        {"Pagewright_Guides_SnapToDistance", 4},
    };
    // A key added to the preferences fails here until it has a row above and both counts are
    // raised.
    ASSERT_EQ(Prefs::keys().size(), 17);
    ASSERT_EQ(std::size(cases), size_t(17));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromLatin1(c.key);
        // The type of the expected value picks the getter. The stored type is checked too, as an
        // int 1 and a bool true would pass for each other when converted.
        switch (c.value.typeId()) {
        case QMetaType::Int:
            EXPECT_EQ(Prefs::integerForKey(key), c.value.toInt());
            EXPECT_EQ(Prefs::objectForKey(key).typeId(), QMetaType::Int);
            break;
        case QMetaType::Bool:
            EXPECT_EQ(Prefs::boolForKey(key), c.value.toBool());
            EXPECT_EQ(Prefs::objectForKey(key).typeId(), QMetaType::Bool);
            break;
        case QMetaType::QString:
            EXPECT_EQ(Prefs::objectForKey(key).toString(), c.value.toString());
            break;
        // Colours come here: they are held as archived bytes, and colorForKey() turns these back
        // into a colour.
        default:
            EXPECT_EQ(Prefs::colorForKey(key), c.value.value<QColor>());
            EXPECT_EQ(Prefs::objectForKey(key).typeId(), QMetaType::QByteArray);
            break;
        }
    }
    EXPECT_TRUE(Prefs::boolForKey(QStringLiteral("Pagewright_Startup_CheckForUpdatesAtStartup")));
    // Spacing over divisions: 72 / 8 = 9.
    EXPECT_EQ(Prefs::gridStep(), 9.0);
    EXPECT_EQ(Prefs::sharedInstance()->displayedValues(), Prefs::sharedInstance()->preferences());
}

TEST_F(LayoutPreferencesTest, SavingWritesOnlyAfterAChangeAndRemovesValuesAtTheirDefaults)
{
    store({{"Pagewright_Startup_CheckForUpdatesAtStartup", 1}, {"Pagewright_Grid_GridLineSpacing", 50}});
    EXPECT_EQ(Prefs::integerForKey(QStringLiteral("Pagewright_Grid_GridLineSpacing")), 50);

    // Nothing changed since start: nothing written, the stored 1 stays.
    Prefs::saveDefaults();
    // This 1 equals its built-in value, so a save that really wrote would have removed it, as the
    // later one does.
    EXPECT_TRUE(stored().contains("Pagewright_Startup_CheckForUpdatesAtStartup"));

    int posts = 0;
    // The count is read straight after the commit with no event loop run between, so the
    // notification has to arrive before the commit returns.
    auto observer = NotificationCenter::defaultCenter().addObserver(
        Prefs::kPreferencesChangedNotification, [&posts](const Notification &) { ++posts; });
    auto *prefs = Prefs::sharedInstance();
    prefs->displayedValues().insert("Pagewright_Document_TopMargin", 10);
    // The edit is only displayed so far; the getters still answer with the built-in 36.
    EXPECT_EQ(Prefs::integerForKey(QStringLiteral("Pagewright_Document_TopMargin")), 36);
    prefs->commitDisplayedValues();
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(Prefs::integerForKey(QStringLiteral("Pagewright_Document_TopMargin")), 10);
    Prefs::saveDefaults();
    const QVariantMap after = stored();
    EXPECT_EQ(after.value("Pagewright_Document_TopMargin").toInt(), 10);
    // Not edited here, but 50 differs from the built-in 72, so the save has to keep it.
    EXPECT_EQ(after.value("Pagewright_Grid_GridLineSpacing").toInt(), 50);
    EXPECT_FALSE(after.contains("Pagewright_Startup_CheckForUpdatesAtStartup"));
    EXPECT_FALSE(after.contains("Pagewright_DefaultFontNameFont"));

    // Takes effect without a commit: the margin goes from 10 back to 36 at once.
    prefs->revertToDefault();
    EXPECT_EQ(Prefs::integerForKey(QStringLiteral("Pagewright_Document_TopMargin")), 36);
    EXPECT_EQ(prefs->displayedValues(), Prefs::defaultValues());
}

TEST_F(LayoutPreferencesTest, AColourSurvivesSaveAndAFreshInstance)
{
    const QColor chosen(12, 34, 56);
    auto *prefs = Prefs::sharedInstance();
    // Displayed values hold a colour in its archived form, so the QColor is archived before it
    // goes in.
    prefs->displayedValues().insert("Pagewright_Guides_FieldsColor", SequentialArchiver::archivedDataWithColor(chosen));
    prefs->commitDisplayedValues();
    Prefs::saveDefaults();
    // Has to follow the save; from here on the colour can only come from the store.
    restart();
    EXPECT_EQ(Prefs::colorForKey(QStringLiteral("Pagewright_Guides_FieldsColor")), chosen);
}

TEST_F(LayoutPreferencesTest, UnreadableStoredValuesFallBackToTheirBuiltInValues)
{
    // One value for each way to be wrong: bytes that are no archive, text in place of bytes, text
    // that is no number, a number in place of a name, and a number out of range.
    store({
        {"Pagewright_Guides_MarginsColor", QByteArray("not a colour")},
        {"Pagewright_Grid_GridLinesColor", QStringLiteral("black")},
        {"Pagewright_Document_DefaultWidth", QStringLiteral("wide")},
        {"Pagewright_DefaultFontNameFont", 12},
        {"Pagewright_Grid_GridLineDivisions", 0},
    });
    EXPECT_EQ(Prefs::colorForKey(QStringLiteral("Pagewright_Guides_MarginsColor")), QColor(Qt::magenta));
    EXPECT_EQ(Prefs::colorForKey(QStringLiteral("Pagewright_Grid_GridLinesColor")), QColor(Qt::black));
    EXPECT_EQ(Prefs::integerForKey(QStringLiteral("Pagewright_Document_DefaultWidth")), 612);
    EXPECT_EQ(Prefs::objectForKey(QStringLiteral("Pagewright_DefaultFontNameFont")).toString(), QStringLiteral("Helvetica"));
    // Divisions below 1 count as 1.
    EXPECT_EQ(Prefs::integerForKey(QStringLiteral("Pagewright_Grid_GridLineDivisions")), 1);
    // With the divisions raised from 0 to 1 the step is 72 / 1 = 72, and nothing is divided by
    // zero.
    EXPECT_EQ(Prefs::gridStep(), 72.0);

    // A pane that put in something that is no colour leaves the colour at
    // its built-in value.
    auto *prefs = Prefs::sharedInstance();
    // This wrong value arrives through a commit and not by loading, so the check made on loading
    // alone would not catch it.
    prefs->displayedValues().insert("Pagewright_Guides_FieldsColor", QStringLiteral("cyan"));
    prefs->commitDisplayedValues();
    EXPECT_EQ(Prefs::colorForKey(QStringLiteral("Pagewright_Guides_FieldsColor")), QColor(Qt::cyan));
}
