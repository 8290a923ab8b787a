/*
 * Checks the steps from a suitcase's 'FOND' resource to the PFB data of its printer font. The
 * PostScript name is read from the style table, shortened to a file name and looked up beside the
 * suitcase, and the 'POST' resources found there are joined into PFB segments. The early tests
 * build resources byte by byte in memory, so that single fields can be cut short or overwritten at
 * known offsets. The later ones work on fixture files and compare the assembled data with the
 * output of t1unmac.
 */
#include "core/Fonts/Type1PrinterFont.h"

#include "FontTestSupport.h"
#include "TestSupport.h"
#include "platform/Files/AppleDouble.h"
#include "platform/Files/ResourceFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Writes the high byte first, the order resource data uses: 1024 becomes 04 00.
void appendU16(QByteArray &b, uint16_t v)
{
    b.append(char(v >> 8));
    b.append(char(v & 0xFF));
}

void appendU32(QByteArray &b, uint32_t v)
{
    appendU16(b, uint16_t(v >> 16));
    appendU16(b, uint16_t(v & 0xFFFF));
}

// A 'FOND' resource: family record, one association entry, and a style
// table with the plain face's string index and the given strings.
QByteArray fond(uint8_t plainIndex, const QList<QByteArray> &strings, uint16_t stringCount = 0xFFFF)
{
    // The offsets patched by the tests follow from this layout. ffStylOff lies at byte 24; the
    // fixed record of 52 bytes, the 2-byte count and one 6-byte entry end at byte 60, where the
    // style table starts. A field added or resized above it moves them, and the 60 written to
    // ffStylOff must change as well.
    QByteArray b;
    appendU16(b, 0);          // ffFlags
    appendU16(b, 1024);       // ffFamID
    appendU16(b, 0);          // ffFirstChar
    appendU16(b, 255);        // ffLastChar
    appendU16(b, 0);          // ffAscent
    appendU16(b, 0);          // ffDescent
    appendU16(b, 0);          // ffLeading
    appendU16(b, 0);          // ffWidMax
    appendU32(b, 0);          // ffWTabOff
    appendU32(b, 0);          // ffKernOff
    appendU32(b, 60);         // ffStylOff: right after the association table
    b.append(24, '\0');       // ffProperty, ffIntl, ffVersion
    appendU16(b, 0);          // numAssoc - 1
    appendU16(b, 12);         // fontSize
    appendU16(b, 0);          // fontStyle
    appendU16(b, 1024);       // fontID
    // style-mapping table
    appendU16(b, 0);          // fontClass
    appendU32(b, 0);          // offset
    appendU32(b, 0);          // reserved
    // Indexes count the strings from 1, and string 1 is the base name. An index of 1 gives the
    // base name alone, while a higher one points to a string whose bytes are themselves the
    // indexes of suffixes to append.
    b.append(char(plainIndex));
    b.append(47, char(1));    // the other styles' indexes
    // The count sits 58 bytes into the style table, at byte 118 of the resource. The default
    // 0xFFFF stands for the true number of strings; another value is written as given, which lets
    // a test claim 40 strings where one is present.
    appendU16(b, stringCount == 0xFFFF ? uint16_t(strings.size()) : stringCount);
    for (const QByteArray &s : strings) {
        // The length goes into one byte, so a string may hold at most 255 bytes; a longer one
        // would get a wrapped length and throw off the strings after it.
        b.append(char(s.size()));
        b.append(s);
    }
    return b;
}

QString type1Fixture(const QString &relative)
{
    return TestSupport::fixturePath(QStringLiteral("fonts/") + relative);
}

} // namespace

