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
};
