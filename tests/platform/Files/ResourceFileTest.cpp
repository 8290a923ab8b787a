#include "platform/Files/AppleDouble.h"
#include "platform/Files/FileBytes.h"
#include "platform/Files/ResourceFile.h"

#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Big-endian byte tables written one field per line.
struct Bytes
{
    QByteArray b;
    Bytes &u8(uint8_t v) { b.append(char(v)); return *this; }
    Bytes &u16(uint16_t v) { return u8(v >> 8).u8(v & 0xFF); }
    Bytes &u24(uint32_t v) { return u8(v >> 16).u16(v & 0xFFFF); }
    Bytes &u32(uint32_t v) { return u16(v >> 16).u16(v & 0xFFFF); }
    Bytes &raw(const char *s) { b.append(s); return *this; }
    Bytes &zeros(int n) { b.append(QByteArray(n, '\0')); return *this; }
};

constexpr uint32_t FOND = ResourceFile::fourCharCode("FOND");
constexpr uint32_t sfnt = ResourceFile::fourCharCode("sfnt");

// Offsets of fields in the fork below, for the damaged variants.
constexpr int kDataOffsetField = 0, kMapOffsetField = 4, kDataLengthField = 8, kMapLengthField = 12;
constexpr int kMap = 33;
constexpr int kTypeListOffsetField = kMap + 24, kNameListOffsetField = kMap + 26;
constexpr int kTypeList = kMap + 28;
constexpr int kTypeCountField = kTypeList;
constexpr int kFondCountField = kTypeList + 2 + 4, kFondRefListField = kTypeList + 2 + 6;
constexpr int kFondRef = kTypeList + 18;
constexpr int kSfnt130Ref = kFondRef + 12;

// A resource fork with two types: 'FOND' 256 named "Demo", and 'sfnt' 130
// then 128 (map order is not id order), the second one empty.
QByteArray validFork()
{
    Bytes f;
    // header
    f.u32(16)         // offset to resource data
     .u32(kMap)       // offset to resource map
     .u32(17)         // length of resource data
     .u32(87);        // length of resource map
    // resource data at 16
    f.u32(3).raw("abc") // 'FOND' 256, item offset 0
     .u32(2).raw("hi")  // 'sfnt' 130, item offset 7
     .u32(0);           // 'sfnt' 128, item offset 13
    // resource map at 33
    f.u32(16).u32(kMap).u32(17).u32(87) // copy of the header
     .u32(0)          // next map handle
     .u16(0)          // file reference number
     .u16(0)          // fork attributes
     .u16(28)         // offset to type list
     .u16(82);        // offset to name list
    // type list (map + 28)
    f.u16(1)          // two types, minus one
     .u32(FOND)       // type
     .u16(0)          // one resource, minus one
     .u16(18)         // its reference list, from the type list
     .u32(sfnt)       // type
     .u16(1)          // two resources, minus one
     .u16(30);        // their reference list
    // reference lists (type list + 18)
    f.u16(256)        // 'FOND' id
     .u16(0)          // name offset
     .u8(0)           // attributes
     .u24(0)          // data item offset
     .u32(0);         // handle
    f.u16(130).u16(0xFFFF).u8(0x20).u24(7).u32(0);  // 'sfnt' 130, no name, purgeable
    f.u16(128).u16(0xFFFF).u8(0).u24(13).u32(0);    // 'sfnt' 128
    // name list (map + 82)
    f.u8(4).raw("Demo");
    return f.b;
}

void put(QByteArray &bytes, int offset, int width, uint32_t value)
{
    for (int i = width - 1; i >= 0; --i, value >>= 8)
        bytes[offset + i] = char(value & 0xFF);
}

QString refusal(const QByteArray &fork)
{
    QString error;
    const auto rf = ResourceFile::fromBytes(fork, &error);
    return rf ? QStringLiteral("(accepted)") : error;
}
} // namespace

