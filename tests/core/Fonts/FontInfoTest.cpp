#include "core/Fonts/GNFont_TrueTypeInfo.h"
#include "core/Fonts/GNFont_Type1Info.h"
#include "core/Fonts/Type1PrinterFont.h"

#include "FontTestSupport.h"
#include "TestSupport.h"
#include "platform/Files/AppleDouble.h"
#include "platform/Files/ResourceFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TYPE1_TABLES_H

#include <gtest/gtest.h>

namespace {

QString fontFixture(const QString &relative)
{
    return TestSupport::fixturePath(QStringLiteral("fonts/") + relative);
}

// Looks in the folder itself and not below it. A folder that does not exist gives an empty list,
// which lets the tests name system folders that may not be installed. Sorting gives the same order
// on each run, as the iterator promises none.
QStringList fontsIn(const QString &folder, const QStringList &patterns)
{
    QStringList out;
    QDirIterator it(folder, patterns, QDir::Files);
    while (it.hasNext())
        out.append(it.next());
    out.sort();
    return out;
}

const QString kDejaVuCopyright = QStringLiteral(
    "Copyright \u00A9 2003 by Bitstream, Inc. All Rights Reserved. Copyright \u00A9 2006 by Tavmjong Bah. "
    "All Rights Reserved. DejaVu changes are in public domain.");
// The curly apostrophe and the accented letters make this string fail if its bytes are decoded
// with the wrong character set.
const QString kDejaVuTrademark = QStringLiteral("Gnfix est un nom d\u2019essai, pas une marque d\u00E9pos\u00E9e");
const QString kURWCopyright = QStringLiteral("Copyright (URW)++,Copyright 2014 by (URW)++ Design & Development");

// What FreeType reads from a face: the name records and the PostScript
// font information.
class FreeTypeFace
{
public:
    explicit FreeTypeFace(const QString &path, long index = 0)
    {
        // A failure in either step leaves the face null, which isOpen() reports; the caller has to
        // ask before using records().
        if (FT_Init_FreeType(&mLibrary) == 0)
            FT_New_Face(mLibrary, QFile::encodeName(path).constData(), index, &mFace);
    }
    ~FreeTypeFace()
    {
        // The face goes first because it belongs to the library: FT_Done_FreeType destroys the
        // faces still open in it, and releasing one after that would use freed memory.
        if (mFace)
            FT_Done_Face(mFace);
        if (mLibrary)
            FT_Done_FreeType(mLibrary);
    }
    bool isOpen() const { return mFace != nullptr; }

    // The text of the last record with the platform and name ID that this
    // reader's rules can decode; null when there is none.
    QString name(int platformID, int nameID) const
    {
        // A later match overwrites an earlier one, but a record that cannot be decoded leaves the
        // result as it is. The text goes through the reader's own decodeName(), so a comparison
        // with this value tests which record is chosen and not how its bytes are decoded.
        QString result;
        for (const GNFont_TrueTypeInfo::NameRecord &record : records()) {
            if (record.platformID == platformID && record.nameID == nameID) {
                const QString text = GNFont_TrueTypeInfo::decodeName(record);
                if (!text.isNull())
                    result = text;
            }
        }
        return result;
    }

    QList<GNFont_TrueTypeInfo::NameRecord> records() const
    {
        QList<GNFont_TrueTypeInfo::NameRecord> out;
        const FT_UInt count = FT_Get_Sfnt_Name_Count(mFace);
        for (FT_UInt i = 0; i < count; ++i) {
            FT_SfntName name;
            if (FT_Get_Sfnt_Name(mFace, i, &name) != 0)
                continue;
            // FreeType gives the string as a pointer and a length without a closing zero.
            // QByteArray copies that many bytes, so the records stay valid after the face is
            // closed.
            out.append({name.platform_id, name.encoding_id, name.language_id, name.name_id,
                        QByteArray(reinterpret_cast<const char *>(name.string), int(name.string_len))});
        }
        return out;
    }

    // Empty when the face is not open or has no PostScript font information. The record holds
    // pointers to strings that belong to the face, so the result may be used only while this
    // object lives.
    std::optional<PS_FontInfoRec> psFontInfo() const
    {
        PS_FontInfoRec info;
        if (!mFace || FT_Get_PS_Font_Info(mFace, &info) != 0)
            return std::nullopt;
        return info;
    }

private:
    FT_Library mLibrary = nullptr;
    FT_Face mFace = nullptr;
};

QString fromFreeType(const FT_String *text)
{
    // Turns a missing entry into a null string, the same as a value the scanner did not find.
    return text ? QString::fromUtf8(text) : QString();
}

// The language text made the same way from FreeType's records.
QString languageText(const QList<GNFont_TrueTypeInfo::NameRecord> &records)
{
    QString text = QStringLiteral("");
    // The position in this array is the Macintosh language ID: 0 is English, 1 French and 2
    // German.
    const char *names[] = {"English", "French", "German"};
    bool seen[3] = {};
    // Without Macintosh records, Windows English, French and German count.
    const bool mac = std::any_of(records.begin(), records.end(), [](const auto &r) { return r.platformID == 1; });
    for (const auto &record : records) {
        int id = record.languageID;
        // The low ten bits of a Windows language ID are the primary language. For 0x40C they are
        // 0x0C, found at index 1, so the record counts as French; 0x411 leaves 0x11, which gives
        // -1 and is dropped. When Macintosh records exist the ID stays as it is, and a value such
        // as 0x409 falls outside the range below.
        if (record.platformID == 3 && !mac)
            id = QList<int>{0x09, 0x0C, 0x07}.indexOf(id & 0x3FF);
        // Names a language once, where it first appears: the IDs 1, 0, 2, 0, 1 give
        // "FrenchEnglishGerman". Records of the Unicode platform pass through here as well, so one
        // with language 0 counts as English.
        if (id >= 0 && id < 3 && !seen[id]) {
            seen[id] = true;
            text += QLatin1String(names[id]);
        }
    }
    return text;
}

// One set of expected strings. QString compares null and empty as equal, so a null member here
// also accepts an empty result.
struct Expected
{
    QString copyright, family, style, version, trademark, language;
};

void expectStrings(const GNFont_FontInfo &info, const Expected &e, const std::string &what)
{
    EXPECT_EQ(info.copyright(), e.copyright) << what;
    EXPECT_EQ(info.family(), e.family) << what;
    EXPECT_EQ(info.style(), e.style) << what;
    EXPECT_EQ(info.version(), e.version) << what;
    EXPECT_EQ(info.trademark(), e.trademark) << what;
    EXPECT_EQ(info.language(), e.language) << what;
    // The full name has no member in Expected because this reader is to leave it null in each case
    // that is checked here.
    EXPECT_TRUE(info.fullName().isNull()) << what;
}

} // namespace

