// Writes the layouts that ship with the catalog into the folder given, with
// the layout model's own writers. The build runs it into the program's
// resource folder:
//
//     gn_make_layouts build/Resources
#include "layout/Printing/GNShippedLayouts.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    // Item heights are measured in real fonts, so a GUI application runs,
    // on no screen; the layouts take the built-in preferences, never the
    // settings of whoever builds.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    QGuiApplication application(argc, argv);
    QString error;
    if (!GNShippedLayouts::writeAll(QString::fromLocal8Bit(argv[1]), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