TEST(ResourceFile, ReadsTypesResourcesNamesAndData)
{
    QString error;
    const auto rf = ResourceFile::fromBytes(validFork(), &error);
    ASSERT_TRUE(rf) << error.toStdString();
    EXPECT_EQ(rf->types(), (QList<uint32_t>{FOND, sfnt}));
    EXPECT_EQ(rf->count(FOND), 1);
    EXPECT_EQ(rf->count(sfnt), 2);
    EXPECT_EQ(rf->count(ResourceFile::fourCharCode("NFNT")), 0);

    const auto *fond = rf->resourceWithId(FOND, 256);
    ASSERT_TRUE(fond);
    EXPECT_EQ(fond->name, QStringLiteral("Demo"));
    EXPECT_EQ(fond->data, QByteArray("abc"));

    // By index in map order, by id wherever it is.
    EXPECT_EQ(rf->resourceAtIndex(sfnt, 0)->id, 130);
    EXPECT_EQ(rf->resourceAtIndex(sfnt, 0)->attributes, 0x20);
    EXPECT_EQ(rf->resourceAtIndex(sfnt, 0)->data, QByteArray("hi"));
    EXPECT_EQ(rf->resourceAtIndex(sfnt, 1)->id, 128);
    EXPECT_TRUE(rf->resourceAtIndex(sfnt, 1)->data.isEmpty());
    EXPECT_TRUE(rf->resourceAtIndex(sfnt, 1)->name.isEmpty());
    EXPECT_FALSE(rf->resourceAtIndex(sfnt, 2));
    EXPECT_FALSE(rf->resourceAtIndex(sfnt, -1));
    EXPECT_EQ(rf->resourceWithId(sfnt, 128), rf->resourceAtIndex(sfnt, 1));
    EXPECT_FALSE(rf->resourceWithId(sfnt, 129));
}

TEST(ResourceFile, AcceptsAZeroedHeaderCopyAndAnEmptyMap)
{
    QByteArray fork = validFork();
    for (int i = 0; i < 16; ++i)
        fork[kMap + i] = 0;
    EXPECT_TRUE(ResourceFile::fromBytes(fork));

    put(fork, kTypeCountField, 2, 0xFFFF); // no types at all
    const auto empty = ResourceFile::fromBytes(fork);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->types().isEmpty());
    EXPECT_TRUE(empty->resources().isEmpty());
}

TEST(ResourceFile, RefusesEveryTruncatedPrefix)
{
    const QByteArray fork = validFork();
    for (int n = 0; n < fork.size(); ++n)
        EXPECT_EQ(refusal(fork.left(n)), QStringLiteral("not a resource file")) << "prefix of " << n << " bytes";
}

TEST(ResourceFile, NameOutsideTheNameListLosesOnlyTheName)
{
    QByteArray fork = validFork();
    put(fork, kFondRef + 2, 2, 0x7FFF);
    const auto rf = ResourceFile::fromBytes(fork);
    ASSERT_TRUE(rf);
    EXPECT_TRUE(rf->resourceWithId(FOND, 256)->name.isEmpty());
    EXPECT_EQ(rf->resourceWithId(FOND, 256)->data, QByteArray("abc"));
}

TEST(ResourceFile, RefusesOverflowingCountsAndOffsets)
{
    struct Patch { int offset, width; uint32_t value; };
    struct Case { const char *what; QList<Patch> patches; const char *error; };
    const Case cases[] = {
        {"data offset near 4 GiB", {{kDataOffsetField, 4, 0xFFFFFFF0}}, "not a resource file"},
        {"data length 4 GiB - 1", {{kDataLengthField, 4, 0xFFFFFFFF}}, "not a resource file"},
        {"map offset near 4 GiB", {{kMapOffsetField, 4, 0xFFFFFFFC}}, "not a resource file"},
        {"map length 4 GiB - 1", {{kMapLengthField, 4, 0xFFFFFFFF}}, "not a resource file"},
        {"offsets inside the header", {{kDataOffsetField, 4, 4}, {kMap, 4, 4}}, "not a resource file"},
        {"data overlapping the map", {{kDataLengthField, 4, 18}, {kMap + 8, 4, 18}}, "not a resource file"},
        {"header copy differs", {{kMap + 15, 1, 0x55}}, "not a resource file"},
        {"type count 0xFFFE", {{kTypeCountField, 2, 0xFFFE}}, "type list outside resource map"},
        {"type list offset 0xFFFF", {{kTypeListOffsetField, 2, 0xFFFF}}, "type list outside resource map"},
        {"name list offset 0xFFFF", {{kNameListOffsetField, 2, 0xFFFF}}, "name list outside resource map"},
        {"resource count 0xFFFF", {{kFondCountField, 2, 0xFFFF}}, "too many resources for the map"},
        {"reference list offset 0xFFFF", {{kFondRefListField, 2, 0xFFFF}}, "reference list outside resource map"},
        {"item offset 0xFFFFFF", {{kFondRef + 5, 3, 0xFFFFFF}}, "resource data outside data area"},
        {"item length 4 GiB - 1", {{16, 4, 0xFFFFFFFF}}, "resource data outside data area"},
        {"item past the data area", {{16, 4, 14}}, "resource data outside data area"},
        {"two resources sharing data", {{kSfnt130Ref + 5, 3, 0}}, "resource data overlaps"},
    };
    for (const Case &c : cases) {
        QByteArray fork = validFork();
        for (const Patch &p : c.patches)
            put(fork, p.offset, p.width, p.value);
        EXPECT_EQ(refusal(fork), QString::fromLatin1(c.error)) << c.what;
    }
}

