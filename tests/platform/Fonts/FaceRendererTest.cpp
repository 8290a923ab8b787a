#include "platform/Fonts/FaceRenderer.h"
#include "platform/Fonts/FaceCharacterMap.h"
#include "platform/Fonts/SfntTables.h"

#include "FaultyTableFonts.h"
#include "ResidentPeak.h"
#include "TextTestSupport.h"
#include "platform/Files/FileBytes.h"
#include "platform/Foundation/LongWork.h"
#include "platform/Foundation/WorkMeter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <cctype>
#include <optional>
#include <cstring>

using namespace TextTestSupport;

namespace {
QByteArray fixture(const QString &name)
{
    return FileBytes::read(TestSupport::fixturePath(QStringLiteral("fonts/") + name)).value_or(QByteArray());
}

std::shared_ptr<FaceRenderer> fixtureFace(const QString &name, int index)
{
    QString error;
    auto face = FaceRenderer::fromData(fixture(name), index, &error);
    EXPECT_NE(face, nullptr) << error.toStdString();
    return face;
}

QImage drawn(const FaceRenderer &face, const QString &text, qreal size)
{
    return render(QSize(400, 160), [&](QPainter &p) {
        p.setPen(Qt::black);
        face.drawText(&p, QPointF(10, 120), text, size);
    });
}
} // namespace

TEST(FaceRenderer, RefusesBadBytesAndIndexesOutsideTheFile)
{
    const std::tuple<const char *, int, const char *> cases[] = {
        {"broken/notafont.ttf", 0, "not a font FreeType can read"},
        {"broken/truncated.ttf", 0, "not a font FreeType can read"},
        {"GnfixSans.ttf", 1, "face index 1 outside the file's 1 faces"},
        {"GnfixSans.ttf", -1, "face index -1 outside the file's 1 faces"},
        {"GnfixSans.dfont", 2, "face index 2 outside the file's 2 faces"},
    };
    for (const auto &[file, index, reason] : cases) {
        QString error;
        EXPECT_EQ(FaceRenderer::fromData(fixture(QString::fromLatin1(file)), index, &error), nullptr) << file;
        EXPECT_EQ(error, QString::fromLatin1(reason)) << file;
    }
    QString error;
    EXPECT_EQ(FaceRenderer::fromFile(QStringLiteral("/nonexistent/font.ttf"), 0, &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
}

TEST(FaceRenderer, FaceOfASuitcaseBecomesAFontOfItsOwn)
{
    const auto regular = fixtureFace(QStringLiteral("GnfixSans.ttf"), 0);
    const auto bold = fixtureFace(QStringLiteral("GnfixSans.dfont"), 1);
    ASSERT_TRUE(regular && bold);
    EXPECT_EQ(regular->postScriptName(), QStringLiteral("GnfixSans-Regular"));
    EXPECT_EQ(bold->postScriptName(), QStringLiteral("GnfixSans-Bold"));
    EXPECT_EQ(regular->familyName(), bold->familyName());
    EXPECT_TRUE(SfntTables::isSingleFont(bold->faceData()));
    EXPECT_EQ(regular->faceData(), fixture(QStringLiteral("GnfixSans.ttf")));
    // The same bytes and index give the same face.
    EXPECT_EQ(FaceRenderer::fromData(fixture(QStringLiteral("GnfixSans.ttf")), 0), regular);
}

TEST(FaceRenderer, SameFamilyFacesEachDrawTheirOwnOutlines)
{
    const auto regular = fixtureFace(QStringLiteral("GnfixSans.ttf"), 0);
    const auto regularFromSuitcase = fixtureFace(QStringLiteral("GnfixSans.dfont"), 0);
    const auto bold = fixtureFace(QStringLiteral("GnfixSans.dfont"), 1);
    ASSERT_TRUE(regular && regularFromSuitcase && bold);
    const QString text = QStringLiteral("Hamburgefonts");
    const QImage a = drawn(*regular, text, 40);
    EXPECT_EQ(a, drawn(*regularFromSuitcase, text, 40));
    const QImage b = drawn(*bold, text, 40);
    EXPECT_NE(a, b);
    EXPECT_GT(countPixels(b, isInk), countPixels(a, isInk));
    EXPECT_GT(bold->advance(text, 40), regular->advance(text, 40));
}

TEST(FaceRenderer, SizeIsInPainterUnits)
{
    // DejaVu Sans's "H" stands 1493 of 2048 units tall.
    const auto face = fixtureFace(QStringLiteral("GnfixSans.ttf"), 0);
    ASSERT_TRUE(face);
    const QRect ink = inkBox(drawn(*face, QStringLiteral("H"), 100));
    EXPECT_NEAR(ink.height(), 100.0 * 1493 / 2048, 1.5);
    EXPECT_NEAR(ink.bottom() + 1, 120, 1);
    EXPECT_NEAR(face->ascent(100) + face->descent(100), 100.0 * (1901 + 483) / 2048, 0.01);
}

TEST(FaceRenderer, ShapingKernsAndMapsClusters)
{
    QString error;
    const auto face = FaceRenderer::fromFile(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), 0, &error);
    ASSERT_NE(face, nullptr) << error.toStdString();
    const FaceRenderer::ShapedText shaped = face->shape(QStringLiteral("AV A"), 20);
    ASSERT_EQ(shaped.glyphs.size(), 4);
    EXPECT_EQ(shaped.clusters, (QList<qsizetype>{0, 1, 2, 3}));
    // The kerning pair makes "AV" narrower than A and V set apart.
    const qreal apart = face->advance(QStringLiteral("A"), 20) + face->advance(QStringLiteral("V"), 20);
    EXPECT_LT(shaped.advances[0] + shaped.advances[1], apart - 0.1);
    EXPECT_EQ(face->glyphForCodePoint(U'A'), shaped.glyphs[0]);
    EXPECT_EQ(face->glyphForCodePoint(U'\x4E00'), 0u);
}

TEST(FaceRenderer, PdfEmbedsEachFaceUnderItsPostScriptName)
{
    if (!TestSupport::haveTool(QStringLiteral("pdffonts")))
        GTEST_FAIL() << "poppler-utils missing (scripts/install-deps.sh installs it)";
    const auto regular = fixtureFace(QStringLiteral("GnfixSans.ttf"), 0);
    const auto bold = fixtureFace(QStringLiteral("GnfixSans.dfont"), 1);
    ASSERT_TRUE(regular && bold);
    QTemporaryDir dir;

    const QString one = dir.filePath(QStringLiteral("one.pdf"));
    writePdf(one, [&](QPainter &p) { regular->drawText(&p, QPointF(72, 100), QStringLiteral("Plain words"), 24); });
    EXPECT_EQ(pdfFontNames(one), QStringList{QStringLiteral("GnfixSans-Regular")});
    EXPECT_TRUE(pdfText(one).contains(QStringLiteral("Plain words")));

    // Two faces of one family are two fonts in the document.
    const QString two = dir.filePath(QStringLiteral("two.pdf"));
    writePdf(two, [&](QPainter &p) {
        regular->drawText(&p, QPointF(72, 100), QStringLiteral("Light text"), 24);
        bold->drawText(&p, QPointF(72, 200), QStringLiteral("Heavy text"), 24);
    });
    QStringList names = pdfFontNames(two);
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("GnfixSans-Bold"), QStringLiteral("GnfixSans-Regular")}));
    const QString text = pdfText(two);
    EXPECT_TRUE(text.contains(QStringLiteral("Light text")));
    EXPECT_TRUE(text.contains(QStringLiteral("Heavy text")));
}

