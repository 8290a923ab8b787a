#include "editor/Application/GNPrintPagewrightAppController.h"
#include "editor/Application/GNPrintPagewrightApplication.h"
#include "platform/Foundation/MainThread.h"
#include "platform/Interface/ThemedSvgIconEngine.h"

#include <QCommandLineParser>

int main(int argc, char *argv[])
{
    GNPrintPagewrightApplication app(argc, argv);
    MainThread::markCurrentThread();
    QApplication::setApplicationName(QStringLiteral("Pagewright"));
    QApplication::setOrganizationName(QStringLiteral("Glyphnest"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));
    QApplication::setDesktopFileName(QStringLiteral("org.glyphnest.Pagewright"));
    QApplication::setWindowIcon(ThemedSvgIconEngine::projectIcon(QStringLiteral("apps"), QStringLiteral("pagewright")));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The layout designer of Glyphnest."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("Layout documents (.gnly) to open."),
                                 QStringLiteral("[files...]"));
    parser.process(app);

    // The program ends with its last document window (or Quit), never with
    // only its panels left.
    QApplication::setQuitOnLastWindowClosed(false);
    GNPrintPagewrightAppController controller;
    int opened = 0;
    for (const QString &path : parser.positionalArguments()) {
        if (controller.openDocument(path))
            ++opened;
    }
    if (opened == 0)
        controller.openUntitledDocument();
    // The panels take their first places beside the document window.
    controller.applicationDidFinishLaunching();
    return app.exec();
}