TEST(ResourceFile, RefusesFilesOfOtherKinds)
{
    const QByteArray pfb = Bytes{}.u8(0x80).u8(1).u32(0x20000000).raw("%!PS-AdobeFont-1.0: Gnfix").b;
    const QByteArray inputs[] = {
        QByteArray("Hello, this is only a line of text that is long enough.\n"),
        pfb,
        QByteArray(),
    };
    for (const QByteArray &bytes : inputs)
        EXPECT_EQ(refusal(bytes), QStringLiteral("not a resource file"));
    for (const char *name : {"GnfixSans.ttf", "GnfixSerif.otf", "broken/notafont.ttf", "broken/truncated.ttf"}) {
        QString error;
        EXPECT_FALSE(ResourceFile::openDataFork(TestSupport::fixturePath(QStringLiteral("fonts/") + name), &error))
            << name;
        EXPECT_EQ(error, QStringLiteral("not a resource file")) << name;
    }
}

TEST(ResourceFile, ReadsSuitcasesInBothForks)
{
    // The same suitcase as a data fork and as a resource fork in AppleDouble.
    for (const char *name : {"GnfixSans.dfont", "GnfixSansSuit"}) {
        QString error;
        const auto rf = ResourceFile::open(TestSupport::fixturePath(QStringLiteral("fonts/") + name), &error);
        ASSERT_TRUE(rf) << name << ": " << error.toStdString();
        EXPECT_EQ(rf->count(sfnt), 2) << name;
        ASSERT_TRUE(rf->resourceWithId(FOND, 12809)) << name;
        EXPECT_EQ(rf->resourceWithId(FOND, 12809)->name, QStringLiteral("Gnfix Sans"));
        EXPECT_EQ(rf->resourceAtIndex(sfnt, 0)->id, 12809);
        EXPECT_EQ(rf->resourceAtIndex(sfnt, 1)->id, 12810);
    }
    EXPECT_FALSE(ResourceFile::openDataFork(TestSupport::fixturePath(QStringLiteral("fonts/GnfixSansSuit"))));
    QString error;
    EXPECT_FALSE(ResourceFile::openResourceFork(TestSupport::fixturePath(QStringLiteral("fonts/GnfixSans.dfont")), &error));
    EXPECT_EQ(error, QStringLiteral("no AppleDouble companion"));
}

TEST(ResourceFile, SuitcaseFontsAreWholeFontsForFreeType)
{
    if (!TestSupport::haveTool(QStringLiteral("fc-query")))
        GTEST_FAIL() << "fc-query is not installed (scripts/install-deps.sh installs it)";
    const auto rf = ResourceFile::open(TestSupport::fixturePath(QStringLiteral("fonts/GnfixSansSuit")));
    ASSERT_TRUE(rf);
    QTemporaryDir dir;
    const QStringList expected{QStringLiteral("GnfixSans-Regular"), QStringLiteral("GnfixSans-Bold")};
    for (int i = 0; i < 2; ++i) {
        QFile out(dir.filePath(QStringLiteral("face%1.ttf").arg(i)));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(rf->resourceAtIndex(sfnt, i)->data);
        out.close();
        const QString name = TestSupport::runTool(QStringLiteral("fc-query"),
                                                  {QStringLiteral("--format=%{postscriptname}"), out.fileName()});
        EXPECT_EQ(name, expected[i]);
    }
}

