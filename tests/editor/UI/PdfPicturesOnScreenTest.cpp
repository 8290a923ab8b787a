// PDF pictures in the page view: drawn in the background by the helper
// process, so a paint never waits for one; shown by a later paint when the
// pixels come, kept so a repaint draws nothing again; one the helper's
// limits stop shows as a missing picture saying why.

#include "PageWindowTestSupport.h"
#include "PdfPictureFixtures.h"

#include "layout/Fields/GNLayoutPictureReader.h"
#include "layout/Fields/GNPdfPictureProcess.h"
#include "layout/Fields/GNPrintPagewrightImage.h"

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The pixels of a grabbed page that are the picture's pure blue.
int bluePixels(const QImage &page)
{
    const QImage image = page.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            count += qRed(line[x]) < 20 && qGreen(line[x]) < 20 && qBlue(line[x]) > 235;
    }
    return count;
}

class PdfPicturesOnScreen : public PageWindowFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mFolder.isValid());
        GNLayoutPictureReader::clearShared();
        openWindow(QSize(1000, 900));
    }

    std::shared_ptr<GNPrintPagewrightImage> picture(const QString &name, const QByteArray &bytes, const QRectF &bounds)
    {
        const QString path = mFolder.filePath(name);
        TestSupport::writeFile(path, bytes);
        std::shared_ptr<GNPrintPagewrightImage> made;
        addFields({{QStringLiteral("GNPrintPagewrightImage"), bounds}}, [&](GNPrinterLayoutField &field) {
            auto &image = static_cast<GNPrintPagewrightImage &>(field);
            image.setImagePath(path);
        });
        made = std::static_pointer_cast<GNPrintPagewrightImage>(mFields.last());
        EXPECT_TRUE(made->imageError().isEmpty()) << made->imageError().toStdString();
        return made;
    }

    // Turns the event loop until the background drawings are done (the
    // timeout only guards against a hang).
    static bool drawingsDone()
    {
        return QTest::qWaitFor([] { return GNPdfPictureProcess::drawingsLater() == 0; }, 120000);
    }

    QTemporaryDir mFolder;
};

} // namespace

TEST_F(PdfPicturesOnScreen, APaintNeverWaitsForAPdfPictureAndALaterPaintShowsIt)
{
    // One honest picture and one whose tiling pattern no limit lets finish.
    const GNPdfPictureProcess::ScopedHelperLimit limit(1);
    const auto blue = picture(QStringLiteral("blue.pdf"), PdfPictureFixtures::page("0 0 1 rg 0 0 80 40 re f"),
                              QRectF(60, 60, 160, 80));
    const auto tiling = picture(QStringLiteral("tiling.pdf"), PdfPictureFixtures::tilingPattern(),
                                QRectF(260, 60, 200, 200));
    const quint64 started = GNPdfPictureProcess::drawingsStarted();

    // The first paint returns with both still being drawn: nothing blue yet.
    const QImage first = painted();
    EXPECT_GT(GNPdfPictureProcess::drawingsLater(), 0);
    EXPECT_EQ(bluePixels(first), 0);
    // The window answers meanwhile: it paints again, and asks for nothing
    // more than is being drawn already.
    painted();
    EXPECT_EQ(GNPdfPictureProcess::drawingsStarted() - started, 1u);

    ASSERT_TRUE(drawingsDone());
    QCoreApplication::processEvents();
    const QImage shown = painted();
    EXPECT_GT(bluePixels(shown), 5000);
    // The tiling pattern was stopped by its limit: the field shows its
    // frame, and says why.
    EXPECT_TRUE(tiling->isPictureMissing());
    EXPECT_TRUE(tiling->missingPictureReason().contains(QStringLiteral("processor time")))
        << tiling->missingPictureReason().toStdString();
    EXPECT_FALSE(blue->isPictureMissing());
    EXPECT_EQ(GNPdfPictureProcess::drawingsStarted() - started, 2u);

    // The pixels are kept: another paint draws nothing again.
    blue->noteDrawingChanged();
    painted();
    EXPECT_EQ(GNPdfPictureProcess::drawingsStarted() - started, 2u);
    EXPECT_EQ(GNPdfPictureProcess::drawingsLater(), 0);
}

TEST_F(PdfPicturesOnScreen, AnOpenDocumentsPicturesTogetherTakeNoMoreThanItsTotal)
{
    // Five pictures each stopped by its own second, in a document whose
    // pictures on the screen get two seconds together: two are drawn until
    // their limit stops them, the rest are refused without being drawn, and
    // every one shows as a missing picture saying why.
    const GNPdfPictureProcess::ScopedHelperLimit limit(1);
    mDocument->setScreenPictureTotal(std::make_shared<GNPdfPictureProcess::ScreenTotal>(2));
    QList<std::shared_ptr<GNPrintPagewrightImage>> tilings;
    for (int i = 0; i < 5; ++i)
        tilings.append(picture(QStringLiteral("tiling%1.pdf").arg(i),
                               PdfPictureFixtures::tilingPattern() + "% " + QByteArray::number(i) + '\n',
                               QRectF(40 + 180 * (i % 3), 60 + 180 * (i / 3), 160, 160)));
    const quint64 started = GNPdfPictureProcess::drawingsStarted();
    painted();
    ASSERT_TRUE(drawingsDone());
    QCoreApplication::processEvents();
    painted();
    EXPECT_EQ(GNPdfPictureProcess::drawingsStarted() - started, 2u);
    int pastTotal = 0;
    for (const auto &tiling : tilings) {
        EXPECT_TRUE(tiling->isPictureMissing());
        const QString why = tiling->missingPictureReason();
        pastTotal += why == mDocument->screenPictureTotal()->tooCostlyText();
        EXPECT_TRUE(why.contains(QStringLiteral("processor time"))) << why.toStdString();
    }
    EXPECT_EQ(pastTotal, 3);

    // Refused, they are not asked for again; once the drawings are done
    // the document's next pictures have the whole total: an honest picture
    // added now is drawn.
    const auto blue = picture(QStringLiteral("blue.pdf"), PdfPictureFixtures::page("0 0 1 rg 0 0 80 40 re f"),
                              QRectF(60, 420, 160, 80));
    painted();
    ASSERT_TRUE(drawingsDone());
    QCoreApplication::processEvents();
    EXPECT_GT(bluePixels(painted()), 5000);
    EXPECT_FALSE(blue->isPictureMissing());
    EXPECT_EQ(GNPdfPictureProcess::drawingsStarted() - started, 3u);
}
