#include "layout/Printing/GNPrinterLayoutPrintOperation.h"

#include "layout/Fields/GNPrintPagewrightImage.h"
#include "layout/Pictures/GNLayoutPictureReader.h"
#include "layout/Pictures/GNPdfPictureProcess.h"

#include "layout/Layers/GNLayoutLimits.h"
#include "layout/Printing/GNPrintProgressPanel.h"
#include "layout/Printing/GNPrinterLayoutPrintingView.h"
#include "platform/Foundation/CaughtException.h"
#include "platform/Foundation/LongWork.h"
#include "platform/Fonts/FaceRenderer.h"
#include "platform/Printing/PdfFileOutput.h"

#include <QCoreApplication>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QWidget>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

GNPrinterLayoutPrintOperation::GNPrinterLayoutPrintOperation(std::shared_ptr<GNPrinterLayoutPrintingView> view,
                                                             const QPageLayout &printInfo)
    : mView(std::move(view)), mPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    // Pages are laid out on the whole paper; the layout's own margins say
    // where the fields stand.
    mPrinter->setFullPage(true);
    mPrinter->setPageLayout(printInfo);
}

GNPrinterLayoutPrintOperation::~GNPrinterLayoutPrintOperation()
{
    delete mPrintPanel.data();
    // An accessory view no panel took is still ours.
    delete mAccessoryView.data();
}

void GNPrinterLayoutPrintOperation::setOutputFileName(const QString &path)
{
    mPrinter->setOutputFormat(QPrinter::PdfFormat);
    mPrinter->setOutputFileName(path);
}

void GNPrinterLayoutPrintOperation::setJobTitle(const QString &title) { mPrinter->setDocName(title); }

void GNPrinterLayoutPrintOperation::setAccessoryView(QWidget *view)
{
    if (mAccessoryView && mAccessoryView != view)
        delete mAccessoryView.data();
    mAccessoryView = view;
}

QPrintDialog *GNPrinterLayoutPrintOperation::makePrintPanel(QWidget *window)
{
    delete mPrintPanel.data();
    auto *panel = new QPrintDialog(mPrinter.get(), window);
    panel->setOption(QAbstractPrintDialog::PrintPageRange, true);
    panel->setOption(QAbstractPrintDialog::PrintToFile, true);
    panel->setMinMax(1, qMax(1, int(mView ? mView->numberOfPages() : 1)));
    // Another layout chosen in the panel counts the pages again.
    if (mView) {
        QPointer<QPrintDialog> guarded(panel);
        mView->setPageCountObserver([guarded](uint32_t pages) {
            if (guarded)
                guarded->setMinMax(1, qMax(1, int(pages)));
        });
    }
    if (mAccessoryView)
        panel->setOptionTabs({mAccessoryView.data()});
    mPrintPanel = panel;
    return panel;
}

// The layout tab is among the panel's options, which the panel starts with
// folded away: they are shown at once, the layout being the point of the
// panel.
void GNPrinterLayoutPrintOperation::showPanelOptions(QPrintDialog *panel) const
{
    for (QPushButton *button : panel->findChildren<QPushButton *>()) {
        // Qt's dialog names the button only by its title, "&Options >>".
        if (button->text().remove(QLatin1Char('&')).startsWith(QLatin1String("Options"))) {
            button->click();
            break;
        }
    }
    // And the layout tab is the one shown.
    for (QTabWidget *tabs : panel->findChildren<QTabWidget *>()) {
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->widget(i)->isAncestorOf(mAccessoryView) || tabs->widget(i) == mAccessoryView)
                tabs->setCurrentIndex(i);
        }
    }
}

bool GNPrinterLayoutPrintOperation::runOperation(QWidget *window)
{
    if (mShowsPrintPanel) {
        QPrintDialog *panel = makePrintPanel(window);
        showPanelOptions(panel);
        if (panel->exec() != QDialog::Accepted)
            return false;
    }
    return printPages(window);
}

