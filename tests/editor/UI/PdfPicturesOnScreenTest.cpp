// PDF pictures in the page view: drawn in the background by the helper
// process, so a paint never waits for one; shown by a later paint when the
// pixels come, kept so a repaint draws nothing again; one the helper's
// limits stop shows as a missing picture saying why. A copy of fields never
// waits for one either.

#include "PageWindowTestSupport.h"
#include "PdfPictureFixtures.h"

#include "layout/Fields/GNPrintPagewrightImage.h"
#include "layout/Pictures/GNLayoutPictureReader.h"
#include "layout/Pictures/GNPdfPictureProcess.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPrinter>
#include <QScopeGuard>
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

TEST_F(PdfPicturesOnScreen, ACheapPictureIsShownAndPrintedWhateverCostlyOnesWereDrawnBeforeIt)
{
    // Three pictures each stopped by its own second, drawn before an honest
    // one, in a document whose pictures on the screen get three seconds
    // together: the costly ones leave the honest one what it keeps of the
    // total, so it shows, and the print has it too. (Before, the costly
    // ones took the whole total, and the honest one showed and printed as
    // too costly.)
    const GNPdfPictureProcess::ScopedHelperLimit limit(1);
    mDocument->setScreenPictureTotal(std::make_shared<GNPdfPictureProcess::ScreenTotal>(3));
    for (int i = 0; i < 3; ++i)
        picture(QStringLiteral("tiling%1.pdf").arg(i), PdfPictureFixtures::tilingPattern() + "% " + QByteArray::number(i) + '\n',
                QRectF(40 + 180 * i, 60, 160, 160));
    const auto blue = picture(QStringLiteral("blue.pdf"), PdfPictureFixtures::page("0 0 1 rg 0 0 80 40 re f"),
                              QRectF(60, 420, 160, 80));
    const quint64 started = GNPdfPictureProcess::drawingsStarted();
    painted();
    ASSERT_TRUE(drawingsDone());
    QCoreApplication::processEvents();
    const QImage shown = painted();
    // Two costly ones were drawn until their limit stopped them; the third
    // would have had less than a second without what the honest one keeps,
    // and was refused without being drawn; the honest one was drawn.
    EXPECT_EQ(GNPdfPictureProcess::drawingsStarted() - started, 3u);
    EXPECT_FALSE(blue->isPictureMissing()) << blue->missingPictureReason().toStdString();
    EXPECT_GT(bluePixels(shown), 5000);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(mFolder.filePath(QStringLiteral("printed.pdf")));
    QString error;
    QStringList leftOut;
    ASSERT_TRUE(mDocument->printCurrentLayer(printer, &error, &leftOut)) << error.toStdString();
    EXPECT_EQ(leftOut.size(), 3) << leftOut.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(leftOut.join(QLatin1Char('\n')).contains(QStringLiteral("blue.pdf")));
}

