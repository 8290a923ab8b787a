#include "layout/Printing/GNPrintProgressPanel.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProgressDialog>

GNPrintProgressPanel::GNPrintProgressPanel(QWidget *window, bool wholeApplication)
    : mPanel(new QProgressDialog(window))
{
    mPanel->setWindowTitle(QStringLiteral("Printing"));
    mPanel->setLabelText(QStringLiteral("Preparing pages…"));
    mPanel->setCancelButtonText(QStringLiteral("Cancel"));
    mPanel->setWindowModality(window && !wholeApplication ? Qt::WindowModal : Qt::ApplicationModal);
    mPanel->setMinimumDuration(kShowAfterMilliseconds);
    mPanel->setAutoClose(false);
    mPanel->setAutoReset(false);
    // Escape (or closing the panel) stops the print as Cancel does.
    QObject::connect(mPanel.data(), &QDialog::rejected, mPanel.data(), &QProgressDialog::cancel);
    mRunning.start();
    mSinceEvents.start();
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
    // One page gives the bar nothing to count: it shows the work going on
    // rather than standing at nought till the end.
    mPanel->setMaximum(pages > 1 ? pages : 0);
    mPanel->setLabelText(pageText(page, pages));
    // A modal progress dialog handles the pending events here, so the
    // panel appears once the print has run long enough and a click on
    // Cancel is seen between pages.
    mPanel->setValue(page - 1);
    mSinceEvents.start();
}

void GNPrintProgressPanel::finishingDocument()
{
    if (!mPanel)
        return;
    // Every page is drawn; the faces are embedded now.
    mPanel->setValue(mPanel->maximum());
    mPanel->setLabelText(kFinishingText);
    mSinceEvents.start();
}

bool GNPrintProgressPanel::itemDone()
{
    // A stop already asked for is answered before the event loop turns.
    if (cancelRequested())
        return false;
    keepAlive();
    return !cancelRequested();
}

void GNPrintProgressPanel::keepAlive()
{
    if (!mPanel || mSinceEvents.elapsed() < kEventsEveryMilliseconds)
        return;
    if (!mPanel->isVisible() && mRunning.elapsed() >= kShowAfterMilliseconds)
        QMetaObject::invokeMethod(mPanel.data(), "forceShow", Qt::DirectConnection);
    // Once the panel shows it is modal: what reaches the program is
    // repainting, the panel's own Cancel and what comes from no window (a
    // script's call, a timer). Before, the user's input waits.
    QCoreApplication::processEvents(mPanel->isVisible() ? QEventLoop::AllEvents
                                                        : QEventLoop::ExcludeUserInputEvents);
    mSinceEvents.start();
}

bool GNPrintProgressPanel::cancelRequested() { return mPanel && mPanel->wasCanceled(); }

void GNPrintProgressPanel::showNow(const QString &label)
{
    if (!mPanel)
        return;
    mPanel->setMaximum(0);
    mPanel->setLabelText(label);
    QMetaObject::invokeMethod(mPanel.data(), "forceShow", Qt::DirectConnection);
}

bool GNPrintProgressPanel::waitInLoop(QEventLoop &loop)
{
    if (!mPanel)
        return false;
    // Its Cancel button, Escape or closing it.
    QObject::connect(mPanel.data(), &QProgressDialog::canceled, &loop, &QEventLoop::quit);
    QObject::connect(mPanel.data(), &QDialog::rejected, &loop, &QEventLoop::quit);
    // The panel gone, or the program ending, waits no longer.
    QObject::connect(mPanel.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
    if (!cancelRequested())
        loop.exec();
    mSinceEvents.start();
    return !cancelRequested();
}

void GNPrintProgressPanel::finished()
{
    if (mPanel)
        mPanel->hide();
}
