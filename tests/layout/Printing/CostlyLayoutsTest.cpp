// Layouts whose drawing costs more than a page or a layout's pictures may:
// each is refused the same way on every run, whatever else the machine is
// doing, because what they may cost is counted in work (pixels, glyphs),
// never in time. The costs here are known from how the layouts are made.

#include "FieldsOnPaperFixture.h"
#include "PdfPictureFixtures.h"
#include "layout/Fields/GNLayoutPictureReader.h"
#include "layout/Fields/GNPdfPictureBackend.h"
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

// A one-page PDF of 80 x 40 points drawing what content says, with the
// resources given; more objects follow as objects 5, 6 and on.
QByteArray pdfDrawing(const QByteArray &content, const QByteArray &resources = "<< >>",
                      const QList<QByteArray> &moreObjects = {})
{
    return PdfPictureFixtures::page(content, resources, moreObjects);
}
using PdfPictureFixtures::flate;
const auto pdfStream = PdfPictureFixtures::stream;

// The resources naming object 5 as the image or form Im0.
const QByteArray kImageResources = "<< /XObject << /Im0 5 0 R >> >>";
const QByteArray kDrawIm0 = "q 80 0 0 40 0 0 cm /Im0 Do Q";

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
    // On paper the twelfth is left out as a missing picture, its frame
    // printed with its name; the rest of the page prints.
    const auto [pages, error] = printed(fields);
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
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

TEST_F(CostlyLayouts, APdfPictureWhoseImagesDeclareTooManyPixelsIsRefusedBeforeItIsDrawn)
{
    // A few bytes of compressed data under a size of 900 million pixels:
    // drawing any of these, even to count its operations, would decode
    // them all.
    const QByteArray data = flate(QByteArray(64, '\0'));
    const QByteArray huge = "/Width 30000 /Height 30000 /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /FlateDecode";
    const QByteArray inlineHuge = "BI /W 30000 /H 30000 /CS /G /BPC 8 /F /Fl ID\n" + data + "\nEI";
    const struct
    {
        const char *name;
        QByteArray pdf;
    } cases[] = {
        {"an image", pdfDrawing(kDrawIm0, kImageResources, {pdfStream("/Type /XObject /Subtype /Image " + huge, data)})},
        {"an image named with escapes",
         pdfDrawing(kDrawIm0, kImageResources,
                    {pdfStream("/Type /XObject /Sub#74ype /Image /Wid#74h 30000 /Height 30000 /ColorSpace "
                               "/DeviceGray /BitsPerComponent 8 /Filter /FlateDecode",
                               data)})},
        {"a small image's soft mask",
         pdfDrawing(kDrawIm0, kImageResources,
                    {pdfStream("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray "
                               "/BitsPerComponent 8 /SMask 6 0 R",
                               QByteArray(4, '\x80')),
                     pdfStream("/Type /XObject /Subtype /Image " + huge, data)})},
        {"an image among many objects",
         pdfDrawing(kDrawIm0 + " " + kDrawIm0, kImageResources,
                    {pdfStream("/Type /XObject /Subtype /Image /Width 6000 /Height 4000 /ColorSpace /DeviceGray "
                               "/BitsPerComponent 8 /Filter /FlateDecode",
                               data),
                     pdfStream("/Type /XObject /Subtype /Image /Width 5000 /Height 4000 /ColorSpace /DeviceGray "
                               "/BitsPerComponent 8 /Filter /FlateDecode",
                               data)})},
        {"an inline image", pdfDrawing("q 80 0 0 40 0 0 cm " + inlineHuge + " Q")},
        {"an inline image named with escapes",
         pdfDrawing("q 80 0 0 40 0 0 cm BI /#57 30000 /#48 30000 /CS /G /BPC 8 /F /Fl ID\n" + data + "\nEI Q")},
        {"an inline image in a form",
         pdfDrawing(kDrawIm0, kImageResources,
                    {pdfStream("/Type /XObject /Subtype /Form /BBox [0 0 1 1] /Filter /FlateDecode",
                               flate("q 1 0 0 1 0 0 cm " + inlineHuge + " Q"))})},
    };
    for (const auto &[name, pdf] : cases) {
        SCOPED_TRACE(name);
        GNLayoutPictureReader::clearShared();
        for (int read = 0; read < 2; ++read) {
            const qint64 workBefore = WorkMeter::done();
            const auto refused = read == 0 ? GNLayoutPictureReader::checkData(pdf) : GNLayoutPictureReader::readData(pdf);
            EXPECT_TRUE(refused.isNull());
            EXPECT_TRUE(refused.tooCostly);
            EXPECT_TRUE(refused.error.contains(QStringLiteral("images declare more than 40 million pixels")))
                << refused.error.toStdString();
            // Refused before anything was drawn: no pixel nor operation
            // counted.
            EXPECT_EQ(WorkMeter::done() - workBefore, 0);
        }
    }
    // On paper such a picture prints as a missing picture, its frame with
    // its name, and the print goes on.
    const auto [pages, error] = printed({pictureFromFile(
        QStringLiteral("huge.pdf"), cases[0].pdf, QRectF(100, 100, 200, 100))});
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
}