// --- TrueType and OpenType files -------------------------------------------

TEST(GNFont_TrueTypeInfo, ReadsTheFixtures)
{
    const Expected sans{kDejaVuCopyright, QStringLiteral("Gnfix Sans"), QStringLiteral("Regular"),
                        QStringLiteral("Version 2.37"), kDejaVuTrademark, QStringLiteral("English")};
    // What a font that cannot be read has to give: no strings, and an empty language text.
    const Expected nothing{QString(), QString(), QString(), QString(), QString(), QStringLiteral("")};
    // An empty error text means that the font was read. The failing rows expect no strings along
    // with their message, so a reader must not keep values from a font it gave up on.
    const struct {
        const char *file;
        Expected expected;
        const char *error;
    } cases[] = {
        {"GnfixSans.ttf", sans, ""},
        {"GnfixSerif.otf",
         {kURWCopyright, QStringLiteral("Gnfix Serif"), QStringLiteral("Regular"), QStringLiteral("Version 1.00"),
          QString(), QStringLiteral("English")},
         ""},
        // The first 'sfnt' resource of a suitcase, in the data fork or in
        // the resource fork of an AppleDouble pair.
        {"GnfixSans.dfont", sans, ""},
        {"GnfixSansSuit", sans, ""},
        // A collection, through its first face.
        {"linux/GnfixSans.ttc", sans, ""},
        // Only Windows records, as most fonts made today.
        {"GnfixSansWin.ttf",
         {kDejaVuCopyright, QStringLiteral("Gnfix Sans Win"), QStringLiteral("Oblique"), QStringLiteral("Version 2.37"),
          QString(), QStringLiteral("English")},
         ""},
        // Mac copyrights in English and then German: the English one.
        {"GnfixSerifIntl.ttf",
         {kDejaVuCopyright, QStringLiteral("Gnfix Serif Intl"), QStringLiteral("Book"), QStringLiteral("Version 2.37"),
          QString(), QStringLiteral("EnglishGerman")},
         ""},
        {"broken/truncated.ttf", nothing, "table directory outside file"},
        {"broken/badoffset.ttf", nothing, "name table outside file"},
        {"broken/badmap.dfont", nothing, "not an sfnt font"},
        {"broken/notafont.ttf", nothing, "not an sfnt font"},
        // A Type 1 suitcase: a resource file without 'sfnt', empty data fork.
        {"type1/GnfixTimes", nothing, "not an sfnt font"},
        {"no-such-file.ttf", nothing, "cannot open file"},
    };
    for (const auto &c : cases) {
        // A new reader for each file, so that strings or errors of the case before cannot show up
        // in this one.
        GNFont_TrueTypeInfo info;
        info.loadTrueTypeLibForFont(fontFixture(QString::fromLatin1(c.file)));
        expectStrings(info, c.expected, c.file);
        EXPECT_EQ(info.errorString(), QString::fromLatin1(c.error)) << c.file;
    }
}

TEST(GNFont_TrueTypeInfo, AgreesWithFreeTypeOnEveryRecord)
{
    QStringList fonts{fontFixture(QStringLiteral("GnfixSans.ttf")), fontFixture(QStringLiteral("GnfixSerif.otf")),
                      fontFixture(QStringLiteral("GnfixSansWin.ttf")), fontFixture(QStringLiteral("GnfixSans.dfont")),
                      fontFixture(QStringLiteral("._GnfixSansSuit"))};
    // These folders may be missing, and the list then holds just the five fixtures.
    fonts += fontsIn(QStringLiteral("/usr/share/fonts/truetype/dejavu"), {QStringLiteral("*.ttf")});
    fonts += fontsIn(QStringLiteral("/usr/share/fonts/opentype/urw-base35"), {QStringLiteral("*.otf")});
    int checked = 0;
    for (const QString &path : fonts) {
        const FreeTypeFace face(path);
        // A font that FreeType cannot open gives nothing to compare with and is left out of the
        // count.
        if (!face.isOpen())
            continue;
        GNFont_TrueTypeInfo info;
        // The pair's data file is read through its companion.
        info.loadTrueTypeLibForFont(path.endsWith(QLatin1String("._GnfixSansSuit"))
                                        ? fontFixture(QStringLiteral("GnfixSansSuit"))
                                        : path);
        const std::string what = path.toStdString();
        // The parsed font is dereferenced in the next line, so a failed load has to stop the test
        // here.
        ASSERT_TRUE(info.font()) << what;
        EXPECT_EQ(info.font()->names.size(), face.records().size()) << what;
        for (int platform : {1, 3}) {
            for (int id = 0; id <= 7; ++id)
                EXPECT_EQ(info.fontNameInfoString(platform, id), face.name(platform, id))
                    << what << " platform " << platform << " name " << id;
        }
        // The Macintosh record, else the Windows one.
        const auto shown = [&](int id) { return face.name(1, id).isNull() ? face.name(3, id) : face.name(1, id); };
        // The accessors have to choose between platforms, while fontNameInfoString() above answers
        // for one platform at a time.
        EXPECT_EQ(info.copyright(), shown(0)) << what;
        EXPECT_EQ(info.family(), shown(1)) << what;
        EXPECT_EQ(info.style(), shown(2)) << what;
        EXPECT_EQ(info.version(), shown(5)) << what;
        EXPECT_EQ(info.trademark(), shown(7)) << what;
        EXPECT_EQ(info.language(), languageText(face.records())) << what;
        ++checked;
    }
    // Fixtures plus the system's fonts, when installed.
    EXPECT_GE(checked, 4);
}