TEST(FaceRenderer, PdfEmbedsCffAndType1Faces)
{
    if (!TestSupport::haveTool(QStringLiteral("pdffonts")))
        GTEST_FAIL() << "poppler-utils missing (scripts/install-deps.sh installs it)";
    const std::pair<QString, const char *> cases[] = {
        {TestSupport::fixturePath(QStringLiteral("fonts/GnfixSerif.otf")), "GnfixSerif-Regular"},
        {QStringLiteral("/usr/share/fonts/type1/urw-base35/NimbusRoman-Regular.t1"), "NimbusRoman-Regular"},
    };
    QTemporaryDir dir;
    for (const auto &[path, name] : cases) {
        QString error;
        const auto face = FaceRenderer::fromFile(path, 0, &error);
        ASSERT_NE(face, nullptr) << error.toStdString();
        const QString pdf = dir.filePath(QString::fromLatin1(name) + QStringLiteral(".pdf"));
        writePdf(pdf, [&](QPainter &p) { face->drawText(&p, QPointF(72, 100), QStringLiteral("Serif sample"), 24); });
        EXPECT_EQ(pdfFontNames(pdf), QStringList{QString::fromLatin1(name)});
        EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("Serif sample"))) << name;
    }
}

// A face given to the font database for a PDF is written to a file of its
// own, which the database maps instead of holding the face's bytes until
// the document is written. The file stays while the document is printed,
// even when the face is let go meanwhile, and goes with the registration.
TEST(FaceRenderer, AFacePrintedIsWrittenToAFileOfItsOwnThatGoesWithItsRegistration)
{
    if (!TestSupport::haveTool(QStringLiteral("pdffonts")))
        GTEST_FAIL() << "poppler-utils missing (scripts/install-deps.sh installs it)";
    FaceRenderer::releaseRecent();
    const QDir folder(FaceRenderer::printFaceFolder());
    ASSERT_TRUE(!folder.path().isEmpty() && folder.exists());
    const auto files = [&] { return folder.entryList(QDir::Files).size(); };
    const qsizetype before = files();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("mapped.pdf"));
    {
        auto face = fixtureFace(QStringLiteral("GnfixSans.ttf"), 0);
        ASSERT_TRUE(face);
        const FaceRenderer::PrintScope printing;
        writePdf(pdf, [&](QPainter &p) { face->drawText(&p, QPointF(72, 100), QStringLiteral("Mapped words"), 24); });
        EXPECT_EQ(files(), before + 1);
        face.reset();
        FaceRenderer::releaseRecent();
        EXPECT_EQ(files(), before + 1);
    }
    // The document's registrations are let go over the next turns of the
    // event loop.
    for (int turn = 0; turn < 100 && FaceRenderer::printFacesLeft() > 0; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(FaceRenderer::printFacesLeft(), 0);
    EXPECT_EQ(files(), before);
    EXPECT_EQ(pdfFontNames(pdf), QStringList{QStringLiteral("GnfixSans-Regular")});
    EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("Mapped words")));
}

