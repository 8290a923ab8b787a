/*
 * Checks how hexadecimal text, Unicode block tables and the symbol encoding table are parsed and
 * looked up. Small inline texts pin the parsing rules, while the larger tables are compared with
 * data read from the system's Unicode database and the URW symbol font, so those tests fail when
 * the packages are absent. Both managers are process-wide shared instances, so a table loaded by
 * one test is still there for the next. The block tests therefore load their own table first, and
 * the string tests reset their manager before and after each run.
 */
#include "core/Misc/GNStringToUnicodeManager.h"
#include "core/Misc/GNTextTables.h"
#include "core/Misc/GNUnicodeCodeBlocksManager.h"
#include "platform/Foundation/PlatformException.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace {
// "X..Y; value" lines of a file of the Unicode character database.
QList<std::tuple<uint32_t, uint32_t, QString>> ucdRanges(const QString &file)
{
    QList<std::tuple<uint32_t, uint32_t, QString>> ranges;
    QFile f(QStringLiteral("/usr/share/unicode/") + file);
    // An unreadable file gives an empty list, which the caller must treat as missing data, not as
    // an empty table.
    if (!f.open(QIODevice::ReadOnly))
        return ranges;
    // Group 1 is the first code, group 2 the optional last code and group 3 the value. The value
    // is matched lazily, so padding and a trailing # comment stay out of it: "0000..007F; Basic
    // Latin" gives 0000, 007F and "Basic Latin".
    static const QRegularExpression line(QStringLiteral("^([0-9A-F]+)(?:\\.\\.([0-9A-F]+))?\\s*;\\s*([^#]*?)\\s*(#.*)?$"));
    for (const QByteArray &raw : f.readAll().split('\n')) {
        const auto m = line.match(QString::fromUtf8(raw).trimmed());
        if (!m.hasMatch())
            continue;
        const uint32_t first = m.captured(1).toUInt(nullptr, 16);
        // A line with a single code has no group 2 and becomes a range of one, both ends
        // inclusive.
        const uint32_t last = m.captured(2).isEmpty() ? first : m.captured(2).toUInt(nullptr, 16);
        ranges.append({first, last, m.captured(3)});
    }
    return ranges;
}

// glyph name of each code in the symbol font's AFM
QMap<int, QString> afmCodes()
{
    QMap<int, QString> codes;
    QFile f(QStringLiteral("/usr/share/fonts/type1/urw-base35/StandardSymbolsPS.afm"));
    if (!f.open(QIODevice::ReadOnly))
        return codes;
    // Only non-negative codes match, so glyphs outside the font's encoding, which AFM lists as "C
    // -1", are left out.
    static const QRegularExpression metric(QStringLiteral("^C\\s+(\\d+)\\s*;.*?\\bN\\s+(\\S+)\\s*;"));
    for (const QByteArray &raw : f.readAll().split('\n')) {
        const auto m = metric.match(QString::fromLatin1(raw));
        if (m.hasMatch())
            codes.insert(m.captured(1).toInt(), m.captured(2));
    }
    return codes;
}
} // namespace

TEST(GNTextTables, HexadecimalReadAsTheCLibraryReadsIt)
{
    // Leading blanks, a sign and a 0x prefix are accepted, and reading stops at the first
    // character that is not a hex digit, so "ff zz" gives 0xFF. Text with no digits gives 0, "-1"
    // wraps around to 0xFFFFFFFF, and a number too long to fit gives 0xFFFFFFFF as well.
    const std::pair<const char *, uint32_t> cases[] = {
        {"007F", 0x7F}, {"  0x1F", 0x1F}, {"10FFFF", 0x10FFFF}, {"ff zz", 0xFF}, {"zz", 0},
        {"", 0},        {"0x", 0},        {"-1", 0xFFFFFFFF},   {"+A", 0xA},      {"FFFFFFFFFFFFFFFFFF", 0xFFFFFFFF},
    };
    for (const auto &[text, value] : cases)
        EXPECT_EQ(GNTextTables::hexadecimalValue(QString::fromLatin1(text)), value) << text;
}

TEST(GNUnicodeBlockInfo, RangeAndDescription)
{
    const GNUnicodeBlockInfo block = GNUnicodeBlockInfo::blockInfoWithName(QStringLiteral("Greek"), 0x370, 0x3FF);
    EXPECT_TRUE(block.isCharInRange(0x370));
    EXPECT_TRUE(block.isCharInRange(0x3FF));
    EXPECT_FALSE(block.isCharInRange(0x400));
    EXPECT_FALSE(block.isCharInRange(0x36F));
    // The bounds are printed in decimal: 0x370 is 880 and 0x3FF is 1023.
    EXPECT_EQ(block.description(), QStringLiteral("GNUnicodeBlockInfo Name: Greek, Start: 880, End: 1023"));
    // Copies are independent: renaming one must leave its source alone.
    GNUnicodeBlockInfo copy = block;
    copy.setBlockName(QStringLiteral("Other"));
    EXPECT_EQ(block.blockName(), QStringLiteral("Greek"));
    EXPECT_EQ(GNUnicodeBlockInfo(), GNUnicodeBlockInfo(QString(), 0, 0));
}

