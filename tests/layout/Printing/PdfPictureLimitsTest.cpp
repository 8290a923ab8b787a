// PDF pictures on paper: honest drawings print at the paper's full
// resolution whatever they hold, and pages whose drawing costs without
// bound (patterns, shadings, meshes, nested forms, sampled functions) are
// stopped by the limits of the helper process that draws them, print as
// missing pictures, and leave the rest of the page printed.

#include "FieldsOnPaperFixture.h"
#include "PdfPictureFixtures.h"
#include "PictureFixtures.h"
#include "ResidentPeak.h"
#include "layout/Fields/GNPrintPagewrightImage.h"
#include "layout/Pictures/GNLayoutPictureReader.h"
#include "layout/Pictures/GNPdfPictureProcess.h"

#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"
#include "layout/Printing/GNPrinterLayoutPrintOperation.h"
#include "layout/Printing/GNPrinterLayoutPrintingView.h"
#include "platform/Coding/PropertyList.h"
#include "platform/Foundation/LongWork.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QSet>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

using Field = GNPrinterLayoutField;

using FieldPtr = std::shared_ptr<Field>;

class PdfPictureLimits : public FieldsOnPaperFixture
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

    // An image field showing the picture file, named by its path in the
    // layout's folder.
    FieldPtr picture(const QString &name, const QByteArray &bytes, const QRectF &bounds)
    {
        const QString path = mTemp.filePath(name);
        TestSupport::writeFile(path, bytes);
        auto image = Field::make<GNPrintPagewrightImage>();
        image->setBounds(bounds);
        image->setImagePath(path);
        EXPECT_TRUE(image->imageError().isEmpty()) << name.toStdString() << ": " << image->imageError().toStdString();
        return image;
    }

    // Prints the fields as the catalog prints a layout file: the PDF, with
    // the pages printed, why a print was refused, and the fields the print
    // read from the layout and drew.
    QString print(const QList<FieldPtr> &fields, int *pages, QString *error, QList<FieldPtr> *printedFields = nullptr)
    {
        ++mPrints;
        const QString pdf = mTemp.filePath(QStringLiteral("limits%1.pdf").arg(mPrints));
        const QString layout = mTemp.filePath(QStringLiteral("limits%1.gnly").arg(mPrints));
        auto layer = GNPrinterLayoutLayoutLayer::make();
        for (int i = 0; i < fields.size(); ++i)
            layer->insertLayoutField(fields[i], i);
        TestSupport::writeFile(layout, PropertyList::writeXml(QVariantMap{
                                           {QStringLiteral("LayoutLayersList"),
                                            QVariantList{layer->propertyListRepresentation(false)}}}));
        GNPrinterLayoutPrintingView loader(QRectF(0, 0, 612, 792));
        const auto loaded = loader.loadLayout(layout).value_or(GNPrinterLayoutPrintingView::FieldList{});
        GNPrinterLayoutPrintingView view(QRectF(0, 0, 612, 792), loaded);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
        *pages = GNPrinterLayoutPrintOperation::drawPages(view, printer, 1, 0, error);
        if (printedFields)
            *printedFields = loaded;
        return pdf;
    }

    // Why the printed image field that shows the file was left out; empty
    // when it was printed.
    static QString whyLeftOut(const QList<FieldPtr> &printed, const QString &name)
    {
        for (const FieldPtr &field : printed) {
            const auto image = std::dynamic_pointer_cast<GNPrintPagewrightImage>(field);
            if (image && image->pictureName() == name)
                return image->missingPictureReason();
        }
        return QStringLiteral("(not printed)");
    }

    // From now on the program's own helper runs through a script in folder
    // that first writes its process id on a line of the file it gives: how
    // many helpers were started.
    static QString countHelperStarts(const QTemporaryDir &folder)
    {
        QString why;
        const QString helper = GNPdfPictureProcess::helperPath(&why);
        EXPECT_FALSE(helper.isEmpty()) << why.toStdString();
        const QString started = folder.filePath(QStringLiteral("started"));
        const QString script = folder.filePath(QLatin1String(GNPdfPictureProcess::kHelperName));
        TestSupport::writeFile(script, QStringLiteral("#!/bin/sh\necho $$ >> '%1'\nexec '%2' \"$@\"\n")
                                           .arg(started, helper)
                                           .toUtf8());
        EXPECT_TRUE(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        GNPdfPictureProcess::useHelperFolder(folder.path());
        return started;
    }
    static int helperStarts(const QString &started)
    {
        return int(TestSupport::readFile(started).count('\n'));
    }
    // A small logo, one inch square, another file for each variant.
    static QByteArray logo(int variant)
    {
        return PdfPictureFixtures::page(
            "% logo " + QByteArray::number(variant) + "\n0." + QByteArray::number(variant % 10)
                + " 0.2 0.6 rg 8 8 56 56 re f 1 1 1 rg 20 20 m 52 20 l 36 52 l h f 0 0 0 RG 2 w 12 12 m 60 60 l S",
            "<< >>", {}, QSizeF(72, 72));
    }

    // The rows pdfimages lists for the images a printed PDF shows (masks
    // left out), one for each page an image is on, split into columns:
    // page, number, type, width, height, ..., object (column 10).
    static QList<QStringList> imageRows(const QString &pdf)
    {
        QList<QStringList> rows;
        const QStringList lines =
            TestSupport::runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n'));
        for (const QString &line : lines.mid(2)) {
            const QStringList columns = line.simplified().split(QLatin1Char(' '));
            if (columns.size() > 10 && columns.at(2) == QLatin1String("image"))
                rows.append(columns);
        }
        return rows;
    }

    // The sizes in pixels of the images a printed PDF shows.
    static QList<QSize> embeddedImages(const QString &pdf)
    {
        QList<QSize> sizes;
        for (const QStringList &row : imageRows(pdf))
            sizes.append(QSize(row.at(3).toInt(), row.at(4).toInt()));
        return sizes;
    }

    // The image objects a printed PDF holds, however many pages show each.
    static QSet<int> imageObjects(const QString &pdf)
    {
        QSet<int> objects;
        for (const QStringList &row : imageRows(pdf))
            objects.insert(row.at(10).toInt());
        return objects;
    }

    // Whether two pages of a printed PDF show the same, as pdftoppm draws
    // them: but for the edges of what is drawn, which each page's place on
    // the paper rounds its own way.
    static ::testing::AssertionResult pagesAlike(const QString &pdf, int page, int other)
    {
        const QByteArray one = drawnPage(pdf, page);
        const QByteArray two = drawnPage(pdf, other);
        if (one.isEmpty() || one.size() != two.size())
            return ::testing::AssertionFailure() << "pages of " << one.size() << " and " << two.size() << " bytes";
        qsizetype differing = 0;
        for (qsizetype i = 0; i < one.size(); ++i)
            differing += one.at(i) != two.at(i);
        if (differing * 100 > one.size())
            return ::testing::AssertionFailure() << differing << " of " << one.size() << " bytes differ";
        return ::testing::AssertionSuccess();
    }

    // The page of a printed PDF as pdftoppm draws it, as PPM bytes.
    static QByteArray drawnPage(const QString &pdf, int page)
    {
        const QString base = pdf + QStringLiteral(".page");
        TestSupport::runTool(QStringLiteral("pdftoppm"),
                             {QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-f"), QString::number(page),
                              QStringLiteral("-l"), QString::number(page), QStringLiteral("-singlefile"), pdf, base});
        QFile file(base + QStringLiteral(".ppm"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(PdfPictureLimits, HonestDrawingsPrintAtThePapersFullResolutionWhateverTheirStrokes)
{
    // Three inches of 30,000 and of 200,000 short strokes: at 1,200 pixels
    // an inch, 3,600 pixels a side, whatever the count (nothing counted in
    // the drawing lowers it).
    for (const int strokes : {30000, 200000}) {
        SCOPED_TRACE(strokes);
        int pages = 0;
        QString error;
        const QString pdf = print({picture(QStringLiteral("strokes%1.pdf").arg(strokes),
                                           PdfPictureFixtures::shortStrokes(strokes), QRectF(72, 72, 216, 216))},
                                  &pages, &error);
        EXPECT_EQ(pages, 1) << error.toStdString();
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        const QList<QSize> images = embeddedImages(pdf);
        ASSERT_EQ(images.size(), 1);
        // At least 1,000 pixels an inch.
        EXPECT_GE(images.first().width(), 3000);
        EXPECT_GE(images.first().height(), 3000);
    }
}

TEST_F(PdfPictureLimits, PagesThatCostWithoutBoundAreStoppedAndPrintAsMissingPicturesBesideTheRest)
{
    // Each limit is the helper's processor time: a second is plenty for the
    // honest picture beside, and stops each of these at any resolution.
    const GNPdfPictureProcess::ScopedHelperLimit limit(1);
    struct Case
    {
        const char *name;
        QByteArray pdf;
    };
    const Case cases[] = {
        {"tiling", PdfPictureFixtures::tilingPattern()},
        {"function", PdfPictureFixtures::functionShading()},
        {"coons", PdfPictureFixtures::coonsMesh()},
        {"forms", PdfPictureFixtures::nestedForms()},
    };
    const QByteArray blue = PdfPictureFixtures::page("0 0 1 rg 0 0 80 40 re f");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GNLayoutPictureReader::clearShared();
        // The helper says why, and that it was the cost.
        const GNPdfPictureProcess::Result drawn = GNPdfPictureProcess::draw(c.pdf, QSize(3600, 3600));
        EXPECT_EQ(drawn.outcome, GNPdfPictureProcess::Outcome::Refused);
        EXPECT_TRUE(drawn.tooCostly);
        EXPECT_TRUE(drawn.error.contains(QStringLiteral("processor time"))) << drawn.error.toStdString();
        EXPECT_TRUE(drawn.image.isNull());

        // On paper: the page prints, the honest picture drawn, the costly
        // one as the frame with its name.
        const QString name = QStringLiteral("%1.pdf").arg(QLatin1String(c.name));
        int pages = 0;
        QString error;
        QList<FieldPtr> printed;
        const QString pdf = print({picture(name, c.pdf, QRectF(72, 72, 216, 216)),
                                   picture(QStringLiteral("blue.pdf"), blue, QRectF(72, 400, 160, 80))},
                                  &pages, &error, &printed);
        EXPECT_EQ(pages, 1);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        const QList<QSize> images = embeddedImages(pdf);
        ASSERT_EQ(images.size(), 1);
        EXPECT_GE(images.first().width(), 2000);
        EXPECT_TRUE(whyLeftOut(printed, name).contains(QStringLiteral("seconds of processor time")))
            << whyLeftOut(printed, name).toStdString();
        EXPECT_TRUE(whyLeftOut(printed, QStringLiteral("blue.pdf")).isEmpty())
            << whyLeftOut(printed, QStringLiteral("blue.pdf")).toStdString();
    }
}

TEST_F(PdfPictureLimits, AShadingOfSampledFunctionsDeclaringGigabytesStaysWithinTheHelpersMemory)
{
    // Four functions of 8192 x 8192 samples: gigabytes, had the helper no
    // bound on its memory. Drawn or stopped, the helper stayed within its
    // bound, and the program took none of it.
    const GNPdfPictureProcess::ScopedHelperLimit limit(3);
    const double programBefore = ResidentPeak::megabytes();
    const GNPdfPictureProcess::Result drawn =
        GNPdfPictureProcess::draw(PdfPictureFixtures::sampledShading(), QSize(3600, 3600));
    EXPECT_TRUE(drawn.outcome == GNPdfPictureProcess::Outcome::Done
                || (drawn.outcome == GNPdfPictureProcess::Outcome::Refused && drawn.tooCostly))
        << drawn.error.toStdString();
    rusage helpers{};
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &helpers), 0);
    EXPECT_LE(qint64(helpers.ru_maxrss) * 1024, GNPdfPictureProcess::kHelperMemoryBytes);
    // How far the samples got before the helper's processor time ran out
    // depends on how dear each page fault is on a busy machine; it did
    // take them in hand.
    EXPECT_GT(helpers.ru_maxrss, 96 * 1024) << "the helper never held the samples";
    // The program holds the picture's pixels at most (50 MB), not its
    // samples.
    EXPECT_LT(ResidentPeak::megabytes() - programBefore, 200);
}

TEST_F(PdfPictureLimits, APrintsPicturesTogetherTakeNoMoreThanItsTotal)
{
    // Four pictures each stopped by its own second, inside a total of four
    // that reading them took a little of: the last drawn has only the share
    // the others left it, is stopped by it, and says so; the total is not
    // overdrawn.
    const GNPdfPictureProcess::ScopedHelperLimit limit(1);
    const quint64 started = GNPdfPictureProcess::drawingsStarted();
    rusage helpersBefore{};
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &helpersBefore), 0);
    QList<FieldPtr> fields;
    for (int i = 0; i < 4; ++i)
        fields.append(picture(QStringLiteral("tiling%1.pdf").arg(i),
                              PdfPictureFixtures::tilingPattern() + "% " + QByteArray::number(i) + '\n',
                              QRectF(36 + 140 * i, 72, 120, 120)));
    int pages = 0;
    QString error;
    {
        const GNPdfPictureProcess::PictureTotal total(4);
        print(fields, &pages, &error);
        EXPECT_GE(total.millisecondsLeft(), 0);
    }
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(GNPdfPictureProcess::drawingsStarted() - started, 4u);
    // The helpers took the total and what their starts cost, far less than
    // the eight helpers' own limits together.
    rusage helpersAfter{};
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &helpersAfter), 0);
    const auto seconds = [](const rusage &usage) {
        return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
            + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    };
    EXPECT_LT(seconds(helpersAfter) - seconds(helpersBefore), 4 + 8 * 1.0);

    // Drawn on their own, the fields show why each was left out: the
    // pages the limit stopped are known as such and not drawn again; with
    // no time left, the last is not drawn.
    const GNPdfPictureProcess::PictureTotal total(0);
    QStringList reasons;
    for (const FieldPtr &field : fields) {
        auto image = std::static_pointer_cast<GNPrintPagewrightImage>(field);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(mTemp.filePath(QStringLiteral("alone.pdf")));
        QPainter painter(&printer);
        painter.scale(printer.resolution() / 72.0, printer.resolution() / 72.0);
        image->drawInViewPrintSinglePage(painter, mSet, {}, 1);
        reasons.append(image->missingPictureReason());
    }
    // The fields are drawn back to front: the first is the one left.
    EXPECT_EQ(reasons.at(0), GNPdfPictureProcess::totalTooCostlyText());
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(reasons.at(i).contains(QStringLiteral("seconds of processor time"))) << reasons.at(i).toStdString();
    EXPECT_EQ(GNPdfPictureProcess::drawingsStarted() - started, 4u);
}