void GNPrinterLayoutPrintOperation::runOperationModalForWindow(QWidget *window, std::function<void(bool)> didRun)
{
    QPrintDialog *panel = makePrintPanel(window);
    panel->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    showPanelOptions(panel);
    connect(panel, &QDialog::finished, this, [this, didRun = std::move(didRun)](int result) {
        const bool success = result == QDialog::Accepted && printPages(mPrintPanel ? mPrintPanel->parentWidget() : nullptr);
        if (didRun)
            didRun(success);
    });
    panel->open();
}

namespace {
// The progress of a job that can also be stopped from outside (a quit).
class StoppableProgress : public GNPrintProgress
{
public:
    StoppableProgress(GNPrintProgress *inner, const bool &stop, std::function<void()> whenCancelled)
        : mInner(inner), mStop(stop), mWhenCancelled(std::move(whenCancelled))
    {
    }
    void printingPage(int page, int pages) override
    {
        if (mInner)
            mInner->printingPage(page, pages);
    }
    // A stop from outside is answered before the inner progress turns the
    // event loop, and one that came while it turned, after.
    bool itemDone() override { return !mStop && (!mInner || mInner->itemDone()) && !mStop; }
    void finishingDocument() override
    {
        if (mInner)
            mInner->finishingDocument();
    }
    bool cancelRequested() override { return mStop || (mInner && mInner->cancelRequested()); }
    void cancelled() override
    {
        // The panel goes before the stop is answered: whoever asked sees
        // the print over.
        if (mInner) {
            mInner->cancelled();
            mInner->finished();
        }
        if (const std::function<void()> told = std::exchange(mWhenCancelled, {}))
            told();
    }
    void finished() override
    {
        if (mInner)
            mInner->finished();
    }

private:
    GNPrintProgress *mInner;
    const bool &mStop;
    std::function<void()> mWhenCancelled;
};
} // namespace

QString GNPrinterLayoutPrintOperation::stoppedBeforeFirstPageText(const QString &why)
{
    return QStringLiteral("The print stopped before its first page: %1.").arg(why);
}

QString GNPrinterLayoutPrintOperation::nothingPrintedText(const GNPrinterLayoutPrintingView &view)
{
    QString why = view.noPagesReason();
    if (why.isEmpty())
        why = QStringLiteral("the pages asked for are past the last page");
    return QStringLiteral("Nothing was printed: %1.").arg(why);
}

bool GNPrinterLayoutPrintOperation::printPages(QWidget *window)
{
    mPagesPrinted = 0;
    mErrorString.clear();
    mCancelled = false;
    mHadNoPages = false;
    if (!mView)
        return false;
    if (mStopRequested) {
        mCancelled = true;
        return false;
    }
    mPrintingPages = true;
    const auto done = qScopeGuard([this] { mPrintingPages = false; });
    int first = 1;
    int last = 0;
    if (mPrinter->printRange() == QPrinter::PageRange) {
        first = qMax(1, mPrinter->fromPage());
        last = mPrinter->toPage();
    }
    // A print the user started from the print panel shows its pages going
    // by and can be stopped; one run without panels shows them when asked.
    std::unique_ptr<GNPrintProgressPanel> panel;
    if (mShowsPrintPanel || mShowsProgressPanel)
        panel = std::make_unique<GNPrintProgressPanel>(window);
    StoppableProgress progress(panel.get(), mStopRequested, mWhenCancelled);
    // A layout whose count the user stopped in the print panel is counted
    // now, under the same panel, before its first page.
    if (!mView->pagesCounted()) {
        try {
            const LongWork::Scope counting([&progress] { return progress.itemDone(); });
            mView->calcPageCount();
        } catch (...) {
            // As a failure while a page is drawn: the print ends with its
            // reason, nothing begun.
            progress.finished();
            mErrorString = stoppedBeforeFirstPageText(CaughtException::current().text());
            return false;
        }
        if (!mView->pagesCounted()) {
            progress.finished();
            mCancelled = true;
            return false;
        }
    }
    const int drawn = drawPages(*mView, *mPrinter, first, last, &mErrorString, &progress);
    mPagesPrinted = qMax(0, drawn);
    // Stopping is the user's choice, not a failure to report.
    mCancelled = mErrorString == kCancelledText;
    if (mCancelled)
        mErrorString.clear();
    // No page is no success: the user or script hears why.
    if (drawn == 0 && !mCancelled && mErrorString.isEmpty()) {
        mHadNoPages = true;
        mErrorString = nothingPrintedText(*mView);
    }
    return drawn > 0;
}