TEST(GNUnicodeCodeBlocksManager, ReadsLinesOfThreeOrMoreFields)
{
    GNUnicodeCodeBlocksManager &manager = GNUnicodeCodeBlocksManager::sharedInstance();
    // Fields are separated by tabs, and lines with fewer than three are skipped, leaving three
    // blocks out of this text. A fourth field is dropped, and takes the carriage return with it.
    manager.loadUnicodeBlocksTableFromText(QStringLiteral("0000\t007F\tBasic Latin\n"
                                                          "0080\t00FF\n"
                                                          "no tabs here\n"
                                                          "\n"
                                                          "0100\t017F\tLatin Extended-A\tignored\r\n"
                                                          "zz\t0x2F\t Odd \r\n"));
    ASSERT_EQ(manager.numberCodeBlocks(), 3);
    EXPECT_EQ(manager.blockInfoAtIndex(0), GNUnicodeBlockInfo(QStringLiteral("Basic Latin"), 0, 127));
    EXPECT_EQ(manager.blockInfoAtIndex(1), GNUnicodeBlockInfo(QStringLiteral("Latin Extended-A"), 0x100, 0x17F));
    // The name is not trimmed, so the blank and the carriage return survive, and "zz" reads as 0.
    EXPECT_EQ(manager.blockInfoAtIndex(2), GNUnicodeBlockInfo(QStringLiteral(" Odd \r"), 0, 0x2F));
    // The index is checked.
    for (int index : {-1, 3, 1000}) {
        try {
            // With three blocks the valid indexes are 0 to 2, so 3 is the first one past the end.
            manager.blockInfoAtIndex(index);
            ADD_FAILURE() << "no exception for " << index;
        } catch (const PlatformException &e) {
            EXPECT_EQ(e.name(), PlatformException::RangeException);
        }
    }
}

TEST(GNUnicodeCodeBlocksManager, ResourceHoldsTheBlocksOfUnicode51)
{
    GNUnicodeCodeBlocksManager &manager = GNUnicodeCodeBlocksManager::sharedInstance();
    manager.loadUnicodeBlocksTableFromFile();
    // Loading again must not append a second set, or the count below would double.
    manager.loadUnicodeBlocksTableFromFile();

    // Today's blocks that hold a code point assigned in 5.1 or earlier.
    const auto ages = ucdRanges(QStringLiteral("DerivedAge.txt"));
    const auto blocks = ucdRanges(QStringLiteral("Blocks.txt"));
    if (ages.isEmpty() || blocks.isEmpty())
        GTEST_FAIL() << "unicode-data missing (scripts/install-deps.sh installs it)";
    QList<GNUnicodeBlockInfo> expected;
    for (const auto &block : blocks) {
        const auto &[first, last, name] = block;
        // (A lambda cannot capture structured bindings under every compiler.)
        const auto blockFirst = first;
        const auto blockLast = last;
        // Two inclusive ranges overlap when each starts no later than the other ends. One old code
        // point is enough to keep a block.
        const bool old = std::any_of(ages.cbegin(), ages.cend(), [&](const auto &age) {
            const auto &[a, b, version] = age;
            const QStringList parts = version.split(QLatin1Char('.'));
            // The parts are compared as numbers, because as text "10.0" would sort before "5.1".
            // Here 4.1 and 5.1 pass, while 5.2 and 10.0 do not.
            const bool by51 = parts.value(0).toInt() < 5 || (parts.value(0).toInt() == 5 && parts.value(1).toInt() <= 1);
            return by51 && a <= blockLast && b >= blockFirst;
        });
        if (old)
            expected.append(GNUnicodeBlockInfo(name, first, last));
    }
    // List equality covers order, names and bounds, not just membership.
    EXPECT_EQ(manager.codeBlocks(), expected);
    EXPECT_EQ(manager.numberCodeBlocks(), 171);
    EXPECT_EQ(manager.blockInfoAtIndex(0), GNUnicodeBlockInfo(QStringLiteral("Basic Latin"), 0, 0x7F));
    // Blocks added after 5.1 are not there.
    for (const GNUnicodeBlockInfo &b : manager.codeBlocks()) {
        EXPECT_NE(b.blockName(), QStringLiteral("Samaritan"));
        EXPECT_NE(b.blockName(), QStringLiteral("Emoticons"));
    }
}

class GNStringToUnicodeManagerTest : public ::testing::Test
{
protected:
    // Resetting here as well protects against state left by tests that do not use this fixture.
    void SetUp() override { GNStringToUnicodeManager::sharedInstance().reset(); }
    void TearDown() override { GNStringToUnicodeManager::sharedInstance().reset(); }
    GNStringToUnicodeManager &manager = GNStringToUnicodeManager::sharedInstance();
};

