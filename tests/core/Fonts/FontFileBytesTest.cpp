// How often a font file's bytes are read: once while its users hold them
// (activation, information, coverage, drawing), let go once nobody does;
// and a collection's container type from its header alone.

#include "TestSupport.h"
#include "core/Files/GNFileRef.h"
#include "core/Fonts/GNFont.h"
#include "core/Fonts/GNFontFile.h"
#include "core/Misc/GNFaceCoverage.h"
#include "platform/Fonts/FaceRenderer.h"
#include "platform/Files/FileBytes.h"
#include "platform/Files/SharedFileBytes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

TEST(FontFileBytes, ReadOnceWhileActivationInformationCoverageAndDrawingHoldThemAndLetGoAfter)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A file of its own, which nothing else in this run has read.
    const QString path = dir.filePath(QStringLiteral("Shared.ttf"));
    ASSERT_TRUE(QFile::copy(TestSupport::fixturePath(QStringLiteral("fonts/GnfixSans.ttf")), path));

    const quint64 before = SharedFileBytes::filesRead();
    auto file = GNFontFile::initWithFile(GNFileRef::initWithPath(path), false);
    auto font = GNFont::initWithFontFile(file);
    font->activate();
    ASSERT_TRUE(font->isActive());
    EXPECT_EQ(font->postscriptName(0), QStringLiteral("GnfixSans-Regular"));
    auto face = font->faceRenderer(0);
    ASSERT_TRUE(face);
    EXPECT_TRUE(GNFaceCoverage::coversText(font, 0, QStringLiteral("Abc")));
    EXPECT_FALSE(font->family().isEmpty()); // read from the font information
    // A second font of the same file draws from the same bytes.
    auto second = GNFont::initWithFontFile(GNFontFile::initWithFile(GNFileRef::initWithPath(path), false));
    second->activate();
    auto secondFace = second->faceRenderer(0);
    EXPECT_EQ(secondFace, face);
    EXPECT_EQ(SharedFileBytes::filesRead() - before, 1u);
    EXPECT_TRUE(SharedFileBytes::holds(path));

    // Both users done: the faces drawn and the activations.
    face.reset();
    secondFace.reset();
    second->deactivate();
    font->deactivate();
    FaceRenderer::releaseRecent();
    SharedFileBytes::releaseUnused();
    EXPECT_FALSE(SharedFileBytes::holds(path));

    // Drawn again later, the file is read again.
    font->activate();
    EXPECT_TRUE(font->faceRenderer(0));
    EXPECT_EQ(SharedFileBytes::filesRead() - before, 2u);
    font->deactivate();
}

// A sparse file of `size` bytes whose start is a collection header, and the
// table directory of its first font, listing `table`.
void writeSparseCollection(const QString &path, const char *table, qint64 size)
{
    QByteArray head;
    auto append32 = [&head](quint32 value) {
        char word[4];
        qToBigEndian<quint32>(value, word);
        head.append(word, 4);
    };
    auto append16 = [&head](quint16 value) {
        char word[2];
        qToBigEndian<quint16>(value, word);
        head.append(word, 2);
    };
    head.append("ttcf");
    append32(0x00010000);
    append32(1);  // one font
    append32(16); // its directory
    head.append(QByteArrayView(table).startsWith("CFF") ? "OTTO" : QByteArray("\0\1\0\0", 4));
    append16(1);
    append16(16);
    append16(0);
    append16(0);
    head.append(table, 4);
    append32(0);
    append32(64);
    append32(16);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(head), head.size());
    ASSERT_TRUE(file.resize(size));
}

TEST(FontFileBytes, ACollectionsContainerTypeComesFromItsHeaderWithoutReadingTheFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    constexpr qint64 kSize = qint64(100) * 1024 * 1024;
    const struct
    {
        const char *name;
        const char *table;
        int container;
    } cases[] = {
        {"Outlines.otc", "CFF ", GNFontFile::OpenTypeContainer},
        {"Outlines2.ttc", "CFF2", GNFontFile::OpenTypeContainer},
        {"Glyphs.ttc", "glyf", GNFontFile::TrueTypeContainer},
    };
    for (const auto &c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        writeSparseCollection(path, c.table, kSize);
        struct stat info;
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
        ASSERT_EQ(info.st_size, kSize);
        const quint64 before = FileBytes::bytesRead();
        auto file = GNFontFile::initWithFile(GNFileRef::initWithPath(path), false);
        EXPECT_EQ(file->fontContainerType(), c.container) << c.name;
        EXPECT_LT(FileBytes::bytesRead() - before, 4096u) << c.name;
    }
}

} // namespace