TEST_F(PdfPicturesOnScreen, CopyNeverWaitsForAPdfPictureAndFinishesTheClipboardsPicturesWhenItComes)
{
    // A helper that draws as the program's own does, but only once the
    // test lets it: a drawing waits for a file to appear (a minute at most,
    // after which it leaves a mark and draws).
    QString why;
    const QString helper = GNPdfPictureProcess::helperPath(&why);
    ASSERT_FALSE(helper.isEmpty()) << why.toStdString();
    QTemporaryDir held;
    ASSERT_TRUE(held.isValid());
    const QString release = held.filePath(QStringLiteral("release"));
    const QString late = held.filePath(QStringLiteral("late"));
    const QString heldHelper = held.filePath(QLatin1String(GNPdfPictureProcess::kHelperName));
    TestSupport::writeFile(heldHelper, QStringLiteral("#!/bin/sh\n"
                                                      "if [ \"$1\" = draw ]; then\n"
                                                      "  i=0\n"
                                                      "  while [ ! -e '%2' ]; do\n"
                                                      "    i=$((i + 1))\n"
                                                      "    if [ $i -gt 600 ]; then : > '%3'; break; fi\n"
                                                      "    sleep 0.1\n"
                                                      "  done\n"
                                                      "fi\n"
                                                      "exec '%1' \"$@\"\n")
                                           .arg(helper, release, late)
                                           .toUtf8());
    ASSERT_TRUE(QFile::setPermissions(heldHelper, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    GNPdfPictureProcess::useHelperFolder(held.path(), true);
    const auto ownHelper = qScopeGuard([&] {
        TestSupport::writeFile(release, "");
        GNPdfPictureProcess::useHelperFolder({});
    });
    QClipboard *clipboard = QGuiApplication::clipboard();
    QAction *copy = mWindow->action("actionCopy");
    ASSERT_TRUE(copy);

    struct Case
    {
        const char *what;
        // What happens before the picture's pixels come.
        std::function<void(GNPrintPagewrightImage &)> meanwhile;
        // Whether the clipboard's pictures are made again then.
        bool finished;
    };
    const Case cases[] = {
        {"nothing else happens", {}, true},
        {"something else is copied", [clipboard](GNPrintPagewrightImage &) {
             auto *other = new QMimeData;
             other->setText(QStringLiteral("copied elsewhere"));
             clipboard->setMimeData(other);
         }, false},
        {"the field is moved", [](GNPrintPagewrightImage &field) { field.setBounds(field.bounds().translated(5, 5)); },
         false},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(release);
        const auto field = picture(QStringLiteral("copied%1.pdf").arg(n),
                                   PdfPictureFixtures::page("0 0 1 rg 0 0 80 40 re f % " + QByteArray::number(n)),
                                   QRectF(60, 60 + 120 * n, 160, 80));
        ++n;
        mDocument->currentLayoutLayer()->clearSelection();
        mDocument->currentLayoutLayer()->selectLayoutField(field);
        mWindow->validateActions();
        ASSERT_TRUE(copy->isEnabled());

        // Edit > Copy returns with the picture still being drawn, its
        // helper never waited for; the clipboard holds the fields, and
        // pictures of them showing the picture as still being drawn.
        copy->trigger();
        EXPECT_FALSE(QFile::exists(late)) << "the copy waited for the picture's helper";
        EXPECT_GT(GNPdfPictureProcess::drawingsLater(), 0);
        const QMimeData *copied = clipboard->mimeData();
        ASSERT_TRUE(copied);
        const QByteArray fields = mDocument->drawDocumentData(true);
        EXPECT_TRUE(copied->data(GNPrintPagewrightDocument::kPasteboardMimeType) == fields);
        EXPECT_TRUE(copied->data(QStringLiteral("application/pdf")).startsWith("%PDF"));
        const QImage drawing = QImage::fromData(copied->data(QStringLiteral("image/png")), "PNG");
        ASSERT_FALSE(drawing.isNull());
        EXPECT_EQ(bluePixels(drawing), 0);

        if (c.meanwhile)
            c.meanwhile(*field);
        const QMimeData *before = clipboard->mimeData();
        TestSupport::writeFile(release, "");
        ASSERT_TRUE(drawingsDone());
        QCoreApplication::processEvents();
        const QMimeData *after = clipboard->mimeData();
        ASSERT_TRUE(after);
        if (!c.finished) {
            // What the clipboard holds stays as it is.
            EXPECT_EQ(after, before);
            continue;
        }
        // The pictures are made again with the picture's pixels, at the
        // resolution the page view draws it at (two pixels a point), and
        // take the clipboard's place with the same fields.
        EXPECT_TRUE(after->data(GNPrintPagewrightDocument::kPasteboardMimeType) == fields);
        const QImage finished = QImage::fromData(after->data(QStringLiteral("image/png")), "PNG");
        ASSERT_FALSE(finished.isNull());
        EXPECT_GT(bluePixels(finished), 10000);
        const QString pdf = mFolder.filePath(QStringLiteral("copied.pdf"));
        TestSupport::writeFile(pdf, after->data(QStringLiteral("application/pdf")));
        const QStringList images = TestSupport::runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(images.size(), 3) << images.join(QLatin1Char('\n')).toStdString(); // two heading lines, one picture
        const QStringList columns = images.at(2).simplified().split(QLatin1Char(' '));
        ASSERT_GT(columns.size(), 4);
        EXPECT_EQ(columns.at(3), QStringLiteral("320"));
        EXPECT_EQ(columns.at(4), QStringLiteral("160"));
    }
}
