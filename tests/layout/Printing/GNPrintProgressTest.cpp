// A print's progress: told page by page, stopped by Cancel after the page
// being drawn, with no PDF left behind.

#include "FieldsOnPaperFixture.h"
#include "layout/Fields/GNPrintPagewrightFontList.h"
#include "layout/Printing/GNPrintProgressPanel.h"

#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <QPushButton>

namespace {

// Records the pages it is told of; asks to stop once it has seen stopAfter.
class RecordingProgress : public GNPrintProgress
{
public:
    explicit RecordingProgress(int stopAfter = 0) : mStopAfter(stopAfter) {}
    void printingPage(int page, int pages) override { seen.append(QStringLiteral("%1/%2").arg(page).arg(pages)); }
    bool cancelRequested() override { return mStopAfter > 0 && seen.size() >= mStopAfter; }
    void finished() override { ++finishedCount; }

    QStringList seen;
    int finishedCount = 0;

private:
    int mStopAfter;
};

class PrintProgress : public FieldsOnPaperFixture
{
protected:
    // A list three pages long over the fixture font, loaded in a view.
    std::unique_ptr<GNPrinterLayoutPrintingView> threePages()
    {
        QStringList fonts;
        for (int i = 0; i < 3; ++i)
            fonts.append(TestSupport::fixturePath(QStringLiteral("fonts/GnfixSans.ttf")));
        selectFonts(fonts, IndexSet{});
        auto list = GNPrinterLayoutField::make<GNPrintPagewrightFontList>();
        list->setBounds(QRectF(36, 36, 300, list->singleItemHeight() + 1));
        auto view = std::make_unique<GNPrinterLayoutPrintingView>(
            QRectF(0, 0, 612, 792), GNPrinterLayoutPrintingView::FieldList{list});
        EXPECT_EQ(view->numberOfPages(), 3u);
        return view;
    }

    int print(GNPrinterLayoutPrintingView &view, const QString &pdf, GNPrintProgress *progress, QString *error)
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
        return GNPrinterLayoutPrintOperation::drawPages(view, printer, 1, 0, error, progress);
    }
};

TEST_F(PrintProgress, EachPageIsToldAndCancelLeavesNoPdf)
{
    const auto view = threePages();
    const QString pdf = mTemp.filePath(QStringLiteral("all.pdf"));
    RecordingProgress watching;
    QString error;
    EXPECT_EQ(print(*view, pdf, &watching, &error), 3);
    EXPECT_EQ(watching.seen, (QStringList{QStringLiteral("1/3"), QStringLiteral("2/3"), QStringLiteral("3/3")}));
    EXPECT_EQ(watching.finishedCount, 1);
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);

    // Cancel during page 2: page 3 is never drawn and no file stays.
    const QString stopped = mTemp.filePath(QStringLiteral("stopped.pdf"));
    RecordingProgress stopping(2);
    EXPECT_EQ(print(*view, stopped, &stopping, &error), 0);
    EXPECT_EQ(error, GNPrinterLayoutPrintOperation::kCancelledText);
    EXPECT_EQ(stopping.seen, (QStringList{QStringLiteral("1/3"), QStringLiteral("2/3")}));
    EXPECT_EQ(stopping.finishedCount, 1);
    EXPECT_FALSE(QFileInfo::exists(stopped));
    EXPECT_EQ(QDir(mTemp.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files), QStringList{QStringLiteral("all.pdf")});
}

TEST_F(PrintProgress, ThePanelSaysWhichPageAndItsCancelStopsTheJob)
{
    QWidget window;
    GNPrintProgressPanel panel(&window);
    panel.printingPage(2, 7);
    ASSERT_NE(panel.panel(), nullptr);
    EXPECT_EQ(panel.panel()->labelText(), QStringLiteral("Page 2 of 7"));
    EXPECT_EQ(panel.panel()->maximum(), 7);
    EXPECT_FALSE(panel.cancelRequested());
    // The panel's own Cancel button.
    QPushButton *cancel = nullptr;
    for (QPushButton *button : panel.panel()->findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("Cancel"))
            cancel = button;
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    EXPECT_TRUE(panel.cancelRequested());
    panel.finished();
    EXPECT_FALSE(panel.panel()->isVisible());
}

} // namespace
