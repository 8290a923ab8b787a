#pragma once

// What the benchmarks share: a tree of many real font files to import.

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {
// Real fonts to copy: the test fixtures, and the TrueType and OpenType
// files of this computer up to a quarter megabyte when there are any.
inline QStringList sourceFonts()
{
    const QString fixtures = QStringLiteral(GN_FIXTURES_DIR "/fonts/");
    QStringList sources{fixtures + QStringLiteral("GnfixSans.ttf"), fixtures + QStringLiteral("GnfixSerif.otf"),
                        fixtures + QStringLiteral("GnfixSans.dfont")};
    QDirIterator it(QStringLiteral("/usr/share/fonts"), {QStringLiteral("*.ttf"), QStringLiteral("*.otf")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext() && sources.size() < 200) {
        const QString path = it.next();
        if (QFileInfo(path).size() <= 256 * 1024)
            sources.append(path);
    }
    return sources;
}

// count copies of real fonts under distinct names, ten to a folder, in
// folders two levels deep. Each sfnt copy gets a few bytes of its own at
// the end (readers ignore them), so no two files hold the same font bytes.
inline void makeTree(const QString &root, int count)
{
    const QStringList sources = sourceFonts();
    QList<QByteArray> bytes;
    for (const QString &source : sources) {
        QFile file(source);
        bytes.append(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    for (int i = 0; i < count; ++i) {
        const int source = i % int(sources.size());
        const QFileInfo info(sources.at(source));
        const QString folder = QStringLiteral("%1/d%2/e%3").arg(root).arg(i / 1000, 2, 10, QLatin1Char('0')).arg(i / 10 % 100, 2, 10, QLatin1Char('0'));
        QDir().mkpath(folder);
        QFile out(QStringLiteral("%1/f%2-%3").arg(folder).arg(i, 5, 10, QLatin1Char('0')).arg(info.fileName()));
        if (!out.open(QIODevice::WriteOnly))
            continue;
        out.write(bytes.at(source));
        if (info.suffix() != QLatin1String("dfont"))
            out.write(QByteArray::number(i).rightJustified(8, '0'));
    }
}

} // namespace