namespace {
// The layout's PDF pictures, each page once however many fields show it, in
// the order of the fields.
std::vector<const void *> pdfPictures(const GNPrinterLayoutPrintingView &view)
{
    std::vector<const void *> pages;
    for (const auto &field : view.layoutFields()) {
        const auto image = std::dynamic_pointer_cast<GNPrintPagewrightImage>(field);
        const GNLayoutPictureReader::PdfPage *page = image ? image->pdfPage().get() : nullptr;
        if (page && std::find(pages.cbegin(), pages.cend(), page) == pages.cend())
            pages.push_back(page);
    }
    return pages;
}

// The processor time the layout's PDF pictures took to read.
qint64 picturesReadMilliseconds(const std::vector<const void *> &pages)
{
    qint64 milliseconds = 0;
    for (const void *page : pages)
        milliseconds += GNLayoutPictureReader::pdfPageReadMilliseconds(
            *static_cast<const GNLayoutPictureReader::PdfPage *>(page));
    return milliseconds;
}

// Ends a print stopped by the user: the pages drawn go nowhere, and a PDF
// is left unfinished.
int cancelPrint(const std::unique_ptr<QPainter> &painter, PdfFileOutput &output, GNPrintProgress *progress,
                QString *error)
{
    // A document stopped while its end ran on a thread of its own has
    // handed its painter over, its file gone already.
    if (painter)
        output.drop(*painter);
    if (progress) {
        if (error)
            progress->cancelled();
        progress->finished();
    }
    if (error)
        *error = GNPrinterLayoutPrintOperation::kCancelledText;
    return 0;
}
} // namespace

