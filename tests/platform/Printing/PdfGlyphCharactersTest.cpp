// The characters beyond U+FFFF a PDF's faces drew, added to the PDF's text
// by an update of the file, read back with poppler's pdftotext; a file cut
// short or runs that do not pair with the file's are left as they are.

#include "platform/Printing/PdfGlyphCharacters.h"

#include "platform/Fonts/FaceRenderer.h"
#include "platform/Printing/PdfFileOutput.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
const QString kMath = QStringLiteral("/usr/share/fonts/truetype/noto/NotoSansMath-Regular.ttf");

class PdfGlyphCharactersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!TestSupport::haveTool(QStringLiteral("pdftotext")))
            GTEST_FAIL() << "poppler-utils missing (scripts/install-deps.sh installs it)";
        if (!QFile::exists(kMath))
            GTEST_FAIL() << "fonts-noto-core missing (scripts/install-deps.sh installs it)";
    }

    // A PDF of the lines drawn in the face, its glyph runs recorded; the
    // record stays open until the writer goes.
    QByteArray print(QPdfWriter &writer, QBuffer &buffer, const QStringList &lines)
    {
        auto face = FaceRenderer::fromFile(kMath, 0);
        EXPECT_TRUE(face);
        PdfGlyphCharacters::begin(&writer);
        {
            const FaceRenderer::PrintScope printing;
            QPainter painter(&writer);
            painter.setPen(Qt::black);
            qreal y = 400;
            for (const QString &line : lines) {
                face->drawText(&painter, QPointF(200, y), line, 200);
                y += 400;
            }
        }
        return buffer.data();
    }

    QString textOf(const QByteArray &pdf)
    {
        const QString path = mFolder.filePath(QStringLiteral("read.pdf"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(pdf);
        file.close();
        return TestSupport::runTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}).simplified();
    }

    QTemporaryDir mFolder;
};
} // namespace

TEST_F(PdfGlyphCharactersTest, AnUpdateAddsTheLettersBeyondThePlaneAndKeepsTheRest)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // The same glyphs on two lines (one code each), the plane's letters
    // around them.
    const QString first = QStringLiteral("a\U0001D400b\U0001D465c");
    const QString second = QStringLiteral("\U0001D465=\U0001D400");
    const QByteArray pdf = print(writer, buffer, {first, second});
    EXPECT_FALSE(textOf(pdf).contains(QStringLiteral("\U0001D400")));
    QString why;
    const quint64 before = PdfGlyphCharacters::charactersAdded();
    const QByteArray update = PdfGlyphCharacters::updateFor(&writer, pdf, &why);
    ASSERT_FALSE(update.isEmpty()) << why.toStdString();
    EXPECT_EQ(PdfGlyphCharacters::charactersAdded() - before, 2u);
    EXPECT_EQ(textOf(pdf + update), first + QLatin1Char(' ') + second);
    PdfGlyphCharacters::end(&writer);
}

TEST_F(PdfGlyphCharactersTest, AFileCutShortOrRunsThatDoNotPairLeaveTheFileAsItIs)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    const QByteArray pdf = print(writer, buffer, {QStringLiteral("a\U0001D400b")});
    ASSERT_FALSE(PdfGlyphCharacters::updateFor(&writer, pdf).isEmpty());
    // Every prefix of the file short of its end (its last line's end may
    // go): nothing read outside it, nothing added.
    for (qsizetype n = 0; n < pdf.size(); ++n) {
        if (!pdf.first(n).endsWith("%%EOF")) {
            ASSERT_TRUE(PdfGlyphCharacters::updateFor(&writer, pdf.first(n)).isEmpty()) << n;
        }
    }
    // A byte changed anywhere (a damaged stream, offset or dictionary): an
    // update is made only from what still reads as the writer wrote it.
    for (qsizetype at = 0; at < pdf.size(); at += 53) {
        QByteArray damaged = pdf;
        damaged[at] = char(damaged.at(at) ^ 0x5A);
        const QByteArray update = PdfGlyphCharacters::updateFor(&writer, damaged);
        ASSERT_TRUE(update.isEmpty() || update.endsWith("%%EOF\n")) << at;
    }
    // A file already updated is not updated again.
    const QByteArray updated = pdf + PdfGlyphCharacters::updateFor(&writer, pdf);
    EXPECT_TRUE(PdfGlyphCharacters::updateFor(&writer, updated).isEmpty());
    // Another device's file, or none recorded: nothing.
    QPdfWriter other(mFolder.filePath(QStringLiteral("other.pdf")));
    EXPECT_TRUE(PdfGlyphCharacters::updateFor(&other, pdf).isEmpty());
    // Two faces of one name whose runs both pair with the file's font:
    // which one it shows is not known, and its text stays as written.
    auto face = FaceRenderer::fromFile(kMath, 0);
    PdfGlyphCharacters::noteRun(&writer, QStringLiteral("another"), face->postScriptName(), {1, 2, 3},
                                {0x1D400, 0, 0});
    EXPECT_TRUE(PdfGlyphCharacters::updateFor(&writer, pdf).isEmpty());
    PdfGlyphCharacters::end(&writer);
    EXPECT_TRUE(PdfGlyphCharacters::updateFor(&writer, pdf).isEmpty());
}

