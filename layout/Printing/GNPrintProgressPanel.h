#pragma once

#include "layout/Printing/GNPrintProgress.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>
#include <QString>

class QEventLoop;
class QWidget;

// The progress panel of a long print: "Page N of M" with a bar and a Cancel
// button. It shows only when the print takes more than a moment,
// window-modal over the window it is given (application-modal without
// one, or when asked: over an editor's window, whose panels change the
// fields being printed too), so nothing else changes what is being printed
// meanwhile. Between
// the items drawn (and the lines of a long sample) the event loop turns now
// and then, so the windows repaint and Cancel (the button or Escape) stops
// the job at the next of them. The print commands show it while the pages
// are counted, too.
class GNPrintProgressPanel : public GNPrintProgress
{
public:
    // How long a print runs before the panel shows, in milliseconds.
    static constexpr int kShowAfterMilliseconds = 700;
    // How often, at most, the event loop turns between items.
    static constexpr int kEventsEveryMilliseconds = 40;

    explicit GNPrintProgressPanel(QWidget *window, bool wholeApplication = false);
    ~GNPrintProgressPanel() override;

    void printingPage(int page, int pages) override;
    void finishingDocument() override;
    bool itemDone() override;
    bool cancelRequested() override;
    void finished() override;

    // Shows the panel at once, saying label: the work waits for something
    // that comes from the event loop (waitInLoop()).
    void showNow(const QString &label);
    // Turns the event loop (the panel modal: of the user's input only what
    // reaches the panel) until loop is quit, by what the caller connected
    // to it, or until Cancel. False once cancelled.
    bool waitInLoop(QEventLoop &loop);

    QProgressDialog *panel() const { return mPanel; }
    static QString pageText(int page, int pages);
    static inline const QString kFinishingText = QStringLiteral("Finishing the document…");

private:
    // Turns the event loop when it has not for a while; shows the panel
    // once the print has run long enough.
    void keepAlive();

    QPointer<QProgressDialog> mPanel;
    QElapsedTimer mRunning;
    QElapsedTimer mSinceEvents;
};
