// List fields whose sample text is far longer than an item shows: the
// editor's preview and the printed pages break only the lines that can show
// (the work, counted in the units the text layout shapes, is the same for a
// sample five times as long), draw the same as before, count the same pages,
// and a print stopped inside such an item stops there.
// Text blocks of one letter under thousands of combining marks, at the
// largest size, in a face that places each mark on the one before it, are
// counted, printed and stopped as any other text.

#include "PrintTestFonts.h"
#include "core/Sets/GNSetsManager.h"
#include "layout/Fields/GNPrintPagewrightFontListWithTextBlock.h"
#include "layout/Fields/GNPrintPagewrightTextBlock.h"
#include "layout/Printing/GNPrintProgress.h"
#include "layout/Printing/GNPrinterLayoutPrintOperation.h"
#include "layout/Printing/GNPrinterLayoutPrintingView.h"
#include "platform/Fonts/TextLayout.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

namespace {

// One paragraph of words, `units` UTF-16 units long.
QString longSample(qsizetype units)
{
    const QString words = QStringLiteral("Sphinx of black quartz, judge my vow. ");
    QString text;
    text.reserve(units + words.size());
    while (text.size() < units)
        text += words;
    text.truncate(units);
    return text;
}

// The units the text layout shapes while work runs.
template<class Work>
quint64 unitsShapedBy(Work work)
{
    const quint64 before = TextLayout::unitsShaped();
    work();
    return TextLayout::unitsShaped() - before;
}

QImage blankPage()
{
    QImage image(612, 792, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// Stops the print at its stopAt-th step.
class StopAtStep : public GNPrintProgress
{
public:
    explicit StopAtStep(int stopAt) : mStopAt(stopAt) {}
    void printingPage(int, int) override {}
    bool itemDone() override
    {
        if (++steps >= mStopAt) {
            if (!stop)
                unitsWhenStopped = TextLayout::unitsShaped();
            stop = true;
        }
        return !stop;
    }
    bool cancelRequested() override { return stop; }
    void finished() override {}

    int steps = 0;
    bool stop = false;
    quint64 unitsWhenStopped = 0;

private:
    int mStopAt;
};

// Prints the view's first page to a letter-sized PDF, told of its steps
// when a progress is given.
int printFirstPage(GNPrinterLayoutPrintingView &view, GNPrintProgress *progress, const QString &pdf, QString *error)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
    return GNPrinterLayoutPrintOperation::drawPages(view, printer, 1, 1, error, progress);
}

class LongSampleLists : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mTemp.isValid());
        mField = GNPrinterLayoutField::make<GNPrintPagewrightFontListWithTextBlock>();
        mField->setBounds(QRectF(36, 36, 540, 720));
        mSet = PrintTestFonts::setOfFiles(
            QStringList(3, TestSupport::fixturePath(QStringLiteral("fonts/GnfixSans.ttf"))));
    }
    void TearDown() override
    {
        GNSetsManager::resetSharedInstance();
        GNFontFilesManager::resetSharedInstance();
    }

    QImage preview()
    {
        QImage image = blankPage();
        QPainter painter(&image);
        mField->drawInView(painter, nullptr, false, nullptr);
        return image;
    }
    QImage printedPage(int page)
    {
        QImage image = blankPage();
        QPainter painter(&image);
        painter.setClipRect(QRectF(0, 0, 612, 792));
        mField->drawInViewPrint(painter, mField->bounds(), page, mSet, {});
        return image;
    }

    QTemporaryDir mTemp;
    std::shared_ptr<GNPrintPagewrightFontListWithTextBlock> mField;
    std::shared_ptr<GNSetEntry> mSet;
};

// The editor's column preview draws each item's first line or two of the
// sample: only those are broken, whatever follows them.
TEST_F(LongSampleLists, ThePreviewBreaksOnlyTheLinesItsItemsShow)
{
    mField->setTextText(longSample(20000));
    QImage shorter;
    const quint64 shorterCost = unitsShapedBy([&] { shorter = preview(); });
    mField->setTextText(longSample(100000));
    QImage longer;
    const quint64 longerCost = unitsShapedBy([&] { longer = preview(); });

    EXPECT_EQ(longerCost, shorterCost) << "the length past what shows costs nothing";
    // Each of the twenty-odd items shows a line or two and breaks a few
    // lines' worth of text: together far less than two whole samples.
    EXPECT_LT(longerCost, 40000u);
    EXPECT_TRUE(longer == shorter) << "the lines that show are the same";
    // And they are drawn: the preview is not blank.
    EXPECT_FALSE(longer == blankPage());
}

// On paper an item of such a sample is taller than the page, so one item
// fills each page: the count and the pages are what they were, and measuring
// the items breaks only as many lines as a page holds.
TEST_F(LongSampleLists, PagesAreCountedAndDrawnFromWhatAPageHolds)
{
    struct Run
    {
        int pages = 0;
        quint64 countCost = 0;
        quint64 drawCost = 0;
        QImage first;
        QImage last;
    };
    auto run = [&](qsizetype units) {
        mField->setTextText(longSample(units));
        Run result;
        result.countCost = unitsShapedBy([&] { result.pages = mField->calcPageCount(mSet, {}); });
        result.drawCost = unitsShapedBy([&] { result.first = printedPage(1); });
        result.last = printedPage(3);
        return result;
    };
    const Run shorter = run(20000);
    const Run longer = run(100000);

    EXPECT_EQ(longer.pages, 3) << "one font a page";
    EXPECT_EQ(shorter.pages, 3);
    EXPECT_EQ(longer.countCost, shorter.countCost);
    EXPECT_EQ(longer.drawCost, shorter.drawCost);
    // Three fonts' page of lines each: a fraction of one sample.
    EXPECT_LT(longer.countCost, 3u * 20000u);
    EXPECT_TRUE(longer.first == shorter.first);
    EXPECT_TRUE(longer.last == shorter.last);
    EXPECT_FALSE(longer.first == blankPage());

    // A second list of the same sample and settings over the same fonts
    // (a layout of several) finds each face's sample measured already.
    auto second = GNPrinterLayoutField::make<GNPrintPagewrightFontListWithTextBlock>();
    second->setBounds(mField->bounds());
    second->setTextText(longSample(100000));
    int secondPages = 0;
    EXPECT_EQ(unitsShapedBy([&] { secondPages = second->calcPageCount(mSet, {}); }), 0u);
    EXPECT_EQ(secondPages, 3);

    // A sample that fits its item is measured whole, as it always was: three
    // items stand on one page.
    mField->setTextText(longSample(300));
    EXPECT_EQ(mField->calcPageCount(mSet, {}), 1);
}