// A large face (a CJK collection runs to tens of megabytes) is copied for
// printing a piece at a time, the print's pace asked between pieces, so
// that the copy never holds the event loop long and a stop is seen while it
// is made; a print stopped meanwhile keeps no part of the copy.
TEST(FaceRenderer, ALargeFacePrintedIsCopiedAPieceAtATimeAndAStopGivesItsCopyUp)
{
    if (!TestSupport::haveTool(QStringLiteral("pdffonts")))
        GTEST_FAIL() << "poppler-utils missing (scripts/install-deps.sh installs it)";
    // The fixture padded past several megabytes with a table no one reads,
    // which the printed copy keeps; each pad its own size, so each is a face
    // of its own.
    const auto padded = [](qsizetype size) {
        auto tables = SfntTables::read(fixture(QStringLiteral("GnfixSans.ttf")));
        EXPECT_TRUE(tables);
        tables->append({SfntTables::tag('z', 'P', 'a', 'd'), QByteArray(size, 'p')});
        return FaceRenderer::fromData(SfntTables::write(*tables), 0);
    };
    FaceRenderer::releaseRecent();
    const QDir folder(FaceRenderer::printFaceFolder());
    ASSERT_TRUE(!folder.path().isEmpty() && folder.exists());
    const auto files = [&] { return folder.entryList(QDir::Files).size(); };
    const auto printFamilies = [] {
        return QFontDatabase::families().filter(QStringLiteral("GnfixSans-Regular GNPrint")).size();
    };
    const qsizetype filesBefore = files();
    const QStringList namesBefore = folder.entryList(QDir::Files);
    const qsizetype familiesBefore = printFamilies();
    QTemporaryDir dir;

    const QString whole = dir.filePath(QStringLiteral("whole.pdf"));
    int asked = 0;
    {
        const auto face = padded(5 << 20);
        ASSERT_TRUE(face);
        // Asked between pieces, the copy so far is in its file a whole
        // number of pieces long, and the face is not registered yet.
        const LongWork::Scope pacing([&] {
            ++asked;
            QStringList written = folder.entryList(QDir::Files);
            written.removeIf([&](const QString &name) { return namesBefore.contains(name); });
            EXPECT_EQ(written.size(), 1);
            if (written.size() == 1) {
                EXPECT_EQ(QFileInfo(folder.filePath(written.first())).size(), qint64(asked) << 20);
            }
            EXPECT_EQ(printFamilies(), familiesBefore);
            return true;
        });
        const FaceRenderer::PrintScope printing;
        writePdf(whole, [&](QPainter &p) { face->drawText(&p, QPointF(72, 100), QStringLiteral("Copied in pieces"), 24); });
        EXPECT_EQ(files(), filesBefore + 1);
        EXPECT_EQ(printFamilies(), familiesBefore + 1);
    }
    EXPECT_GE(asked, 2);
    FaceRenderer::releaseRecent();
    for (int turn = 0; turn < 100 && FaceRenderer::printFacesLeft() > 0; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(files(), filesBefore);
    EXPECT_EQ(pdfFontNames(whole), QStringList{QStringLiteral("GnfixSans-Regular")});
    EXPECT_TRUE(pdfText(whole).contains(QStringLiteral("Copied in pieces")));

    const QString stopped = dir.filePath(QStringLiteral("stopped.pdf"));
    asked = 0;
    {
        const auto face = padded(6 << 20);
        ASSERT_TRUE(face);
        const LongWork::Scope pacing([&] { ++asked; return false; });
        const FaceRenderer::PrintScope printing;
        writePdf(stopped, [&](QPainter &p) {
            face->drawText(&p, QPointF(72, 100), QStringLiteral("Stopped"), 24);
            EXPECT_TRUE(LongWork::stopped());
            EXPECT_EQ(files(), filesBefore);
            EXPECT_EQ(printFamilies(), familiesBefore);
            // Drawn again, it is drawn as a face not registered is.
            face->drawText(&p, QPointF(72, 200), QStringLiteral("Stopped"), 24);
        });
        EXPECT_EQ(asked, 1);
    }
    EXPECT_GT(QFileInfo(stopped).size(), 0);
    FaceRenderer::releaseRecent();
    for (int turn = 0; turn < 100 && FaceRenderer::printFacesLeft() > 0; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(files(), filesBefore);
    EXPECT_EQ(printFamilies(), familiesBefore);
}

// A large face of a collection first made while a document is printed (a
// CJK collection's, of tens of megabytes) is taken out of it a piece at a
// time, the print's pace asked between pieces, into the same bytes as when
// taken out at once; a stop meanwhile gives it up, and it is made again when
// next asked for. A small face is taken out at once, asking no pace.
TEST(FaceRenderer, ALargeFaceOfACollectionMadeWhilePrintingIsTakenOutAPieceAtATime)
{
    const QString cjk = QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
    const QByteArray large = FileBytes::read(cjk).value_or(QByteArray());
    if (large.isEmpty())
        GTEST_FAIL() << "fonts-noto-cjk missing (scripts/install-deps.sh installs it)";
    const QByteArray small = FileBytes::read(TestSupport::fixturePath(QStringLiteral("fonts/linux/GnfixSans.ttc")))
                                 .value_or(QByteArray());
    ASSERT_FALSE(small.isEmpty());
    int asked = 0;
    bool goOn = true;
    const LongWork::Scope pacing([&] { ++asked; return goOn; });

    // Outside a print, at once.
    const auto atOnce = FaceRenderer::fromDataUnshared(large, 2);
    const auto smallAtOnce = FaceRenderer::fromDataUnshared(small, 1);
    ASSERT_TRUE(atOnce && smallAtOnce);
    EXPECT_EQ(asked, 0);
    {
        const FaceRenderer::PrintScope printing;
        const auto face = FaceRenderer::fromDataUnshared(large, 2);
        ASSERT_TRUE(face);
        EXPECT_GE(asked, atOnce->faceData().size() / (1 << 20) - 1);
        EXPECT_TRUE(face->faceData() == atOnce->faceData());
        EXPECT_EQ(face->postScriptName(), atOnce->postScriptName());

        asked = 0;
        const auto smallFace = FaceRenderer::fromDataUnshared(small, 1);
        ASSERT_TRUE(smallFace);
        EXPECT_EQ(asked, 0);
        EXPECT_TRUE(smallFace->faceData() == smallAtOnce->faceData());
    }
    {
        const LongWork::Scope stopping([&] { return false; });
        const FaceRenderer::PrintScope printing;
        asked = 0;
        QString error;
        EXPECT_EQ(FaceRenderer::fromData(large, 2, &error), nullptr);
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(LongWork::stopped());
    }
    const auto again = FaceRenderer::fromData(large, 2);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->faceData() == atOnce->faceData());
}

// A face whose directory lists its file's bytes over and over, or tables
// that overlap, is refused before any of its tables is copied: alone or as
// a collection's face (which is otherwise taken out into a font of its
// own), made to be drawn or while a document prints. Honest collections'
// faces, their tables shared, are taken out no larger than their file.
TEST(FaceRenderer, AFaceWhoseTablesPassItsFileIsRefusedBeforeAnyCopy)
{
    const QByteArray real = FaultyTableFonts::realFont();
    if (real.isEmpty())
        GTEST_SKIP() << "fonts-dejavu-core is not installed";
    const struct
    {
        const char *what;
        QByteArray bytes;
    } faulty[] = {
        {"repeated, a font", FaultyTableFonts::withRepeatedTables(real, 3000, false)},
        {"repeated, a collection's face", FaultyTableFonts::withRepeatedTables(real, 3000, true)},
        {"overlapping", FaultyTableFonts::withOverlappingTables(real)},
    };
    const ResidentPeak peak;
    for (const bool printing : {false, true}) {
        std::optional<FaceRenderer::PrintScope> scope;
        if (printing)
            scope.emplace();
        for (const auto &f : faulty) {
            SCOPED_TRACE(std::string(f.what) + (printing ? ", printing" : ""));
            QString error;
            EXPECT_EQ(FaceRenderer::fromDataUnshared(f.bytes, 0, &error), nullptr);
            EXPECT_TRUE(error.contains(QStringLiteral("table directory lists"))) << error.toStdString();
        }
    }
    // A collection's honest face is drawn beside its faulty one.
    const QByteArray mixed = FaultyTableFonts::withRepeatedTables(real, {3000, 0});
    EXPECT_EQ(FaceRenderer::fromDataUnshared(mixed, 0), nullptr);
    const auto honest = FaceRenderer::fromDataUnshared(mixed, 1);
    ASSERT_NE(honest, nullptr);
    EXPECT_EQ(honest->postScriptName(), QStringLiteral("DejaVuSans"));
    EXPECT_LE(honest->faceData().size(), mixed.size());
    EXPECT_LT(peak.riseMegabytes(), 200);

    const QString cjk = QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
    for (const QString &path : {TestSupport::fixturePath(QStringLiteral("fonts/linux/GnfixSans.ttc")), cjk}) {
        const QByteArray bytes = FileBytes::read(path).value_or(QByteArray());
        if (bytes.isEmpty() && path == cjk)
            continue;
        ASSERT_FALSE(bytes.isEmpty()) << path.toStdString();
        for (int index : {0, 1}) {
            QString error;
            const auto face = FaceRenderer::fromDataUnshared(bytes, index, &error);
            ASSERT_NE(face, nullptr) << path.toStdString() << " " << index << ": " << error.toStdString();
            EXPECT_LE(face->faceData().size(), bytes.size());
        }
    }
}

// The pages of the printed faces' files that the font database and the PDF
// writer have read can be let go while the document is printed: the writer
// reads them again from the files when it embeds the faces at the end.
TEST(FaceRenderer, PagesOfPrintedFacesLetGoAreReadAgainWhenTheDocumentEnds)
{
    if (!TestSupport::haveTool(QStringLiteral("pdffonts")))
        GTEST_FAIL() << "poppler-utils missing (scripts/install-deps.sh installs it)";
    const QByteArray folder = QFile::encodeName(FaceRenderer::printFaceFolder()) + '/';
    ASSERT_NE(folder, "/");
    // The resident kilobytes of the faces' files mapped in this process.
    const auto residentInFolder = [&folder] {
        QFile smaps(QStringLiteral("/proc/self/smaps"));
        if (!smaps.open(QIODevice::ReadOnly))
            return qint64(-1);
        qint64 kilobytes = 0;
        bool inFolder = false;
        for (const QByteArray &line : smaps.readAll().split('\n')) {
            if (!line.isEmpty() && std::isxdigit(uchar(line.at(0))) && line.contains('-'))
                inFolder = line.contains(folder);
            else if (inFolder && line.startsWith("Rss:"))
                kilobytes += line.mid(4).trimmed().split(' ').value(0).toLongLong();
        }
        return kilobytes;
    };
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("released.pdf"));
    {
        auto face = fixtureFace(QStringLiteral("GnfixSans.ttf"), 0);
        ASSERT_TRUE(face);
        const FaceRenderer::PrintScope printing;
        QPdfWriter writer(pdf);
        writer.setResolution(72);
        QPainter painter(&writer);
        painter.setPen(Qt::black);
        face->drawText(&painter, QPointF(72, 100), QStringLiteral("Pages let go"), 24);
        EXPECT_GT(residentInFolder(), 0);
        FaceRenderer::releasePrintFacePages();
        EXPECT_EQ(residentInFolder(), 0);
        painter.end();
    }
    EXPECT_EQ(pdfFontNames(pdf), QStringList{QStringLiteral("GnfixSans-Regular")});
    EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("Pages let go")));
}

