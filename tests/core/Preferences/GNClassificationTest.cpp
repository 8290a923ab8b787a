/*
 * Exercises the ten numbered entries of name and colour that GNPreferences holds, from their
 * built-in values to what is read from and written to the user defaults. The fixture drops the
 * shared preferences and the standard user defaults around each test, which amounts to a restart:
 * the next entry() call gets a palette set up anew from what is stored. Tests with stored values
 * therefore write them before they look up an entry.
 */
#include "core/Preferences/GNClassification.h"
#include "core/Preferences/GNPreferences.h"
#include "platform/Coding/PropertyList.h"
#include "platform/Coding/SequentialArchiver.h"
#include "platform/Foundation/UserDefaults.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

class PaletteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both the objects in memory and the file have to go, as either could carry values of an
        // earlier test into this one.
        restart();
        QFile::remove(UserDefaults::standardFilePath());
    }
    void TearDown() override { restart(); }
    static void restart()
    {
        GNPreferences::resetSharedInstance();
        UserDefaults::resetStandardUserDefaults();
    }
    static void store(const QVariantMap &values) { TestSupport::storeUserDefaults(values); }
    // Asks the shared instance each time, so after restart() a test sees the new palette and not
    // an object kept from the old one.
    static std::shared_ptr<GNClassification> entry(int number)
    {
        return GNPreferences::sharedInstance()->classification(number);
    }
};

} // namespace

TEST(GNClassification, KeepsNameAndColourAndIgnoresNone)
{
    GNClassification plain;
    EXPECT_EQ(plain.name(), QString(QLatin1String("")));
    EXPECT_EQ(plain.color(), QColor::fromRgbF(0, 0, 0));
    GNClassification serif(QStringLiteral("Serif"), QColor::fromRgbF(1, 0, 0));
    // A null name and an invalid colour leave the entry as it is. An empty name that is not null
    // counts as a value and replaces the old one, as shown below.
    serif.setName(QString());
    serif.setColor(QColor());
    EXPECT_EQ(serif.name(), QStringLiteral("Serif"));
    EXPECT_EQ(serif.color(), QColor::fromRgbF(1, 0, 0));
    serif.setName(QString(QLatin1String("")));
    EXPECT_EQ(serif.name(), QString(QLatin1String("")));
    const auto copy = serif.copy();
    EXPECT_EQ(copy->color(), serif.color());
    // QColor keeps 16 bits for each channel: 0.5 becomes 32768 of 65535, which prints as 0.500008.
    // The last number is the alpha.
    EXPECT_EQ(GNClassification(QStringLiteral("User 2"), QColor::fromRgbF(1, 0.5f, 0)).description(),
              QStringLiteral("Name = User 2 Color = RGB 1 0.500008 0 1"));
}

TEST_F(PaletteTest, BuiltInPaletteHasItsNamesAndColours)
{
    // The order counts: entry n is compared with row n - 1.
    const struct
    {
        const char *name;
        float r, g, b;
    } palette[] = {
        {"None", 1, 1, 1},          {"Serif", 1, 0, 0},         {"Sans Serif", 0, 0, 1}, {"Script", 0, 1, 0},
        {"Symbol", 1, 1, 0},        {"Display", 0, 1, 1},       {"User 1", 1, 0, 1},     {"User 2", 1, 0.5f, 0},
        {"User 3", 0.5f, 0, 0.5f},  {"User 4", 0.6f, 0.4f, 0.2f},
    };
    for (int n = 1; n <= 10; ++n) {
        const auto &row = palette[n - 1];
        ASSERT_TRUE(entry(n)) << n;
        EXPECT_EQ(entry(n)->name(), QString::fromLatin1(row.name));
        EXPECT_EQ(entry(n)->color(), QColor::fromRgbF(row.r, row.g, row.b)) << row.name;
    }
    // Not Qt's named colours where those differ.
    EXPECT_NE(entry(5)->color(), QColor(Qt::darkYellow));
    // 0.6 of 255 is 153.
    EXPECT_EQ(entry(10)->color().red(), 153);
}

