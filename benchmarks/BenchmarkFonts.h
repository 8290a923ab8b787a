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

// A collection of one font: the collection header, then the font with its
// table offsets moved by the header's length.
inline QByteArray collectionOf(QByteArray font)
{
    constexpr quint32 kHeader = 16;
    auto put32 = [](char *at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            at[i] = char(value >> (24 - 8 * i));
    };
    auto get = [&font](int at, int size) {
        quint32 value = 0;
        for (int i = 0; i < size; ++i)
            value = value << 8 | quint8(font.at(at + i));
        return value;
    };
    const int numTables = font.size() >= 12 ? int(get(4, 2)) : 0;
    for (int i = 0; i < numTables && 12 + 16 * i + 16 <= font.size(); ++i)
        put32(font.data() + 12 + 16 * i + 8, get(12 + 16 * i + 8, 4) + kHeader);
    QByteArray header(int(kHeader), '\0');
    header.replace(0, 4, "ttcf");
    put32(header.data() + 4, 0x00010000);
    put32(header.data() + 8, 1);
    put32(header.data() + 12, kHeader);
    return header + font;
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
        // One file in 500 is a large collection, as font collections of
        // the CJK scripts are: a header, then the font, then padding.
        if (i % 500 == 499) {
            const QString folder = QStringLiteral("%1/c%2").arg(root).arg(i / 500, 2, 10, QLatin1Char('0'));
            QDir().mkpath(folder);
            QFile out(QStringLiteral("%1/collection%2.ttc").arg(folder).arg(i, 5, 10, QLatin1Char('0')));
            if (out.open(QIODevice::WriteOnly)) {
                out.write(collectionOf(bytes.at(0)));
                out.write(QByteArray::number(i).rightJustified(8, '0'));
                out.resize(out.size() + 16 * 1024 * 1024);
            }
            continue;
        }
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
