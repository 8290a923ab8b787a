/*
 * Routes each event through one exception-catching wrapper around Qt's normal delivery, and sets
 * the identity that Qt keeps for the whole process.
 */
#include "editor/Application/GNPrintPagewrightApplication.h"

#include "editor/Application/GNExceptionReporter.h"
#include "platform/Interface/ThemedSvgIconEngine.h"

GNPrintPagewrightApplication::GNPrintPagewrightApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool GNPrintPagewrightApplication::notify(QObject *receiver, QEvent *event)
{
    // activeWindow() is evaluated before delivery starts, so the reporter gets the window that was
    // active then, or null if there was none.
    return GNExceptionReporter::callReportingExceptions([&] { return QApplication::notify(receiver, event); },
                                                        activeWindow());
}

void GNPrintPagewrightApplication::identifyProgram()
{
    QApplication::setApplicationName(QStringLiteral("Pagewright"));
    QApplication::setOrganizationName(QStringLiteral("Glyphnest"));
    QApplication::setApplicationVersion(QStringLiteral(GLYPHNEST_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("org.glyphnest.Pagewright"));
    QApplication::setWindowIcon(ThemedSvgIconEngine::projectIcon(QStringLiteral("apps"), QStringLiteral("pagewright")));
}
