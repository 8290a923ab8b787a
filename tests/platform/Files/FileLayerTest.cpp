#include "platform/Files/AliasRecord.h"
#include "platform/Files/AppleDouble.h"
#include "platform/Files/FileReference.h"
#include "platform/Files/FolderListing.h"
#include "platform/Files/ItemInformation.h"
#include "platform/Files/ResourceFile.h"
#include "platform/Files/TypeTable.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <array>

#include <gtest/gtest.h>
#include <sys/xattr.h>

namespace {
void touch(const QString &path, const QByteArray &bytes = QByteArray())
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

QSet<QString> names(const QList<FileReference> &refs)
{
    QSet<QString> out;
    for (const FileReference &r : refs)
        out.insert(r.name());
    return out;
}

constexpr uint32_t FFIL = ResourceFile::fourCharCode("FFIL");
} // namespace

TEST(FileReference, IsSetOnlyForAnItemThatIsThere)
{
    QTemporaryDir dir;
    touch(dir.filePath(QStringLiteral("a")));
    const FileReference a = FileReference::fromPath(dir.filePath(QStringLiteral("sub/../a")));
    ASSERT_TRUE(a.isSet());
    EXPECT_EQ(a.path(), dir.filePath(QStringLiteral("a")));
    EXPECT_EQ(a.name(), QStringLiteral("a"));

    for (const QString &path : {dir.filePath(QStringLiteral("missing")), QString()}) {
        const FileReference r = FileReference::fromPath(path);
        EXPECT_FALSE(r.isSet());
        EXPECT_TRUE(r.path().isNull());
        EXPECT_TRUE(r.name().isNull());
    }

    // A dangling link is an item in its own right.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("nowhere")), dir.filePath(QStringLiteral("dangling"))));
    EXPECT_TRUE(FileReference::fromPath(dir.filePath(QStringLiteral("dangling"))).isSet());
}

TEST(FolderListing, ListsOneLevelInBatchesWithHiddenEntriesButNoCompanions)
{
    QTemporaryDir dir;
    QSet<QString> expected;
    for (int i = 0; i < 250; ++i) {
        const QString name = QStringLiteral("f%1").arg(i, 3, 10, QLatin1Char('0'));
        touch(dir.filePath(name));
        expected.insert(name);
    }
    touch(dir.filePath(QStringLiteral(".hidden")));
    touch(dir.filePath(QStringLiteral("._f000")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("sub/deeper")));
    touch(dir.filePath(QStringLiteral("sub/inside")));
    ASSERT_TRUE(QFile::link(dir.path(), dir.filePath(QStringLiteral("loop"))));
    expected += {QStringLiteral(".hidden"), QStringLiteral("sub"), QStringLiteral("loop")};

    FolderListing listing(FileReference::fromPath(dir.path()));
    QList<FileReference> all;
    int batches = 0;
    while (!listing.atEnd()) {
        const QList<FileReference> batch = listing.nextBatch();
        EXPECT_LE(batch.size(), FolderListing::DefaultBatchSize);
        all += batch;
        ++batches;
    }
    EXPECT_GE(batches, 3);
    EXPECT_EQ(all.size(), expected.size());
    EXPECT_EQ(names(all), expected);
}

TEST(FolderListing, ListsNothingForWhatIsNotAFolder)
{
    QTemporaryDir dir;
    touch(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("real")));
    touch(dir.filePath(QStringLiteral("real/x")));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("real")), dir.filePath(QStringLiteral("link"))));
    for (const char *name : {"file", "link", "missing"})
        EXPECT_TRUE(FolderListing::list(FileReference::fromPath(dir.filePath(QString::fromLatin1(name)))).isEmpty())
            << name;
    EXPECT_TRUE(FolderListing::list(FileReference()).isEmpty());
    EXPECT_EQ(FolderListing::list(FileReference::fromPath(dir.filePath(QStringLiteral("real")))).size(), 1);
}

TEST(ItemInformation, TakesExtensionsFromTheName)
{
    const struct { const char *name, *extension; } cases[] = {
        {"Times.suit", "suit"}, {"a.b.TTF", "TTF"}, {"noext", ""}, {".hidden", ""},
        {".hidden.ttf", "ttf"}, {"trailing.", ""}, {"Helvetica.Bold Italic", ""},
    };
    for (const auto &c : cases) {
        const QString ext = ItemInformation::extension(QString::fromLatin1(c.name));
        EXPECT_EQ(ext, QString::fromLatin1(c.extension)) << c.name;
        EXPECT_FALSE(ext.isNull()) << c.name;
    }
}

TEST(ItemInformation, FolderFlagDoesNotFollowLinks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("real")));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("real")), dir.filePath(QStringLiteral("link"))));
    EXPECT_TRUE(ItemInformation::isFolder(FileReference::fromPath(dir.filePath(QStringLiteral("real")))));
    EXPECT_FALSE(ItemInformation::isFolder(FileReference::fromPath(dir.filePath(QStringLiteral("link")))));
    EXPECT_FALSE(ItemInformation::isFolder(FileReference()));
}