TEST(GNFont_TrueTypeInfo, ReadsPathsOutsideASCII)
{
    QTemporaryDir root;
    // Mixes spaces, accented letters and Chinese characters in folder and file name, so the path
    // has to be encoded for the file system without loss.
    const QString folder = root.filePath(QStringLiteral("Schriften \u00A9 \u00C4rger/\u5B57\u4F53"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/Gnfix \u00DC.ttf");
    ASSERT_TRUE(QFile::copy(fontFixture(QStringLiteral("GnfixSans.ttf")), path));
    GNFont_TrueTypeInfo info;
    info.loadTrueTypeLibForFont(path);
    EXPECT_EQ(info.family(), QStringLiteral("Gnfix Sans"));
    EXPECT_EQ(info.copyright(), kDejaVuCopyright);
}

TEST(GNFont_TrueTypeInfo, ReadsTheDataForkWhenTheResourceForkHoldsNoSfnt)
{
    // A TrueType file copied with its metadata: its AppleDouble companion
    // holds a resource fork, but no 'sfnt' in it.
    QTemporaryDir root;
    const QString path = root.filePath(QStringLiteral("GnfixSans.ttf"));
    ASSERT_TRUE(QFile::copy(fontFixture(QStringLiteral("GnfixSans.ttf")), path));
    // Places the companion of a Type 1 suitcase beside the copied font. The reader finds a
    // resource fork there first and has to go back to the data fork.
    ASSERT_TRUE(QFile::copy(fontFixture(QStringLiteral("type1/._GnfixTimes")), AppleDouble::companionPath(path)));
    GNFont_TrueTypeInfo info;
    info.loadTrueTypeLibForFont(path);
    EXPECT_EQ(info.family(), QStringLiteral("Gnfix Sans"));
    EXPECT_EQ(info.style(), QStringLiteral("Regular"));
}

// --- The name table, byte by byte -------------------------------------------

namespace {

// Appends the value with its high byte first, the byte order of font files. Only the low 16 bits
// are kept, so lengths and offsets written with it must stay below 65536.
void u16(QByteArray &b, uint32_t v)
{
    b.append(char(v >> 8));
    b.append(char(v & 0xFF));
}

// Writes the high half and then the low half: 28 becomes 00 00 00 1C.
void u32(QByteArray &b, uint32_t v)
{
    u16(b, v >> 16);
    u16(b, v & 0xFFFF);
}

// One name record to be written. The bytes go into the table unchanged, so the caller encodes them
// to suit the platform and encoding.
struct Name
{
    uint16_t platform, encoding, language, id;
    QByteArray bytes;
};

// UTF-16 with the high byte first and no byte order mark. A character above U+FFFF goes through as
// its two surrogate units.
QByteArray utf16(const QString &text)
{
    QByteArray out;
    for (QChar c : text)
        u16(out, c.unicode());
    return out;
}

// A font of one table, 'name', holding the records; the table runs to the
// end of the data.
QByteArray sfntWithNames(const QList<Name> &names)
{
    // The strings and the records that point to them are gathered side by side and joined later,
    // because the storage can only be placed once the number of records is known.
    QByteArray storage;
    QByteArray records;
    for (const Name &n : names) {
        u16(records, n.platform);                 // platformID
        u16(records, n.encoding);                 // encodingID
        u16(records, n.language);                 // languageID
        u16(records, n.id);                       // nameID
        u16(records, uint32_t(n.bytes.size()));   // length
        // Written before the bytes are appended, so the current size is where this string begins.
        // With the strings "\xA9 Gnfix" and "Gnfix Sans" the offsets are 0 and 7.
        u16(records, uint32_t(storage.size()));   // offset
        storage.append(n.bytes);
    }
    QByteArray table;
    u16(table, 0);                                // format
    u16(table, uint32_t(names.size()));           // count
    // The strings begin after a header of 6 bytes and 12 bytes for each record: with two records
    // that is 6 + 24 = 30.
    u16(table, uint32_t(6 + records.size()));     // storageOffset
    table.append(records);
    table.append(storage);

    QByteArray font;
    u32(font, 0x00010000);                        // sfntVersion
    u16(font, 1);                                 // numTables
    // With one table the search fields follow from its number: 16 times the largest power of two
    // not above 1 is 16, the logarithm is 0, and 1 * 16 - 16 leaves 0.
    u16(font, 16);                                // searchRange
    u16(font, 0);                                 // entrySelector
    u16(font, 0);                                 // rangeShift
    font.append("name");                          // tableTag
    // The checksum stays zero, and the tests expect these fonts to load without an error, so the
    // reader must not insist on a correct one.
    u32(font, 0);                                 // checksum
    // The table follows the header of 12 bytes and the single directory entry of 16.
    u32(font, 28);                                // offset
    u32(font, uint32_t(table.size()));            // length
    font.append(table);
    return font;
}

} // namespace

TEST(GNFont_TrueTypeInfo, NameRecordRules)
{
    const Name macCopyright{1, 0, 0, 0, "\xA9 Gnfix"};
    // Each row gives records in file order and the strings they must lead to; a null string means
    // that no usable record exists. Some literals are split, as in "fran\x8D" "ais", because a hex
    // escape takes in each hex digit that follows and the "a" would otherwise become part of the
    // character.
    const struct {
        const char *what;
        QList<Name> names;
        Expected expected;
    } cases[] = {
        {"Mac Roman text: the copyright sign is byte 0xA9",
         {macCopyright, {1, 0, 0, 1, "Caf\x8E"}, {1, 0, 0, 2, "Gr\x9Fn"}},
         {QStringLiteral("\u00A9 Gnfix"), QStringLiteral("Caf\u00E9"), QStringLiteral("Gr\u00FCn"), QString(),
          QString(), QStringLiteral("English")}},
        {"US English (language 0) before another language, in either order",
         {{1, 0, 1, 0, "\xA9 Gnfix fran\x8D" "ais"}, macCopyright, {1, 0, 1, 0, "\xA9 Gnfix encore"}},
         {QStringLiteral("\u00A9 Gnfix"), QString(), QString(), QString(), QString(),
          QStringLiteral("FrenchEnglish")}},
        {"without language 0, the last Mac record wins",
         {{1, 0, 1, 0, "Fran\x8D" "ais"}, {1, 0, 2, 0, "Deutsch"}},
         {QStringLiteral("Deutsch"), QString(), QString(), QString(), QString(), QStringLiteral("FrenchGerman")}},
        {"Windows records only: US English first, then any Unicode record; Windows languages named",
         {{3, 1, 0x40C, 0, utf16(QStringLiteral("Droits"))}, {3, 1, 0x409, 0, utf16(QStringLiteral("Copyright"))},
          {3, 1, 0x407, 1, utf16(QStringLiteral("Fam"))}, {3, 0, 0x409, 1, utf16(QStringLiteral("Symbol"))},
          {3, 10, 0x409, 2, utf16(QStringLiteral("Bold"))}, {3, 1, 0x409, 5, "odd"},
          {3, 1, 0x411, 5, utf16(QStringLiteral("1.0"))}},
         {QStringLiteral("Copyright"), QStringLiteral("Fam"), QStringLiteral("Bold"), QStringLiteral("1.0"), QString(),
          QStringLiteral("FrenchEnglishGerman")}},
        {"a Mac record is preferred to a Windows one; Windows languages then do not count",
         {{3, 1, 0x40C, 1, utf16(QStringLiteral("Windows"))}, {1, 0, 0, 1, "Mac"},
          {3, 1, 0x409, 7, utf16(QStringLiteral("TM"))}},
         {QString(), QStringLiteral("Mac"), QString(), QString(), QStringLiteral("TM"), QStringLiteral("English")}},
        {"the Unicode platform when neither Mac nor Windows has the name",
         {{0, 3, 0, 1, utf16(QStringLiteral("Uni"))}, {3, 2, 0x411, 1, "\x82\xA0"}},
         {QString(), QStringLiteral("Uni"), QString(), QString(), QString(), QStringLiteral("English")}},
        {"languages in the order they first appear, on any platform",
         {{3, 1, 0x409, 1, utf16(QStringLiteral("Fam"))}, {1, 0, 1, 5, "1.0"}, {0, 3, 0, 1, utf16(QStringLiteral("F"))},
          {1, 0, 2, 7, "TM"}, {1, 0, 0, 2, "Bold"}, {1, 0, 1, 2, "Gras"}},
         {QString(), QStringLiteral("Fam"), QStringLiteral("Bold"), QStringLiteral("1.0"), QStringLiteral("TM"),
          QStringLiteral("FrenchEnglishGerman")}},
        {"a record of length 0 is an empty string; text ends at a zero byte",
         {{1, 0, 0, 0, ""}, {1, 0, 0, 1, QByteArray("Fam\0ily", 7)}},
         {QStringLiteral(""), QStringLiteral("Fam"), QString(), QString(), QString(), QStringLiteral("English")}},
        {"of two records with the same platform, encoding, language and name ID the first is read",
         {{1, 0, 0, 1, "First"}, {1, 0, 0, 1, "Second"}, {1, 0, 0, 2, "Bold"}, {1, 0, 0, 2, "\xFF\xFE"}},
         {QString(), QStringLiteral("First"), QStringLiteral("Bold"), QString(), QString(), QStringLiteral("English")}},
        {"the same for Windows records; another language is another record",
         {{3, 1, 0x407, 1, utf16(QStringLiteral("Erste"))}, {3, 1, 0x409, 1, utf16(QStringLiteral("One"))},
          {3, 1, 0x409, 1, utf16(QStringLiteral("Two"))}},
         {QString(), QStringLiteral("One"), QString(), QString(), QString(), QStringLiteral("GermanEnglish")}},
        {"a Mac record in another script does not replace a Roman one",
         {{1, 0, 0, 1, "Gnfix"}, {1, 1, 11, 1, "\x83\x65"}},
         {QString(), QStringLiteral("Gnfix"), QString(), QString(), QString(), QStringLiteral("English")}},
    };
    for (const auto &c : cases) {
        GNFont_TrueTypeInfo info;
        info.loadFontData(sfntWithNames(c.names));
        // A record that is passed over or cannot be decoded is no error: each row has to load
        // cleanly.
        EXPECT_EQ(info.errorString(), QString()) << c.what;
        expectStrings(info, c.expected, c.what);
    }
}

TEST(GNFont_TrueTypeInfo, DecodesUnicodeAndWindowsRecords)
{
    GNFont_TrueTypeInfo info;
    // The bytes D83D DE00 are a surrogate pair, and the two units have to come back as the one
    // character U+1F600.
    info.loadFontData(sfntWithNames({{3, 1, 0x409, 4, utf16(QStringLiteral("Gnfix \u00C4 \u20AC"))},
                                     {3, 10, 0x409, 6, QByteArray::fromHex("D83DDE00")},
                                     {3, 1, 0x409, 3, "odd"},              // odd length: not UTF-16
                                     {3, 2, 0x411, 5, "\x82\xA0"}}));      // Shift-JIS: not read
    EXPECT_EQ(info.fontNameInfoString(3, 4), QStringLiteral("Gnfix \u00C4 \u20AC"));
    EXPECT_EQ(info.fontNameInfoString(3, 6), QStringLiteral("\U0001F600"));
    EXPECT_TRUE(info.fontNameInfoString(3, 3).isNull());
    EXPECT_TRUE(info.fontNameInfoString(3, 5).isNull());
    // The Windows platform has a name 4, but the question was for platform 1: this lookup does not
    // fall back to another platform as the accessors do.
    EXPECT_TRUE(info.fontNameInfoString(1, 4).isNull());
}

TEST(GNFont_TrueTypeInfo, EveryTruncatedFontGivesNoNames)
{
    const QByteArray whole = sfntWithNames({{1, 0, 0, 0, "\xA9 Gnfix"}, {1, 0, 0, 1, "Gnfix Sans"}});
    // The name table reaches to the last byte, so a cut anywhere leaves it incomplete. Even the
    // longest prefix, one byte short, must be refused as a whole, although the family string may
    // be the only thing damaged. Taking the length from the font keeps the loop right when the
    // strings change.
    for (qsizetype n = 0; n < whole.size(); ++n) {
        GNFont_TrueTypeInfo info;
        info.loadFontData(whole.left(n));
        EXPECT_TRUE(info.copyright().isNull()) << n;
        EXPECT_TRUE(info.family().isNull()) << n;
        EXPECT_EQ(info.language(), QStringLiteral("")) << n;
        EXPECT_FALSE(info.errorString().isEmpty()) << n;
    }
    // The uncut font must load, which shows that the failures above come from the cuts and not
    // from the way the font is built.
    GNFont_TrueTypeInfo info;
    info.loadFontData(whole);
    EXPECT_EQ(info.family(), QStringLiteral("Gnfix Sans"));
}

TEST(GNFont_TrueTypeInfo, HostileFieldsAreRefusedOrDropped)
{
    // Offsets into sfntWithNames() of two records: the header is 12 bytes,
    // the directory entry 16, the name table starts at 28; its records at 34
    // and 46, the storage at 58.
    const QByteArray good = sfntWithNames({{1, 0, 0, 0, "\xA9 Gnfix"}, {1, 0, 0, 1, "Gnfix Sans"}});
    // One change to the good font: the bytes are written over those at the given position. An
    // empty error text means that the table is still accepted and just the damaged records are
    // dropped.
    struct Row
    {
        const char *what;
        qsizetype at;
        QByteArray bytes;
        const char *error;
        bool familyKept; // the second record survives
    };
    // The positions follow from the offsets above: 20 and 24 are the offset and length in the
    // directory entry, 42 and 44 the length and offset in the first record. In the last row the
    // length 0x0012 is 18, while the storage holds 7 + 10 = 17 bytes, so the string ends one byte
    // past the table. A storage offset of 0xFFFF moves both strings outside, and both names are
    // lost without an error.
    const Row rows[] = {
        {"numTables 0xFFFF", 4, QByteArray::fromHex("FFFF"), "table directory outside file", false},
        {"unknown sfnt version", 0, QByteArray::fromHex("00020000"), "not an sfnt font", false},
        {"name offset near 4 GiB", 20, QByteArray::fromHex("FFFFFFF0"), "name table outside file", false},
        {"name length 0xFFFFFFFF", 24, QByteArray::fromHex("FFFFFFFF"), "name table outside file", false},
        {"name table length 0", 24, QByteArray::fromHex("00000000"), "name table too short", false},
        {"name format 2", 28, QByteArray::fromHex("0002"), "unknown name table format", false},
        {"record count 0xFFFF", 30, QByteArray::fromHex("FFFF"), "name records outside name table", false},
        {"storage offset 0xFFFF", 32, QByteArray::fromHex("FFFF"), "", false},
        {"first string offset 0xFFFF", 44, QByteArray::fromHex("FFFF"), "", true},
        {"first string length 0xFFFF", 42, QByteArray::fromHex("FFFF"), "", true},
        {"first string one byte past the table", 42, QByteArray::fromHex("0012"), "", true},
    };
    for (const Row &row : rows) {
        QByteArray bad = good;
        // Replaces as many bytes as it puts in, so the later fields stay where they were.
        bad.replace(row.at, row.bytes.size(), row.bytes);
        GNFont_TrueTypeInfo info;
        info.loadFontData(bad);
        EXPECT_EQ(info.errorString(), QString::fromLatin1(row.error)) << row.what;
        // Holds for each row, because the damage hits either the first record or something that
        // both records depend on. The family is in the second record and shows whether the rest
        // was still read.
        EXPECT_TRUE(info.copyright().isNull()) << row.what;
        EXPECT_EQ(info.family(), row.familyKept ? QStringLiteral("Gnfix Sans") : QString()) << row.what;
    }
}

TEST(GNFont_TrueTypeInfo, AFontWithoutANameTableHasNoStrings)
{
    QByteArray font = sfntWithNames({{1, 0, 0, 1, "Gnfix"}});
    // Byte 12 is where the tag of the only directory entry starts. Renaming it leaves a
    // well-formed font in which no name table can be found.
    font.replace(12, 4, "head");
    GNFont_TrueTypeInfo info;
    info.loadFontData(font);
    EXPECT_EQ(info.errorString(), QStringLiteral("no name table"));
    expectStrings(info, {QString(), QString(), QString(), QString(), QString(), QStringLiteral("")}, "no name");
}

// --- Type 1 fonts ----------------------------------------------------------

TEST(GNFont_Type1Info, ReadsTheFixtures)
{
    // A null family marks a row that must fail, and its other strings are then expected to be null
    // as well. The error texts keep two failures apart: a suitcase whose printer font file is not
    // found, and a file that holds no Type 1 font at all.
    const struct {
        const char *suitcase;
        const char *fullName, *family, *weight;
        const char *error;
    } cases[] = {
        {"type1/GnfixTimes", "Gnfix Times Roman", "Gnfix Times", "Roman", ""},
        // The family suitcase's plain face, named with suffix strings.
        {"type1-family/GnfixBook", "Gnfix Book Light", "Gnfix Book", "Light", ""},
        // Printer font files as Linux ships them, their escapes decoded.
        {"linux/GnfixTimes-Roman.pfb", "Gnfix Times Roman", "Gnfix Times", "Roman", ""},
        {"linux/GnfixBook-Light.pfa", "Gnfix Book Light", "Gnfix Book", "Light", ""},
        // The printer font file lies in another folder.
        {"type1-missing/GnfixTimes", nullptr, nullptr, nullptr, "printer font file missing"},
        {"GnfixSansSuit", nullptr, nullptr, nullptr, "no Type 1 font"},
        {"GnfixSans.ttf", nullptr, nullptr, nullptr, "no Type 1 font"},
        {"broken/badmap.dfont", nullptr, nullptr, nullptr, "no Type 1 font"},
        {"broken/badoffset.ttf", nullptr, nullptr, nullptr, "no Type 1 font"},
        {"broken/truncated.ttf", nullptr, nullptr, nullptr, "no Type 1 font"},
        {"broken/notafont.ttf", nullptr, nullptr, nullptr, "no Type 1 font"},
        {"no-such-suitcase", nullptr, nullptr, nullptr, "no Type 1 font"},
    };
    for (const auto &c : cases) {
        GNFont_Type1Info info;
        info.loadType1LibForFont(fontFixture(QString::fromLatin1(c.suitcase)));
        const bool found = c.family != nullptr;
        EXPECT_EQ(info.fullName(), found ? QString::fromLatin1(c.fullName) : QString()) << c.suitcase;
        EXPECT_EQ(info.family(), found ? QString::fromLatin1(c.family) : QString()) << c.suitcase;
        // The Weight entry of the font dictionary is what this reader gives as the style.
        EXPECT_EQ(info.style(), found ? QString::fromLatin1(c.weight) : QString()) << c.suitcase;
        EXPECT_EQ(info.version(), found ? QStringLiteral("1.00") : QString()) << c.suitcase;
        // The Notice keeps its inner parentheses.
        EXPECT_EQ(info.copyright(), found ? kURWCopyright : QString()) << c.suitcase;
        // The language and the trademark stay null for this kind of font, whether or not it could
        // be read.
        EXPECT_TRUE(info.language().isNull()) << c.suitcase;
        EXPECT_TRUE(info.trademark().isNull()) << c.suitcase;
        EXPECT_EQ(info.errorString(), QString::fromLatin1(c.error)) << c.suitcase;
    }
}

TEST(GNFont_Type1Info, ReadsAPFBFileDirectly)
{
    const auto printerFont = ResourceFile::open(fontFixture(QStringLiteral("type1/GnfixTimRom")));
    // The result is dereferenced below, so the test stops if the fixture cannot be opened.
    ASSERT_TRUE(printerFont);
    QTemporaryDir root;
    QFile pfb(root.filePath(QStringLiteral("GnfixTimes-Roman.pfb")));
    ASSERT_TRUE(pfb.open(QIODevice::WriteOnly));
    pfb.write(Type1PrinterFont::assemblePFB(*printerFont));
    // QFile buffers what is written; closing it puts the bytes on disk before the reader opens the
    // file by name.
    pfb.close();
    GNFont_Type1Info info;
    info.loadType1LibForFont(pfb.fileName());
    EXPECT_EQ(info.family(), QStringLiteral("Gnfix Times"));
    EXPECT_EQ(info.copyright(), kURWCopyright);
}

TEST(GNFont_Type1Info, AgreesWithFreeTypeOnThePrinterFonts)
{
    // The fixtures' printer font files, read by FreeType through their
    // 'POST' resources, and Debian's URW fonts turned into PFB by t1binary.
    struct Font
    {
        // The same font in two forms: the path that FreeType opens, and the PFB bytes given to the
        // scanner.
        QString freeTypePath;
        QByteArray pfb;
    };
    QList<Font> fonts;
    for (const char *relative : {"type1/GnfixTimRom", "type1-family/GnfixBooLig", "type1-family/GnfixBooDem"}) {
        const QString path = fontFixture(QString::fromLatin1(relative));
        const auto file = ResourceFile::open(path);
        ASSERT_TRUE(file) << relative;
        // The printer font keeps its data in resources, so FreeType is given the companion that
        // holds them, and the scanner gets the PFB put together from the same resources.
        fonts.append({AppleDouble::companionPath(path), Type1PrinterFont::assemblePFB(*file)});
    }
    QTemporaryDir out;
    const QStringList urw = fontsIn(QStringLiteral("/usr/share/fonts/type1/urw-base35"), {QStringLiteral("*.t1")});
    // The system fonts are an addition: without the folder or the tool the test goes on with the
    // three fixtures.
    if (!urw.isEmpty() && TestSupport::haveTool(QStringLiteral("t1binary"))) {
        for (const QString &path : urw) {
            const QString pfbPath = out.filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".pfb"));
            // Starts with a failure value, so a run that sets no exit code does not count as a
            // success.
            int exitCode = -1;
            TestSupport::runTool(QStringLiteral("t1binary"), {path, pfbPath}, &exitCode);
            QFile pfb(pfbPath);
            ASSERT_TRUE(exitCode == 0 && pfb.open(QIODevice::ReadOnly)) << path.toStdString();
            fonts.append({path, pfb.readAll()});
        }
    }

    for (const Font &font : fonts) {
        const std::string what = font.freeTypePath.toStdString();
        // Has to live until the last comparison of the round, because the strings in info belong
        // to this face.
        const FreeTypeFace face(font.freeTypePath);
        const auto info = face.psFontInfo();
        ASSERT_TRUE(info) << what;
        // Scans the bytes directly, without the step that finds a printer font file for a
        // suitcase.
        const GNFont_Type1Info::DictionaryValues values = GNFont_Type1Info::scanPFB(font.pfb);
        EXPECT_EQ(values.version, fromFreeType(info->version)) << what;
        EXPECT_EQ(values.notice, fromFreeType(info->notice)) << what;
        EXPECT_EQ(values.fullName, fromFreeType(info->full_name)) << what;
        EXPECT_EQ(values.familyName, fromFreeType(info->family_name)) << what;
        EXPECT_EQ(values.weight, fromFreeType(info->weight)) << what;
    }
}