int GNPrinterLayoutPrintOperation::drawPages(GNPrinterLayoutPrintingView &view, QPrinter &printer, int first, int last,
                                             QString *error, GNPrintProgress *progress)
{
    const int count = int(view.numberOfPages());
    first = qMax(1, first);
    last = last <= 0 ? count : qMin(last, count);
    if (first > last)
        return 0;
    printer.setFullPage(true);
    // A document stopped while its faces were embedded may still have them
    // read on a thread of its own: this one draws once that is over.
    if (!PdfFileOutput::waitForFinishedDocuments([progress] { return !progress || !progress->cancelRequested(); })) {
        // Stopped while it waited: nothing was drawn.
        if (progress && progress->cancelRequested()) {
            if (error) {
                progress->cancelled();
                *error = kCancelledText;
            }
            progress->finished();
            return 0;
        }
        if (error)
            *error = QStringLiteral("The previous print is still being finished; try again in a moment.");
        return -1;
    }
    // The faces drawn stay registered until the document is finished.
    const FaceRenderer::PrintScope printing;
    // The PDF pictures of one print together take at most what one print
    // may give them, reading them included: what is left of it after they
    // were read is theirs to draw.
    // Each picture keeps a share of the rest until it is drawn, so a
    // costly picture drawn first leaves the cheap ones after it theirs.
    GNPdfPictureProcess::PictureTotal pictures;
    // Each picture is drawn, and goes into the document, once for all the
    // pages; its pixels are let go once placed.
    const GNLayoutPictureReader::PlacedInDocument placing;
    const std::vector<const void *> pages = pdfPictures(view);
    pictures.spend(picturesReadMilliseconds(pages));
    pictures.shareAmong(pages);
    // A PDF file counts as printed only once it is all on the disk.
    PdfFileOutput output(printer);
    // On the heap: a document stopped while its end runs on a thread of
    // its own hands its painter over.
    auto painter = std::make_unique<QPainter>();
    if (!output.begin(*painter)) {
        if (error)
            *error = !output.printsToFile()
                ? QStringLiteral("The printer could not be started.")
                : QStringLiteral("The file \"%1\" could not be written.").arg(output.target());
        return -1;
    }
    QPagedPaintDevice &device = output.device();
    // The view works in points; the printer in its own device pixels.
    const qreal scale = device.logicalDpiX() / 72.0;
    // The fields tell the progress of each item they draw, so a stop is
    // seen within a page.
    std::optional<LongWork::Scope> pacing;
    if (progress)
        pacing.emplace([progress] { return progress->itemDone(); });
    int drawn = 0;
    for (int page = first; page <= last; ++page) {
        if (progress)
            progress->printingPage(page - first + 1, last - first + 1);
        if (page != first)
            device.newPage();
        const QRectF rect = view.rectForPage(page);
        const QPointF location = view.locationOfPrintRect(rect);
        try {
            painter->save();
            painter->scale(scale, scale);
            painter->translate(location - rect.topLeft());
            painter->setClipRect(rect);
            view.drawRect(painter.get(), rect);
            painter->restore();
        } catch (...) {
            // A failure nothing foresaw (memory run out) ends the print
            // with its reason: nothing of it is kept, the file at its place
            // left as it was, and the program goes on.
            const CaughtException caught = CaughtException::current();
            cancelPrint(painter, output, progress, nullptr);
            if (error)
                *error = QStringLiteral("The print stopped on page %1: %2.").arg(page).arg(caught.text());
            return -1;
        }
        view.pageDrawn();
        if (!view.fieldOverBudget().isEmpty()) {
            // A layout too costly to print stops here rather than run on
            // for minutes.
            cancelPrint(painter, output, progress, nullptr);
            if (error)
                *error = GNLayoutLimits::tooCostlyToPrintText(page, view.fieldOverBudget());
            return -1;
        }
        ++drawn;
        // A page stopped part way is no page either.
        if (progress && progress->cancelRequested())
            return cancelPrint(painter, output, progress, error);
    }
    // The document's end embeds every face printed, which for thousands of
    // faces takes a while: the print can still be stopped meanwhile, and
    // whatever waits on it is answered.
    if (progress)
        progress->finishingDocument();
    // Stopped there, the print answers at once and returns; the writer
    // goes on over the faces it has not written on a thread of its own,
    // writing nothing, holding the faces registered until it is done. (A
    // document finished on the main thread instead has the windows repaint
    // and scripts answered at each of those faces, before it returns.)
    output.keepWhileFinished(std::make_shared<FaceRenderer::PrintScope>());
    // The writer reads the faces' files again as it embeds them, letting
    // their pages go a few faces at a time: what the pages read of them
    // goes first, and what the last faces read once it is done.
    FaceRenderer::releasePrintFacePages();
    bool answered = false;
    const PdfFileOutput::Ending ending = output.end(
        painter, [] { return LongWork::itemDone(); },
        [&pacing, &answered, progress] {
            // Work run meanwhile has this print's pace no more.
            pacing.reset();
            answered = true;
            if (progress) {
                progress->cancelled();
                progress->finished();
            }
        },
        [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    FaceRenderer::releasePrintFacePages();
    if (ending == PdfFileOutput::Ending::Stopped)
        return cancelPrint(painter, output, answered ? nullptr : progress, error);
    if (progress)
        progress->finished();
    if (ending == PdfFileOutput::Ending::Failed && !output.printsToFile()) {
        if (error)
            *error = QStringLiteral("The printer could not finish the document.");
        return -1;
    }
    if (!output.finish(error))
        return -1;
    return drawn;
}
