#pragma once

// Real fonts whose table directory is rewritten to lie about their tables,
// made from Debian's DejaVu Sans: one that lists the file's bytes over and
// over, each time under a tag of its own, as a single font or as the one
// face of a TrueType collection, and one whose first table is listed over
// the next within the file's size. FreeType opens each of them as it opens
// the font they come from.

#include "TestSupport.h"

#include <QList>
#include <QtEndian>

#include <algorithm>

namespace FaultyTableFonts {

inline const QString &realFontPath()
{
    static const QString path = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    return path;
}

// The real font's bytes; empty when fonts-dejavu-core is not installed.
inline QByteArray realFont() { return TestSupport::readFile(realFontPath()); }

struct Record
{
    QByteArray tag;
    quint32 checksum = 0;
    quint32 offset = 0;
    quint32 length = 0;
};

inline QList<Record> records(const QByteArray &font)
{
    QList<Record> list;
    const int count = qFromBigEndian<quint16>(font.constData() + 4);
    for (int i = 0; i < count; ++i) {
        const char *at = font.constData() + 12 + 16 * i;
        list.append({QByteArray(at, 4), qFromBigEndian<quint32>(at + 4), qFromBigEndian<quint32>(at + 8),
                     qFromBigEndian<quint32>(at + 12)});
    }
    return list;
}

inline void append32(QByteArray &bytes, quint32 value)
{
    char word[4];
    qToBigEndian<quint32>(value, word);
    bytes.append(word, 4);
}

// The single font `font` with `repeats` more directory entries, tagged
// "0000", "0001" and on, each from the file's first byte to its last; in a
// collection, the file is the collection's. Its tables' own bytes follow
// the longer directory as they followed the shorter one.
inline QByteArray withRepeatedTables(const QByteArray &font, int repeats, bool inCollection)
{
    QList<Record> list = records(font);
    const qsizetype oldDirectoryEnd = 12 + 16 * list.size();
    const quint32 start = inCollection ? 16 : 0; // 'ttcf', version, one face, its offset
    const quint32 shift = start + 16 * quint32(repeats);
    const quint32 size = quint32(font.size()) + shift;
    for (Record &r : list)
        r.offset += shift;
    for (int i = 0; i < repeats; ++i)
        list.append({QByteArray::number(i).rightJustified(4, '0'), 0, 0, size});
    std::sort(list.begin(), list.end(), [](const Record &a, const Record &b) { return a.tag < b.tag; });

    QByteArray out;
    if (inCollection) {
        out.append("ttcf");
        append32(out, 0x00010000);
        append32(out, 1);
        append32(out, start);
    }
    out.append(font.left(4));
    char count[2];
    qToBigEndian<quint16>(quint16(list.size()), count);
    out.append(count, 2);
    out.append(font.mid(6, 6));
    for (const Record &r : list) {
        out.append(r.tag);
        append32(out, r.checksum);
        append32(out, r.offset);
        append32(out, r.length);
    }
    out.append(font.mid(oldDirectoryEnd));
    return out;
}

// The single font `font` whose table nearest its start is listed where the
// table after it starts: no table passes the file's end, and together they
// hold no more bytes than before.
inline QByteArray withOverlappingTables(const QByteArray &font)
{
    QList<Record> list = records(font);
    QList<qsizetype> order;
    for (qsizetype i = 0; i < list.size(); ++i)
        order.append(i);
    std::sort(order.begin(), order.end(), [&list](qsizetype a, qsizetype b) { return list[a].offset < list[b].offset; });
    QByteArray out = font;
    qToBigEndian<quint32>(list[order[1]].offset, out.data() + 12 + 16 * order[0] + 8);
    return out;
}

} // namespace FaultyTableFonts