TEST(ItemInformation, ReadsTypeAndCreatorFromTheCompanionOrTheAttribute)
{
    const FileReference suitcase = FileReference::fromPath(TestSupport::fixturePath(QStringLiteral("fonts/GnfixSansSuit")));
    EXPECT_EQ(ItemInformation::typeCode(suitcase), FFIL);
    EXPECT_EQ(ItemInformation::creatorCode(suitcase), ResourceFile::fourCharCode("DMOV"));
    EXPECT_EQ(ItemInformation::typeCode(FileReference::fromPath(TestSupport::fixturePath(QStringLiteral("fonts/GnfixSans.ttf")))), 0u);

    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain"));
    touch(plain);
    QByteArray finderInfo("tfilATTS");
    finderInfo.append(QByteArray(24, '\0'));
    if (::setxattr(QFile::encodeName(plain).constData(), ItemInformation::FinderInfoAttribute, finderInfo.constData(),
                   finderInfo.size(), 0) != 0)
        GTEST_SKIP() << "this file system keeps no user extended attributes";
    EXPECT_EQ(ItemInformation::typeCode(FileReference::fromPath(plain)), ResourceFile::fourCharCode("tfil"));

    // The companion wins over the attribute.
    QFile::copy(AppleDouble::companionPath(suitcase.path()), AppleDouble::companionPath(plain));
    EXPECT_EQ(ItemInformation::typeCode(FileReference::fromPath(plain)), FFIL);
}

namespace {
// An AppleDouble companion with the entries given as (id, offset, length),
// the bytes after the directory being body.
QByteArray appleDouble(const QList<std::array<uint32_t, 3>> &entries, const QByteArray &body, uint32_t magic = AppleDouble::Magic,
                       int count = -1)
{
    QByteArray bytes;
    auto u32 = [&bytes](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.append(char((v >> shift) & 0xFF));
    };
    u32(magic);
    u32(AppleDouble::Version2);
    bytes.append(QByteArray(16, '\0'));
    const int n = count < 0 ? int(entries.size()) : count;
    bytes.append(char((n >> 8) & 0xFF)).append(char(n & 0xFF));
    for (const auto &entry : entries)
        for (uint32_t v : entry)
            u32(v);
    return bytes + body;
}
} // namespace

TEST(AppleDouble, FinderInfoReadAloneIsWhatTheWholeCompanionGives)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("font"));
    touch(path);
    // Finder information "FFILDMOV" and a resource fork, after the header
    // and a directory of two or three entries.
    const QByteArray info = QByteArray("FFILDMOV") + QByteArray(24, '\x01');
    const QByteArray fork(4000, '\x7f');
    const uint32_t two = 26 + 2 * 12, three = 26 + 3 * 12;
    QFile fixture(TestSupport::fixturePath(QStringLiteral("fonts/._GnfixSansSuit")));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const struct
    {
        const char *what;
        QByteArray companion; // empty: none
    } cases[] = {
        {"the fixture suitcase's", fixture.readAll()},
        {"the fork first", appleDouble({{2, two, 4000}, {9, two + 4000, 32}}, fork + info)},
        {"the information first", appleDouble({{9, two, 32}, {2, two + 32, 4000}}, info + fork)},
        {"a first one outside the file", appleDouble({{9, 90000, 32}, {9, three, 32}, {2, three + 32, 10}},
                                                     info + fork.left(10))},
        {"one running past the end", appleDouble({{9, two, 33}, {2, two, 10}}, info)},
        {"a short one", appleDouble({{9, two, 6}, {2, two + 6, 10}}, info.left(6) + fork.left(10))},
        {"a short one before a whole one", appleDouble({{9, three, 6}, {9, three + 6, 32}, {2, three, 6}},
                                                       info.left(6) + info)},
        {"none", appleDouble({{2, 26 + 12, 10}}, fork.left(10))},
        {"not an AppleDouble file", appleDouble({{9, two, 32}, {2, two + 32, 10}}, info + fork.left(10), 0x00051600)},
        {"a directory past the end", appleDouble({{9, two, 32}}, {}, AppleDouble::Magic, 200)},
        {"only a header", appleDouble({}, {}, AppleDouble::Magic, 0)},
        {"cut in the header", QByteArray::fromHex("00051607000200")},
        {"empty", QByteArray("")},
        {"no companion", QByteArray()},
    };
    int found = 0;
    for (const auto &test : cases) {
        SCOPED_TRACE(test.what);
        const QString companion = AppleDouble::companionPath(path);
        QFile::remove(companion);
        if (!test.companion.isNull())
            touch(companion, test.companion);
        std::optional<AppleDouble::FinderInfo> whole;
        if (const auto read = AppleDouble::openCompanion(path))
            whole = read->finderInfo();
        const auto alone = AppleDouble::companionFinderInfo(path);
        ASSERT_EQ(alone.has_value(), whole.has_value());
        if (!alone)
            continue;
        ++found;
        EXPECT_EQ(alone->type, whole->type);
        EXPECT_EQ(alone->creator, whole->creator);
        EXPECT_EQ(alone->flags, whole->flags);
        EXPECT_EQ(alone->type, FFIL);
    }
    // The fixture's, the two whole ones and the one after the entry outside.
    EXPECT_EQ(found, 4);
}

