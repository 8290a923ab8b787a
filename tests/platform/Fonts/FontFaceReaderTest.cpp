// Reading faces from an open file (FreeType reading the parts it needs)
// finds what reading the file's whole bytes finds, without the outlines.

#include "platform/Files/FileBytes.h"
#include "platform/Files/OpenFileWindows.h"
#include "platform/Fonts/FontFaceReader.h"

#include "FaultyTableFonts.h"
#include "TestSupport.h"

#include <QDirIterator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QStringList sfntFiles()
{
    QStringList files;
    for (const char *folder : {GN_FIXTURES_DIR "/fonts", "/usr/share/fonts"}) {
        QDirIterator it(QString::fromUtf8(folder), {QStringLiteral("*.ttf"), QStringLiteral("*.otf"), QStringLiteral("*.ttc"),
                                                    QStringLiteral("*.otc")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(it.next());
    }
    return files;
}

TEST(FontFaceReader, AnOpenFileGivesTheFacesItsWholeBytesGive)
{
    const QStringList files = sfntFiles();
    ASSERT_FALSE(files.isEmpty());
    for (const QString &path : files) {
        SCOPED_TRACE(path.toStdString());
        const QByteArray bytes = FileBytes::read(path).value_or(QByteArray());
        QString wholeReason;
        const QList<FontFaceReader::Face> whole = FontFaceReader::read(bytes, &wholeReason);
        const auto file = OpenFile::open(path);
        ASSERT_TRUE(file);
        const quint64 before = FileBytes::bytesRead();
        QString openReason;
        const QList<FontFaceReader::Face> opened = FontFaceReader::read(*file, &openReason);
        EXPECT_EQ(openReason, wholeReason);
        ASSERT_EQ(opened.size(), whole.size());
        for (qsizetype i = 0; i < whole.size(); ++i) {
            EXPECT_EQ(opened[i].indexInData, whole[i].indexInData);
            EXPECT_EQ(opened[i].postscriptName, whole[i].postscriptName);
            EXPECT_EQ(opened[i].fullName, whole[i].fullName);
            EXPECT_EQ(opened[i].familyName, whole[i].familyName);
            EXPECT_EQ(opened[i].styleName, whole[i].styleName);
            EXPECT_EQ(opened[i].isSfnt, whole[i].isSfnt);
            EXPECT_EQ(opened[i].isScalable, whole[i].isScalable);
            EXPECT_EQ(opened[i].symbolEncoded, whole[i].symbolEncoded);
        }
        // A large face is not read whole for its names.
        if (path.endsWith(QLatin1String(".ttf")) && bytes.size() > 300 * 1024 && whole.size() == 1) {
            EXPECT_LT(FileBytes::bytesRead() - before, quint64(bytes.size()));
        }
    }
}

TEST(FontFaceReader, AnEmptyOrForeignFileGivesNoFacesAndSaysWhy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {{"empty.ttf", QByteArray()}, {"text.ttf", QByteArray("not a font at all, only text\n")}};
    for (const auto &c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        TestSupport::writeFile(path, c.bytes);
        const auto file = OpenFile::open(path);
        ASSERT_TRUE(file) << c.name;
        QString reason;
        EXPECT_TRUE(FontFaceReader::read(*file, &reason).isEmpty()) << c.name;
        EXPECT_EQ(reason, QStringLiteral("not a font FreeType reads")) << c.name;
    }
}

// A face whose directory lists its file's bytes over and over, alone or in
// a collection, or tables that overlap, is no face: read whole or from the
// open file, the font has none, says why, and has no first name; an honest
// one, and a collection whose faces share their tables, reads as before.
TEST(FontFaceReader, FacesWhoseTablesOverlapOrPassTheirFileAreLeftOutWithWhy)
{
    const QByteArray real = FaultyTableFonts::realFont();
    if (real.isEmpty())
        GTEST_SKIP() << "fonts-dejavu-core is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct
    {
        const char *name;
        QByteArray bytes;
        const char *reason;
        // Of an honest file: its faces left out, the first that is read.
        int leftOut = 0;
        int first = 0;
    } cases[] = {
        {"Repeated.ttf", FaultyTableFonts::withRepeatedTables(real, 3000, false),
         "table directory lists more bytes of tables than the file holds"},
        {"Repeated.ttc", FaultyTableFonts::withRepeatedTables(real, 3000, true),
         "table directory lists more bytes of tables than the file holds"},
        {"Overlapping.ttf", FaultyTableFonts::withOverlappingTables(real), "table directory lists tables that overlap"},
        {"Honest.ttf", real, nullptr},
        // A faulty face, then an honest one: only the honest one is read,
        // and names the file.
        {"Mixed.ttc", FaultyTableFonts::withRepeatedTables(real, {3000, 0}), nullptr, 1, 1},
        {"Shared.ttc", TestSupport::readFile(TestSupport::fixturePath(QStringLiteral("fonts/linux/GnfixSans.ttc"))),
         nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        TestSupport::writeFile(path, c.bytes);
        const auto file = OpenFile::open(path);
        ASSERT_TRUE(file);
        QString wholeReason;
        QString openReason;
        const QList<FontFaceReader::Face> whole = FontFaceReader::read(c.bytes, &wholeReason);
        const QList<FontFaceReader::Face> opened = FontFaceReader::read(*file, &openReason);
        OpenFileWindows windows(*file);
        const std::optional<QString> first = FontFaceReader::firstPostScriptName(windows);
        if (c.reason) {
            EXPECT_TRUE(whole.isEmpty());
            EXPECT_TRUE(opened.isEmpty());
            EXPECT_EQ(wholeReason.toStdString(), c.reason);
            EXPECT_EQ(openReason.toStdString(), c.reason);
            EXPECT_FALSE(first) << first.value_or(QString()).toStdString();
        } else {
            EXPECT_EQ(whole.size(), FontFaceReader::faceCount(*file) - c.leftOut);
            EXPECT_EQ(opened.size(), whole.size());
            ASSERT_FALSE(whole.isEmpty());
            EXPECT_EQ(whole.first().indexInData, c.first);
            EXPECT_EQ(first, whole.first().postscriptName);
        }
    }
}

} // namespace
