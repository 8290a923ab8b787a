#include "GNProgressDialog.h"

#include "ui_GN_ProgressDialog.h"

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

void GNProgressDialog::cancelClick()
{
    if (mExportProgressPanel)
        mExportProgressPanel->done(QDialog::Rejected);
}

void GNProgressDialog::setProgressTypeLabelField(const QString &text)
{
    if (!mProgressTypeLabelField)
        return;
    mProgressTypeLabelField->setText(text);
    redrawPanel();
}

void GNProgressDialog::updateStatusField(const QString &text)
{
    if (!mStatusField)
        return;
    mStatusField->setText(text);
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
    // No events are processed while the work runs, so paint now rather
    // than waiting for the event loop.
    if (mExportProgressPanel && mExportProgressPanel->isVisible())
        mExportProgressPanel->repaint();
}
