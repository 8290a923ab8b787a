#include "editor/Application/GNPrintPagewrightApplication.h"

#include "editor/Application/GNExceptionReporter.h"

GNPrintPagewrightApplication::GNPrintPagewrightApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool GNPrintPagewrightApplication::notify(QObject *receiver, QEvent *event)
{
    return GNExceptionReporter::callReportingExceptions([&] { return QApplication::notify(receiver, event); },
                                                        activeWindow());
}