TEST(Type1PrinterFont, FileNameKeepsFiveThenThreeCharactersPerWord)
{
    // A capital letter starts a new word: "Helvetica-BoldOblique" splits into Helvetica, Bold and
    // Oblique, which give Helve, Bol and Obl. The dash does not start one, so in "Univers-55Roman"
    // the 55 still counts towards Univers, whose five characters are used up, and vanishes. An
    // underscore is kept and counted, hence "my_fo".
    const struct { const char *postScriptName, *fileName; } cases[] = {
        {"Times-Roman", "TimesRom"},
        {"AGaramond-Bold", "AGarBol"},          // the second capital already ends the first word
        {"Helvetica-BoldOblique", "HelveBolObl"},
        {"NimbusSans-Regular", "NimbuSanReg"},
        {"Univers-55Roman", "UniveRom"},       // digits belong to the word before them
        {"Hel55-Bold", "Hel55Bol"},
        {"my_font", "my_fo"},
        {"Gnfix Times", "GnfixTim"},            // a space is dropped like "-"
        {"", ""},
        {"-", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Type1PrinterFont::printerFontFileName(QString::fromLatin1(c.postScriptName)),
                  QString::fromLatin1(c.fileName)) << c.postScriptName;
    // Characters outside ASCII are dropped.
    EXPECT_EQ(Type1PrinterFont::printerFontFileName(QStringLiteral("Caf\u00E9-Gr\u00FCn")), QStringLiteral("CafGrn"));
}

TEST(Type1PrinterFont, PostScriptNameFromFOND)
{
    // In the suffix list case string 2 holds the bytes 4 and 5, so strings 4 and 5, "-" and
    // "Light", are appended to string 1. In the next case the bytes 3, 9, 0 and 4 meet an empty
    // string, an index past the four strings, an index of zero and at last "-X". That literal
    // needs its explicit length, because the zero byte inside it would otherwise end it.
    const struct { const char *what; QByteArray fond; QString name; } cases[] = {
        {"first string alone", fond(1, {"Times-Roman"}), QStringLiteral("Times-Roman")},
        {"suffix list", fond(2, {"GnfixBook", "\x04\x05", "\x04\x06", "-", "Light", "Demi"}),
         QStringLiteral("GnfixBook-Light")},
        {"empty and missing suffixes are skipped", fond(2, {"Base", QByteArray("\x03\x09\x00\x04", 4), "", "-X"}),
         QStringLiteral("Base-X")},
        {"plain index past the strings", fond(7, {"Base", "\x01"}), QStringLiteral("Base")},
        {"Mac Roman characters", fond(1, {"Caf\x8E"}), QStringLiteral("Caf\u00E9")},
        {"no strings", fond(1, {}), QString()},
        {"count larger than the strings present", fond(1, {"Only"}, 40), QStringLiteral("Only")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Type1PrinterFont::postScriptNameFromFOND(c.fond), c.name) << c.what;
}

TEST(Type1PrinterFont, NameStaysWithin255Characters)
{
    const QByteArray base(250, 'A');
    // "-Bold" brings the name to exactly 255 characters; "-X" and "Y" would
    // pass that and are left off.
    const QByteArray f = fond(2, {base, "\x03\x04\x05", "-Bold", "-X", "Y"});
    const QString name = Type1PrinterFont::postScriptNameFromFOND(f);
    EXPECT_EQ(name.size(), 255);
    EXPECT_TRUE(name.endsWith(QLatin1String("-Bold")));
    // Suffix "-X" passes the limit, the shorter "Y" after it still fits.
    const QByteArray g = fond(2, {QByteArray(253, 'A'), "\x03\x04", "-XYZ", "Y"});
    // 253 letters and the four characters of "-XYZ" would make 257, but with "Y" they make 254. A
    // suffix that does not fit is skipped without ending the list.
    EXPECT_EQ(Type1PrinterFont::postScriptNameFromFOND(g), QString(253, u'A') + u'Y');
}

TEST(Type1PrinterFont, EveryTruncatedFONDGivesNoNameOrAPrefixOfIt)
{
    const QByteArray whole = fond(2, {"GnfixBook", "\x04\x05", "\x04\x06", "-", "Light", "Demi"});
    const QString full = QStringLiteral("GnfixBook-Light");
    // Tries each length from 0 to one byte short of the whole, so cuts fall inside the record, the
    // style table, the length bytes and the strings. A cut inside "Light", for instance, can leave
    // "GnfixBook-", which still begins the full name.
    for (qsizetype n = 0; n < whole.size(); ++n) {
        const QString name = Type1PrinterFont::postScriptNameFromFOND(whole.left(n));
        // A cut string list keeps the strings before the cut.
        EXPECT_TRUE(name.isEmpty() || full.startsWith(name)) << n << " " << name.toStdString();
    }
    EXPECT_EQ(Type1PrinterFont::postScriptNameFromFOND(whole), full);
}

TEST(Type1PrinterFont, HostileFONDFieldsGiveNoName)
{
    // The rows rely on the layout that fond() writes: 24 is ffStylOff, 60 + 58 the string count
    // and 60 + 60 the length byte of the first string. FF there claims 255 bytes where only the
    // four of "Name" follow. Each replacement is as long as what it overwrites, so nothing behind
    // it shifts.
    const QByteArray good = fond(1, {"Name"});
    struct Row { const char *what; qsizetype at; QByteArray bytes; };
    const Row rows[] = {
        {"style table offset 0", 24, QByteArray::fromHex("00000000")},
        {"style table offset near 4 GiB", 24, QByteArray::fromHex("FFFFFFF0")},
        {"string count 0", 60 + 58, QByteArray::fromHex("0000")},
        {"first string longer than the resource", 60 + 60, QByteArray::fromHex("FF")},
    };
    for (const Row &row : rows) {
        QByteArray bad = good;
        bad.replace(row.at, row.bytes.size(), row.bytes);
        EXPECT_TRUE(Type1PrinterFont::postScriptNameFromFOND(bad).isEmpty()) << row.what;
    }
    // A style table that starts exactly at the end of the resource.
    QByteArray atEnd = good;
    // The size is 125 here: 120 bytes before the first string, its length byte and four letters.
    // Padded to eight hex digits this is 0000007d, which gives the four big-endian bytes of
    // ffStylOff. Without the padding fewer than four bytes would go in and the rest would shift.
    const uint32_t size = uint32_t(atEnd.size());
    atEnd.replace(24, 4, QByteArray::fromHex(QByteArray::number(size, 16).rightJustified(8, '0')));
    EXPECT_TRUE(Type1PrinterFont::postScriptNameFromFOND(atEnd).isEmpty());
}

namespace {

// The PFB segments of a buffer as (type, length) pairs, or nothing when the
// buffer does not split cleanly into segments.
std::optional<QList<std::pair<int, int>>> segments(const QByteArray &pfb)
{
    QList<std::pair<int, int>> out;
    qsizetype at = 0;
    while (at < pfb.size()) {
        if (uint8_t(pfb[at]) != 0x80 || at + 1 >= pfb.size())
            return std::nullopt;
        const int type = uint8_t(pfb[at + 1]);
        // The end marker has two bytes and no length field, so it must be handled before the
        // six-byte header is read. It is recorded with length 0.
        if (type == 3) {
            out.append({3, 0});
            at += 2;
            continue;
        }
        if (at + 6 > pfb.size())
            return std::nullopt;
        // PFB lengths are little-endian, unlike the resource fields above: 0B 00 00 00 is 11. The
        // top byte is widened to uint32_t first, because shifting an int by 24 could run into its
        // sign bit.
        const uint32_t length = uint8_t(pfb[at + 2]) | uint8_t(pfb[at + 3]) << 8 | uint8_t(pfb[at + 4]) << 16
            | uint32_t(uint8_t(pfb[at + 5])) << 24;
        out.append({type, int(length)});
        at += 6 + length;
    }
    // A last segment that claims more bytes than are left carries the position past the end, so
    // only an exact landing counts as a clean split.
    if (at != pfb.size())
        return std::nullopt;
    return out;
}

// Builds a 'POST' resource from a code byte, a zero byte and the data. In the tests below code 1
// is text, 2 is binary and 5 ends the font. The two header bytes do not count towards a segment's
// length.
QByteArray post(char code, const QByteArray &body) { return QByteArray(1, code) + '\0' + body; }

// Copies a suitcase or printer font file with its AppleDouble companion.
bool copyPair(const QString &from, const QString &to)
{
    // The resource fork travels in the companion, so both copies are needed. QFile::copy fails
    // rather than overwrite a file that is already there.
    return QFile::copy(from, to) && QFile::copy(AppleDouble::companionPath(from), AppleDouble::companionPath(to));
}

} // namespace

TEST(Type1PrinterFont, AssemblesPOSTResourcesIntoPFBSegments)
{
    using FontTestSupport::Resource;
    using Segments = QList<std::pair<int, int>>;
    // Lengths are sums over neighbouring resources of one code: "ab" and "cde" make a text segment
    // of 5, "xy" and "z" a binary one of 3, and the later "0000" starts a new one of 4. The
    // one-byte resource 502 neither ends the search nor breaks the run, so "ab" and "c" around it
    // join to 3. A {3, 0} pair is expected only where a resource with code 5 is present.
    const struct {
        const char *what;
        QList<Resource> resources;
        Segments expected;
    } cases[] = {
        {"text, binary, end",
         {{"POST", 501, post(1, "%!FontType1")}, {"POST", 502, post(2, "\x01\x02\x03")},
          {"POST", 503, post(5, {})}},
         {{1, 11}, {2, 3}, {3, 0}}},
        {"runs of one code make one segment",
         {{"POST", 501, post(1, "ab")}, {"POST", 502, post(1, "cde")}, {"POST", 503, post(2, "xy")},
          {"POST", 504, post(2, "z")}, {"POST", 505, post(1, "0000")}, {"POST", 506, post(5, {})}},
         {{1, 5}, {2, 3}, {1, 4}, {3, 0}}},
        {"a resource shorter than its header is left out",
         {{"POST", 501, post(1, "ab")}, {"POST", 502, QByteArray(1, '\2')}, {"POST", 503, post(1, "c")}},
         {{1, 3}}},
        {"the last segment gets its length without an end resource",
         {{"POST", 501, post(1, "abc")}, {"POST", 502, post(2, "xy")}},
         {{1, 3}, {2, 2}}},
        {"IDs stop at the first gap",
         {{"POST", 501, post(1, "abc")}, {"POST", 503, post(2, "xy")}},
         {{1, 3}}},
        {"resources of other types are ignored",
         {{"FOND", 501, post(2, "no")}, {"POST", 501, post(1, "a")}},
         {{1, 1}}},
    };
    for (const auto &c : cases) {
        const auto file = ResourceFile::fromBytes(FontTestSupport::resourceFork(c.resources));
        ASSERT_TRUE(file) << c.what;
        const auto got = segments(Type1PrinterFont::assemblePFB(*file));
        ASSERT_TRUE(got) << c.what;
        EXPECT_EQ(*got, c.expected) << c.what;
    }

    // No 'POST' 501: nothing.
    const auto none = ResourceFile::fromBytes(FontTestSupport::resourceFork({{"POST", 502, post(1, "a")}}));
    ASSERT_TRUE(none);
    EXPECT_TRUE(Type1PrinterFont::assemblePFB(*none).isEmpty());
}

TEST(Type1PrinterFont, AssemblyMatchesT1unmac)
{
    // A missing tool fails the test instead of skipping it, so the comparison cannot drop out of a
    // run unnoticed.
    if (!TestSupport::haveTool(QStringLiteral("t1unmac")))
        GTEST_FAIL() << "t1unmac (t1utils) is not installed (scripts/install-deps.sh installs it)";
    const QStringList printerFonts{QStringLiteral("type1/GnfixTimRom"), QStringLiteral("type1-family/GnfixBooLig"),
                                   QStringLiteral("type1-family/GnfixBooDem")};
    QTemporaryDir out;
    for (const QString &relative : printerFonts) {
        const QString path = type1Fixture(relative);
        const auto file = ResourceFile::open(path);
        ASSERT_TRUE(file) << relative.toStdString();
        const QString expectedPath = out.filePath(QFileInfo(path).fileName() + QStringLiteral(".pfb"));
        int exitCode = -1;
        // The tool is given the companion, the AppleDouble file that holds the resource fork,
        // while ResourceFile::open takes the path of the font file itself.
        TestSupport::runTool(QStringLiteral("t1unmac"),
                             {QStringLiteral("--appledouble"), QStringLiteral("--pfb"),
                              AppleDouble::companionPath(path), expectedPath},
                             &exitCode);
        ASSERT_EQ(exitCode, 0) << relative.toStdString();
        QFile expected(expectedPath);
        ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
        const QByteArray pfb = Type1PrinterFont::assemblePFB(*file);
        EXPECT_FALSE(pfb.isEmpty());
        // Compared inside EXPECT_TRUE, a mismatch does not print the bytes of two whole fonts.
        EXPECT_TRUE(pfb == expected.readAll()) << relative.toStdString();
    }
}

TEST(Type1PrinterFont, FindsThePrinterFontFileBesideTheSuitcase)
{
    // Three outcomes are told apart: 0 when the printer font is found, MissingPrinterFontError
    // when the suitcase names one that is not beside it, and -1 when no name can be had, be it for
    // lack of a style table or of a readable suitcase. A name such as GnfixBook-Light shortens to
    // GnfixBooLig.
    const struct {
        const char *suitcase;
        const char *printerFont; // empty: none
        int error;
    } cases[] = {
        {"type1/GnfixTimes", "type1/GnfixTimRom", 0},
        // The family suitcase's plain face is named with suffix strings.
        {"type1-family/GnfixBook", "type1-family/GnfixBooLig", 0},
        // The printer font file lies in another folder (type1/): not found.
        {"type1-missing/GnfixTimes", "", Type1PrinterFont::MissingPrinterFontError},
        // A 'FOND' without a style table names no printer font.
        {"GnfixSans.dfont", "", -1},
        {"GnfixSansSuit", "", -1},
        {"GnfixSans.ttf", "", -1},
        {"broken/notafont.ttf", "", -1},
        {"broken/badmap.dfont", "", -1},
        {"no-such-file", "", -1},
    };
    for (const auto &c : cases) {
        const QString suitcase = type1Fixture(QString::fromLatin1(c.suitcase));
        const QString expected = *c.printerFont ? type1Fixture(QString::fromLatin1(c.printerFont)) : QString();
        EXPECT_EQ(QFileInfo(Type1PrinterFont::findPrinterFontFile(suitcase)).absoluteFilePath(),
                  expected.isEmpty() ? QString() : QFileInfo(expected).absoluteFilePath())
            << c.suitcase;
        // The odd start value shows that success is reported too: a call that left the variable
        // alone would fail the comparison with 0.
        int error = 12345;
        const QByteArray pfb = Type1PrinterFont::pfbForSuitcase(suitcase, &error);
        EXPECT_EQ(error, c.error) << c.suitcase;
        EXPECT_EQ(pfb.isEmpty(), c.error != 0) << c.suitcase;
    }
}

TEST(Type1PrinterFont, FindsPrinterFontInFolderWithNonASCIIPathAndOtherCase)
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("Schriften \u00A9 \u00C4rger/\u5B57\u4F53"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(copyPair(type1Fixture(QStringLiteral("type1/GnfixTimes")),
                         folder + QStringLiteral("/GnfixTimes")));
    // Copied from a volume that ignores case.
    ASSERT_TRUE(copyPair(type1Fixture(QStringLiteral("type1/GnfixTimRom")),
                         folder + QStringLiteral("/GNFIXTIMROM")));
    // The result must carry the spelling found on disk and not the computed GnfixTimRom, which
    // could not be opened on a file system that tells case apart.
    EXPECT_EQ(Type1PrinterFont::findPrinterFontFile(folder + QStringLiteral("/GnfixTimes")),
              folder + QStringLiteral("/GNFIXTIMROM"));
    int error = -7;
    EXPECT_FALSE(Type1PrinterFont::pfbForSuitcase(folder + QStringLiteral("/GnfixTimes"), &error).isEmpty());
    EXPECT_EQ(error, 0);
}