TEST_F(PdfPictureLimits, APictureStoppedByWhatItsPrintLeftIsNamedForThePrintNotForItself)
{
    // Two pictures each stopped by its own three seconds, inside a total of
    // five that reading them took a little of: the second drawn has only
    // the two seconds the first left, and is named for the total, not as a
    // picture that takes more than two seconds.
    const GNPdfPictureProcess::ScopedHelperLimit limit(3);
    const QList<FieldPtr> fields{picture(QStringLiteral("tilingA.pdf"), PdfPictureFixtures::tilingPattern() + "% A\n",
                                         QRectF(36, 72, 120, 120)),
                                 picture(QStringLiteral("tilingB.pdf"), PdfPictureFixtures::tilingPattern() + "% B\n",
                                         QRectF(200, 72, 120, 120))};
    const quint64 started = GNPdfPictureProcess::drawingsStarted();
    int pages = 0;
    QString error;
    QList<FieldPtr> printed;
    {
        const GNPdfPictureProcess::PictureTotal total(5);
        print(fields, &pages, &error, &printed);
    }
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(GNPdfPictureProcess::drawingsStarted() - started, 2u);
    QStringList reasons{whyLeftOut(printed, QStringLiteral("tilingA.pdf")), whyLeftOut(printed, QStringLiteral("tilingB.pdf"))};
    reasons.sort();
    EXPECT_TRUE(reasons.at(0).contains(QStringLiteral("more than 3 seconds of processor time"))) << reasons.at(0).toStdString();
    EXPECT_TRUE(reasons.at(1).startsWith(QStringLiteral("The layout's PDF pictures together are too costly")))
        << reasons.at(1).toStdString();
}