namespace {

// A PFB of the segments: (type, bytes); type 3 has no length.
QByteArray pfbOf(const QList<std::pair<int, QByteArray>> &segments)
{
    // A segment starts with the byte 0x80 and its type, followed by the length and the data. The
    // length has its low byte first, unlike the numbers in an sfnt font: 300 bytes are written as
    // 2C 01 00 00.
    QByteArray out;
    for (const auto &[type, bytes] : segments) {
        out.append(char(0x80));
        out.append(char(type));
        // The end marker consists of its two bytes alone, so neither a length nor data may follow
        // it.
        if (type == 3)
            continue;
        const uint32_t n = uint32_t(bytes.size());
        for (int i = 0; i < 4; ++i)
            out.append(char((n >> (8 * i)) & 0xFF));
        out.append(bytes);
    }
    return out;
}

// Scans plain dictionary text without the PFB layer around it. The values start out null, so a
// keyword that is not found stays null.
GNFont_Type1Info::DictionaryValues scanText(const QByteArray &text)
{
    GNFont_Type1Info::DictionaryValues values;
    GNFont_Type1Info::scanFontDictionary(text, values);
    return values;
}

} // namespace

TEST(GNFont_Type1Info, KeywordValues)
{
    // Delimiters are treated by kind: a string loses both parentheses, an array keeps its opening
    // bracket but not the closing one, and a procedure keeps both braces. In the array row the
    // brackets inside (]), {]} and <5D> do not count, so the array ends at the last one. In the
    // row with blanks and a percent sign, the sign is skipped like a blank and starts no comment,
    // which makes (x) the value. The unclosed "(1.234" loses its last byte and gives "1.23", while
    // "(1" has nothing left.
    const struct {
        const char *what;
        QByteArray text;
        QString version, notice, weight;
    } cases[] = {
        {"a literal string without its parentheses", "/version (001.002) readonly def", QStringLiteral("001.002"), {}, {}},
        {"nested parentheses end at the outer one", "/Notice (Copyright (c) 2024 Gnfix) readonly def", {},
         QStringLiteral("Copyright (c) 2024 Gnfix"), {}},
        {"escapes are decoded; octal \\251 is the Mac Roman copyright sign",
         R"x(/Notice (a \\ b \( c \251 d\) e \050URW\051++ \x\t.) def)x", {},
         QStringLiteral("a \\ b ( c \u00A9 d) e (URW)++ x\t."), {}},
        {"a backslash at an end of line continues the line", "/Weight (Bo\\\r\nld) def", {}, {},
         QStringLiteral("Bold")},
        {"an array up to its matching bracket", "/Weight [1 [2 (]) {]}] <5D> 3] def", {}, {},
         QStringLiteral("[1 [2 (]) {]}] <5D> 3")},
        {"an unclosed array runs to the end", "/Weight [1 2", {}, {}, QStringLiteral("[1 2")},
        {"a stray ) or } inside an array does not stall", "/Weight [a ) } b] def", {}, {}, QStringLiteral("[a ) } b")},
        {"a procedure through its closing brace", "/Weight {bold {x} y} def", {}, {}, QStringLiteral("{bold {x} y}")},
        {"a name", "/Weight /Bold def", {}, {}, QStringLiteral("/Bold")},
        {"a hexadecimal string", "/Weight <426F6C64> def", {}, {}, QStringLiteral("<426F6C64>")},
        {"blanks and % before the value", "/version\r\n\t%(x) 1.0", QStringLiteral("x"), {}, {}},
        {"a later entry replaces an earlier one", "/Weight (Light) def /Weight (Bold) def", {}, {},
         QStringLiteral("Bold")},
        {"an unclosed string gives up to the byte before the last", "/version (1.234", QStringLiteral("1.23"), {}, {}},
        {"an unclosed string with nothing left gives nothing", "/version (1", {}, {}, {}},
        {"a keyword at the very end has no value", "/Weight ", {}, {}, {}},
        {"glyph names are not keywords", "/Encoding 256 array dup 78 /N put dup 87 /W put dup 118 /v put", {}, {}, {}},
        {"names that only begin like a keyword are not it", "/Weigh (x) /Notices (y) /versio (z)", {}, {}, {}},
        {"Mac Roman text that is not UTF-8", "/Notice (\xA9 Gnfix) def", {}, QStringLiteral("\u00A9 Gnfix"), {}},
        {"UTF-8 text", "/Notice (\xC2\xA9 Gnfix) def", {}, QStringLiteral("\u00A9 Gnfix"), {}},
        {"text ends at a zero byte", QByteArray("/Weight (Bo\0ld) def", 20), {}, {}, QStringLiteral("Bo")},
    };
    // The three values are compared in each row, so a keyword that picks up the value meant for
    // another is noticed too.
    for (const auto &c : cases) {
        const auto values = scanText(c.text);
        EXPECT_EQ(values.version, c.version) << c.what;
        EXPECT_EQ(values.notice, c.notice) << c.what;
        EXPECT_EQ(values.weight, c.weight) << c.what;
    }
}

