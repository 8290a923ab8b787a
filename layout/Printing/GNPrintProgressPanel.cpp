#include "layout/Printing/GNPrintProgressPanel.h"

#include <QProgressDialog>

GNPrintProgressPanel::GNPrintProgressPanel(QWidget *window) : mPanel(new QProgressDialog(window))
{
    mPanel->setWindowTitle(QStringLiteral("Printing"));
    mPanel->setLabelText(QStringLiteral("Preparing pages…"));
    mPanel->setCancelButtonText(QStringLiteral("Cancel"));
    mPanel->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    mPanel->setMinimumDuration(kShowAfterMilliseconds);
    mPanel->setAutoClose(false);
    mPanel->setAutoReset(false);
}

GNPrintProgressPanel::~GNPrintProgressPanel() { delete mPanel.data(); }

QString GNPrintProgressPanel::pageText(int page, int pages)
{
    return QStringLiteral("Page %1 of %2").arg(page).arg(pages);
}

void GNPrintProgressPanel::printingPage(int page, int pages)
{
    if (!mPanel)
        return;
    mPanel->setMaximum(pages);
    mPanel->setLabelText(pageText(page, pages));
    // A modal progress dialog handles the pending events here, so the
    // panel appears once the print has run long enough and a click on
    // Cancel is seen between pages.
    mPanel->setValue(page - 1);
}

bool GNPrintProgressPanel::cancelRequested() { return mPanel && mPanel->wasCanceled(); }

void GNPrintProgressPanel::finished()
{
    if (mPanel)
        mPanel->hide();
}
