/*
 * Starts the layout editor: sets up the application object, reads the command line, then hands the
 * files named there to the controller and runs the event loop.
 */
#include "editor/Application/GNPrintPagewrightAppController.h"
#include "editor/Application/GNPrintPagewrightApplication.h"
#include "platform/Foundation/MainThread.h"

#include <QCommandLineParser>

int main(int argc, char *argv[])
{
    GNPrintPagewrightApplication app(argc, argv);
    MainThread::markCurrentThread();
    GNPrintPagewrightApplication::identifyProgram();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The layout designer of Glyphnest."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("Layout documents (.gnly) to open."),
                                 QStringLiteral("[files...]"));
    // Help, version and unknown options end the process inside this call, so the controller is
    // made only for a real run.
    parser.process(app);

    // The program ends with its last document window (or Quit), never with
    // only its panels left.
    QApplication::setQuitOnLastWindowClosed(false);
    GNPrintPagewrightAppController controller;
    controller.launch(parser.positionalArguments());
    return app.exec();
}