TEST_F(GNStringToUnicodeManagerTest, MapsEachUnitAndKeepsUnmappedOnes)
{
    // Both codes are hexadecimal and anything after the second field is ignored. The 0x62 line has
    // no second field, so it adds no entry.
    manager.loadEncodingTableFromText(QStringLiteral("0x61\t0x03B1\t# alpha\n0x41\t0x0391\n0x62\n#\tcomment\n"));
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("a"), QStringLiteral("\u03B1")},
        {QStringLiteral("a\na"), QStringLiteral("\u03B1\n\u03B1")},
        {QStringLiteral("A"), QStringLiteral("\u0391")},
        // No entry: kept as it is, carriage return and tab too.
        {QStringLiteral("a\r\tz"), QStringLiteral("\u03B1\r\tz")},
        {QString(), QString()},
    };
    for (const auto &[text, mapped] : cases)
        EXPECT_EQ(manager.charsFromString(text), mapped) << text.toStdString();
    EXPECT_EQ(GNStringToUnicodeManager::lookupCharFromDict(manager.unicodeCharacters(), 0x61), 0x03B1);
    // A missing code looks up as 0, whereas charsFromString keeps the character.
    EXPECT_EQ(GNStringToUnicodeManager::lookupCharFromDict(manager.unicodeCharacters(), 0x62), 0);
    // "#\tcomment": prefix "#" is one character short, so the code reads 0.
    EXPECT_EQ(GNStringToUnicodeManager::lookupCharFromDict(manager.unicodeCharacters(), 0), 0);
    // A single entry is added to the loaded table without replacing it, so "a" still maps.
    manager.addDictionaryEntry(QChar(u'b'), 0x03B2);
    EXPECT_EQ(manager.charsFromString(QStringLiteral("ab")), QStringLiteral("\u03B1\u03B2"));
}

TEST_F(GNStringToUnicodeManagerTest, AnnouncingTheSymbolEncodingLoadsTheTable)
{
    // After the reset no table is loaded, so text passes through unchanged.
    EXPECT_EQ(manager.charsFromString(QStringLiteral("a")), QStringLiteral("a"));
    manager.setCurrentEncoding(6);
    // Repeating the current encoding must not load the table again, hence a count of 1.
    manager.setCurrentEncoding(6);
    EXPECT_EQ(manager.tableLoadCount(), 1);
    EXPECT_EQ(manager.charsFromString(QStringLiteral("abc")), QStringLiteral("\u03B1\u03B2\u03C7"));
    // This is a copy, so the comparison at the end is with the earlier contents and not with the
    // live map itself.
    const auto entries = manager.unicodeCharacters();
    manager.setCurrentEncoding(30);
    EXPECT_EQ(manager.currentEncoding(), 30u);
    EXPECT_EQ(manager.tableLoadCount(), 1);
    // Coming back from another encoding does load again, raising the count to 2 with the same
    // entries.
    manager.setCurrentEncoding(6);
    EXPECT_EQ(manager.tableLoadCount(), 2);
    EXPECT_EQ(manager.unicodeCharacters(), entries);
}

TEST_F(GNStringToUnicodeManagerTest, TableAgreesWithTheUrwSymbolFont)
{
    const QMap<int, QString> codes = afmCodes();
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    if (codes.isEmpty()
        || FT_New_Face(library, "/usr/share/fonts/type1/urw-base35/StandardSymbolsPS.t1", 0, &face) != 0) {
        FT_Done_FreeType(library);
        GTEST_FAIL() << "fonts-urw-base35 missing (scripts/install-deps.sh installs it)";
    }
    // FT_Get_Char_Index uses the selected charmap, so this makes it accept Unicode values.
    ASSERT_EQ(FT_Select_Charmap(face, FT_ENCODING_UNICODE), 0);

    manager.setCurrentEncoding(6);
    const GNStringToUnicodeManager::Map &map = manager.unicodeCharacters();
    // Every code of the font whose glyph has a Unicode value is mapped, to a
    // character that FreeType's charmap gives that very glyph.
    int mapped = 0;
    for (auto it = codes.cbegin(); it != codes.cend(); ++it) {
        const auto entry = map.constFind(char16_t(it.key()));
        // A fatal check is needed here because the next step dereferences the iterator.
        ASSERT_NE(entry, map.cend()) << "code " << it.key() << " " << it.value().toStdString();
        const FT_UInt glyph = FT_Get_Char_Index(face, *entry);
        // Glyph index 0 means that the charmap has no such character.
        ASSERT_NE(glyph, 0u) << "code " << it.key();
        char name[64] = {};
        FT_Get_Glyph_Name(face, glyph, name, sizeof name);
        // For instance, code 97 maps to U+03B1, whose glyph must carry the name the AFM gives for
        // code 97.
        EXPECT_EQ(QString::fromLatin1(name), it.value()) << "code " << it.key();
        ++mapped;
    }
    // The loop proves that each font code is mapped; equal sizes prove that the table has no
    // entries beyond those.
    EXPECT_EQ(map.size(), mapped);
    EXPECT_EQ(map.value(u'W'), u'\u03A9'); // Omega, the Greek letter rather than the ohm sign
    EXPECT_EQ(map.value(u'm'), u'\u03BC');
    // The face goes first, since closing the library also destroys the faces it still owns.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
