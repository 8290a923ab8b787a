#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QObject>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>

// Accepts the print panel as soon as one opens, printing to file, while it
// lives; other modal windows are left alone.
class PrintPanelAnswerer : public QObject
{
public:
    explicit PrintPanelAnswerer(const QString &file) : mFile(file)
    {
        mTimer.setInterval(10);
        connect(&mTimer, &QTimer::timeout, this, [this] {
            auto *panel = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
            if (!panel)
                return;
            mTimer.stop();
            if (auto *name = panel->findChild<QLineEdit *>(QStringLiteral("filename")))
                name->setText(mFile);
            panel->printer()->setOutputFileName(mFile);
            panel->accept();
        });
        mTimer.start();
    }

private:
    QString mFile;
    QTimer mTimer;
};
