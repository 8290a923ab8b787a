// Layouts whose drawing costs more than a page, a PDF picture or a layout's
// pictures may: each is refused the same way on every run, whatever else the
// machine is doing, because what they may cost is counted in work (pixels,
// glyphs, PDF operations), never in time. The costs here are known from how
// the layouts are made.

#include "FieldsOnPaperFixture.h"
#include "layout/Fields/GNLayoutPictureReader.h"
#include "layout/Fields/GNPrintPagewrightFontListWithAlphabet.h"
#include "layout/Fields/GNPrintPagewrightFontListWithTextBlock.h"
#include "layout/Fields/GNPrintPagewrightImage.h"
#include "layout/Fields/GNPrintPagewrightRectangle.h"
#include "layout/Layers/GNLayoutLimits.h"
#include "platform/Foundation/WorkMeter.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <gtest/gtest.h>

namespace {

using Field = GNPrinterLayoutField;
using FieldPtr = std::shared_ptr<Field>;

// A one-page PDF of 80 x 40 points drawing what content says.
QByteArray pdfDrawing(const QByteArray &content)
{
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    const auto object = [&](const QByteArray &body) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 80 40] /Contents 4 0 R /Resources << >> >>");
    object("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream");
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// A PDF page of so many strokes, three drawing operations each.
QByteArray pdfOfStrokes(int strokes)
{
    QByteArray content = "0 0 1 RG 0.5 w\n";
    content.reserve(content.size() + qsizetype(strokes) * 20);
    for (int i = 0; i < strokes; ++i)
        content += "10 10 m 70 30 l S\n";
    return pdfDrawing(content);
}

class CostlyLayouts : public FieldsOnPaperFixture
{
protected:
    void SetUp() override
    {
        FieldsOnPaperFixture::SetUp();
        GNLayoutPictureReader::clearShared();
        IndexSet rows;
        rows.insert(0);
        selectFonts({TestSupport::fixturePath(QStringLiteral("fonts/GnfixSans.ttf"))}, rows);
    }

    // Prints the fields as the catalog prints a layout file: the pages
    // printed (-1 for a print refused) and why it was refused.
    std::pair<int, QString> printed(const QList<FieldPtr> &fields)
    {
        ++mPrints;
        QString error;
        const int pages = LayoutPrintSupport::printFields(
            fields, mTemp.filePath(QStringLiteral("costly%1.gnly").arg(mPrints)),
            mTemp.filePath(QStringLiteral("costly%1.pdf").arg(mPrints)), nullptr, &error);
        return {pages, error};
    }
    // An image field showing the picture file, named by its path in the
    // layout's folder.
    std::shared_ptr<GNPrintPagewrightImage> pictureFromFile(const QString &name, const QByteArray &bytes,
                                                            const QRectF &bounds)
    {
        const QString path = mTemp.filePath(name);
        TestSupport::writeFile(path, bytes);
        auto image = Field::make<GNPrintPagewrightImage>();
        image->setBounds(bounds);
        image->setImagePath(path);
        return image;
    }
    QString lastPdf() const { return mTemp.filePath(QStringLiteral("costly%1.pdf").arg(mPrints)); }
};

} // namespace

TEST_F(CostlyLayouts, APdfPictureOfTooManyOperationsIsRefusedByItsCountAndAnotherPrintsAfterIt)
{
    // 120,000 operations are within what a PDF page may have, 300,000 not;
    // the answer is the same read after read.
    const QByteArray fine = pdfOfStrokes(40000);
    const QByteArray costly = pdfOfStrokes(100000);
    for (int read = 0; read < 2; ++read) {
        SCOPED_TRACE(read);
        GNLayoutPictureReader::clearShared();
        EXPECT_FALSE(GNLayoutPictureReader::readData(fine).isNull());
        const auto refused = GNLayoutPictureReader::readData(costly);
        EXPECT_TRUE(refused.isNull());
        EXPECT_TRUE(refused.tooCostly);
        EXPECT_TRUE(refused.error.contains(QStringLiteral("too costly"))) << refused.error.toStdString();
    }
    // On paper the refused picture stops the print with an error rather
    // than print an empty frame as if all were well.
    const auto [pages, error] = printed({pictureFromFile(QStringLiteral("strokes.pdf"), costly, QRectF(100, 100, 200, 100))});
    EXPECT_EQ(pages, -1);
    EXPECT_EQ(error, GNLayoutLimits::tooCostlyToPrintText(1, QStringLiteral("Image")));
    // Nothing of that stays: the next print's PDF picture is printed.
    const auto [nextPages, nextError] = printed({pictureFromFile(
        QStringLiteral("blue.pdf"), pdfDrawing("0 0 1 rg 0 0 80 40 re f"), QRectF(100, 100, 200, 100))});
    EXPECT_EQ(nextPages, 1);
    EXPECT_TRUE(nextError.isEmpty()) << nextError.toStdString();
    const QString list = TestSupport::runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), lastPdf()});
    EXPECT_GE(list.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 3) << list.toStdString();
}