TEST(TypeTable, DeclaresTheSuitcaseType)
{
    const auto suitcase = TypeTable::declaration(QStringLiteral("com.apple.font-suitcase"));
    ASSERT_TRUE(suitcase);
    EXPECT_EQ(suitcase->extensions, QStringList{QStringLiteral("suit")});
    EXPECT_EQ(suitcase->osTypes, QList<uint32_t>{FFIL});
    EXPECT_TRUE(TypeTable::conformsTo(TypeTable::FontSuitcase, TypeTable::Data));
    EXPECT_FALSE(TypeTable::conformsTo(TypeTable::Folder, TypeTable::Data));
    EXPECT_FALSE(TypeTable::declaration(QStringLiteral("com.example.nothing")));

    EXPECT_EQ(TypeTable::fileTypeForHFSTypeCode(FFIL), QStringLiteral("'FFIL'"));
    EXPECT_EQ(TypeTable::hfsTypeCodeFromFileType(QStringLiteral("'FFIL'")), FFIL);
    EXPECT_EQ(TypeTable::hfsTypeCodeFromFileType(QStringLiteral("FFIL")), FFIL);
    // Mac Roman round trip: 0xA5 is the bullet.
    EXPECT_EQ(TypeTable::hfsTypeCodeFromFileType(TypeTable::fileTypeForHFSTypeCode(0x41A54243u)), 0x41A54243u);
    EXPECT_EQ(TypeTable::hfsTypeCodeFromFileType(QStringLiteral("toolong")), 0u);
}

// --- Alias records -------------------------------------------------------

TEST(AliasRecord, RoundTripsAndResolvesWhileTheFileIsThere)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Caf\u00e9 font.ttf"));
    touch(path, "one");
    const AliasRecord record = AliasRecord::fromPath(path);
    EXPECT_TRUE(record.hasIdentity());

    QString error;
    const auto back = AliasRecord::fromData(record.data(), &error);
    ASSERT_TRUE(back) << error.toStdString();
    EXPECT_EQ(*back, record);
    EXPECT_EQ(back->resolve(), std::optional<QString>(path));
    EXPECT_FALSE(back->wasReplaced());

    // The same path, another file. The first is kept under another name, so
    // the new one cannot be given its inode again (a file removed frees its
    // inode for whichever file comes next, in this process or another).
    ASSERT_TRUE(QFile::rename(path, dir.filePath(QStringLiteral("other"))));
    touch(path, "three");
    EXPECT_EQ(back->resolve(), std::optional<QString>(path));
    EXPECT_TRUE(back->wasReplaced());

    QFile::remove(path);
    EXPECT_FALSE(back->resolve());

    // A record of a file that is not there keeps its path.
    const AliasRecord missing = AliasRecord::fromPath(path);
    EXPECT_FALSE(missing.hasIdentity());
    EXPECT_EQ(AliasRecord::fromData(missing.data())->path(), path);
    EXPECT_TRUE(AliasRecord().data().isEmpty());
}

TEST(AliasRecord, RefusesAnythingButAWholeRecord)
{
    const QByteArray valid = AliasRecord::fromPath(QStringLiteral("/fonts/a.ttf")).data();
    for (int n = 0; n < valid.size(); ++n)
        EXPECT_FALSE(AliasRecord::fromData(valid.left(n))) << "prefix of " << n;

    auto patched = [&](int offset, QByteArray bytes) {
        QByteArray d = valid;
        d.replace(offset, bytes.size(), bytes);
        return d;
    };
    const struct { const char *what; QByteArray data; const char *error; } cases[] = {
        {"other magic", patched(0, "XNal"), "not an alias record"},
        {"version 2", patched(4, QByteArray::fromHex("0002")), "unknown alias version"},
        {"unknown flag", patched(6, QByteArray::fromHex("0002")), "alias record damaged"},
        {"path length 0xFFFFFFFF", patched(24, QByteArray::fromHex("ffffffff")), "alias record damaged"},
        {"trailing byte", valid + 'x', "alias record damaged"},
        {"relative path", patched(28, "x"), "alias record damaged"},
        {"NUL in path", patched(29, QByteArray(1, '\0')), "alias record damaged"},
        {"bad UTF-8", patched(29, "\xff"), "alias record damaged"},
    };
    for (const auto &c : cases) {
        QString error;
        EXPECT_FALSE(AliasRecord::fromData(c.data, &error)) << c.what;
        EXPECT_EQ(error, QString::fromLatin1(c.error)) << c.what;
    }
}
