#include "editor/Application/GNPrintPagewrightApplication.h"

#include "editor/Application/GNExceptionReporter.h"

#include <exception>
#include <typeinfo>

GNPrintPagewrightApplication::GNPrintPagewrightApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool GNPrintPagewrightApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        GNExceptionReporter::reportException(QString::fromLatin1(typeid(e).name()), QString::fromLocal8Bit(e.what()),
                                             activeWindow());
    } catch (...) {
        GNExceptionReporter::reportException(QStringLiteral("unknown exception"), QString(), activeWindow());
    }
    return false;
}
