// A face's tables are bounded by its file: a directory whose tables overlap,
// or hold more bytes together than the file, is refused before any copy is
// made of them, and an honest font's copy for a print is no larger than the
// font plus its new 'name' table.

#include "platform/Fonts/SfntTables.h"

#include "platform/Files/FileBytes.h"
#include "platform/Fonts/FontFaceReader.h"

#include "FaultyTableFonts.h"
#include "ResidentPeak.h"
#include "TestSupport.h"

#include <QDirIterator>
#include <QtEndian>

#include <cstring>
#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace {

using Range = SfntTables::TableRange;
// The faults as gtest prints them.
const std::string kOverlap = "table directory lists tables that overlap";
const std::string kPastSize = "table directory lists more bytes of tables than the file holds";

// A reader of the bytes for directoryFault, counting what it was asked.
struct BytesReader
{
    const QByteArray &bytes;
    qint64 asked = 0;
    bool operator()(qint64 offset, char *into, qint64 length)
    {
        asked += length;
        if (offset < 0 || length < 0 || offset > bytes.size() || length > bytes.size() - offset)
            return false;
        std::memcpy(into, bytes.constData() + offset, size_t(length));
        return true;
    }
};

std::string directoryFaultOf(const QByteArray &bytes, int face, qint64 *asked = nullptr)
{
    BytesReader reader{bytes};
    const QString fault = SfntTables::directoryFault(bytes.size(), face, std::ref(reader));
    if (asked)
        *asked = reader.asked;
    return fault.toStdString();
}

// The bytes of the 'name' table a copy's directory lists.
qint64 nameTableLength(const QByteArray &font)
{
    for (const FaultyTableFonts::Record &r : FaultyTableFonts::records(font))
        if (r.tag == "name")
            return r.length;
    return -1;
}

} // namespace

TEST(SfntTables, TablesThatOverlapOrHoldMoreThanTheFileAreAFault)
{
    struct Case
    {
        const char *what;
        QList<Range> tables;
        qint64 fileSize;
        std::string fault;
    };
    const QList<Case> cases = {
        {"side by side, listed out of order", {{100, 50}, {12, 88}, {152, 40}}, 200, {}},
        {"empty tables anywhere, even where others are", {{12, 100}, {50, 0}, {12, 0}, {5000, 0}}, 200, {}},
        {"a table past the end counts as far as the file goes", {{12, 100}, {112, 0xFFFFFFFF}}, 200, {}},
        {"a table wholly past the end", {{12, 100}, {0xFFFFFFF0, 0xFFFFFFFF}}, 200, {}},
        {"the last byte of one is the first of the next", {{12, 100}, {111, 40}}, 200, kOverlap},
        {"one inside another", {{12, 100}, {40, 10}}, 200, kOverlap},
        {"the same bytes under two tags", {{12, 50}, {12, 50}}, 200, kOverlap},
        {"the whole file three times", {{0, 200}, {0, 200}, {0, 200}}, 200, kPastSize},
        {"past the end, each listed in full", {{0, 0xFFFFFFFF}, {0, 0xFFFFFFFF}}, 200, kPastSize},
        {"no file at all", {{0, 10}}, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SfntTables::tablesFault(c.tables, c.fileSize).toStdString(), c.fault);
    }
}

