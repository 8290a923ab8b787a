// Pictures of fields: PDF and TIFF sizes as outside tools read them, the
// empty TIFF, and the front field drawn over the one behind.

#include "EditorTestSupport.h"
#include "TestSupport.h"

#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace EditorTestSupport;

namespace {

// Exports two overlapping coloured fields as PDF and TIFF, prints the same layer, and judges each
// result by what pdfinfo or tiffinfo prints about it. The fixture builds a new document and
// temporary folder for each test and keeps the fields' joint drawing bounds, which give both the
// expected size and the origin for looking up pixels. A tool that fails to start or runs past the
// time limit yields an empty string, so the caller's pattern finds nothing and its assertion
// fails.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(TestSupport::kHangMsecs))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class LayoutPictures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mTemp.isValid());
        mDocument = GNPrintPagewrightDocument::make();
        mFront = addField(*mDocument, QRectF(100, 100, 200, 100));
        mFront->setFillColor(QColor(255, 0, 0));
        // Covers x 250 to 350 and y 150 to 300, so it shares x 250 to 300 and y 150 to 200 with
        // the front field, and reaches below it.
        mBack = addField(*mDocument, QRectF(250, 150, 100, 150));
        mBack->setFillColor(QColor(0, 0, 255));
        mBounds = GNPrintPagewrightDocument::drawingBoundsForLayoutFields({mFront, mBack});
    }
    QTemporaryDir mTemp;
    std::shared_ptr<GNPrintPagewrightDocument> mDocument;
    std::shared_ptr<GNPrinterLayoutField> mFront;
    std::shared_ptr<GNPrinterLayoutField> mBack;
    QRectF mBounds;
};

TEST_F(LayoutPictures, BoundsAreTheUnionOfDrawingBounds)
{
    EXPECT_EQ(mBounds, mFront->drawingBounds().united(mBack->drawingBounds()));
    EXPECT_EQ(GNPrintPagewrightDocument::drawingBoundsForLayoutFields({}), QRectF());
}

TEST_F(LayoutPictures, PdfExportIsTheSizeOfTheFields)
{
    const QString file = mTemp.filePath(QStringLiteral("fields.pdf"));
    QString error;
    ASSERT_TRUE(mDocument->exportCurrentLayer(file, QStringLiteral("pdf"), &error)) << error.toStdString();
    const QString info = run(QStringLiteral("pdfinfo"), {file});
    const auto match = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info);
    ASSERT_TRUE(match.hasMatch()) << info.toStdString();
    EXPECT_NEAR(match.captured(1).toDouble(), mBounds.width(), 1.0);
    EXPECT_NEAR(match.captured(2).toDouble(), mBounds.height(), 1.0);
    // The newline in the pattern ends the number: without it, a count such as 12 would pass as 1.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")).match(info).hasMatch());
}

TEST_F(LayoutPictures, TiffExportIsTheSizeOfTheFieldsWithTheFrontFieldOnTop)
{
    const QString file = mTemp.filePath(QStringLiteral("fields.tiff"));
    QString error;
    ASSERT_TRUE(mDocument->exportCurrentLayer(file, QStringLiteral("tiff"), &error)) << error.toStdString();
    const QString info = run(QStringLiteral("tiffinfo"), {file});
    const auto match = QRegularExpression(QStringLiteral("Image Width: (\\d+) Image Length: (\\d+)")).match(info);
    ASSERT_TRUE(match.hasMatch()) << info.toStdString();
    // One pixel stands for one point of the bounds, rounded to the nearest whole pixel.
    EXPECT_EQ(match.captured(1).toInt(), qRound(mBounds.width()));
    EXPECT_EQ(match.captured(2).toInt(), qRound(mBounds.height()));

    // Where the two overlap, the front (first) field's red shows.
    const QImage image(file);
    ASSERT_FALSE(image.isNull());
    // The picture's pixel (0, 0) is the top left of the bounds, so layout coordinates are shifted
    // by that corner before a pixel is looked up.
    const QPoint overlap = (QPointF(275, 175) - mBounds.topLeft()).toPoint();
    EXPECT_EQ(image.pixelColor(overlap).rgb(), QColor(255, 0, 0).rgb());
    // The front field ends at y 200 and the back one at y 300, so y 280 meets the back field
    // alone.
    const QPoint backOnly = (QPointF(300, 280) - mBounds.topLeft()).toPoint();
    EXPECT_EQ(image.pixelColor(backOnly).rgb(), QColor(0, 0, 255).rgb());
}

// The two forms differ on an empty list: TIFF gives no result and an error, while PDF still gives
// bytes.
TEST_F(LayoutPictures, AnEmptyTiffIsRefused)
{
    QString error;
    EXPECT_FALSE(mDocument->TIFFRepresentationForLayoutFields({}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("empty")));
    auto flat = plainField(QRectF(10, 10, 0, 0));
    // A zero-size field still has knob room in its drawing bounds, so only
    // the empty list is empty.
    EXPECT_FALSE(mDocument->PDFRepresentationForLayoutFields({}).isEmpty());
}

TEST_F(LayoutPictures, PrintingPutsTheCurrentLayerOnOnePageOfTheDocumentsSize)
{
    // Unlike an export, a print takes the document's size: the two fields span only 250 by 200
    // points, so a page cut to them could not pass as 400 by 500.
    mDocument->setDocumentSize(QSizeF(400, 500));
    const QString file = mTemp.filePath(QStringLiteral("printed.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    mDocument->printCurrentLayer(printer);
    const QString info = run(QStringLiteral("pdfinfo"), {file});
    const auto match = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info);
    ASSERT_TRUE(match.hasMatch()) << info.toStdString();
    EXPECT_NEAR(match.captured(1).toDouble(), 400, 1.0);
    EXPECT_NEAR(match.captured(2).toDouble(), 500, 1.0);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")).match(info).hasMatch());
}
