#include "GNProgressDialog.h"

#include "ui_GN_ProgressDialog.h"

#include <QCoreApplication>
#include <QEventLoop>

GNProgressDialog::GNProgressDialog(QObject *parent)
    : QObject(parent), mUi(std::make_unique<Ui::GN_ProgressDialog>())
{
    auto *panel = new QDialog;
    mUi->setupUi(panel);
    mExportProgressPanel = panel;
    mProgressTypeLabelField = mUi->mProgressTypeLabelField;
    mProgressBar = mUi->mProgressBar;
    mStatusField = mUi->mStatusField;
}

GNProgressDialog::~GNProgressDialog()
{
    delete mExportProgressPanel.data();
}

void GNProgressDialog::beginSheet(QWidget *window)
{
    if (!mExportProgressPanel)
        return;
    if (window) {
        mExportProgressPanel->setParent(window, mExportProgressPanel->windowFlags() | Qt::Sheet);
        mExportProgressPanel->setWindowModality(Qt::WindowModal);
    } else {
        mExportProgressPanel->setWindowModality(Qt::ApplicationModal);
    }
    mExportProgressPanel->show();
    redrawPanel();
}

void GNProgressDialog::beginSheetAfter(QWidget *window, int delayMs)
{
    mSheetPending = true;
    mPendingWindow = window;
    mPendingDelay = delayMs;
    mPendingSince.start();
    showWhenDue();
}

void GNProgressDialog::showWhenDue()
{
    if (!mSheetPending || mPendingSince.elapsed() < mPendingDelay)
        return;
    mSheetPending = false;
    beginSheet(mPendingWindow);
}

void GNProgressDialog::cancelClick()
{
    mSheetPending = false;
    if (mExportProgressPanel)
        mExportProgressPanel->done(QDialog::Rejected);
}

void GNProgressDialog::setProgressTypeLabelField(const QString &text)
{
    if (!mProgressTypeLabelField)
        return;
    mProgressTypeLabelField->setText(text);
    showWhenDue();
    redrawPanel();
}

void GNProgressDialog::updateStatusField(const QString &text)
{
    if (!mStatusField)
        return;
    mStatusField->setText(text);
    showWhenDue();
    redrawPanel();
}

void GNProgressDialog::setProgressMaximum(int maximum)
{
    if (mProgressBar)
        mProgressBar->setMaximum(maximum);
}

void GNProgressDialog::updateProgressBar(int value)
{
    if (mProgressBar)
        mProgressBar->setValue(value);
}

void GNProgressDialog::redrawPanel()
{
    if (!mExportProgressPanel || !mExportProgressPanel->isVisible())
        return;
    // The work runs on the main thread, so the event loop is not there to
    // paint. A window is painted only once the window system has shown
    // (exposed) it, which is an event too: take the window system's events
    // now, but leave the user's input, timers and sockets for when the work
    // is done, so nothing else runs in the middle of it. Then paint at once.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers
                                    | QEventLoop::X11ExcludeTimers);
    mExportProgressPanel->repaint();
}
