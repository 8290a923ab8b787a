// Layouts whose drawing costs more than a page or a layout's pictures may:
// each is refused the same way on every run, whatever else the machine is
// doing, because what they may cost is counted in work (pixels, glyphs),
// never in time. The costs here are known from how the layouts are made.

#include "FieldsOnPaperFixture.h"
#include "PdfPictureFixtures.h"
#include "PictureFixtures.h"
#include "layout/Fields/GNPrintPagewrightFontListWithAlphabet.h"
#include "layout/Fields/GNPrintPagewrightFontListWithTextBlock.h"
#include "layout/Fields/GNPrintPagewrightImage.h"
#include "layout/Fields/GNPrintPagewrightRectangle.h"
#include "layout/Layers/GNLayoutLimits.h"
#include "layout/Pictures/GNLayoutPictureReader.h"
#include "layout/Pictures/GNPdfPictureBackend.h"
#include "layout/Pictures/GNPictureStore.h"
#include "platform/Foundation/WorkMeter.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QSet>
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
    // printed (-1 for a print refused) and why it was refused; read, the
    // fields the print read from the layout file and printed.
    std::pair<int, QString> printed(const QList<FieldPtr> &fields, QList<FieldPtr> *read = nullptr)
    {
        ++mPrints;
        QString error;
        const int pages = LayoutPrintSupport::printFields(
            fields, mTemp.filePath(QStringLiteral("costly%1.gnly").arg(mPrints)),
            mTemp.filePath(QStringLiteral("costly%1.pdf").arg(mPrints)), nullptr, &error, read);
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

// A print is bounded page by page, never for its length. Ten lists of a
// short sample over twenty fonts print all their pages under a page's work
// cut to twice what the first page takes: together many times a page's
// work. The same lists of a page of tiny text each are past a page's work
// and stop at page 1, naming their kind as the palette does.
TEST_F(CostlyLayouts, APrintIsBoundedPageByPageNeverForItsLength)
{
    const auto lists = [](qsizetype sampleLength) {
        QString sample;
        while (sample.size() < sampleLength)
            sample += QStringLiteral("Sphinx of black quartz, judge my vow. ");
        sample.truncate(sampleLength);
        QList<FieldPtr> fields;
        for (int i = 0; i < 10; ++i) {
            auto list = Field::make<GNPrintPagewrightFontListWithTextBlock>();
            list->setBounds(QRectF(36, 36 + 70 * i, 540, 60));
            list->setSingleItemHeight(60);
            list->setTextFontSize(2);
            list->setTextText(sample);
            fields.append(list);
        }
        return fields;
    };
    const QString font = TestSupport::fixturePath(QStringLiteral("fonts/GnfixSans.ttf"));
    selectFonts({font}, {});
    const qint64 before = WorkMeter::done();
    const auto [onePage, onePageError] = printed(lists(200));
    ASSERT_EQ(onePage, 1) << onePageError.toStdString();
    const qint64 pageWork = WorkMeter::done() - before;
    ASSERT_GT(pageWork, 0);

    selectFonts(QStringList(20, font), {});
    const GNLayoutLimits::ScopedWorkBudgets budgets(GNLayoutLimits::kPaintWork, 2 * pageWork);
    const qint64 beforeAll = WorkMeter::done();
    const auto [pages, error] = printed(lists(200));
    EXPECT_GE(pages, 10);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_GT(WorkMeter::done() - beforeAll, 5 * 2 * pageWork);
    EXPECT_TRUE(QFileInfo::exists(lastPdf()));

    const auto costly = lists(GNLayoutLimits::kMaxTextLength);
    const auto [costlyPages, costlyError] = printed(costly);
    EXPECT_EQ(costlyPages, -1);
    EXPECT_EQ(costlyError, GNLayoutLimits::tooCostlyToPrintText(1, costly.first()->kindName()));
    EXPECT_FALSE(costlyError.contains(QStringLiteral("FontListWithTextBlock"))) << costlyError.toStdString();
    EXPECT_FALSE(QFileInfo::exists(lastPdf()));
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

// A page whose pictures together declare more pixels than the page's work
// allows: those past it are weighed by their headers and left out before
// any of their pixels is decoded, named as missing, and the rest of the
// page prints. (The page's work is cut to what decoding four of them costs;
// the pictures are plain PNGs, a few kilobytes each.)
TEST_F(CostlyLayouts, PicturesPastAPagesWorkAreLeftOutByTheirHeadersAndTheRestOfThePagePrints)
{
    constexpr int kPictures = 8;
    constexpr qint64 kPixels = 3000LL * 3000;
    const QByteArray plain = PictureFixtures::plainPng(QSize(3000, 3000));
    ASSERT_FALSE(plain.isEmpty());
    QList<FieldPtr> fields;
    for (int i = 0; i < kPictures; ++i) {
        // Bytes after the picture's end make each a picture of its own.
        fields.append(pictureFromFile(QStringLiteral("plain%1.png").arg(i), plain + QByteArray::number(i),
                                      QRectF(36 + (i % 4) * 130, 36 + (i / 4) * 130, 100, 100)));
    }
    // Besides a field that is no picture, drawn all the same.
    auto frame = Field::make<GNPrintPagewrightRectangle>();
    frame->setBounds(QRectF(36, 400, 100, 100));
    fields.append(frame);
    const GNLayoutLimits::ScopedWorkBudgets budgets(GNLayoutLimits::kPaintWork, 4 * kPixels);
    GNLayoutPictureReader::clearShared();
    const quint64 decodes = GNLayoutPictureReader::decodeCount();
    QList<FieldPtr> read;
    const auto [pages, error] = printed(fields, &read);
    ASSERT_EQ(pages, 1) << error.toStdString();
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(read.size(), kPictures + 1);

    int shown = 0;
    int leftOut = 0;
    for (const auto &field : read) {
        const auto image = std::dynamic_pointer_cast<GNPrintPagewrightImage>(field);
        if (!image)
            continue;
        SCOPED_TRACE(image->pictureName().toStdString());
        if (image->hasPicture()) {
            ++shown;
            continue;
        }
        ++leftOut;
        EXPECT_TRUE(image->isPictureMissing());
        EXPECT_TRUE(image->pictureTooCostly());
        EXPECT_EQ(image->imageError(), GNLayoutPictureReader::pagePicturesTooCostly());
        EXPECT_EQ(image->missingPictureReason(), GNLayoutPictureReader::pagePicturesTooCostly());
    }
    // Decoding each costs its pixels at least: four at most fit.
    EXPECT_GE(shown, 1);
    EXPECT_GE(leftOut, kPictures - 4);
    EXPECT_EQ(shown + leftOut, kPictures);
    // Only the pictures printed were decoded, each once; the PDF holds
    // them and no other.
    EXPECT_EQ(GNLayoutPictureReader::decodeCount() - decodes, quint64(shown));
    const QStringList images = TestSupport::runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), lastPdf()})
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(images.size(), 2 + shown) << images.join(QLatin1Char('\n')).toStdString();

    // Under a page's own work the same page prints every picture.
    const GNLayoutLimits::ScopedWorkBudgets pageOwn(GNLayoutLimits::kPaintWork, GNLayoutLimits::kPageWork);
    QList<FieldPtr> again;
    const auto [allPages, allError] = printed(fields, &again);
    ASSERT_EQ(allPages, 1) << allError.toStdString();
    for (const auto &field : again) {
        if (const auto image = std::dynamic_pointer_cast<GNPrintPagewrightImage>(field))
            EXPECT_TRUE(image->hasPicture()) << image->imageError().toStdString();
    }
    EXPECT_EQ(TestSupport::runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), lastPdf()})
                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                  .size(),
              2 + kPictures);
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