// Two faces can share a PostScript name and still differ (two packagings
// of one design, a face and its revision): each is embedded for itself, so
// neither is drawn with the other's glyphs.
TEST(FaceRenderer, TwoDifferentFacesUnderOnePostScriptNameAreEachEmbeddedInADocument)
{
    if (!TestSupport::haveTool(QStringLiteral("pdffonts")))
        GTEST_FAIL() << "poppler-utils missing (scripts/install-deps.sh installs it)";
    const QByteArray bytes = fixture(QStringLiteral("GnfixSans.ttf"));
    const std::optional<QByteArray> other = SfntTables::withFamilyName(bytes, QStringLiteral("Gnfix Other"));
    ASSERT_TRUE(other);
    QString error;
    const auto first = FaceRenderer::fromData(bytes, 0, &error);
    const auto second = FaceRenderer::fromData(*other, 0, &error);
    ASSERT_TRUE(first && second) << error.toStdString();
    ASSERT_EQ(first->postScriptName(), second->postScriptName());
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("both.pdf"));
    {
        const FaceRenderer::PrintScope printing;
        writePdf(pdf, [&](QPainter &p) {
            first->drawText(&p, QPointF(72, 100), QStringLiteral("First face"), 24);
            second->drawText(&p, QPointF(72, 200), QStringLiteral("Second face"), 24);
        });
    }
    EXPECT_EQ(pdfFontNames(pdf), (QStringList{QStringLiteral("GnfixSans-Regular"), QStringLiteral("GnfixSans-Regular")}));
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("First face")) && text.contains(QStringLiteral("Second face"))) << text.toStdString();
}

TEST(SfntTables, FamilyNameIsReplacedAndPostScriptNameKept)
{
    const auto renamed = SfntTables::withFamilyName(fixture(QStringLiteral("GnfixSans.ttf")), QStringLiteral("Other Family"));
    ASSERT_TRUE(renamed);
    const auto face = FaceRenderer::fromData(*renamed, 0);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->familyName(), QStringLiteral("Other Family"));
    EXPECT_EQ(face->postScriptName(), QStringLiteral("GnfixSans-Regular"));
    EXPECT_FALSE(SfntTables::withFamilyName(fixture(QStringLiteral("broken/notafont.ttf")), QStringLiteral("X")));
    EXPECT_FALSE(SfntTables::read(fixture(QStringLiteral("broken/badoffset.ttf"))));
}

// The copy a face is printed from leaves out the shaping tables, and only
// those: every other table but the renamed 'name' is the original's, byte
// for byte, and the copy is still the same face.
TEST(SfntTables, CopyWithoutShapingTablesKeepsEveryOtherTable)
{
    const QString path = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "fonts-dejavu-core is not installed";
    const QByteArray bytes = file.readAll();
    const auto original = SfntTables::read(bytes);
    ASSERT_TRUE(original);
    const auto tagged = [](const QList<SfntTables::Table> &tables, quint32 tag) {
        return std::find_if(tables.cbegin(), tables.cend(), [tag](const SfntTables::Table &t) { return t.tag == tag; });
    };
    // DejaVu Sans has both OpenType layout tables, so there is something to leave out.
    ASSERT_NE(tagged(*original, SfntTables::tag('G', 'S', 'U', 'B')), original->cend());
    ASSERT_NE(tagged(*original, SfntTables::tag('G', 'P', 'O', 'S')), original->cend());

    const auto copy = SfntTables::withFamilyName(bytes, QStringLiteral("Printed Copy"), SfntTables::shapingTables());
    ASSERT_TRUE(copy);
    const auto tables = SfntTables::read(*copy);
    ASSERT_TRUE(tables);
    int kept = 0;
    for (const SfntTables::Table &table : *original) {
        const auto found = tagged(*tables, table.tag);
        if (SfntTables::shapingTables().contains(table.tag)) {
            EXPECT_EQ(found, tables->cend()) << std::hex << table.tag;
            continue;
        }
        ASSERT_NE(found, tables->cend()) << std::hex << table.tag;
        if (table.tag != SfntTables::tag('n', 'a', 'm', 'e'))
            EXPECT_EQ(found->data, table.data) << std::hex << table.tag;
        ++kept;
    }
    EXPECT_EQ(tables->size(), kept);
    const auto face = FaceRenderer::fromData(*copy, 0);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->familyName(), QStringLiteral("Printed Copy"));
    EXPECT_EQ(face->postScriptName(), QStringLiteral("DejaVuSans"));
}

