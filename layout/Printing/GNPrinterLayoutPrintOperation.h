#pragma once

#include <QObject>
#include <QPageLayout>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class GNPrinterLayoutPrintingView;
class GNPrintProgress;
#include <QPrintDialog>

class QPrinter;

// One print job of a printing view: the printer (paper, or a PDF file), the
// optional print panel with the layout chooser's accessory view as an extra
// tab, and the page loop that draws the view's pages onto the printer.
//
// A view with 0 pages prints nothing: no page is started and no file is
// written.
class GNPrinterLayoutPrintOperation : public QObject
{
    Q_OBJECT
public:
    GNPrinterLayoutPrintOperation(std::shared_ptr<GNPrinterLayoutPrintingView> view, const QPageLayout &printInfo);
    ~GNPrinterLayoutPrintOperation() override;

    const std::shared_ptr<GNPrinterLayoutPrintingView> &view() const { return mView; }
    QPrinter &printer() { return *mPrinter; }

    // The name the print system gives the job (and a PDF file by default).
    void setJobTitle(const QString &title);
    // Prints to this PDF file instead of a printer.
    void setOutputFileName(const QString &path);
    // The panel's extra tab; the operation owns it until the panel takes it.
    void setAccessoryView(QWidget *view);
    QWidget *accessoryView() const { return mAccessoryView; }
    void setShowsPrintPanel(bool flag) { mShowsPrintPanel = flag; }
    bool showsPrintPanel() const { return mShowsPrintPanel; }
    // A job run without the print panel shows its progress (and can be
    // stopped) only when asked to; one from the panel always does.
    void setShowsProgressPanel(bool flag) { mShowsProgressPanel = flag; }

    // Runs the job before returning: the panel first when it is shown.
    // The progress panel, if any, is modal over window. True when pages
    // were printed.
    bool runOperation(QWidget *window = nullptr);
    // Opens the print panel window-modal on window and returns; when the
    // panel ends, prints (unless cancelled) and calls didRun with whether
    // pages were printed. The operation must live until then.
    void runOperationModalForWindow(QWidget *window, std::function<void(bool success)> didRun);
    QPrintDialog *printPanel() const { return mPrintPanel; }

    // The number of pages the last run printed.
    int pagesPrinted() const { return mPagesPrinted; }
    // Why the last run printed nothing, when it failed.
    const QString &errorString() const { return mErrorString; }
    // Whether the user stopped the last run in its progress panel (or
    // cancel() stopped it).
    bool wasCancelled() const { return mCancelled; }
    // Whether the last run had no page to print (errorString says why).
    bool hadNoPages() const { return mHadNoPages; }
    // Stops the job after the item being drawn, as the progress panel's
    // Cancel does; a job not yet printing stops as soon as it starts.
    void cancel() { mStopRequested = true; }
    // Told as soon as a run is known to be cancelled, which a stop while
    // the document is finished tells before the run returns (the writer's
    // leftover work runs on meanwhile, writing nothing).
    void setWhenCancelled(std::function<void()> told) { mWhenCancelled = std::move(told); }
    // Whether the pages are being drawn now.
    bool isPrintingPages() const { return mPrintingPages; }
    // "Nothing was printed: <why the view has no page>."
    static QString nothingPrintedText(const GNPrinterLayoutPrintingView &view);
    // "The print stopped before its first page: <why>." for a failure
    // nothing foresaw while the layout was read or its pages counted.
    static QString stoppedBeforeFirstPageText(const QString &why);

    // Draws pages first to last (from 1; 0 for the view's last page) of
    // the view onto the printer; answers the number drawn, or −1 when the
    // printer could not be started, a PDF file could not be written whole,
    // or an exception stopped the drawing (its name and reason in error,
    // nothing printed, the file at its place left as it was).
    // With a progress, it is told each page and each item the fields draw,
    // and when it asks to stop the job ends after the item being drawn:
    // nothing is printed and a PDF file being written is removed, the file
    // at its place left as it was (the answer is 0, the error "The print
    // was cancelled.").
    static int drawPages(GNPrinterLayoutPrintingView &view, QPrinter &printer, int first, int last,
                         QString *error = nullptr, GNPrintProgress *progress = nullptr);
    static inline const QString kCancelledText = QStringLiteral("The print was cancelled.");

private:
    QPrintDialog *makePrintPanel(QWidget *window);
    void showPanelOptions(QPrintDialog *panel) const;
    bool printPages(QWidget *window);

    std::shared_ptr<GNPrinterLayoutPrintingView> mView;
    std::unique_ptr<QPrinter> mPrinter;
    QPointer<QWidget> mAccessoryView;
    QPointer<QPrintDialog> mPrintPanel;
    bool mShowsPrintPanel = true;
    bool mShowsProgressPanel = false;
    int mPagesPrinted = 0;
    QString mErrorString;
    bool mCancelled = false;
    bool mHadNoPages = false;
    bool mStopRequested = false;
    bool mPrintingPages = false;
    std::function<void()> mWhenCancelled;
};
