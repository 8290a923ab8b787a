#pragma once

// Real fonts whose table directory is rewritten to lie about their tables,
// made from Debian's DejaVu Sans: one that lists the file's bytes over and
// over, each time under a tag of its own, as a single font or as a face of
// a TrueType collection, and one whose first table is listed over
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

// A TrueType collection of faces that are all the single font `font`,
// sharing its tables, whose face i lists repeats[i] more directory entries,
// tagged "0000", "0001" and on, each from the file's first byte to its last;
// not in a collection, the one face is the single font itself. The tables'
// own bytes follow the directories as they followed the font's own.
inline QByteArray withRepeatedTables(const QByteArray &font, const QList<int> &repeats, bool inCollection = true)
{
    const QList<Record> own = records(font);
    const quint32 oldDirectoryEnd = quint32(12 + 16 * own.size());
    // 'ttcf', version, number of faces, then each face's directory offset.
    const quint32 start = inCollection ? quint32(12 + 4 * repeats.size()) : 0;
    quint32 directories = 0;
    for (int r : repeats)
        directories += quint32(12 + 16 * (own.size() + r));
    const quint32 shift = start + directories - oldDirectoryEnd;
    const quint32 size = quint32(font.size()) + shift;

    QByteArray out;
    if (inCollection) {
        out.append("ttcf");
        append32(out, 0x00010000);
        append32(out, quint32(repeats.size()));
        quint32 at = start;
        for (int r : repeats) {
            append32(out, at);
            at += quint32(12 + 16 * (own.size() + r));
        }
    }
    for (int r : repeats) {
        QList<Record> list = own;
        for (Record &record : list)
            record.offset += shift;
        for (int i = 0; i < r; ++i)
            list.append({QByteArray::number(i).rightJustified(4, '0'), 0, 0, size});
        std::sort(list.begin(), list.end(), [](const Record &a, const Record &b) { return a.tag < b.tag; });
        out.append(font.left(4));
        char count[2];
        qToBigEndian<quint16>(quint16(list.size()), count);
        out.append(count, 2);
        out.append(font.mid(6, 6));
        for (const Record &record : list) {
            out.append(record.tag);
            append32(out, record.checksum);
            append32(out, record.offset);
            append32(out, record.length);
        }
    }
    out.append(font.mid(oldDirectoryEnd));
    return out;
}

// The single font `font`, or the one face of a collection, listing
// `repeats` more entries so.
inline QByteArray withRepeatedTables(const QByteArray &font, int repeats, bool inCollection)
{
    return withRepeatedTables(font, QList<int>{repeats}, inCollection);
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
