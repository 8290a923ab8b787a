#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Opens a font file in the desktop's font viewer. Only a regular file that
// FreeType reads as a font is opened, and only by a font viewer started
// directly with the path as its one argument: never through a shell, and
// never through the desktop's handler for the file's type, which could run
// a file that is not a font.
class GNFontViewerLauncher
{
public:
    // Starts a program with arguments, detached; answers whether it started.
    using Starter = std::function<bool(const QString &program, const QStringList &arguments)>;

    // The font viewers looked for, in order of preference.
    static QStringList viewerNames();
    // The first viewer found on the search path; empty when none is.
    static QString viewerProgram();
    static bool isFontFile(const QString &path);

    // Answers an empty string when the viewer started, else the reason.
    static QString open(const QString &path, const Starter &starter = {});
};