TEST(ResourceFile, RefusesTheDamagedSuitcase)
{
    QString error;
    EXPECT_FALSE(ResourceFile::open(TestSupport::fixturePath(QStringLiteral("fonts/broken/badmap.dfont")), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_NE(error, QStringLiteral("not a resource file"));
}

namespace {
// A companion beside a file named "Suitcase" in dir holding fork as its
// resource fork; answers the file's path.
QString writeCompanion(const QTemporaryDir &dir, const QByteArray &fork)
{
    Bytes f;
    f.u32(AppleDouble::Magic).u32(AppleDouble::Version2).zeros(16).u16(1);
    f.u32(AppleDouble::ResourceForkEntry).u32(38).u32(uint32_t(fork.size()));
    QFile out(dir.filePath(QStringLiteral("._Suitcase")));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    out.write(f.b + fork);
    return dir.filePath(QStringLiteral("Suitcase"));
}
} // namespace

TEST(ResourceFile, CountsResourcesInTheForkFromItsMapAsAWholeReadDoes)
{
    QTemporaryDir dir;
    const QByteArray valid = validFork();
    QList<std::pair<const char *, QByteArray>> forks{{"valid", valid}};
    for (int n : {0, 8, 16, 40, int(valid.size()) - 1})
        forks.append({"truncated", valid.left(n)});
    const struct
    {
        const char *name;
        int offset, width;
        uint32_t value;
    } damage[] = {{"map outside the fork", kMapOffsetField, 4, 0xFFFFFF00},
                  {"map past the fork's end", kMapLengthField, 4, 200},
                  {"header copy differs", kMap + 3, 1, 0x55},
                  {"type list outside the map", kTypeListOffsetField, 2, 0xFFF0},
                  {"name list outside the map", kNameListOffsetField, 2, 0xFFF0},
                  {"too many types", kTypeCountField, 2, 0xFFFE},
                  {"too many references", kFondCountField, 2, 0xFFFF},
                  {"reference list outside the map", kFondRefListField, 2, 0xFF00}};
    for (const auto &d : damage) {
        QByteArray fork = valid;
        put(fork, d.offset, d.width, d.value);
        forks.append({d.name, fork});
    }
    for (const auto &[name, fork] : forks) {
        const QString path = writeCompanion(dir, fork);
        const auto whole = ResourceFile::openResourceFork(path);
        const std::optional<int> expected = whole ? std::optional(whole->count(sfnt)) : std::nullopt;
        EXPECT_EQ(ResourceFile::countInResourceFork(path, sfnt), expected) << name;
    }
    EXPECT_EQ(ResourceFile::countInResourceFork(writeCompanion(dir, valid), FOND), 1);
    EXPECT_EQ(ResourceFile::countInResourceFork(writeCompanion(dir, valid), ResourceFile::fourCharCode("NFNT")), 0);

    // The data is not looked at: a resource whose data lies outside the
    // data area still counts, where a whole read refuses the fork.
    QByteArray strayData = valid;
    put(strayData, kSfnt130Ref + 5, 3, 0xFFFFFF);
    EXPECT_FALSE(ResourceFile::fromBytes(strayData));
    EXPECT_EQ(ResourceFile::countInResourceFork(writeCompanion(dir, strayData), sfnt), 2);

    // The real suitcases: the classic one counts its two fonts; a data-fork
    // suitcase has no resource fork.
    EXPECT_EQ(ResourceFile::countInResourceFork(TestSupport::fixturePath(QStringLiteral("fonts/GnfixSansSuit")), sfnt), 2);
    EXPECT_EQ(ResourceFile::countInResourceFork(TestSupport::fixturePath(QStringLiteral("fonts/GnfixSans.dfont")), sfnt),
              std::nullopt);
}

TEST(ResourceFile, CountingReadsTheMapAndNotTheFonts)
{
    // A fork whose one 'sfnt' resource is a megabyte: the map is at its end.
    const int fontSize = 1 << 20;
    Bytes f;
    const uint32_t dataLength = uint32_t(fontSize + 4);
    const uint32_t mapOffset = 16 + dataLength;
    const uint32_t mapLength = 28 + 2 + 8 + 12;
    f.u32(16).u32(mapOffset).u32(dataLength).u32(mapLength);
    f.u32(uint32_t(fontSize)).zeros(fontSize);
    f.u32(16).u32(mapOffset).u32(dataLength).u32(mapLength).u32(0).u16(0).u16(0).u16(28).u16(uint16_t(mapLength));
    f.u16(0).u32(sfnt).u16(0).u16(10);
    f.u16(128).u16(0xFFFF).u8(0).u24(0).u32(0);
    ASSERT_TRUE(ResourceFile::fromBytes(f.b));
    QTemporaryDir dir;
    const QString path = writeCompanion(dir, f.b);
    const quint64 before = FileBytes::bytesRead();
    EXPECT_EQ(ResourceFile::countInResourceFork(path, sfnt), 1);
    EXPECT_LT(FileBytes::bytesRead() - before, quint64(4096));
}

// --- AppleDouble ---------------------------------------------------------

namespace {
QByteArray validCompanion()
{
    Bytes f;
    f.u32(AppleDouble::Magic)     // magic number
     .u32(AppleDouble::Version2)  // version number
     .zeros(16)                   // filler
     .u16(2);                     // number of entries
    f.u32(AppleDouble::FinderInfoEntry) // entry id
     .u32(50)                     // offset
     .u32(32);                    // length
    f.u32(AppleDouble::ResourceForkEntry).u32(82).u32(3);
    // Finder information at 50
    f.raw("FFIL")                 // type
     .raw("DMOV")                 // creator
     .u16(0x0100)                 // Finder flags
     .zeros(22);
    f.raw("xyz");                 // resource fork at 82
    return f.b;
}
} // namespace

TEST(AppleDouble, ReadsFinderInformationAndTheResourceFork)
{
    const auto ad = AppleDouble::fromBytes(validCompanion());
    ASSERT_TRUE(ad);
    const auto info = ad->finderInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->type, ResourceFile::fourCharCode("FFIL"));
    EXPECT_EQ(info->creator, ResourceFile::fourCharCode("DMOV"));
    EXPECT_EQ(info->flags, 0x0100);
    EXPECT_EQ(ad->resourceFork(), QByteArray("xyz"));
    EXPECT_FALSE(ad->hasEntry(AppleDouble::CommentEntry));
}

TEST(AppleDouble, RefusesBrokenDirectoriesAndDropsStrayEntries)
{
    const QByteArray valid = validCompanion();
    for (int n = 0; n < 50; ++n) // every prefix that cuts the header or the directory
        EXPECT_FALSE(AppleDouble::fromBytes(valid.left(n))) << n;

    QString error;
    QByteArray wrongMagic = valid;
    wrongMagic[3] = 0x00; // AppleSingle's magic
    EXPECT_FALSE(AppleDouble::fromBytes(wrongMagic, &error));
    EXPECT_EQ(error, QStringLiteral("not an AppleDouble file"));

    QByteArray manyEntries = valid;
    put(manyEntries, 24, 2, 0xFFFF);
    EXPECT_FALSE(AppleDouble::fromBytes(manyEntries, &error));
    EXPECT_EQ(error, QStringLiteral("entry directory outside file"));

    // The resource fork entry points near 4 GiB: only that entry goes.
    QByteArray strayFork = valid;
    put(strayFork, 26 + 12 + 4, 4, 0xFFFFFFFE);
    const auto ad = AppleDouble::fromBytes(strayFork);
    ASSERT_TRUE(ad);
    EXPECT_FALSE(ad->hasEntry(AppleDouble::ResourceForkEntry));
    EXPECT_TRUE(ad->finderInfo());
}

TEST(AppleDouble, FindsTheCompanionBesideAFile)
{
    EXPECT_EQ(AppleDouble::companionPath(QStringLiteral("/a/b/Name")), QStringLiteral("/a/b/._Name"));
    EXPECT_TRUE(AppleDouble::isCompanionName(QStringLiteral("._Name")));
    EXPECT_FALSE(AppleDouble::isCompanionName(QStringLiteral("._")));
    EXPECT_FALSE(AppleDouble::isCompanionName(QStringLiteral(".Name")));

    const auto ad = AppleDouble::openCompanion(TestSupport::fixturePath(QStringLiteral("fonts/type1/GnfixTimRom")));
    ASSERT_TRUE(ad);
    EXPECT_EQ(ad->finderInfo()->type, ResourceFile::fourCharCode("LWFN"));
    EXPECT_EQ(ad->finderInfo()->creator, ResourceFile::fourCharCode("ASPF"));
}
