#include "GNAppController.h"
#include "GNApplication.h"
#include "platform/Interface/ThemedSvgIconEngine.h"
#include "platform/Printing/PdfFileOutput.h"

#include <QMainWindow>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    // The catalog file is parsed while Qt starts and the window is built.
    GNAppController::startCatalogReadAhead();
    GNApplication app(argc, argv);
    app.setApplicationVersion(QStringLiteral(GLYPHNEST_VERSION));
    app.setDesktopFileName(QStringLiteral("org.glyphnest.Glyphnest"));
    app.setWindowIcon(ThemedSvgIconEngine::projectIcon(QStringLiteral("apps"), QStringLiteral("glyphnest")));

    // The main window is loaded and start-up part one runs; part two runs
    // once the event loop has started, as when launching has finished.
    GNAppController controller;
    QObject::connect(&app, &GNApplication::terminationRequested, &controller, &GNAppController::terminate);
    controller.mainWindow()->show();
    QTimer::singleShot(0, &controller, &GNAppController::applicationDidFinishLaunching);
    const int status = app.exec();
    // A stopped print's document may still have its end run on a thread of
    // its own, which writes nothing more but reads the faces Qt and the
    // font database hold: the program ends here rather than take them down
    // under it. Everything to save was saved as the program quit.
    if (PdfFileOutput::documentsBeingFinished() > 0) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