TEST_F(PaletteTest, NumbersOutsideOneToTenAreRefused)
{
    GNPreferences *preferences = GNPreferences::sharedInstance();
    const auto extra = std::make_shared<GNClassification>(QStringLiteral("Extra"), QColor(Qt::gray));
    // 0 and 11 lie just outside the range. Setting them has no effect and raises nothing; the
    // lookup by name below shows that the entry went nowhere.
    for (int n : {0, 11, -1}) {
        EXPECT_FALSE(preferences->classification(n)) << n;
        preferences->setClassification(n, extra);
    }
    EXPECT_FALSE(preferences->classificationByName(QStringLiteral("Extra")));
    preferences->setClassification(4, extra);
    // Compares pointers: the palette holds the very object it was given.
    EXPECT_EQ(preferences->classification(4), extra);
}

TEST_F(PaletteTest, ByNameFindsTheFirstExactMatch)
{
    GNPreferences *preferences = GNPreferences::sharedInstance();
    // Entries 2 and 7 now share a name, and the lower number wins. The lookup is compared by
    // pointer, since the names could not tell the two apart.
    entry(7)->setName(QStringLiteral("Serif"));
    EXPECT_EQ(preferences->classificationByName(QStringLiteral("Serif")), entry(2));
    EXPECT_FALSE(preferences->classificationByName(QStringLiteral("serif")));
}

TEST_F(PaletteTest, StoredEntriesAreAppliedAndAMissingOneKeepsTheBuiltIn)
{
    // Name and colour have separate keys, so entry 3 takes its stored colour and keeps its
    // built-in name. The empty name of entry 1 is a stored value, not a missing one.
    store({{QStringLiteral("FontClassifications_1_Name"), QString(QLatin1String(""))},
           {QStringLiteral("FontClassifications_3_Color"), SequentialArchiver::archivedDataWithColor(QColor(1, 2, 3))}});
    EXPECT_EQ(entry(1)->name(), QString(QLatin1String("")));
    EXPECT_EQ(entry(2)->name(), QStringLiteral("Serif"));
    EXPECT_EQ(entry(3)->name(), QStringLiteral("Sans Serif"));
    EXPECT_EQ(entry(3)->color(), QColor(1, 2, 3));
}

TEST_F(PaletteTest, ANameOrColourEditedInPlaceSurvivesARestart)
{
    entry(6)->setName(QStringLiteral("Poster"));
    // Channel values this small would all become 0 in 8 bits, so the comparison after the restart
    // shows that the full 16 bits and the alpha are kept.
    entry(9)->setColor(QColor::fromRgba64(1, 2, 3, 4));
    GNPreferences::saveDefaults(); // no preference changed: only the palette is written
    restart();
    EXPECT_EQ(entry(6)->name(), QStringLiteral("Poster"));
    EXPECT_EQ(entry(9)->color(), QColor::fromRgba64(1, 2, 3, 4));
    EXPECT_EQ(UserDefaults::standardUserDefaults().colorForKey(QStringLiteral("FontClassifications_9_Color")),
              QColor::fromRgba64(1, 2, 3, 4));
}

// Regression: one bad palette entry used to end reading, leaving the later
// entries at their built-in values. Now only the bad one is skipped.
TEST_F(PaletteTest, OneBadEntryIsSkippedAlone)
{
    // Entry 2 has a number for its name and bytes that do not decode for its colour; the valid
    // entry 3 comes after it.
    store({{QStringLiteral("FontClassifications_2_Name"), 7},
           {QStringLiteral("FontClassifications_2_Color"), QByteArray("garbage")},
           {QStringLiteral("FontClassifications_3_Name"), QStringLiteral("Grotesque")},
           {QStringLiteral("FontClassifications_3_Color"), SequentialArchiver::archivedDataWithColor(QColor(9, 8, 7))}});
    EXPECT_EQ(entry(2)->name(), QStringLiteral("Serif"));
    EXPECT_EQ(entry(2)->color(), QColor::fromRgbF(1, 0, 0));
    EXPECT_EQ(entry(3)->name(), QStringLiteral("Grotesque"));
    EXPECT_EQ(entry(3)->color(), QColor(9, 8, 7));
}