// The copy written a piece at a time is, piece after piece, the copy made
// whole: for a face of its own file, a face of a collection (as the face
// renderer takes it out), a large CJK face, and pieces of every size.
TEST(SfntTables, CopyWrittenInPiecesIsTheCopyMadeWhole)
{
    const auto collectionFace = [](const QString &path, int index) {
        QString error;
        const auto face = FaceRenderer::fromFile(path, index, &error);
        EXPECT_NE(face, nullptr) << path.toStdString() << ": " << error.toStdString();
        return face ? face->faceData() : QByteArray();
    };
    const QString cjk = QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
    if (!QFileInfo::exists(cjk))
        GTEST_FAIL() << "fonts-noto-cjk missing (scripts/install-deps.sh installs it)";
    const std::pair<const char *, QByteArray> faces[] = {
        {"single face", fixture(QStringLiteral("GnfixSans.ttf"))},
        {"face of a collection", collectionFace(TestSupport::fixturePath(QStringLiteral("fonts/linux/GnfixSans.ttc")), 1)},
        {"large CJK face of a collection", collectionFace(cjk, 2)},
    };
    const qsizetype pieceSizes[] = {1, 3, 4, 1000, 1 << 20, qsizetype(1) << 30};
    for (const auto &[what, bytes] : faces) {
        ASSERT_FALSE(bytes.isEmpty()) << what;
        for (const QList<quint32> &leftOut : {QList<quint32>{}, SfntTables::shapingTables()}) {
            const auto whole = SfntTables::withFamilyName(bytes, QStringLiteral("Pieced GNPrint7"), leftOut);
            ASSERT_TRUE(whole) << what;
            for (const qsizetype pieceSize : pieceSizes) {
                // A piece of one byte at a time only for the small faces.
                if (pieceSize < 1000 && bytes.size() > (1 << 20))
                    continue;
                QByteArray joined;
                qsizetype shortPieces = 0;
                const auto written = SfntTables::writeWithFamilyName(
                    bytes, QStringLiteral("Pieced GNPrint7"), leftOut, pieceSize, [&](QByteArrayView piece) {
                        EXPECT_LE(piece.size(), pieceSize);
                        shortPieces += piece.size() < pieceSize;
                        joined.append(piece);
                        return true;
                    });
                EXPECT_EQ(written, SfntTables::Written::Whole) << what << " " << pieceSize;
                EXPECT_LE(shortPieces, 1) << what << " " << pieceSize;
                EXPECT_TRUE(joined == *whole) << what << " pieces of " << pieceSize << ": " << joined.size()
                                              << " bytes against " << whole->size();
            }
        }
    }

    // Stopped: no piece after the one put refused; bytes that are no font:
    // no piece at all.
    int pieces = 0;
    EXPECT_EQ(SfntTables::writeWithFamilyName(faces[0].second, QStringLiteral("X"), {}, 100,
                                              [&](QByteArrayView) { return ++pieces < 3; }),
              SfntTables::Written::Stopped);
    EXPECT_EQ(pieces, 3);
    pieces = 0;
    EXPECT_EQ(SfntTables::writeWithFamilyName(fixture(QStringLiteral("broken/notafont.ttf")), QStringLiteral("X"), {},
                                              100, [&](QByteArrayView) { return ++pieces, true; }),
              SfntTables::Written::Unreadable);
    EXPECT_EQ(pieces, 0);
}

// A font whose tables are loaded into it a piece at a time is the font
// written from the tables whole, whatever the pieces; a load that fails or
// a stop gives it up.
TEST(SfntTables, FontLoadedInPiecesIsTheFontWrittenWhole)
{
    const auto tables = SfntTables::read(fixture(QStringLiteral("GnfixSans.ttf")));
    ASSERT_TRUE(tables);
    QList<SfntTables::TableSize> sizes;
    qsizetype total = 0;
    for (const SfntTables::Table &t : *tables) {
        sizes.append({t.tag, t.data.size()});
        total += t.data.size();
    }
    const auto load = [&](quint32 tag, qsizetype offset, char *into, qsizetype length) {
        const auto found = std::find_if(tables->cbegin(), tables->cend(), [tag](const auto &t) { return t.tag == tag; });
        std::memcpy(into, found->data.constData() + offset, size_t(length));
        return true;
    };
    const QByteArray whole = SfntTables::write(*tables);
    for (const qsizetype pieceSize : {qsizetype(1), qsizetype(3), qsizetype(1000), qsizetype(1) << 20}) {
        qsizetype asked = 0;
        const auto loaded = SfntTables::writeLoaded(sizes, pieceSize, load, [&] { return ++asked, true; });
        ASSERT_TRUE(loaded) << pieceSize;
        EXPECT_TRUE(*loaded == whole) << pieceSize;
        // Asked about once a piece, never for the first.
        EXPECT_GE(asked, (total + pieceSize - 1) / pieceSize - 1 - sizes.size()) << pieceSize;
        EXPECT_LE(asked, total / pieceSize + sizes.size()) << pieceSize;
    }
    int loads = 0;
    EXPECT_FALSE(SfntTables::writeLoaded(
        sizes, 100, [&](quint32, qsizetype, char *, qsizetype) { return ++loads < 3; }, [] { return true; }));
    EXPECT_EQ(loads, 3);
    loads = 0;
    EXPECT_FALSE(SfntTables::writeLoaded(
        sizes, 100, [&](quint32 tag, qsizetype offset, char *into, qsizetype length) {
            ++loads;
            return load(tag, offset, into, length);
        },
        [] { return false; }));
    EXPECT_EQ(loads, 1);
}

TEST(FaceRenderer, TextsShapedAgainFromWhatTheFaceKeptAreShapedAsAFreshShapingShapesThem)
{
    QString error;
    const auto face = FaceRenderer::fromFile(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), 0, &error);
    ASSERT_NE(face, nullptr) << error.toStdString();
    using Shaping = FaceRenderer::Shaping;
    auto same = [](const FaceRenderer::ShapedText &a, const FaceRenderer::ShapedText &b) {
        return a.size == b.size && a.glyphs == b.glyphs && a.advances == b.advances && a.offsets == b.offsets
            && a.clusters == b.clusters && a.rightToLeft == b.rightToLeft;
    };
    // Kerning, a ligature only normal shaping makes, marks placed on their
    // base, right to left, a line end, one character, and a text longer than
    // any the face keeps.
    const QString texts[] = {
        QStringLiteral("The quick brown fox jumps over the lazy dog."),
        QStringLiteral("AV A office fi"),
        QStringLiteral("e\u0301a\u0308"),
        QStringLiteral("\u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627"),
        QStringLiteral("two\nlines"),
        QStringLiteral("g"),
        QString(3000, QLatin1Char('W')),
    };
    const qreal sizes[] = {6, 12.5, 72};
    for (const QString &text : texts) {
        for (const Shaping shaping : {Shaping::Normal, Shaping::Literal}) {
            for (const qreal size : sizes) {
                SCOPED_TRACE(text.left(40).toStdString() + " at " + std::to_string(size));
                FaceRenderer::setKeepsShapedTexts(false);
                const FaceRenderer::ShapedText fresh = face->shape(text, size, shaping);
                const qreal freshAdvance = face->advance(text, size, shaping);
                FaceRenderer::setKeepsShapedTexts(true);
                const FaceRenderer::ShapedText first = face->shape(text, size, shaping);
                const FaceRenderer::ShapedText again = face->shape(text, size, shaping);
                EXPECT_TRUE(same(first, fresh));
                EXPECT_TRUE(same(again, fresh));
                EXPECT_EQ(face->advance(text, size, shaping), freshAdvance);
                EXPECT_EQ(fresh.width(), freshAdvance);
            }
        }
    }
    // The two shapings of one text are kept apart.
    const QString ligature = QStringLiteral("office");
    EXPECT_NE(face->shape(ligature, 20).glyphs.size(), face->shape(ligature, 20, Shaping::Literal).glyphs.size());
    // Far more texts than a face keeps: the first ones are let go and shaped
    // again as they were.
    const FaceRenderer::ShapedText before = face->shape(texts[0], 9);
    for (int i = 0; i < 20000; ++i)
        face->advance(QStringLiteral("text %1").arg(i), 9);
    EXPECT_TRUE(same(face->shape(texts[0], 9), before));
    EXPECT_EQ(face->shape(QString(), 9).glyphs.size(), 0);
    EXPECT_EQ(face->advance(QString(), 9), 0);
}

