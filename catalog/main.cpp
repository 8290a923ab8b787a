#include "GNAppController.h"
#include "GNApplication.h"
#include "platform/Interface/ThemedSvgIconEngine.h"

#include <QMainWindow>
#include <QTimer>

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
    // A stopped print's document may still have its end run on a thread of
    // its own: the program then ends in endRun(), its lock and scratch
    // folder let go of first.
    return controller.endRun(app.exec());
}
