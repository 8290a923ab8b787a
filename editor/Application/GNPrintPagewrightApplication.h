#pragma once

#include <QApplication>

// The editor's application object: an exception that an event handler lets
// through is reported (GNExceptionReporter) and the program goes on.
class GNPrintPagewrightApplication : public QApplication
{
    Q_OBJECT
public:
    GNPrintPagewrightApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

    // The program's name, maker, version (the build's, which the about
    // panel and --version show) and desktop entry, given to the running
    // application.
    static void identifyProgram();
};