TEST(FaceRenderer, KeptCharacterMapIsTheMapOfItsBytes)
{
    for (const QString &path : {QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
                                QStringLiteral("/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1")}) {
        SCOPED_TRACE(path.toStdString());
        const auto face = FaceRenderer::fromFile(path, 0);
        ASSERT_NE(face, nullptr);
        const FaceCharacterMap fromBytes = FaceCharacterMap::readData(face->faceData());
        ASSERT_GT(fromBytes.size(), 200);
        for (int read = 0; read < 2; ++read) {
            const FaceCharacterMap kept = FaceCharacterMap::read(*face);
            EXPECT_EQ(kept.codePoints(), fromBytes.codePoints());
            for (const char32_t c : {U'A', U'\u00E9', U'\u2026', U'\u4E00', U'\U0001F600'})
                EXPECT_EQ(kept.isRenderable(c), fromBytes.isRenderable(c));
        }
    }
}

// A character a face lacks is drawn as the face's missing glyph; where that
// glyph has no outline (URW's Type 1 faces, Noto Sans Yi) a box of about a
// capital's height stands in its place, on screen and on paper alike.
TEST(FaceRenderer, ACharacterTheFaceLacksIsDrawnAsABoxEvenWhereItsMissingGlyphIsBlank)
{
    if (!TestSupport::haveTool(QStringLiteral("pdftoppm")))
        GTEST_FAIL() << "poppler-utils missing (scripts/install-deps.sh installs it)";
    const QString faces[] = {
        QStringLiteral("/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1"),
        QStringLiteral("/usr/share/fonts/truetype/noto/NotoSansYi-Regular.ttf"),
        QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), // draws its own box
    };
    const QString lacking = QStringLiteral("\u4E00");
    constexpr qreal size = 100;
    constexpr QPointF origin(10, 120);
    QTemporaryDir dir;
    for (const QString &path : faces) {
        SCOPED_TRACE(path.toStdString());
        QString error;
        const auto face = FaceRenderer::fromFile(path, 0, &error);
        ASSERT_NE(face, nullptr) << error.toStdString();
        ASSERT_EQ(face->glyphForCodePoint(U'\x4E00'), 0u);
        const qreal advance = face->advance(lacking, size);
        ASSERT_GT(advance, 0);

        // The ink reaches down to the baseline, within the glyph's advance.
        const auto checkBox = [&](const QRect &ink, qreal scale, const char *where) {
            SCOPED_TRACE(where);
            ASSERT_FALSE(ink.isEmpty());
            EXPECT_GE(ink.left(), (origin.x() - 1) * scale);
            EXPECT_LE(ink.right(), (origin.x() + advance + 1) * scale);
            EXPECT_LT(ink.top(), (origin.y() - 0.4 * size) * scale);
            EXPECT_GE(ink.bottom() + 1, (origin.y() - 2) * scale);
            EXPECT_GT(ink.height(), 0.4 * size * scale);
            EXPECT_GT(ink.width(), 0.15 * size * scale);
        };
        checkBox(inkBox(drawn(*face, lacking, size)), 1, "on screen");

        const QString pdf = dir.filePath(QStringLiteral("lacking.pdf"));
        writePdf(pdf, [&](QPainter &p) {
            p.setPen(Qt::black);
            face->drawText(&p, origin, lacking, size);
        });
        const QString prefix = dir.filePath(QStringLiteral("page"));
        TestSupport::runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("144"), QStringLiteral("-png"),
                                                           QStringLiteral("-singlefile"), pdf, prefix});
        const QImage page = QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(page.isNull());
        checkBox(inkBox(page), 2, "on paper");
    }
}

// Khmer OS and Phetsarath OT have a missing glyph that is blank and has no
// advance, Padauk one whose box has ink but no advance: the box shown in
// its place takes a width of its own, the text is measured with it, and the
// letter after it stands clear of it.
TEST(FaceRenderer, AMissingGlyphBoxTakesItsOwnWidthWhereTheFacesMissingGlyphHasNone)
{
    const QString faces[] = {
        QStringLiteral("/usr/share/fonts/truetype/khmeros/KhmerOS.ttf"),
        QStringLiteral("/usr/share/fonts/truetype/lao/Phetsarath_OT.ttf"),
        QStringLiteral("/usr/share/fonts/truetype/padauk/Padauk-Regular.ttf"),
    };
    const QString text = QStringLiteral("H\u4E00H");
    constexpr qreal size = 100;
    constexpr QPointF origin(10, 120);
    for (const QString &path : faces) {
        SCOPED_TRACE(path.toStdString());
        QString error;
        const auto face = FaceRenderer::fromFile(path, 0, &error);
        ASSERT_NE(face, nullptr) << error.toStdString() << " (scripts/install-deps.sh installs it)";
        ASSERT_EQ(face->glyphForCodePoint(U'\x4E00'), 0u);

        // Measured: the box adds its width between the two letters, and the
        // pen ends where the text was measured to end.
        const qreal box = face->advance(text, size) - face->advance(QStringLiteral("HH"), size);
        EXPECT_GE(box, 0.5 * size);
        EXPECT_LE(box, 1.0 * size);
        const FaceRenderer::ShapedText shaped = face->shape(text, size);
        EXPECT_NEAR(shaped.width(), face->advance(text, size), 1e-9);

        // Drawn: three separate stretches of ink, the H, the box, the H.
        QPointF end;
        const QImage image = render(QSize(420, 160), [&](QPainter &p) {
            p.setPen(Qt::black);
            end = face->drawText(&p, origin, text, size);
        });
        EXPECT_NEAR(end.x() - origin.x(), face->advance(text, size), 1e-9);
        QList<std::pair<int, int>> stretches;
        for (int x = 0; x < image.width(); ++x) {
            bool ink = false;
            for (int y = 0; y < image.height() && !ink; ++y)
                ink = isInk(image.pixel(x, y));
            if (ink && (stretches.isEmpty() || stretches.last().second != x - 1))
                stretches.append({x, x});
            else if (ink)
                stretches.last().second = x;
        }
        ASSERT_EQ(stretches.size(), 3);
        EXPECT_GT(stretches[1].second - stretches[1].first, 0.3 * size);
    }
}

