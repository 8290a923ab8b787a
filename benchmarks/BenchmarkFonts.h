#pragma once

// What the benchmarks share: a tree of many real font files to import.

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

#include <unistd.h>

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

// The font files of this computer's font packages, in a fixed order: the
// TrueType, OpenType, collection and Type 1 files under /usr/share/fonts.
inline QStringList installedFonts()
{
    QStringList paths;
    QDirIterator it(QStringLiteral("/usr/share/fonts"),
                    {QStringLiteral("*.ttf"), QStringLiteral("*.otf"), QStringLiteral("*.ttc"), QStringLiteral("*.otc"),
                     QStringLiteral("*.pfb"), QStringLiteral("*.pfa"), QStringLiteral("*.t1")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.append(it.next());
    paths.sort();
    return paths;
}

// A file of the fixtures written at to, with its AppleDouble companion
// ("._" beside it) when it has one: a suitcase whose fonts are in its
// resource fork.
inline bool copyWithCompanion(const QString &fixture, const QString &to)
{
    const QString from = QStringLiteral(GN_FIXTURES_DIR "/fonts/") + fixture;
    const QFileInfo info(from);
    const QString companion = info.path() + QStringLiteral("/._") + info.fileName();
    const QFileInfo target(to);
    return QFile::copy(from, to)
        && (!QFileInfo::exists(companion)
            || QFile::copy(companion, target.path() + QStringLiteral("/._") + target.fileName()));
}

// The file at from under the name to: a hard link where the file system
// allows one, else a copy. Linked, a tree of tens of thousands of real fonts
// takes no room of its own; each link is a file of its own to the catalog,
// which tells files apart by their paths.
inline bool linkOrCopy(const QString &from, const QString &to)
{
    return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0 || QFile::copy(from, to);
}

// count font files as a library of real fonts holds them: the files of this
// computer's font packages (TrueType, OpenType, collections and Type 1, in
// the packages' own proportions) under distinct names, ten to a folder in
// folders two levels deep, and in every folder one suitcase, in turn a
// data-fork suitcase, a resource-fork suitcase of TrueType faces, and a
// Type 1 suitcase with its printer font file beside it (two of the
// folder's ten files), copied from the fixtures.
inline void makeRealTree(const QString &root, int count)
{
    const QStringList sources = installedFonts();
    if (sources.isEmpty()) {
        std::fprintf(stderr, "No font files under /usr/share/fonts\n");
        return;
    }
    qsizetype next = 0;
    for (int i = 0; i < count; ++i) {
        const QString folder = QStringLiteral("%1/d%2/e%3").arg(root).arg(i / 1000, 2, 10, QLatin1Char('0')).arg(i / 10 % 100, 2, 10, QLatin1Char('0'));
        QDir().mkpath(folder);
        const QString prefix = QStringLiteral("%1/f%2-").arg(folder).arg(i, 5, 10, QLatin1Char('0'));
        const int suitcase = i / 10 % 3;
        if (i % 10 == 9 && suitcase == 0) {
            copyWithCompanion(QStringLiteral("GnfixSans.dfont"), prefix + QStringLiteral("GnfixSans.dfont"));
        } else if (i % 10 == 9 && suitcase == 1) {
            copyWithCompanion(QStringLiteral("GnfixSansSuit"), prefix + QStringLiteral("GnfixSansSuit"));
        } else if (i % 10 == 9 && suitcase == 2) {
            copyWithCompanion(QStringLiteral("type1/GnfixTimes"), prefix + QStringLiteral("GnfixTimes"));
        } else if (i % 10 == 8 && suitcase == 2) {
            // The suitcase finds its printer font file by this name.
            copyWithCompanion(QStringLiteral("type1/GnfixTimRom"), folder + QStringLiteral("/GnfixTimRom"));
        } else {
            const QString &source = sources.at(next++ % sources.size());
            linkOrCopy(source, prefix + QFileInfo(source).fileName());
        }
    }
}

// The tree the benchmarks run on: real fonts when GN_BENCH_REAL_FONTS is
// set (makeRealTree), else small copies (makeTree).
inline void makeBenchmarkTree(const QString &root, int count)
{
    if (qEnvironmentVariableIsEmpty("GN_BENCH_REAL_FONTS"))
        makeTree(root, count);
    else
        makeRealTree(root, count);
}

} // namespace