TEST(GNFont_Type1Info, ScansOnlyTheClearTextSegments)
{
    // Ends with the eexec operator, after which a Type 1 font continues with its encrypted part.
    const QByteArray clear = "/FontInfo 5 dict dup begin /version (1.00) def /FullName (Gnfix Serif) def "
                             "/FamilyName (Gnfix) def /Weight (Book) def end readonly def\ncurrentfile eexec\r";
    // Encrypted bytes that happen to read as entries.
    const QByteArray encrypted = "\x9d/Weight (\xff\xfe)/version <00> /FullName{";
    const QByteArray trailer = QByteArray(64, '0') + "\ncleartomark\n";
    // The second segment holds entries for Weight, version and FullName. Since a later entry
    // replaces an earlier one, scanning it would overwrite the values from the first segment, and
    // the checks below would fail. The trailer is of type 1 again and holds no keyword.
    const QByteArray pfb = pfbOf({{1, clear}, {2, encrypted}, {1, trailer}, {3, {}}});
    const auto values = GNFont_Type1Info::scanPFB(pfb);
    EXPECT_EQ(values.version, QStringLiteral("1.00"));
    EXPECT_EQ(values.fullName, QStringLiteral("Gnfix Serif"));
    EXPECT_EQ(values.familyName, QStringLiteral("Gnfix"));
    EXPECT_EQ(values.weight, QStringLiteral("Book"));
    EXPECT_TRUE(values.notice.isNull());

    // Not a PFB, or a segment that runs past the end: nothing is read from it.
    EXPECT_TRUE(GNFont_Type1Info::scanPFB(clear).version.isNull());
    // The header still gives the full length, which is now one byte more than what follows, so the
    // segment is refused whole although its entries are all there.
    QByteArray cut = pfbOf({{1, clear}});
    cut.chop(1);
    EXPECT_TRUE(GNFont_Type1Info::scanPFB(cut).version.isNull());
}