// Noto Color Emoji has colour bitmaps and no outlines: it is a face all the
// same, its pictures drawn in colour at every size asked, on screen and in
// a PDF, its text measured by its own advances.
TEST(FaceRenderer, AFaceOfColorBitmapsDrawsItsPicturesAtTheSizeAsked)
{
    if (!TestSupport::haveTool(QStringLiteral("pdftoppm")))
        GTEST_FAIL() << "poppler-utils missing (scripts/install-deps.sh installs it)";
    QString error;
    const auto face = FaceRenderer::fromFile(QStringLiteral("/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"), 0, &error);
    ASSERT_NE(face, nullptr) << error.toStdString() << " (scripts/install-deps.sh installs fonts-noto-color-emoji)";
    EXPECT_EQ(face->postScriptName(), QStringLiteral("NotoColorEmoji"));
    for (const char32_t c : {U'#', U'0', U'9', U'\u00A9', U'\U0001F600'})
        EXPECT_NE(face->glyphForCodePoint(c), 0u) << uint(c);
    EXPECT_GT(face->ascent(20), 10);
    EXPECT_GT(face->descent(20), 0);
    // An emoji is about an em and a quarter wide (its advance in the face).
    EXPECT_NEAR(face->advance(QStringLiteral("\U0001F600"), 40), 40 * 2550.0 / 2048, 0.5);

    const auto colored = [](QRgb pixel) {
        return std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) - std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)}) > 80;
    };
    const QString text = QStringLiteral("\U0001F600");
    QTemporaryDir dir;
    QList<int> heights;
    for (const qreal size : {12.0, 48.0}) {
        SCOPED_TRACE(size);
        const QPointF origin(10, 80);
        const QRect onScreen = inkBox(render(QSize(200, 120), [&](QPainter &p) { face->drawText(&p, origin, text, size); }),
                                      colored);
        ASSERT_FALSE(onScreen.isEmpty());
        EXPECT_NEAR(onScreen.height(), size, 0.25 * size);
        EXPECT_LE(onScreen.bottom(), origin.y() + 0.3 * size);

        const QString pdf = dir.filePath(QStringLiteral("emoji.pdf"));
        writePdf(pdf, [&](QPainter &p) { face->drawText(&p, origin, text, size); });
        const QString prefix = dir.filePath(QStringLiteral("page"));
        TestSupport::runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("144"), QStringLiteral("-png"),
                                                           QStringLiteral("-singlefile"), pdf, prefix});
        const QImage page = QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
        const QRect onPaper = inkBox(page, colored);
        ASSERT_FALSE(onPaper.isEmpty());
        EXPECT_NEAR(onPaper.height(), 2 * size, 0.5 * size);
        heights.append(onPaper.height());
    }
    EXPECT_NEAR(double(heights[1]) / heights[0], 4.0, 0.6);
}

// Layered colour glyphs (COLR with its CPAL palette) are drawn layer by
// layer in their palette's colours, a layer of the text's colour in the
// pen's, on screen and in a PDF; a glyph without layers as an outline.
TEST(FaceRenderer, LayeredColorGlyphsAreDrawnInThePalettesColors)
{
    if (!TestSupport::haveTool(QStringLiteral("pdftoppm")))
        GTEST_FAIL() << "poppler-utils missing (scripts/install-deps.sh installs it)";
    const auto face = fixtureFace(QStringLiteral("GnfixColor.ttf"), 0);
    ASSERT_NE(face, nullptr);
    constexpr qreal size = 60;
    constexpr QPointF origin(10, 80);
    const auto near = [](QRgb pixel, QColor color) {
        return std::abs(qRed(pixel) - color.red()) < 60 && std::abs(qGreen(pixel) - color.green()) < 60
            && std::abs(qBlue(pixel) - color.blue()) < 60;
    };
    const auto draw = [&](QPainter &p, const QString &text) {
        p.setPen(QColor(0, 160, 0));
        face->drawText(&p, origin, text, size);
    };
    QTemporaryDir dir;
    for (const bool onPaper : {false, true}) {
        SCOPED_TRACE(onPaper ? "on paper" : "on screen");
        const auto image = [&](const QString &text) {
            if (!onPaper)
                return render(QSize(300, 120), [&](QPainter &p) { draw(p, text); });
            const QString pdf = dir.filePath(QStringLiteral("colr.pdf"));
            writePdf(pdf, [&](QPainter &p) { draw(p, text); });
            const QString prefix = dir.filePath(QStringLiteral("colr"));
            TestSupport::runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                                                               QStringLiteral("-singlefile"), pdf, prefix});
            return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        };
        const struct
        {
            const char *text;
            int red, blue, green;
        } cases[] = {{"A", 1, 0, 1}, {"B", 0, 1, 0}, {"C", 0, 0, 1}};
        for (const auto &c : cases) {
            SCOPED_TRACE(c.text);
            const QImage drawn = image(QLatin1String(c.text));
            ASSERT_FALSE(drawn.isNull());
            EXPECT_EQ(countPixels(drawn, [&](QRgb p) { return near(p, Qt::red); }) > 30, bool(c.red));
            EXPECT_EQ(countPixels(drawn, [&](QRgb p) { return near(p, Qt::blue); }) > 30, bool(c.blue));
            EXPECT_EQ(countPixels(drawn, [&](QRgb p) { return near(p, QColor(0, 160, 0)); }) > 30, bool(c.green));
        }
    }
}

