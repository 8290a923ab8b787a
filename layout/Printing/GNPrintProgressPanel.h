#pragma once

#include "layout/Printing/GNPrintProgress.h"

#include <QPointer>
#include <QProgressDialog>
#include <QString>

class QWidget;

// The progress panel of a print from the print panel: "Page N of M" with a
// bar and a Cancel button. It shows only when the print takes more than a
// moment, window-modal over the window it is given; Cancel stops the job
// after the page being drawn.
class GNPrintProgressPanel : public GNPrintProgress
{
public:
    // How long a print runs before the panel shows, in milliseconds.
    static constexpr int kShowAfterMilliseconds = 700;

    explicit GNPrintProgressPanel(QWidget *window);
    ~GNPrintProgressPanel() override;

    void printingPage(int page, int pages) override;
    bool cancelRequested() override;
    void finished() override;

    QProgressDialog *panel() const { return mPanel; }
    static QString pageText(int page, int pages);

private:
    QPointer<QProgressDialog> mPanel;
};