TEST_F(CostlyLayouts, APagePastItsWorkStopsThePrintNamingThePageAndTheKindAsThePaletteDoes)
{
    auto list = Field::make<GNPrintPagewrightFontListWithAlphabet>();
    list->setBounds(QRectF(36, 36, 540, 300));
    auto frame = Field::make<GNPrintPagewrightRectangle>();
    frame->setBounds(QRectF(36, 400, 100, 100));
    // A page of a few glyphs' work: the list's font name and alphabet are
    // more.
    const GNLayoutLimits::ScopedWorkBudgets budgets(GNLayoutLimits::kPaintWork, 20 * WorkMeter::kUnitsPerGlyph);
    const auto [pages, error] = printed({list, frame});
    EXPECT_EQ(pages, -1);
    EXPECT_EQ(error, GNLayoutLimits::tooCostlyToPrintText(1, QStringLiteral("Font List with Alphabet")));
    EXPECT_TRUE(error.contains(QStringLiteral("page 1"))) << error.toStdString();
    EXPECT_FALSE(error.contains(QStringLiteral("FontListWithAlphabet"))) << error.toStdString();
    // A page within the same work prints.
    const auto [framePages, frameError] = printed({frame});
    EXPECT_EQ(framePages, 1);
    EXPECT_TRUE(frameError.isEmpty()) << frameError.toStdString();
}

// A whole print is weighed once its pages are counted: ten lists of a page
// of tiny sample text each, over twenty fonts, would set about twenty million
// glyphs, and are refused before the first page, naming their kind as the
// palette does. The same lists with a short sample, as many items, print.
TEST_F(CostlyLayouts, APrintPastTheDocumentsWorkIsRefusedBeforeItsFirstPageNamingTheKind)
{
    selectFonts(QStringList(20, TestSupport::fixturePath(QStringLiteral("fonts/GnfixSans.ttf"))), {});
    const auto lists = [](qsizetype sampleLength) {
        QString sample;
        while (sample.size() < sampleLength)
            sample += QStringLiteral("Sphinx of black quartz, judge my vow. ");
        sample.truncate(sampleLength);
        QList<FieldPtr> fields;
        for (int i = 0; i < 10; ++i) {
            auto list = Field::make<GNPrintPagewrightFontListWithTextBlock>();
            list->setBounds(QRectF(36, 36, 540, 720));
            list->setTextFontSize(2);
            list->setTextText(sample);
            fields.append(list);
        }
        return fields;
    };
    const auto costly = lists(GNLayoutLimits::kMaxTextLength);
    const QString kind = costly.first()->kindName();
    const auto [pages, error] = printed(costly);
    EXPECT_EQ(pages, -1);
    EXPECT_TRUE(error.startsWith(QStringLiteral("The layout is too costly to print: over 20 pages, its ")
                                 + kind + QStringLiteral(" fields would set about ")))
        << error.toStdString();
    EXPECT_FALSE(error.contains(QStringLiteral("FontListWithTextBlock"))) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(lastPdf()));

    const auto [shortPages, shortError] = printed(lists(200));
    EXPECT_GE(shortPages, 1);
    EXPECT_TRUE(shortError.isEmpty()) << shortError.toStdString();
}

TEST_F(CostlyLayouts, TheLayoutsPicturesTogetherAreBoundedNotOnlyEachPicture)
{
    // Twelve distinct pictures of 6000 x 6000 pixels, each within what one
    // picture may be: eleven together are within what a layout's pictures
    // may cost, the twelfth is not, and is refused before it is decoded.
    // (JPEG, which decodes at an eighth of its size quickly.)
    QImage white(6000, 6000, QImage::Format_Grayscale8);
    white.fill(255);
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(QImageWriter(&buffer, "jpeg").write(white));
    }
    white = QImage();
    ASSERT_LE(11 * 36LL * 1000 * 1000, GNLayoutPictureReader::kMaxLayoutPictureWork);
    ASSERT_GT(12 * 36LL * 1000 * 1000, GNLayoutPictureReader::kMaxLayoutPictureWork);
    QList<FieldPtr> fields;
    for (int i = 0; i < 12; ++i) {
        // Bytes after the picture's end make it another file, the same
        // picture.
        fields.append(pictureFromFile(QStringLiteral("white%1.jpg").arg(i), jpeg + QByteArray::number(i),
                                      QRectF(36 + (i % 4) * 130, 36 + (i / 4) * 130, 100, 100)));
    }
    // Shown by many fields, one picture counts once.
    QList<FieldPtr> same;
    for (int i = 0; i < 12; ++i)
        same.append(pictureFromFile(QStringLiteral("white0.jpg"), jpeg + "0", fields.at(i)->bounds()));
    const auto [samePages, sameError] = printed(same);
    EXPECT_EQ(samePages, 1);
    EXPECT_TRUE(sameError.isEmpty()) << sameError.toStdString();
    const auto [pages, error] = printed(fields);
    EXPECT_EQ(pages, -1);
    EXPECT_EQ(error, GNLayoutLimits::tooCostlyToPrintText(1, QStringLiteral("Image")));
    // Read as a layout, the twelfth says why, and none is decoded.
    const quint64 decodes = GNLayoutPictureReader::decodeCount();
    GNPrinterLayoutPrintingView loader(QRectF(0, 0, 612, 792));
    const auto loaded = loader.loadLayout(mTemp.filePath(QStringLiteral("costly%1.gnly").arg(mPrints)));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(GNLayoutPictureReader::decodeCount(), decodes);
    QStringList refused;
    for (const auto &field : *loaded) {
        if (auto image = std::dynamic_pointer_cast<GNPrintPagewrightImage>(field); image && !image->imageError().isEmpty())
            refused.append(image->imageError());
    }
    EXPECT_EQ(refused, QStringList{GNLayoutPictureReader::layoutPicturesTooCostly()});
}
