#pragma once

#include "platform/Foundation/ProgressReporter.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QProgressBar>
#include <memory>
namespace Ui {
class GN_ProgressDialog;
}

// The catalog's progress sheet, shown while fonts load or are cleaned up:
// a label for the kind of work, a determinate bar and a status line. The
// work runs on the main thread without processing events, so the label and
// status line redraw the panel at once.
class GNProgressDialog : public QObject, public ProgressReporter
{
    Q_OBJECT
public:
    explicit GNProgressDialog(QObject *parent = nullptr);
    ~GNProgressDialog() override;

    QDialog *progressPanel() const { return mExportProgressPanel; }
    QLabel *statusField() const { return mStatusField; }
    QLabel *progressTypeLabelField() const { return mProgressTypeLabelField; }
    QProgressBar *progressBar() const { return mProgressBar; }

    // Shows the panel as a sheet: window-modal over the window, or
    // application-modal without one.
    void beginSheet(QWidget *window);
    // The same, but only once the work has run for delayMs when it next
    // reports: work that ends sooner shows no sheet at all.
    void beginSheetAfter(QWidget *window, int delayMs);

    void setProgressTypeLabelField(const QString &text) override;
    void updateStatusField(const QString &text) override;
    void setProgressMaximum(int maximum) override;
    void updateProgressBar(int value) override;

public Q_SLOTS:
    // Closes the panel and ends its sheet.
    void cancelClick();

private:
    void redrawPanel();
    void showWhenDue();

    std::unique_ptr<Ui::GN_ProgressDialog> mUi;
    QPointer<QDialog> mExportProgressPanel;
    QPointer<QLabel> mProgressTypeLabelField;
    QPointer<QProgressBar> mProgressBar;
    QPointer<QLabel> mStatusField;
    // A sheet waiting for its delay to pass.
    bool mSheetPending = false;
    QPointer<QWidget> mPendingWindow;
    int mPendingDelay = 0;
    QElapsedTimer mPendingSince;
};