TEST_F(PdfPictureLimits, ReadingAPrintsPicturesTakesFromTheirTotalEachPictureOnce)
{
    // A helper that reads pictures as the program's own does but takes
    // half of what a print gives its pictures to.
    QString why;
    const QString helper = GNPdfPictureProcess::helperPath(&why);
    ASSERT_FALSE(helper.isEmpty()) << why.toStdString();
    QTemporaryDir slow;
    ASSERT_TRUE(slow.isValid());
    const QString slowHelper = slow.filePath(QLatin1String(GNPdfPictureProcess::kHelperName));
    // The print's helper serves picture after picture: the line after a
    // page's reading is its cost.
    TestSupport::writeFile(slowHelper, QStringLiteral("#!/bin/sh\n"
                                                      "if [ \"$1\" = serve ]; then\n"
                                                      "  '%1' \"$@\" | stdbuf -oL sed '/^GNPDF page /{n;s/^GNPDF cpu .*/GNPDF cpu %2/;}'\n"
                                                      "else\n"
                                                      "  exec '%1' \"$@\"\n"
                                                      "fi\n")
                                           .arg(helper)
                                           .arg(GNPdfPictureProcess::kPictureTotalCpuSeconds * 500)
                                           .toUtf8());
    ASSERT_TRUE(QFile::setPermissions(slowHelper, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    GNPdfPictureProcess::useHelperFolder(slow.path());
    const auto ownHelper = qScopeGuard([] { GNPdfPictureProcess::useHelperFolder({}); });

    struct Case
    {
        const char *what;
        QStringList files;
        int drawn;
    };
    // One picture shown twice is read once, and drawn with the half
    // left; two pictures leave nothing to draw them with; a third
    // is not even read.
    const Case cases[] = {
        {"one picture twice", {QStringLiteral("once.pdf"), QStringLiteral("once.pdf")}, 1},
        {"two pictures", {QStringLiteral("first.pdf"), QStringLiteral("second.pdf")}, 0},
        {"three pictures", {QStringLiteral("a.pdf"), QStringLiteral("b.pdf"), QStringLiteral("c.pdf")}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QList<FieldPtr> fields;
        for (int i = 0; i < c.files.size(); ++i)
            fields.append(picture(c.files.at(i), PdfPictureFixtures::page("0 0 1 rg 0 0 80 40 re f % " + c.files.at(i).toUtf8()),
                                  QRectF(36 + 150 * i, 72, 120, 60)));
        // Read anew as the print reads the layout.
        GNLayoutPictureReader::clearShared();
        const quint64 started = GNPdfPictureProcess::drawingsStarted();
        int pages = 0;
        QString error;
        QList<FieldPtr> printed;
        print(fields, &pages, &error, &printed);
        EXPECT_EQ(pages, 1) << error.toStdString();
        EXPECT_EQ(GNPdfPictureProcess::drawingsStarted() - started, quint64(c.drawn));
        for (const QString &file : c.files) {
            const QString reason = whyLeftOut(printed, file);
            if (c.drawn > 0)
                EXPECT_TRUE(reason.isEmpty()) << reason.toStdString();
            else
                EXPECT_EQ(reason.toStdString(), GNPdfPictureProcess::totalTooCostlyText().toStdString()) << file.toStdString();
        }
    }
    // The picture the print's total left unread is no damaged picture: read
    // again, it is read.
    GNPdfPictureProcess::useHelperFolder({});
    const auto again = GNLayoutPictureReader::readFile(mTemp.filePath(QStringLiteral("c.pdf")));
    EXPECT_TRUE(again.error.isEmpty()) << again.error.toStdString();
    EXPECT_TRUE(again.pdfPage);
}

TEST_F(PdfPictureLimits, AHundredDistinctLogosAllPrintThroughOneHelperForTheReadingAndOneForThePrint)
{
    // A hundred small logo files, each its own picture: the print reads
    // them all with one helper and draws them all with another (their
    // libraries loaded once each), and the print's total holds them all,
    // on an idle machine as on a busy one. (The benchmark prints a
    // thousand.)
    QList<FieldPtr> fields;
    for (int i = 0; i < 100; ++i)
        fields.append(picture(QStringLiteral("logo%1.pdf").arg(i), logo(i),
                              QRectF(36 + 54 * (i % 10), 72 + 54 * (i / 10), 36, 36)));
    GNLayoutPictureReader::clearShared();
    QTemporaryDir counting;
    ASSERT_TRUE(counting.isValid());
    const QString started = countHelperStarts(counting);
    const auto ownHelper = qScopeGuard([] { GNPdfPictureProcess::useHelperFolder({}); });
    const quint64 drawingsBefore = GNPdfPictureProcess::drawingsStarted();
    int pages = 0;
    QString error;
    QList<FieldPtr> printed;
    const QString pdf = print(fields, &pages, &error, &printed);
    EXPECT_EQ(helperStarts(started), 2);
    EXPECT_EQ(GNPdfPictureProcess::drawingsStarted() - drawingsBefore, 100u);
    // None is left running once the print is over.
    EXPECT_EQ(GNPdfPictureProcess::helpersRunning(), 0);
    EXPECT_EQ(pages, 1) << error.toStdString();
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    QStringList leftOut;
    for (int i = 0; i < 100; ++i) {
        const QString name = QStringLiteral("logo%1.pdf").arg(i);
        if (const QString why = whyLeftOut(printed, name); !why.isEmpty())
            leftOut << name + QStringLiteral(": ") + why;
    }
    EXPECT_TRUE(leftOut.isEmpty()) << leftOut.join(QLatin1Char('\n')).toStdString();
    const QList<QSize> images = embeddedImages(pdf);
    EXPECT_EQ(images.size(), 100);
    for (const QSize &size : images)
        EXPECT_GE(size.width(), 500);
}

TEST_F(PdfPictureLimits, APictureEndedByItsLimitEndsItsHelperAndTheNextPictureStillPrints)
{
    // A tiling pattern between two logos: the helper drawing the print's
    // pictures is ended with the pattern by the picture's own processor
    // time, and another draws the logo after it. Both logos print; the
    // pattern is named for its processor time.
    const GNPdfPictureProcess::ScopedHelperLimit limit(1);
    const QList<FieldPtr> fields{
        picture(QStringLiteral("logoA.pdf"), logo(1), QRectF(36, 72, 72, 72)),
        picture(QStringLiteral("tiling.pdf"), PdfPictureFixtures::tilingPattern(), QRectF(160, 72, 120, 120)),
        picture(QStringLiteral("logoB.pdf"), logo(2), QRectF(320, 72, 72, 72))};
    GNLayoutPictureReader::clearShared();
    QTemporaryDir counting;
    ASSERT_TRUE(counting.isValid());
    const QString started = countHelperStarts(counting);
    const auto ownHelper = qScopeGuard([] { GNPdfPictureProcess::useHelperFolder({}); });
    int pages = 0;
    QString error;
    QList<FieldPtr> printed;
    const QString pdf = print(fields, &pages, &error, &printed);
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(embeddedImages(pdf).size(), 2);
    for (const QString &name : {QStringLiteral("logoA.pdf"), QStringLiteral("logoB.pdf")})
        EXPECT_TRUE(whyLeftOut(printed, name).isEmpty()) << name.toStdString() << ": " << whyLeftOut(printed, name).toStdString();
    EXPECT_TRUE(whyLeftOut(printed, QStringLiteral("tiling.pdf")).contains(QStringLiteral("more than 1 seconds of processor time")))
        << whyLeftOut(printed, QStringLiteral("tiling.pdf")).toStdString();
    // One reads the three; one draws until the pattern ends it, and one
    // draws what is left (the fields are drawn back to front).
    EXPECT_EQ(helperStarts(started), 3);
    EXPECT_EQ(GNPdfPictureProcess::helpersRunning(), 0);
}

TEST_F(PdfPictureLimits, AnHonestPictureBesideACostlyOnePrintsInEitherOrder)
{
    // With a second of its own, the costly picture is stopped by it and the
    // print's three seconds hold both whichever comes first. With three of
    // its own, the costly picture drawn first could take all the print's
    // three; it may not take the share the honest picture keeps, and is
    // stopped by what the print left it.
    const QByteArray blue = PdfPictureFixtures::page("0 0 1 rg 0 0 80 40 re f");
    const QByteArray tiling = PdfPictureFixtures::tilingPattern();
    struct Case
    {
        int ownSeconds;
        QRectF honestBounds;
        QString costlyReason;
    };
    const Case cases[] = {
        {1, QRectF(72, 400, 160, 80), QStringLiteral("1 seconds of processor time")},
        {3, QRectF(72, 400, 40, 20), QStringLiteral("The layout's PDF pictures together are too costly")},
    };
    for (const Case &c : cases) {
        const GNPdfPictureProcess::ScopedHelperLimit limit(c.ownSeconds);
        for (const bool costlyFirst : {true, false}) {
            SCOPED_TRACE(QStringLiteral("%1 s of its own, %2").arg(c.ownSeconds).arg(costlyFirst ? "costly first" : "honest first").toStdString());
            GNLayoutPictureReader::clearShared();
            const FieldPtr costly = picture(QStringLiteral("tiling.pdf"), tiling, QRectF(72, 72, 216, 216));
            const FieldPtr honest = picture(QStringLiteral("blue.pdf"), blue, c.honestBounds);
            int pages = 0;
            QString error;
            QList<FieldPtr> printed;
            QString pdf;
            {
                const GNPdfPictureProcess::PictureTotal total(3);
                pdf = print(costlyFirst ? QList<FieldPtr>{costly, honest} : QList<FieldPtr>{honest, costly}, &pages,
                            &error, &printed);
                EXPECT_GE(total.millisecondsLeft(), 0);
            }
            EXPECT_EQ(pages, 1) << error.toStdString();
            EXPECT_TRUE(whyLeftOut(printed, QStringLiteral("blue.pdf")).isEmpty())
                << whyLeftOut(printed, QStringLiteral("blue.pdf")).toStdString();
            EXPECT_TRUE(whyLeftOut(printed, QStringLiteral("tiling.pdf")).contains(c.costlyReason))
                << whyLeftOut(printed, QStringLiteral("tiling.pdf")).toStdString();
            EXPECT_EQ(embeddedImages(pdf).size(), 1);
        }
    }
}

TEST_F(PdfPictureLimits, ADrawingIsKeptSoTheSamePictureOnEveryPageIsDrawnOnce)
{
    // Pictures printed on each of three pages, and drawn again at the same
    // size: one drawing each. Eight pictures of three inches at the paper's
    // resolution come to 415 MB of pixels: each is still drawn once, not
    // again for every page (each time taking from the print's total, which
    // left honest pictures out of the later pages of a long print), and
    // nothing of them is kept once the print is over.
    selectFonts(QStringList(3, TestSupport::fixturePath(QStringLiteral("fonts/GnfixSans.ttf"))), IndexSet{0, 1, 2});
    struct Case
    {
        const char *name;
        int pictures;
    };
    for (const Case &c : {Case{"one", 1}, Case{"eight of three inches", 8}}) {
        SCOPED_TRACE(c.name);
        GNLayoutPictureReader::clearShared();
        QList<FieldPtr> fields;
        QStringList names;
        for (int i = 0; i < c.pictures; ++i) {
            names << QStringLiteral("kept%1.pdf").arg(i);
            const QByteArray pdf = c.pictures == 1
                ? PdfPictureFixtures::shortStrokes(2000)
                : PdfPictureFixtures::page("% " + QByteArray::number(i) + "\n0 0 1 rg 0 0 80 40 re f", "<< >>", {},
                                           QSizeF(216, 216));
            fields.append(picture(names.last(), pdf, QRectF(36 + 40 * i, 72 + 40 * i, 216, 216)));
        }
        const quint64 started = GNPdfPictureProcess::drawingsStarted();
        int pages = 0;
        QString error;
        QList<FieldPtr> printed;
        const QString pdf = print(fields, &pages, &error, &printed);
        EXPECT_EQ(pages, 3) << error.toStdString();
        EXPECT_EQ(GNPdfPictureProcess::drawingsStarted() - started, quint64(c.pictures));
        for (const QString &name : names)
            EXPECT_TRUE(whyLeftOut(printed, name).isEmpty()) << whyLeftOut(printed, name).toStdString();
        EXPECT_EQ(embeddedImages(pdf).size(), 3 * c.pictures);
        EXPECT_LE(GNLayoutPictureReader::keptDrawingBytes(), 384LL * 1024 * 1024);
    }
}

TEST_F(PdfPictureLimits, APrintTellsItsPaceWhileALargePictureIsDecodedOrPlacedInThePdf)
{
    // A picture of 16 bits a channel is decoded, and made 8 bits a channel,
    // as it is first printed: most of a second for nine million pixels,
    // seconds for a camera's. The PDF writer converts and compresses a
    // picture in the one call that places it, about a second for a page's
    // worth. The print's pace (the print panel turns the event loop in it)
    // is told meanwhile, and the picture prints whole.
    const QRgba64 ground = QRgba64::fromRgba64(0x3000, 0x9000, 0xC000, 0xFFFF);
    const QRgba64 band = QRgba64::fromRgba64(0xF000, 0x2000, 0x1000, 0xFFFF);
    struct Case
    {
        const char *what;
        QString name;
        QByteArray bytes;
        QRectF bounds;
        // Told while decoding (no picture of the print counted decoded
        // till it is done) rather than while placing.
        bool decoding;
        qint64 leastPixels;
    };
    const Case cases[] = {
        {"placed", QStringLiteral("page.pdf"),
         PdfPictureFixtures::page("0 0 1 rg 36 36 540 720 re f", "<< >>", {}, QSizeF(612, 792)),
         QRectF(0, 0, 612, 792), false, 20LL * 1000 * 1000},
        {"decoded", QStringLiteral("scan.png"),
         PictureFixtures::sixteenBitPicture(QSize(3000, 3000), "png", false, ground, band), QRectF(36, 36, 540, 540),
         true, 3000LL * 3000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        GNLayoutPictureReader::clearShared();
        const FieldPtr field = picture(c.name, c.bytes, c.bounds);
        const quint64 decodesBefore = GNLayoutPictureReader::decodeCount();
        int told = 0;
        int pages = 0;
        QString error;
        QList<FieldPtr> printed;
        QString pdf;
        {
            const LongWork::Scope pacing([&told, &c, decodesBefore] {
                if (GNLayoutPictureReader::picturesWorkedAside() > 0
                    && (!c.decoding || GNLayoutPictureReader::decodeCount() == decodesBefore))
                    ++told;
                return true;
            });
            pdf = print({field}, &pages, &error, &printed);
        }
        EXPECT_EQ(pages, 1) << error.toStdString();
        EXPECT_TRUE(whyLeftOut(printed, c.name).isEmpty()) << whyLeftOut(printed, c.name).toStdString();
        EXPECT_GE(told, 1);
        const QList<QSize> images = embeddedImages(pdf);
        ASSERT_EQ(images.size(), 1);
        EXPECT_GE(qint64(images.first().width()) * images.first().height(), c.leastPixels);
    }
}

TEST_F(PdfPictureLimits, APrintLetsEachDrawingGoOncePlacedAndWritesItOnceForAllPages)
{
    // Five PDF pictures of two inches on each of two pages: 23 MB of pixels
    // each at the paper's resolution. Each is drawn once, goes into the PDF
    // as it is placed, and no drawing is held while the print goes on (held
    // till the page or the print ends, a long print of full pages took
    // gigabytes); the second page places the objects the first wrote.
    selectFonts(QStringList(2, TestSupport::fixturePath(QStringLiteral("fonts/GnfixSans.ttf"))), IndexSet{0, 1});
    const int count = 5;
    QList<FieldPtr> fields;
    for (int i = 0; i < count; ++i) {
        const QByteArray pdf = PdfPictureFixtures::page(
            "% " + QByteArray::number(i) + "\n0 0 1 rg 0 0 80 40 re f 1 0 0 rg 20 20 " + QByteArray::number(10 + 20 * i)
                + " 80 re f",
            "<< >>", {}, QSizeF(144, 144));
        fields.append(picture(QStringLiteral("drawing%1.pdf").arg(i), pdf, QRectF(36 + 100 * i, 72 + 120 * i, 144, 144)));
    }
    const qint64 keptBefore = GNLayoutPictureReader::keptDrawingBytes();
    qint64 mostKept = 0;
    const quint64 started = GNPdfPictureProcess::drawingsStarted();
    int pages = 0;
    QString error;
    QList<FieldPtr> printed;
    QString pdf;
    {
        const LongWork::Scope pacing([&mostKept, keptBefore] {
            mostKept = std::max(mostKept, GNLayoutPictureReader::keptDrawingBytes() - keptBefore);
            return true;
        });
        pdf = print(fields, &pages, &error, &printed);
    }
    mostKept = std::max(mostKept, GNLayoutPictureReader::keptDrawingBytes() - keptBefore);
    EXPECT_EQ(pages, 2) << error.toStdString();
    EXPECT_EQ(GNPdfPictureProcess::drawingsStarted() - started, quint64(count));
    // Not one drawing's pixels (2,400 pixels a side) held.
    EXPECT_LT(mostKept, qint64(2400) * 2400 * 4) << mostKept;
    EXPECT_EQ(embeddedImages(pdf).size(), 2 * count);
    EXPECT_EQ(imageObjects(pdf).size(), count);
    // The second page shows what the first does.
    EXPECT_TRUE(pagesAlike(pdf, 1, 2));
}

TEST_F(PdfPictureLimits, EachPictureGoesIntoThePdfOnceHoweverManyPagesAndFieldsShowIt)
{
    // On each of two pages: a PNG, a JPEG, the PNG again mirrored and
    // turned (the same pixels placed otherwise), a PDF picture, and
    // eighteen pictures of 2,048 pixels a side, more than the decoded
    // pictures kept for sharing hold (decoded again for the second page,
    // they went into the PDF again: a layout of 100 pictures printed for two
    // pages made a PDF of half a gigabyte).
    selectFonts(QStringList(2, TestSupport::fixturePath(QStringLiteral("fonts/GnfixSans.ttf"))), IndexSet{0, 1});
    const auto picturePixels = [](int i, int side) {
        QImage image(side, side, QImage::Format_RGB32);
        image.fill(QColor::fromHsv((i * 37) % 360, 200, 230));
        QPainter painter(&image);
        painter.fillRect(QRect(0, side / 3, side, side / 3), QColor::fromHsv((i * 37 + 180) % 360, 255, 120));
        painter.fillRect(QRect(side / 4, 0, side / 8, side), Qt::white);
        return image;
    };
    const QByteArray png = PictureFixtures::encoded(picturePixels(100, 1500), "png");
    QList<FieldPtr> fields{picture(QStringLiteral("photo.png"), png, QRectF(36, 36, 180, 180)),
                           picture(QStringLiteral("photo.jpg"), PictureFixtures::encoded(picturePixels(101, 1200), "jpeg"),
                                   QRectF(240, 36, 144, 144)),
                           picture(QStringLiteral("turned.png"), png, QRectF(400, 36, 180, 180)),
                           picture(QStringLiteral("drawing.pdf"),
                                   PdfPictureFixtures::page("0 0 1 rg 10 10 100 60 re f 1 0 0 RG 4 w 0 0 m 216 216 l S"),
                                   QRectF(36, 560, 216, 216))};
    const auto turned = std::static_pointer_cast<GNPrintPagewrightImage>(fields.at(2));
    turned->setFlippedHorizontally(true);
    turned->setRotation(90);
    const int large = 18;
    for (int i = 0; i < large; ++i)
        fields.append(picture(QStringLiteral("large%1.png").arg(i), PictureFixtures::encoded(picturePixels(i, 2048), "png"),
                              QRectF(36 + 25 * i, 240 + 15 * i, 124, 124)));
    int pages = 0;
    QString error;
    QList<FieldPtr> printed;
    const QString pdf = print(fields, &pages, &error, &printed);
    EXPECT_EQ(pages, 2) << error.toStdString();
    for (const FieldPtr &field : printed) {
        const auto image = std::static_pointer_cast<GNPrintPagewrightImage>(field);
        EXPECT_FALSE(image->isPictureMissing()) << image->missingPictureReason().toStdString();
    }
    // The PNG, the JPEG, the PDF picture's drawing and the eighteen, each
    // once; each page shows all twenty-two.
    EXPECT_EQ(imageObjects(pdf).size(), 3 + large);
    EXPECT_EQ(embeddedImages(pdf).size(), 2 * (4 + large));
    EXPECT_TRUE(pagesAlike(pdf, 1, 2));
}
