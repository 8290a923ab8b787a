// Specimen sheets as a user prints them, read back from the PDF: a page
// number on every page, no glyph cut at a row's edge, cut names ending in an
// ellipsis, names that stay searchable text.

#include "FieldsOnPaperFixture.h"
#include "core/Fonts/GNFont.h"
#include "layout/Fields/GNPrintPagewrightFontList.h"
#include "layout/Fields/GNPrintPagewrightFontListWithAlphabetSingleLine.h"
#include "layout/Fields/GNPrintPagewrightFontListWithTextSingleLine.h"
#include "layout/Fields/GNPrintPagewrightFontType.h"
#include "layout/Fields/GNPrintPagewrightPageNumber.h"
#include "platform/Fonts/FaceRenderer.h"
#include "platform/Fonts/SfntTables.h"

#include <QDir>
#include <QGlyphRun>
#include <QImage>
#include <QRawFont>

namespace {

using Field = GNPrinterLayoutField;

const QString kDejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu");
const QString kUrwType1 = QStringLiteral("/usr/share/fonts/type1/urw-base35");
const QString kUrwOpenType = QStringLiteral("/usr/share/fonts/opentype/urw-base35");

QStringList filesIn(const QString &folder, const QString &pattern)
{
    QStringList paths;
    for (const QString &name : QDir(folder).entryList({pattern}, QDir::Files, QDir::Name))
        paths.append(QDir(folder).filePath(name));
    return paths;
}

// The text pdftotext finds in a rectangle of a page, in points.
QString textIn(const QString &pdf, int page, const QRectF &rect)
{
    return TestSupport::runTool(QStringLiteral("pdftotext"),
                                {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                 QString::number(page), QStringLiteral("-r"), QStringLiteral("72"),
                                 QStringLiteral("-x"), QString::number(int(rect.x())), QStringLiteral("-y"),
                                 QString::number(int(rect.y())), QStringLiteral("-W"),
                                 QString::number(int(rect.width())), QStringLiteral("-H"),
                                 QString::number(int(rect.height())), QStringLiteral("-layout"), pdf,
                                 QStringLiteral("-")})
        .trimmed();
}

QImage pageImage(const QString &pdf, int page, int dpi, const QString &folder)
{
    const QString prefix = QDir(folder).filePath(QStringLiteral("page"));
    TestSupport::runTool(QStringLiteral("pdftoppm"),
                         {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                          QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                          QStringLiteral("-singlefile"), pdf, prefix});
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// The runs of pixel rows with ink between the columns x0 and x1.
QList<QPair<int, int>> inkRows(const QImage &image, int x0, int x1)
{
    QList<QPair<int, int>> runs;
    int start = -1;
    for (int y = 0; y <= image.height(); ++y) {
        bool ink = false;
        for (int x = x0; y < image.height() && x < x1 && !ink; ++x)
            ink = qGray(image.pixel(x, y)) < 160;
        if (ink && start < 0)
            start = y;
        if (!ink && start >= 0) {
            runs.append({start, y - 1});
            start = -1;
        }
    }
    return runs;
}

// How far the glyphs of the text reach above and below the baseline in the
// face at that size: the union of their outlines' bounds.
QRectF inkBounds(const QString &path, const QString &text, qreal size)
{
    const auto face = FaceRenderer::fromFile(path, 0);
    if (!face)
        return {};
    const auto shaped = face->shape(text, size);
    const QRawFont raw = face->rawFont(size);
    QRectF bounds;
    for (quint32 glyph : shaped.glyphs)
        bounds |= raw.boundingRect(glyph);
    return bounds;
}

class SpecimenSheetsOnPaper : public FieldsOnPaperFixture
{
protected:
    QString print(const QList<std::shared_ptr<Field>> &fields, int *pages)
    {
        qsizetype loaded = 0;
        const QString pdf = printNext(fields, &loaded, pages);
        EXPECT_EQ(loaded, fields.size());
        return pdf;
    }
};

TEST_F(SpecimenSheetsOnPaper, EveryPageOfAListCarriesItsNumberAndOnlySelectedFontsHaveTheirType)
{
    // Real fonts, Type 1 among them, in a two-column list three pages long;
    // two rows are selected, so page 3 prints no font of its own.
    QStringList fonts = filesIn(kDejaVu, QStringLiteral("*.ttf"));
    fonts += filesIn(kUrwType1, QStringLiteral("*.t1"));
    ASSERT_GE(fonts.size(), 40);
    selectFonts(fonts, IndexSet{0, 1});

    auto list = Field::make<GNPrintPagewrightFontList>();
    list->setNumberColumns(2);
    list->setBounds(QRectF(36, 36, 540, 300));
    auto number = Field::make<GNPrintPagewrightPageNumber>();
    number->setBounds(QRectF(520, 740, 56, 20));
    auto type = Field::make<GNPrintPagewrightFontType>();
    type->setBounds(QRectF(36, 740, 200, 20));

    int pages = 0;
    const QString pdf = print({list, number, type}, &pages);
    ASSERT_GE(pages, 3);
    for (int page = 1; page <= pages; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(textIn(pdf, page, QRectF(510, 735, 80, 30)), QString::number(page));
        const QString kind = textIn(pdf, page, QRectF(30, 735, 220, 30));
        if (page <= 2)
            EXPECT_EQ(kind, QStringLiteral("True Type"));
        else
            EXPECT_TRUE(kind.isEmpty()) << kind.toStdString();
    }
    // Every font prints once, in order.
    QString all;
    for (int page = 1; page <= pages; ++page)
        all += TestSupport::runTool(QStringLiteral("pdftotext"),
                                    {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                     QString::number(page), QStringLiteral("-x"), QStringLiteral("0"),
                                     QStringLiteral("-y"), QStringLiteral("0"), QStringLiteral("-W"),
                                     QStringLiteral("612"), QStringLiteral("-H"), QStringLiteral("700"),
                                     QStringLiteral("-r"), QStringLiteral("72"), pdf, QStringLiteral("-")});
    QStringList names;
    for (const auto &child : mSet->setEntries()) {
        const auto payload = std::dynamic_pointer_cast<GNSetEntryData_Font>(child->setEntryData());
        names.append(payload->font()->familyName());
    }
    EXPECT_EQ(all.count(QStringLiteral("DejaVu Sans Mono")), 4);
    EXPECT_TRUE(LayoutPrintSupport::inOrder(all.simplified(), {names.first(), names.at(20), names.last()}));
}

TEST_F(SpecimenSheetsOnPaper, RowsHoldTheDeepestDescendersAndTallestAscendersOfTheirFaces)
{
    // Faces whose ascent and descent pass the 24 points a line is given.
    const QStringList fonts{kUrwType1 + QStringLiteral("/NimbusMonoPS-BoldItalic.t1"),
                            kUrwType1 + QStringLiteral("/NimbusRoman-BoldItalic.t1"),
                            kUrwOpenType + QStringLiteral("/URWBookman-DemiItalic.otf"),
                            kUrwOpenType + QStringLiteral("/C059-BdIta.otf"),
                            kDejaVu + QStringLiteral("/DejaVuSansMono-BoldOblique.ttf"),
                            kDejaVu + QStringLiteral("/DejaVuSerif-BoldItalic.ttf")};
    selectFonts(fonts, IndexSet{});
    const QString sample = QStringLiteral("Quick jumpy dog");

    auto list = Field::make<GNPrintPagewrightFontListWithTextSingleLine>();
    list->setTextText(sample);
    list->setTextFontSize(24);
    list->setMultiLineLeading(0);
    list->setSpaceBetweenItems(6);
    list->setBounds(QRectF(36, 36, 540, 600));
    int pages = 0;
    const QString pdf = print({list}, &pages);
    if (qEnvironmentVariableIsSet("GN_KEEP_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("GN_KEEP_PDF"));
    ASSERT_EQ(pages, 1);

    // The whole sample of every row is text on the page.
    const QString text = textIn(pdf, 1, QRectF(36 + 106, 30, 540 - 106, 620));
    EXPECT_EQ(text.count(sample), fonts.size()) << text.toStdString();

    // And whole on paper: each row's ink reaches as far above and below the
    // baseline as the face's own outlines do, so no row was cut at its box.
    const int dpi = 144;
    const QImage page = pageImage(pdf, 1, dpi, mTemp.path());
    ASSERT_FALSE(page.isNull());
    const QList<QPair<int, int>> rows = inkRows(page, (36 + 106) * dpi / 72, 576 * dpi / 72);
    ASSERT_EQ(rows.size(), fonts.size());
    for (int i = 0; i < fonts.size(); ++i) {
        SCOPED_TRACE(fonts[i].toStdString());
        const QRectF glyphs = inkBounds(fonts[i], sample, 24);
        const int expected = int(glyphs.height() * dpi / 72);
        // Anti-aliased edges lighter than the ink threshold may lose a pixel
        // or two at either end; a row cut at a 24-point box loses ten.
        EXPECT_GE(rows[i].second - rows[i].first + 1, expected - 4);
    }
}

TEST_F(SpecimenSheetsOnPaper, ANameTooLongForItsColumnEndsInAnEllipsis)
{
    selectFonts({kDejaVu + QStringLiteral("/DejaVuSansCondensed-BoldOblique.ttf"),
                 kUrwType1 + QStringLiteral("/NimbusSans-Regular.t1")},
                IndexSet{});
    auto list = Field::make<GNPrintPagewrightFontListWithAlphabetSingleLine>();
    list->setFontNameColumnWidth(50);
    list->setBounds(QRectF(36, 36, 540, 300));
    int pages = 0;
    const QString pdf = print({list}, &pages);
    if (qEnvironmentVariableIsSet("GN_KEEP_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("GN_KEEP_PDF") + QStringLiteral(".names.pdf"));
    ASSERT_EQ(pages, 1);
    const QStringList names =
        textIn(pdf, 1, QRectF(36, 30, 55, 200)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(names.size(), 2) << names.join(QLatin1Char('|')).toStdString();
    // Each family name is cut where the column ends, and shows it.
    const QStringList families{QStringLiteral("DejaVu Sans"), QStringLiteral("Nimbus Sans")};
    for (int i = 0; i < 2; ++i) {
        const QString cut = names[i].trimmed();
        EXPECT_TRUE(cut.endsWith(QChar(0x2026))) << cut.toStdString();
        EXPECT_TRUE(families[i].startsWith(cut.chopped(1).trimmed())) << cut.toStdString();
        EXPECT_GE(cut.size(), 5);
    }
}

TEST_F(SpecimenSheetsOnPaper, NamesWithLigatureLettersComeBackFromThePdfAsTheyAre)
{
    // DejaVu Sans joins "fi" and "ffl" into ligatures when it shapes a
    // sample; given a family name holding both, the name must still read
    // as its letters.
    const QByteArray bytes = TestSupport::readFile(kDejaVu + QStringLiteral("/DejaVuSans.ttf"));
    const QString family = QStringLiteral("Officeffle Fixture");
    const auto renamed = SfntTables::withFamilyName(bytes, family);
    ASSERT_TRUE(renamed);
    const QString path = mTemp.filePath(QStringLiteral("Officeffle.ttf"));
    TestSupport::writeFile(path, *renamed);
    const auto face = FaceRenderer::fromFile(path, 0);
    ASSERT_NE(face, nullptr);
    ASSERT_LT(face->shape(QStringLiteral("fi ffl"), 12).glyphs.size(), 6) << "the face forms no ligatures";
    EXPECT_EQ(face->shape(QStringLiteral("fi ffl"), 12, FaceRenderer::Shaping::Literal).glyphs.size(), 6);

    selectFonts({path}, IndexSet{});
    auto list = Field::make<GNPrintPagewrightFontList>();
    list->setShowFontStyle(true);
    list->setBounds(QRectF(36, 36, 540, 100));
    auto samples = Field::make<GNPrintPagewrightFontListWithTextSingleLine>();
    samples->setTextText(QStringLiteral("office waffle"));
    samples->setBounds(QRectF(36, 200, 540, 100));
    int pages = 0;
    const QString pdf = print({list, samples}, &pages);
    ASSERT_EQ(pages, 1);
    EXPECT_EQ(textIn(pdf, 1, QRectF(36, 30, 540, 40)).simplified(), family + QStringLiteral(" (Book)"));
    // The samples keep the face's ligatures.
    EXPECT_NE(textIn(pdf, 1, QRectF(36 + 106, 195, 430, 40)).simplified(), QStringLiteral("office waffle"));
}

} // namespace

TEST_F(SpecimenSheetsOnPaper, SpecimenPagesPrintTheSameWhetherFacesKeepWhatTheyShaped)
{
    // A TrueType and a Type 1 face, a page each: a waterfall, a character
    // grid, the font's information and its sizes, some too small for their
    // lines.
    selectFonts({kDejaVu + QStringLiteral("/DejaVuSans.ttf"), kUrwType1 + QStringLiteral("/NimbusRoman-Italic.t1")},
                IndexSet{0, 1});
    const QList<std::shared_ptr<Field>> fields = LayoutPrintSupport::makeFields({
        {QStringLiteral("GNPrintPagewrightWaterfall"), QRectF(36, 36, 300, 400)},
        {QStringLiteral("GNPrintPagewrightCharGrid"), QRectF(350, 36, 226, 226)},
        {QStringLiteral("GNPrintPagewrightFontInfo"), QRectF(36, 450, 300, 250)},
        {QStringLiteral("GNPrintPagewrightFontSizes"), QRectF(350, 280, 226, 200)},
        {QStringLiteral("GNPrintPagewrightSizeAndSample"), QRectF(350, 500, 226, 100)},
        {QStringLiteral("GNPrintPagewrightFontInfo"), QRectF(350, 620, 80, 60)},
        {QStringLiteral("GNPrintPagewrightWaterfall"), QRectF(450, 620, 40, 40)},
    });
    auto pagesOf = [&](bool keep, const QString &folder) {
        FaceRenderer::setKeepsShapedTexts(keep);
        int pages = 0;
        const QString pdf = print(fields, &pages);
        FaceRenderer::setKeepsShapedTexts(true);
        if (keep && qEnvironmentVariableIsSet("GN_KEEP_PDF"))
            QFile::copy(pdf, qEnvironmentVariable("GN_KEEP_PDF"));
        QList<QImage> images;
        for (int page = 1; page <= pages; ++page)
            images.append(pageImage(pdf, page, 100, folder));
        return images;
    };
    QDir(mTemp.path()).mkpath(QStringLiteral("kept"));
    QDir(mTemp.path()).mkpath(QStringLiteral("fresh"));
    // Printed twice keeping: the second print draws from what the first kept.
    const QList<QImage> kept = pagesOf(true, mTemp.filePath(QStringLiteral("kept")));
    const QList<QImage> keptAgain = pagesOf(true, mTemp.filePath(QStringLiteral("kept")));
    const QList<QImage> fresh = pagesOf(false, mTemp.filePath(QStringLiteral("fresh")));
    ASSERT_EQ(fresh.size(), 2);
    ASSERT_FALSE(fresh.first().isNull());
    EXPECT_NE(fresh.first(), fresh.last());
    EXPECT_EQ(kept, fresh);
    EXPECT_EQ(keptAgain, fresh);
}
