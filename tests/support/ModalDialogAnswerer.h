#pragma once

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QObject>
#include <QPrintDialog>
#include <QTemporaryDir>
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
                printToFileHere(dialog);
                mAccept ? dialog->accept() : dialog->reject();
            }
        });
        mTimer.start();
    }
    // How many dialogs were answered so far.
    int answered() const { return mAnswered; }

private:
    // Without a printer the print dialog prints to a PDF file; where the
    // window system gives it no file name it offers only a folder, so the
    // answer names a file of its own.
    void printToFileHere(QDialog *dialog)
    {
        if (!qobject_cast<QPrintDialog *>(dialog))
            return;
        if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
            name && (name->text().isEmpty() || name->text().endsWith(QLatin1Char('/'))))
            name->setText(mFolder.filePath(QStringLiteral("printed.pdf")));
    }

    QTemporaryDir mFolder;
    QTimer mTimer;
    bool mAccept;
    int mAnswered = 0;
};