// A print told to stop while it draws the first item's long sample stops
// between two of its lines: the pages are dropped, no PDF is left, and the
// work done is a few lines, not the item.
TEST_F(LongSampleLists, AStopInsideALongItemEndsThePrintAtTheNextLine)
{
    mField->setTextText(longSample(100000));
    // The view prints the sets manager's selected set.
    GNSetsManager::sharedInstance().setSelectedSetEntry(mSet);
    GNPrinterLayoutPrintingView view(QRectF(0, 0, 612, 792), {mField});
    ASSERT_EQ(view.numberOfPages(), 3u);
    // The view counts at its making; the print then begins at page 1.
    auto print = [&](GNPrintProgress *progress, const QString &pdf, QString *error) {
        return printFirstPage(view, progress, pdf, error);
    };
    QString error;
    const quint64 wholePage = unitsShapedBy([&] { print(nullptr, mTemp.filePath(QStringLiteral("whole.pdf")), &error); });
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // Printed whole, the page's one item tells of each of its fifty-odd
    // lines, so a stop is seen between them.
    StopAtStep counting(std::numeric_limits<int>::max());
    print(&counting, mTemp.filePath(QStringLiteral("counted.pdf")), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_GT(counting.steps, 40);

    for (int stopAt : {1, 3}) {
        SCOPED_TRACE(stopAt);
        const QString pdf = mTemp.filePath(QStringLiteral("stopped-%1.pdf").arg(stopAt));
        StopAtStep progress(stopAt);
        error.clear();
        const quint64 cost = unitsShapedBy([&] { EXPECT_EQ(print(&progress, pdf, &error), 0); });
        EXPECT_EQ(error, GNPrinterLayoutPrintOperation::kCancelledText);
        EXPECT_FALSE(QFileInfo::exists(pdf));
        EXPECT_EQ(progress.steps, stopAt) << "no step after the stop";
        // The stop came within the first item, a line or three into it
        // (the item's first lines were broken before it was drawn), and
        // nothing was shaped after it.
        EXPECT_LT(cost, wholePage);
        EXPECT_EQ(TextLayout::unitsShaped(), progress.unitsWhenStopped);
    }
}

class LineOfMarks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mTemp.isValid());
        const QString dejaVuSans = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        ASSERT_TRUE(QFileInfo::exists(dejaVuSans));
        mSet = PrintTestFonts::setOfFiles({dejaVuSans});
        GNSetsManager::sharedInstance().setSelectedSetEntry(mSet);
        GNSetsManager::sharedInstance().setSelectedEntryFonts(IndexSet{0});
        // Four blocks on a letter page, each "a" under 20,000 acute accents
        // at 1,000 pt.
        for (int i = 0; i < 4; ++i) {
            auto block = GNPrinterLayoutField::make<GNPrintPagewrightTextBlock>();
            block->setBounds(QRectF(36 + (i % 2) * 275, 36 + (i / 2) * 365, 265, 355));
            block->setTextText(QLatin1Char('a') + QString(20000, QChar(0x0301)));
            block->setTextFontSize(1000);
            mFields.append(block);
        }
    }
    void TearDown() override
    {
        GNSetsManager::resetSharedInstance();
        GNFontFilesManager::resetSharedInstance();
    }

    QTemporaryDir mTemp;
    std::shared_ptr<GNSetEntry> mSet;
    QList<std::shared_ptr<GNPrinterLayoutField>> mFields;
};

// The page is counted and printed whole, a step for each block, and a stop
// asked for at any step ends the print there with nothing left on disk.
TEST_F(LineOfMarks, IsCountedPrintedAndStoppedLikeAnyText)
{
    GNPrinterLayoutPrintingView view(QRectF(0, 0, 612, 792), mFields);
    ASSERT_EQ(view.numberOfPages(), 1u);

    StopAtStep counting(std::numeric_limits<int>::max());
    QString error;
    const QString whole = mTemp.filePath(QStringLiteral("whole.pdf"));
    EXPECT_EQ(printFirstPage(view, &counting, whole, &error), 1);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_GT(QFileInfo(whole).size(), 0);
    EXPECT_GE(counting.steps, int(mFields.size())) << "each block is a step of the print";

    for (int stopAt : {1, 3}) {
        SCOPED_TRACE(stopAt);
        const QString pdf = mTemp.filePath(QStringLiteral("stopped-%1.pdf").arg(stopAt));
        StopAtStep progress(stopAt);
        error.clear();
        EXPECT_EQ(printFirstPage(view, &progress, pdf, &error), 0);
        EXPECT_EQ(error, GNPrinterLayoutPrintOperation::kCancelledText);
        EXPECT_FALSE(QFileInfo::exists(pdf));
        EXPECT_EQ(progress.steps, stopAt) << "no step after the stop";
    }
}

} // namespace