TEST(FaceRenderer, AGlyphsCountedCostGrowsWithItsSizeOnTheDevice)
{
    const auto face = fixtureFace(QStringLiteral("GnfixSans.ttf"), 0);
    ASSERT_TRUE(face);
    const auto costOn = [&](QPaintDevice &device, qreal size, qreal scale) {
        QPainter painter(&device);
        painter.scale(scale, scale);
        const FaceRenderer::ShapedText shaped = face->shape(u"H", size);
        const qint64 before = WorkMeter::done();
        face->drawGlyphs(&painter, QPointF(10, 1000 / scale), shaped, 0, 1);
        return WorkMeter::done() - before;
    };
    const auto costOf = [&](qreal size, qreal zoom) {
        QImage image(QSize(1200, 1200), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        return costOn(image, size, zoom);
    };
    const qint64 small = WorkMeter::kUnitsPerGlyph;
    const struct
    {
        qreal size;
        qreal zoom;
        qint64 atLeast; // small glyphs
        qint64 atMost;
    } cases[] = {{6, 1, 1, 1}, {12, 1, 1, 1}, {60, 1, 1, 1}, {12, 4, 1, 1},
                 {100, 1, 50, 70}, {1000, 1, 500, 700}, {10, 100, 500, 700}};
    for (const auto &c : cases) {
        const qint64 cost = costOf(c.size, c.zoom);
        EXPECT_GE(cost, c.atLeast * small) << c.size << " pt at " << c.zoom;
        EXPECT_LE(cost, c.atMost * small) << c.size << " pt at " << c.zoom;
    }
    // As large on the device, as costly.
    EXPECT_EQ(costOf(10, 100), costOf(1000, 1));
    // On paper the em counts in points, whatever the printer's resolution.
    QTemporaryDir folder;
    QPdfWriter pdf(folder.filePath(QStringLiteral("cost.pdf")));
    pdf.setResolution(1200);
    const qreal pointsToDevice = 1200.0 / 72.0;
    EXPECT_EQ(costOn(pdf, 12, pointsToDevice), small);
    EXPECT_EQ(costOn(pdf, 1000, pointsToDevice), costOf(1000, 1));
}

TEST(FaceRenderer, ARunOfGlyphsStopsAtTheWorkItIsAllowed)
{
    // One base letter under 9,999 marks, at 1,000 pt, in a face that has
    // the mark (one it lacks is left out past the marks placed).
    QString error;
    const auto face = FaceRenderer::fromFile(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), 0, &error);
    ASSERT_TRUE(face) << error.toStdString();
    const QString text = QStringLiteral("H") + QString(9999, QChar(0x0301));
    const FaceRenderer::ShapedText shaped = face->shape(text, 1000);
    ASSERT_EQ(shaped.glyphs.size(), 10000);
    const qint64 perGlyph = WorkMeter::unitsPerGlyphDrawn(1000);
    QImage image(QSize(1200, 1200), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    const quint64 stopsBefore = WorkMeter::stopsShort();
    const qint64 before = WorkMeter::done();
    QPointF pen;
    {
        const WorkMeter::Limit limit(50 * perGlyph);
        pen = face->drawGlyphs(&painter, QPointF(10, 1100), shaped, 0, shaped.glyphs.size());
    }
    EXPECT_EQ(WorkMeter::done() - before, 50 * perGlyph);
    EXPECT_EQ(WorkMeter::stopsShort(), stopsBefore + 1);
    // Without a limit a run is drawn whole.
    const FaceRenderer::ShapedText few = face->shape(QString(20, QChar(u'H')), 1000);
    const qint64 beforeFew = WorkMeter::done();
    face->drawGlyphs(&painter, QPointF(10, 1100), few, 0, few.glyphs.size());
    EXPECT_EQ(WorkMeter::done() - beforeFew, 20 * perGlyph);
    EXPECT_EQ(WorkMeter::stopsShort(), stopsBefore + 1);
}

// A face that places each mark on the one before it (DejaVu Sans) places
// as many marks in a row as any script stacks; past them, a run of marks is
// set as marks with nothing to stand on, each its own glyph where the pen
// stands, so a letter under 99,999 marks (whole, minutes of shaping) is
// shaped in time that grows with its length.
TEST(FaceRenderer, MarksPastTheMostALetterCarriesAreSetWithoutBeingPlaced)
{
    QString error;
    const auto face = FaceRenderer::fromFile(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), 0, &error);
    ASSERT_NE(face, nullptr) << error.toStdString();
    const auto marks = [](char32_t mark, int count) {
        QString text;
        for (int i = 0; i < count; ++i)
            text += QString::fromUcs4(&mark, 1);
        return text;
    };
    // Whether glyph i is a mark set without being placed.
    const auto notPlaced = [&](const FaceRenderer::ShapedText &shaped, qsizetype i, char32_t mark) {
        return shaped.glyphs[i] == face->glyphForCodePoint(mark) && shaped.advances[i] == 0
            && shaped.offsets[i] == QPointF();
    };
    const char32_t acute = 0x0301;
    const char32_t qamats = 0x05B8;
    const struct
    {
        const char *name;
        QString text;
        char32_t mark;
        // How many of the marks are not placed.
        qsizetype unplaced;
    } cases[] = {
        {"as many as are placed", QStringLiteral("a") + marks(acute, 64), acute, 0},
        {"one more", QStringLiteral("a") + marks(acute, 65), acute, 1},
        {"a letter starts a new count", QStringLiteral("a") + marks(acute, 64) + QStringLiteral("e") + marks(acute, 64),
         acute, 0},
        {"right to left", QString(QChar(0x05D0)) + marks(qamats, 100), qamats, 36},
        {"a whole line's worth", QStringLiteral("a") + marks(acute, 99999), acute, 99935},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const FaceRenderer::ShapedText shaped = face->shape(c.text, 100);
        // What is placed is placed as the text up to the first mark not
        // placed is placed alone (a letter and its first mark may be one
        // glyph).
        const FaceRenderer::ShapedText alone = face->shape(QStringView(c.text).left(c.text.size() - c.unplaced), 100);
        const qsizetype placed = alone.glyphs.size();
        ASSERT_EQ(shaped.glyphs.size(), placed + c.unplaced);
        const qsizetype firstPlaced = shaped.rightToLeft ? c.unplaced : 0;
        EXPECT_EQ(shaped.glyphs.mid(firstPlaced, placed), alone.glyphs);
        EXPECT_EQ(shaped.offsets.mid(firstPlaced, placed), alone.offsets);
        EXPECT_EQ(shaped.advances.mid(firstPlaced, placed), alone.advances);
        EXPECT_EQ(shaped.width(), alone.width());
        // Placed, each acute on the first letter stands above the one before
        // it.
        if (c.mark == acute) {
            for (qsizetype i = 2; i < std::min<qsizetype>(placed, 64); ++i)
                ASSERT_LT(shaped.offsets[i].y(), shaped.offsets[i - 1].y()) << "mark " << i;
        }
        const qsizetype firstUnplaced = shaped.rightToLeft ? 0 : placed;
        for (qsizetype i = firstUnplaced; i < firstUnplaced + c.unplaced; ++i)
            ASSERT_TRUE(notPlaced(shaped, i, c.mark)) << "glyph " << i;
        // All of them belong to the letter's cluster.
        if (c.unplaced > 0) {
            EXPECT_EQ(std::count(shaped.clusters.cbegin(), shaped.clusters.cend(), 0), shaped.glyphs.size());
        }
    }
}

TEST(FaceRenderer, InkExtentsAreFoundOncePerShaping)
{
    const auto face = fixtureFace(QStringLiteral("GnfixSans.ttf"), 0);
    ASSERT_TRUE(face);
    const QString text = QStringLiteral("Ink once Hamburgefonstiv");
    const FaceRenderer::ShapedText shaped = face->shape(text, 24);
    const quint64 start = FaceRenderer::glyphExtentsFound();
    const QRectF whole = face->inkBounds(shaped, 0, shaped.glyphs.size());
    EXPECT_EQ(FaceRenderer::glyphExtentsFound() - start, quint64(shaped.glyphs.size()));
    const QRectF part = face->inkBounds(shaped, 4, 5);
    // The same text shaped again at another size, as the next paint at a
    // new zoom shapes it: its ink is known already.
    const FaceRenderer::ShapedText larger = face->shape(text, 48);
    const QRectF doubled = face->inkBounds(larger, 0, larger.glyphs.size());
    EXPECT_EQ(FaceRenderer::glyphExtentsFound() - start, quint64(shaped.glyphs.size()));
    EXPECT_FALSE(whole.isEmpty());
    EXPECT_FALSE(part.isEmpty());
    EXPECT_LT(part.width(), whole.width());
    EXPECT_NEAR(doubled.width(), 2 * whole.width(), 1e-6);
    EXPECT_NEAR(doubled.top(), 2 * whole.top(), 1e-6);
    // A shaping made by hand has its extents looked up when asked, and gives
    // the same answer.
    FaceRenderer::ShapedText byHand = shaped;
    byHand.ink.reset();
    EXPECT_EQ(face->inkBounds(byHand, 0, byHand.glyphs.size()), whole);
}