// Both ways a PDF file is printed: a long print painting on the output's
// own writer and finishing it in a child process, and a print painting on
// the printer itself (as the layout editor prints); each file copies as it
// reads, and the pages are those the writer drew.
TEST_F(PdfGlyphCharactersTest, APrintedFileCopiesAsItReadsEitherWayItIsPrinted)
{
    const QString text = QStringLiteral("a\U0001D400b\U0001D465c");
    auto face = FaceRenderer::fromFile(kMath, 0);
    ASSERT_TRUE(face);
    for (const bool onItsOwnWriter : {true, false}) {
        SCOPED_TRACE(onItsOwnWriter);
        const QString path = mFolder.filePath(QStringLiteral("printed%1.pdf").arg(int(onItsOwnWriter)));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        {
            const FaceRenderer::PrintScope printing;
            PdfFileOutput output(printer);
            auto painter = std::make_unique<QPainter>();
            ASSERT_TRUE(onItsOwnWriter ? output.begin(*painter) : painter->begin(&printer));
            painter->setPen(Qt::black);
            face->drawText(painter.get(), QPointF(300, 600), text, 300);
            if (onItsOwnWriter)
                ASSERT_EQ(output.end(painter, [] { return true; }), PdfFileOutput::Ending::Finished);
            else
                painter->end();
            QString error;
            ASSERT_TRUE(output.finish(&error)) << error.toStdString();
        }
        EXPECT_EQ(TestSupport::runTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}).simplified(), text);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll().count("%%EOF"), 2);
    }
}

// Files that once broke the reader (kept from its fuzzer, whose stand-in
// device records the same runs): each is read to its end, through the file
// as a print is completed, and gains just what it should.
TEST(PdfGlyphCharactersFuzzInputs, ReadToTheirEnd)
{
    QImage stand(1, 1, QImage::Format_RGB32);
    PdfGlyphCharacters::begin(&stand);
    const QString family = QStringLiteral("NotoSansMath-Regular GNPrint1");
    const QString name = QStringLiteral("NotoSansMath-Regular");
    PdfGlyphCharacters::noteRun(&stand, family, name, {317, 73, 372, 2613, 415}, {0, 0x1D400, 0, 0x1D465, 0});
    PdfGlyphCharacters::noteRun(&stand, family, name, {2613, 642, 73}, {0x1D465, 0, 0x1D400});
    const struct
    {
        const char *file;
        quint64 added;
    } cases[] = {
        // Shorter than the word it ends with ("startxref"), mapped.
        {"shorter-than-startxref.pdf", 0},
        // The pages list one page many times, which shows one stream of a
        // few MB of text many times: the stream is read once.
        {"contents-shown-many-times.pdf", 0},
        // A ToUnicode map of a hundred thousand ranges over one another,
        // each of thousands of codes, leaving one code out: that code's
        // character is added.
        {"cmap-ranges-over-one-another.pdf", 1},
    };
    QTemporaryDir folder;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        QFile fixture(TestSupport::fixturePath(QStringLiteral("fuzz/fuzz_pdf_glyph_characters/") + QLatin1String(c.file)));
        ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
        const QByteArray pdf = fixture.readAll();
        const QString path = folder.filePath(QLatin1String(c.file));
        ASSERT_TRUE(fixture.copy(path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        const quint64 before = PdfGlyphCharacters::charactersAdded();
        QString why;
        ASSERT_TRUE(PdfGlyphCharacters::complete(&stand, path, &why)) << why.toStdString();
        EXPECT_EQ(PdfGlyphCharacters::charactersAdded() - before, c.added);
        QFile completed(path);
        ASSERT_TRUE(completed.open(QIODevice::ReadOnly));
        const QByteArray after = completed.readAll();
        EXPECT_TRUE(after.startsWith(pdf));
        EXPECT_EQ(after.size() > pdf.size(), c.added > 0);
    }
    PdfGlyphCharacters::end(&stand);
}
