#include "catalog/UI/GNFontViewerLauncher.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <ft2build.h>
#include FT_FREETYPE_H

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
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return false;
    FT_Face face = nullptr;
    const QByteArray encoded = QFile::encodeName(info.absoluteFilePath());
    const bool readable = FT_New_Face(library, encoded.constData(), -1, &face) == 0 && face->num_faces > 0;
    if (face)
        FT_Done_Face(face);
    FT_Done_FreeType(library);
    return readable;
}

QString GNFontViewerLauncher::open(const QString &path, const Starter &starter)
{
    if (!isFontFile(path))
        return QStringLiteral("\"%1\" is not a font file the font viewer can open.").arg(QFileInfo(path).fileName());
    const QString program = viewerProgram();
    if (program.isEmpty())
        return QStringLiteral("No font viewer is installed.");
    const QStringList arguments{QFileInfo(path).absoluteFilePath()};
    const bool started = starter ? starter(program, arguments) : QProcess::startDetached(program, arguments);
    return started ? QString() : QStringLiteral("The font viewer could not be started.");
}
