/*
 * Checks that a path is a font, finds an installed viewer and starts it detached. open() takes
 * these steps in that order and answers a failed one with a sentence to show the user, so no
 * viewer is looked up for a file that does not read as a font. Nothing is kept between calls.
 */
#include "catalog/UI/GNFontViewerLauncher.h"

#include "platform/Files/FileBytes.h"
#include "platform/Fonts/FontFaceReader.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

QStringList GNFontViewerLauncher::viewerNames()
{
    return {QStringLiteral("gnome-font-viewer"), QStringLiteral("font-manager"), QStringLiteral("kfontview")};
}

QString GNFontViewerLauncher::viewerProgram()
{
    for (const QString &name : viewerNames()) {
        const QString program = QStandardPaths::findExecutable(name);
        if (!program.isEmpty())
            return program;
    }
    return {};
}

bool GNFontViewerLauncher::isFontFile(const QString &path)
{
    // Opened once, without waiting, and read from what was opened.
    const auto file = OpenFile::open(path);
    return file && FontFaceReader::faceCount(*file) > 0;
}

QString GNFontViewerLauncher::open(const QString &path, const Starter &starter)
{
    if (!isFontFile(path))
        return QStringLiteral("\"%1\" is not a font file the font viewer can open.").arg(QFileInfo(path).fileName());
    const QString program = viewerProgram();
    if (program.isEmpty())
        return QStringLiteral("No font viewer is installed.");
    // An absolute path names the same file whatever the viewer's working directory is, and its
    // leading slash keeps a file called "-x.ttf" from being read as an option.
    const QStringList arguments{QFileInfo(path).absoluteFilePath()};
    const bool started = starter ? starter(program, arguments) : QProcess::startDetached(program, arguments);
    return started ? QString() : QStringLiteral("The font viewer could not be started.");
}