// The directory of each face is read where the file puts it, and nothing is
// read of a count the file cannot hold.
TEST(SfntTables, EachFaceOfAFileIsJudgedByItsOwnDirectory)
{
    const QByteArray real = FaultyTableFonts::realFont();
    if (real.isEmpty())
        GTEST_SKIP() << "fonts-dejavu-core is not installed";
    EXPECT_EQ(directoryFaultOf(real, 0), "");
    EXPECT_EQ(directoryFaultOf(FaultyTableFonts::withRepeatedTables(real, 3000, false), 0), kPastSize);
    const QByteArray collection = FaultyTableFonts::withRepeatedTables(real, 3000, true);
    EXPECT_EQ(directoryFaultOf(collection, 0), kPastSize);
    // No such face: left to the readers, which refuse it as they did.
    EXPECT_EQ(directoryFaultOf(collection, 1), "");
    EXPECT_EQ(directoryFaultOf(FaultyTableFonts::withOverlappingTables(real), 0), kOverlap);
    // A table over the directory's own bytes, as read() and its copies see it.
    QByteArray overDirectory = real;
    qToBigEndian<quint32>(0, overDirectory.data() + 12 + 8);
    qToBigEndian<quint32>(4, overDirectory.data() + 12 + 12);
    EXPECT_EQ(directoryFaultOf(overDirectory, 0), kOverlap);
    EXPECT_FALSE(SfntTables::read(overDirectory));

    // A collection whose faces share their tables, as most do.
    const QByteArray shared = TestSupport::readFile(TestSupport::fixturePath(QStringLiteral("fonts/linux/GnfixSans.ttc")));
    ASSERT_FALSE(shared.isEmpty());
    for (int face : {0, 1})
        EXPECT_EQ(directoryFaultOf(shared, face), "") << face;

    // A count of 65,535 tables in a file of a few bytes: nothing more than
    // the header is read.
    QByteArray cut = real.left(64);
    qToBigEndian<quint16>(0xFFFF, cut.data() + 4);
    qint64 asked = 0;
    EXPECT_EQ(directoryFaultOf(cut, 0, &asked), "");
    EXPECT_LE(asked, 12);
    // Nor is anything of a collection's face whose directory is past the end.
    QByteArray far = collection.left(64);
    qToBigEndian<quint32>(0x7FFFFFF0, far.data() + 12);
    EXPECT_EQ(directoryFaultOf(far, 0, &asked), "");
    EXPECT_LE(asked, 16);
}

// The copies a print makes of a face: a faulty one is refused before a byte
// of it is copied, whole or a piece at a time; an honest one is no larger
// than its font and its new name.
TEST(SfntTables, AFontWhoseTablesPassItsFileIsNeitherReadNorCopied)
{
    const QByteArray real = FaultyTableFonts::realFont();
    if (real.isEmpty())
        GTEST_SKIP() << "fonts-dejavu-core is not installed";
    const ResidentPeak peak;
    for (const QByteArray &faulty :
         {FaultyTableFonts::withRepeatedTables(real, 3000, false), FaultyTableFonts::withOverlappingTables(real)}) {
        SCOPED_TRACE(faulty.size());
        EXPECT_FALSE(SfntTables::read(faulty));
        EXPECT_FALSE(SfntTables::withFamilyName(faulty, QStringLiteral("Printed Copy"), SfntTables::shapingTables()));
        qint64 put = 0;
        EXPECT_EQ(SfntTables::writeWithFamilyName(faulty, QStringLiteral("Printed Copy"), SfntTables::shapingTables(),
                                                  1 << 16,
                                                  [&put](QByteArrayView piece) {
                                                      put += piece.size();
                                                      return true;
                                                  }),
                  SfntTables::Written::Unreadable);
        EXPECT_EQ(put, 0);
    }
    EXPECT_LT(peak.riseMegabytes(), 200);

    for (const QList<quint32> &leftOut : {QList<quint32>{}, SfntTables::shapingTables()}) {
        const auto copy = SfntTables::withFamilyName(real, QStringLiteral("Printed Copy"), leftOut);
        ASSERT_TRUE(copy);
        EXPECT_LE(copy->size(), real.size() + nameTableLength(*copy));
    }
}

// The rule refuses no font the system has: every face of every TrueType and
// OpenType file and collection under /usr/share/fonts (CJK collections
// whose faces share most of their tables among them), and of the fixtures.
TEST(SfntTables, NoFaceOfAnInstalledFontIsFaulty)
{
    int faces = 0;
    for (const char *folder : {GN_FIXTURES_DIR "/fonts", "/usr/share/fonts"}) {
        QDirIterator it(QString::fromUtf8(folder),
                        {QStringLiteral("*.ttf"), QStringLiteral("*.otf"), QStringLiteral("*.ttc"), QStringLiteral("*.otc")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const auto file = OpenFile::open(path);
            if (!file)
                continue;
            const auto readAt = [&file](qint64 offset, char *into, qint64 length) {
                return file->readAt(offset, into, length) == length;
            };
            for (long face = 0; face < FontFaceReader::faceCount(*file); ++face, ++faces)
                EXPECT_EQ(SfntTables::directoryFault(file->size(), int(face), readAt).toStdString(), "")
                    << path.toStdString() << " face " << face;
        }
    }
    EXPECT_GT(faces, 0);
}
