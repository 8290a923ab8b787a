// Renders the program and document icons into a hicolor icon tree, as PNG
// files of the usual sizes beside the scalable SVG the tree also gets:
//
//     gn_render_icons OUTPUT_FOLDER CONTEXT:FILE.svg...
//
// writes OUTPUT_FOLDER/<n>x<n>/<CONTEXT>/<name>.png for each size.
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

// Stops at the first failure and leaves the icons written until then in place. The exit status is
// 2 for a wrong command line, 1 for a drawing that cannot be read or a file that cannot be
// written.
int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FOLDER CONTEXT:FILE.svg...\n", argv[0]);
        return 2;
    }
    // Has to come before the application object, which picks its platform plugin while it is
    // constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QDir output(QString::fromLocal8Bit(argv[1]));
    for (int i = 2; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        const qsizetype colon = argument.indexOf(QLatin1Char(':'));
        // Refuses a missing colon (-1) and an empty context (0) alike. Only the first colon
        // splits, so the path may hold more.
        if (colon <= 0) {
            std::fprintf(stderr, "%s: not CONTEXT:FILE.svg\n", argv[i]);
            return 2;
        }
        const QString context = argument.left(colon);
        const QString path = argument.mid(colon + 1);
        QSvgRenderer renderer(path);
        if (!renderer.isValid()) {
            std::fprintf(stderr, "%s: not a drawing\n", qPrintable(path));
            return 1;
        }
        for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            // The size fills both places of %1: 48 and "apps" give "48x48/apps".
            const QString folder = QStringLiteral("%1x%1/%2").arg(size).arg(context);
            if (!output.mkpath(folder)) {
                std::fprintf(stderr, "%s: cannot be made\n", qPrintable(output.filePath(folder)));
                return 1;
            }
            QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
            // A new QImage holds uninitialised pixels, which would show wherever the drawing
            // paints nothing.
            image.fill(Qt::transparent);
            QPainter painter(&image);
            renderer.render(&painter, QRectF(0, 0, size, size));
            painter.end();
            // completeBaseName drops only the last suffix, so "a.b.svg" becomes "a.b.png".
            const QString file = output.filePath(folder + QLatin1Char('/') + QFileInfo(path).completeBaseName() +
                                                 QStringLiteral(".png"));
            if (!image.save(file, "PNG")) {
                std::fprintf(stderr, "%s: cannot be written\n", qPrintable(file));
                return 1;
            }
        }
    }
    return 0;
}