TEST_F(CostlyLayouts, AProgressiveJpegCostsItsScansAndOneOfTooManyIsRefusedBeforeItIsDecoded)
{
    QImage photo(1000, 750, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb((x + y) % 256, (x / 3) % 256, (y / 2) % 256));
    const qint64 pixels = 1000 * 750;
    QByteArray baseline;
    {
        QBuffer buffer(&baseline);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(QImageWriter(&buffer, "jpeg").write(photo));
    }
    // Decoded, each costs its pixels and its scans: an ordinary progressive
    // photo little more than a baseline one, a hundred scans much more.
    const struct
    {
        const char *what;
        QByteArray bytes;
        double leastShare;
        double mostShare;
    } cases[] = {
        {"baseline", baseline, 1.0, 1.0},
        {"the usual ten scans", PictureFixtures::progressiveJpeg(photo, 0), 1.1, 1.5},
        {"a hundred scans", PictureFixtures::progressiveJpeg(photo, 100), 3.0, 7.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto picture = GNLayoutPictureReader::readData(c.bytes, QSize(250, 188));
        ASSERT_FALSE(picture.isNull()) << picture.error.toStdString();
        EXPECT_GE(picture.work, qint64(c.leastShare * pixels)) << picture.work;
        EXPECT_LE(picture.work, qint64(c.mostShare * pixels)) << picture.work;
    }
    // A field showing the picture of a hundred scans prints.
    auto hundred = pictureFromFile(QStringLiteral("hundred.jpg"), cases[2].bytes, QRectF(36, 36, 200, 150));
    const auto [pages, error] = printed({hundred});
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();

    // A small picture of thousands of scans, each a few bytes, costs more
    // than any picture may: refused by name as it is read, none decoded.
    QImage flat(1000, 1000, QImage::Format_RGB32);
    flat.fill(qRgb(90, 140, 200));
    const QByteArray thousands = PictureFixtures::progressiveJpeg(flat, 2000);
    ASSERT_LT(thousands.size(), GNLayoutPictureReader::kMaxFileBytes);
    const quint64 decodes = GNLayoutPictureReader::decodeCount();
    auto refused = pictureFromFile(QStringLiteral("thousands.jpg"), thousands, QRectF(36, 236, 200, 150));
    EXPECT_FALSE(refused->hasPicture());
    EXPECT_TRUE(refused->pictureTooCostly());
    EXPECT_TRUE(refused->imageError().contains(QLatin1String("progressive scans"))) << refused->imageError().toStdString();
    const auto checked = GNLayoutPictureReader::checkData(thousands);
    EXPECT_TRUE(checked.tooCostly);
    EXPECT_EQ(checked.error, refused->imageError());
    EXPECT_EQ(GNLayoutPictureReader::decodeCount(), decodes);
}

TEST_F(CostlyLayouts, AHundredFieldsNamingOnePictureReadItOnceAndPrintItOnce)
{
    // A large picture of noise (it does not compress) in the layout's
    // folder, shown by a hundred fields.
    QImage noise(1600, 1200, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < noise.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            line[x] = 0xFF000000u | (seed >> 8);
        }
    }
    const QString path = mTemp.filePath(QStringLiteral("noise.png"));
    ASSERT_TRUE(noise.save(path, "png"));
    const qint64 fileBytes = QFileInfo(path).size();
    ASSERT_GT(fileBytes, 4LL << 20);
    QList<FieldPtr> fields;
    for (int i = 0; i < 100; ++i) {
        auto image = Field::make<GNPrintPagewrightImage>();
        image->setBounds(QRectF(36 + (i % 10) * 54, 36 + (i / 10) * 54, 50, 50));
        image->setImageFileAlias(AliasRecord::fromPath(path));
        fields.append(image);
    }
    // Read as the catalog reads the layout to print it: the file once, its
    // digest once, one copy of its bytes for every field.
    GNPictureStore::clear();
    GNLayoutPictureReader::clearShared();
    const quint64 reads = GNPictureStore::filesRead();
    const quint64 digests = GNPictureStore::digestsWorkedOut();
    const quint64 decodes = GNLayoutPictureReader::decodeCount();
    const auto [pages, error] = printed(fields);
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(GNPictureStore::filesRead() - reads, 1u);
    EXPECT_EQ(GNPictureStore::digestsWorkedOut() - digests, 1u);
    // Decoded once for the printer, and its copy kept for later made from
    // that, not decoded again.
    EXPECT_EQ(GNLayoutPictureReader::decodeCount() - decodes, 1u);
    // On paper, one picture drawn a hundred times.
    const QStringList images = TestSupport::runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), lastPdf()})
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GT(images.size(), 2) << images.join(QLatin1Char('\n')).toStdString();
    QSet<QString> objects;
    for (const QString &line : images.mid(2))
        objects.insert(line.simplified().section(QLatin1Char(' '), 10, 11));
    EXPECT_EQ(objects.size(), 1) << images.join(QLatin1Char('\n')).toStdString();
    EXPECT_LE(QFileInfo(lastPdf()).size(), 2 * fileBytes);
}