TEST(GNFont_Type1Info, EveryTruncatedPFBGivesNoValueOrAPrefixOfIt)
{
    const auto printerFont = ResourceFile::open(fontFixture(QStringLiteral("type1/GnfixTimRom")));
    ASSERT_TRUE(printerFont);
    const QByteArray whole = Type1PrinterFont::assemblePFB(*printerFont);
    // The values of the uncut font are the reference for the prefixes below.
    const auto full = GNFont_Type1Info::scanPFB(whole);
    ASSERT_EQ(full.familyName, QStringLiteral("Gnfix Times"));
    // The clear text is the first segment; cut it everywhere.
    const qsizetype clearEnd = 6 + 5122;
    // Goes a little past the end of the text, so that cuts inside the header of the next segment,
    // which is 6 bytes long, are tried as well.
    for (qsizetype n = 0; n < clearEnd + 8; ++n) {
        const QByteArray prefix = whole.left(n);
        const auto values = GNFont_Type1Info::scanPFB(prefix);
        // Below clearEnd the first segment is incomplete and must give nothing. From there on a
        // value is allowed but not required.
        EXPECT_TRUE(values.familyName.isNull() || n >= clearEnd) << n;
        // The dictionary text alone, cut anywhere, gives each value whole,
        // cut short or not at all.
        GNFont_Type1Info::DictionaryValues text;
        // Skips the segment header and scans the text up to the cut: with n = 10 these are the 4
        // bytes after the header. The lower bound of 0 is needed because mid() takes a length of
        // -1, as n = 5 would give, to mean the whole rest.
        GNFont_Type1Info::scanFontDictionary(whole.mid(6, qMax<qsizetype>(n - 6, 0)), text);
        // A cut inside the string may give a shortened name such as "Gnfix Ti", but not text that
        // the full value does not begin with.
        EXPECT_TRUE(text.familyName.isNull() || full.familyName.startsWith(text.familyName)) << n;
        EXPECT_TRUE(text.notice.isNull() || full.notice.startsWith(text.notice)) << n;
    }
}