TEST_F(CostlyLayouts, APdfPictureWhoseContentInflatesPastItsBoundOrWhoseImageHasNoSizeIsRefused)
{
    // Zeros that inflate to more content than a picture's page may have.
    const QByteArray bomb = flate(QByteArray(GNPdfPictureBackend::kMaxContentBytes + 1024, ' '));
    const auto inflating = GNLayoutPictureReader::readData(pdfDrawing(kDrawIm0, kImageResources,
        {pdfStream("/Type /XObject /Subtype /Form /BBox [0 0 1 1] /Filter /FlateDecode", bomb)}));
    EXPECT_TRUE(inflating.isNull());
    EXPECT_TRUE(inflating.tooCostly);
    EXPECT_TRUE(inflating.error.contains(QStringLiteral("decompress"))) << inflating.error.toStdString();

    const auto sizeless = GNLayoutPictureReader::readData(pdfDrawing(kDrawIm0, kImageResources,
        {pdfStream("/Type /XObject /Subtype /Image /Width 30000 /ColorSpace /DeviceGray /BitsPerComponent 8", "x")}));
    EXPECT_TRUE(sizeless.isNull());
    EXPECT_FALSE(sizeless.tooCostly);
    EXPECT_TRUE(sizeless.error.contains(QStringLiteral("gives no size"))) << sizeless.error.toStdString();
}

TEST_F(CostlyLayouts, APdfPictureOfSmallImagesIsDrawnAndPrintedAsBefore)
{
    // A red and green image, once as an image object and once inline, among
    // strings and comments that only look like inline images.
    const QByteArray pdf = pdfDrawing(
        "q 40 0 0 40 0 0 cm /Im0 Do Q % BI /W 90000 /H 90000 ID\n"
        "BT ( BI /W 90000 /H 90000 ID ) Tj ET\n"
        "q 40 0 0 40 40 0 cm BI /W 2 /H 1 /CS /RGB /BPC 8 /F /AHx ID ff000000ff00> EI Q",
        kImageResources,
        {pdfStream("/Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
                   "/Filter /ASCIIHexDecode",
                   "ff000000ff00>")});
    const auto picture = GNLayoutPictureReader::readData(pdf);
    ASSERT_FALSE(picture.isNull()) << picture.error.toStdString();
    ASSERT_TRUE(picture.pdfPage);
    const QImage preview = GNLayoutPictureReader::pdfPreview(*picture.pdfPage);
    ASSERT_FALSE(preview.isNull());
    // The preview shows red on its left and green on its right.
    const QColor left = preview.pixelColor(preview.width() / 8, preview.height() / 2);
    const QColor right = preview.pixelColor(preview.width() * 7 / 8, preview.height() / 2);
    EXPECT_GT(left.red(), 200);
    EXPECT_LT(left.green(), 60);
    EXPECT_GT(right.green(), 200);
    EXPECT_LT(right.red(), 60);

    const auto [pages, error] = printed({pictureFromFile(QStringLiteral("small.pdf"), pdf, QRectF(100, 100, 200, 100))});
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
}
