#pragma once

#include <QApplication>
#include <QDialog>
#include <QObject>
#include <QTimer>

// Answers the modal dialogs that do not go through the dialog seam (the
// page-size dialog, the print and page-setup dialogs, the name sheets) as
// soon as one opens, while it lives.
class ModalDialogAnswerer : public QObject
{
public:
    explicit ModalDialogAnswerer(bool accept) : mAccept(accept)
    {
        mTimer.setInterval(10);
        connect(&mTimer, &QTimer::timeout, this, [this] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                ++mAnswered;
                mAccept ? dialog->accept() : dialog->reject();
            }
        });
        mTimer.start();
    }
    // How many dialogs were answered so far.
    int answered() const { return mAnswered; }

private:
    QTimer mTimer;
    bool mAccept;
    int mAnswered = 0;
};
