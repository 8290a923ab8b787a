/*
 * Reads a single sfnt font into its tables, writes tables back as a font, and makes copies that
 * carry another family name. readShared checks the directory and gives views of the caller's
 * bytes; read turns those into copies, while renamedShared swaps in a rebuilt name table and
 * leaves the other views alone. Fonts are written in ascending tag order, with appendDirectory
 * working out offsets and checksums, whether the result is built whole, loaded in pieces or handed
 * out in pieces. tablesFault judges the table ranges both for readShared and for directoryFault,
 * which reaches a file only through a callback.
 */
#include "platform/Fonts/SfntTables.h"

#include "platform/Coding/ByteReader.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace {
constexpr quint32 TrueTypeVersion = 0x00010000;
constexpr quint32 OpenTypeCffVersion = SfntTables::tag('O', 'T', 'T', 'O');
constexpr quint32 AppleTrueTypeVersion = SfntTables::tag('t', 'r', 'u', 'e');
constexpr quint32 NameTag = SfntTables::tag('n', 'a', 'm', 'e');
constexpr quint32 CollectionTag = SfntTables::tag('t', 't', 'c', 'f');

// name table: format, count, stringOffset (6 bytes), then records of
// platformID, encodingID, languageID, nameID, length, offset (12 bytes).
constexpr quint16 NameIdFamily = 1;
constexpr quint16 NameIdTypographicFamily = 16;
constexpr quint16 NameIdWwsFamily = 21;

void appendU16(QByteArray &out, quint16 v)
{
    out.append(char(v >> 8));
    out.append(char(v & 0xFF));
}

void appendU32(QByteArray &out, quint32 v)
{
    appendU16(out, quint16(v >> 16));
    appendU16(out, quint16(v & 0xFFFF));
}

// The sum wraps at 32 bits. For the five bytes 00 00 00 01 80, whole is 4: the first word adds 1,
// the odd byte becomes 0x80000000, and the result is 0x80000001. Padding is made up here, so
// callers pass the data without it.
quint32 checksum(const QByteArray &data)
{
    // Big-endian words, the last one padded with zeros.
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    const qsizetype n = data.size();
    const qsizetype whole = n & ~qsizetype(3);
    quint32 sum = 0;
    for (qsizetype i = 0; i < whole; i += 4)
        sum += qFromBigEndian<quint32>(bytes + i);
    if (whole < n) {
        quint32 word = 0;
        for (qsizetype i = whole; i < whole + 4; ++i)
            word = (word << 8) | (i < n ? bytes[i] : 0);
        sum += word;
    }
    return sum;
}

struct NameRecord
{
    quint16 platformID, encodingID, languageID, nameID;
    QByteArray string;
    // Orders by the four IDs only, never by the string, so two records with the same IDs compare
    // as equal.
    bool operator<(const NameRecord &o) const
    {
        return std::tie(platformID, encodingID, languageID, nameID)
            < std::tie(o.platformID, o.encodingID, o.languageID, o.nameID);
    }
};

// The records of a name table whose strings lie inside its storage; a
// record pointing outside is dropped and the rest kept.
std::optional<QList<NameRecord>> readNames(const QByteArray &table)
{
    ByteReader r(table);
    const auto format = r.readU16();
    const auto count = r.readU16();
    const auto storage = r.readU16();
    // The record count is checked against the bytes at hand before the loop, which is why the
    // reads inside it are dereferenced without a test of their own.
    if (!format || !count || !storage || *format > 1 || !r.fitsRecords(*count, 12))
        return std::nullopt;
    QList<NameRecord> records;
    for (quint16 i = 0; i < *count; ++i) {
        NameRecord rec{};
        rec.platformID = *r.readU16();
        rec.encodingID = *r.readU16();
        rec.languageID = *r.readU16();
        rec.nameID = *r.readU16();
        const quint16 length = *r.readU16();
        const quint16 offset = *r.readU16();
        // Two 16-bit values can add up to more than 65535, so the position is worked out in 64
        // bits and the bounds check sees the true place.
        const auto bytes = r.bytesAt(quint64(*storage) + offset, length);
        if (!bytes)
            continue;
        // The string is copied out of the table, so the records stay usable after renamedShared
        // replaces the data they were read from.
        rec.string = bytes->toByteArray();
        records.append(rec);
    }
    return records;
}

// Builds the records and the string storage side by side and joins them at the end. The result has
// format 0, whatever format the records were read from.
QByteArray writeNames(QList<NameRecord> records)
{
    // Readers may search the records by their IDs, so they go in ascending order; the stable sort
    // keeps records with equal IDs in the order they came.
    std::stable_sort(records.begin(), records.end());
    QByteArray head;
    QByteArray strings;
    appendU16(head, 0);
    appendU16(head, quint16(records.size()));
    // Storage starts right behind the header and the records: with 3 records that is 6 + 36 = 42.
    appendU16(head, quint16(6 + 12 * records.size()));
    for (const NameRecord &rec : records) {
        appendU16(head, rec.platformID);
        appendU16(head, rec.encodingID);
        appendU16(head, rec.languageID);
        appendU16(head, rec.nameID);
        appendU16(head, quint16(rec.string.size()));
        // The offset counts from the start of the storage, so it is the size of the strings
        // gathered so far and must be written before this record's own string is appended.
        appendU16(head, quint16(strings.size()));
        strings.append(rec.string);
    }
    return head + strings;
}

// Readers may look a table up by binary search, so the directory has to ascend by tag. The list is
// taken by value, which leaves the caller's order as it was.
QList<SfntTables::Table> sortedByTag(QList<SfntTables::Table> tables)
{
    std::sort(tables.begin(), tables.end(),
              [](const SfntTables::Table &a, const SfntTables::Table &b) { return a.tag < b.tag; });
    return tables;
}

// The offset table and the table directory of a font of these tables, in
// this order, each table's data padded to four bytes after it.
void appendDirectory(QByteArray &out, const QList<SfntTables::Table> &tables)
{
    const bool cff = std::any_of(tables.cbegin(), tables.cend(), [](const SfntTables::Table &t) {
        return t.tag == SfntTables::tag('C', 'F', 'F', ' ') || t.tag == SfntTables::tag('C', 'F', 'F', '2');
    });
    const quint16 count = quint16(tables.size());
    // Finds the largest power of two not above count, as the search fields need it. With 10 tables
    // entrySelector ends at 3, searchRange is 16 * 8 = 128 and the last field is 160 - 128 = 32.
    quint16 entrySelector = 0;
    while ((2u << entrySelector) <= count)
        ++entrySelector;
    const quint16 searchRange = quint16(16u << entrySelector);

    appendU32(out, cff ? OpenTypeCffVersion : TrueTypeVersion);
    appendU16(out, count);
    appendU16(out, searchRange);
    appendU16(out, entrySelector);
    appendU16(out, quint16(count * 16 - searchRange));
    // Offsets count from the start of the font, and the first table follows the directory: with 10
    // tables it lies at 172. Whoever writes the data must keep this same order and padding, or the
    // entries point at the wrong bytes.
    quint32 offset = quint32(12 + 16 * count);
    for (const SfntTables::Table &t : tables) {
        appendU32(out, t.tag);
        appendU32(out, checksum(t.data));
        appendU32(out, offset);
        appendU32(out, quint32(t.data.size()));
        // The entry above holds the true length, while the offset moves on by the padded one: a
        // table of 5 bytes is listed as 5 and takes up 8.
        offset += quint32((t.data.size() + 3) & ~qsizetype(3));
    }
}
} // namespace

bool SfntTables::isSingleFont(const QByteArray &bytes)
{
    const auto version = ByteReader(bytes).u32At(0);
    return version && (*version == TrueTypeVersion || *version == OpenTypeCffVersion || *version == AppleTrueTypeVersion);
}

std::optional<QList<SfntTables::Table>> SfntTables::read(const QByteArray &bytes)
{
    auto tables = readShared(bytes);
    // Detaching gives each table storage of its own, so the result may outlive the bytes it was
    // read from.
    if (tables)
        for (Table &t : *tables)
            t.data.detach();
    return tables;
}

// Walks the directory once, collecting a view and a range for each table, and judges the ranges
// together at the end. One table outside the bytes rejects the whole font, unlike readNames, which
// drops only the bad record.
std::optional<QList<SfntTables::Table>> SfntTables::readShared(const QByteArray &bytes)
{
    // Offset table: sfntVersion (4), numTables (2), searchRange, entrySelector,
    // rangeShift (6); then records of tag, checksum, offset, length (16 bytes).
    ByteReader r(bytes);
    if (!isSingleFont(bytes) || !r.skip(4))
        return std::nullopt;
    const auto numTables = r.readU16();
    if (!numTables || !r.skip(6) || !r.fitsRecords(*numTables, 16))
        return std::nullopt;
    QList<Table> tables;
    // The directory itself holds bytes of the font no table may hold.
    QList<TableRange> ranges{{0, 12 + 16 * qint64(*numTables)}};
    for (quint16 i = 0; i < *numTables; ++i) {
        const quint32 tableTag = *r.readU32();
        r.skip(4);
        const quint32 offset = *r.readU32();
        const quint32 length = *r.readU32();
        const auto data = r.bytesAt(offset, length);
        if (!data)
            return std::nullopt;
        // fromRawData copies nothing: the table points into bytes and must not be used once those
        // are gone.
        tables.append(Table{tableTag, QByteArray::fromRawData(data->data(), data->size())});
        ranges.append(TableRange{offset, length});
    }
    // Every copy made of the tables is then bounded by the font's own size.
    if (!tablesFault(std::move(ranges), bytes.size()).isEmpty())
        return std::nullopt;
    return tables;
}

QString SfntTables::tablesFault(QList<TableRange> tables, qint64 fileSize)
{
    // Each table as far as it lies inside the file; empty ones take no room.
    fileSize = std::max<qint64>(fileSize, 0);
    qint64 total = 0;
    // With a file of 100 bytes, a table at 90 of length 20 counts as 10 bytes, and one at 120 as
    // none. After this no range is negative or reaches past the end, so the sums below stay within
    // bounds.
    for (TableRange &t : tables) {
        t.offset = std::clamp<qint64>(t.offset, 0, fileSize);
        t.length = std::clamp<qint64>(t.length, 0, fileSize - t.offset);
        total += t.length;
    }
    if (total > fileSize)
        return QStringLiteral("table directory lists more bytes of tables than the file holds");
    // An empty table listed at an offset inside another one would look like an overlap to the
    // comparison of neighbours, so it goes first.
    tables.removeIf([](const TableRange &t) { return t.length == 0; });
    std::sort(tables.begin(), tables.end(),
              [](const TableRange &a, const TableRange &b) { return a.offset < b.offset; });
    // Once sorted by offset, ranges without overlap each end before the next begins, so comparing
    // neighbours is enough. A range at 44 of length 30 ends at 74; a next one at 60 is an overlap.
    for (qsizetype i = 1; i < tables.size(); ++i) {
        if (tables.at(i).offset < tables.at(i - 1).offset + tables.at(i - 1).length)
            return QStringLiteral("table directory lists tables that overlap");
    }
    return QString();
}

// Finds the directory of the face, reads its records in one go and leaves the judgement to
// tablesFault. An empty answer therefore also covers a failed read or an unknown version, and does
// not prove that a font is there.
QString SfntTables::directoryFault(qint64 fileSize, int faceIndex,
                                   const std::function<bool(qint64 offset, char *into, qint64 length)> &readAt)
{
    // A collection: 'ttcf', version, number of fonts, then the offset of
    // each font's directory; a single font's directory is at 0. A
    // directory: sfntVersion, numTables, three more u16, then records of
    // tag, checksum, offset and length.
    constexpr qint64 HeaderSize = 12;
    constexpr qint64 RecordSize = 16;
    char header[HeaderSize] = {};
    if (fileSize < HeaderSize || !readAt(0, header, HeaderSize))
        return QString();
    qint64 directory = 0;
    if (qFromBigEndian<quint32>(header) == CollectionTag) {
        const quint32 fonts = qFromBigEndian<quint32>(header + 8);
        const qint64 entry = 12 + 4 * qint64(faceIndex);
        char offset[4] = {};
        // The index is tested for a negative value before it is compared as unsigned, and the
        // entry must lie inside the file before it is read. Face 2 has its entry at 12 + 8 = 20.
        if (faceIndex < 0 || quint32(faceIndex) >= fonts || entry > fileSize - 4 || !readAt(entry, offset, 4))
            return QString();
        directory = qFromBigEndian<quint32>(offset);
        // The face's own header replaces the collection's in the same buffer, so the checks below
        // serve both kinds of file. For a single font faceIndex is not looked at.
        if (directory > fileSize - HeaderSize || !readAt(directory, header, HeaderSize))
            return QString();
    }
    const quint32 version = qFromBigEndian<quint32>(header);
    if (version != TrueTypeVersion && version != OpenTypeCffVersion && version != AppleTrueTypeVersion)
        return QString();
    const qint64 records = RecordSize * qFromBigEndian<quint16>(header + 4);
    // The count is 16 bits wide, so the records take at most 65535 * 16 bytes, and the buffer is
    // made only once they are known to fit behind the header.
    if (records > fileSize - directory - HeaderSize)
        return QString();
    QByteArray list(qsizetype(records), Qt::Uninitialized);
    if (!readAt(directory + HeaderSize, list.data(), records))
        return QString();
    QList<TableRange> tables{{directory, HeaderSize + records}};
    tables.reserve(1 + qsizetype(records / RecordSize));
    for (qsizetype at = 0; at < list.size(); at += RecordSize) {
        const auto *record = reinterpret_cast<const uchar *>(list.constData() + at);
        tables.append(TableRange{qFromBigEndian<quint32>(record + 8), qFromBigEndian<quint32>(record + 12)});
    }
    return tablesFault(std::move(tables), fileSize);
}

QByteArray SfntTables::write(const QList<Table> &unsorted)
{
    const QList<Table> tables = sortedByTag(unsorted);
    qsizetype total = 12 + 16 * qsizetype(tables.size());
    for (const Table &t : tables)
        total += (t.data.size() + 3) & ~qsizetype(3);
    QByteArray out;
    out.reserve(total);
    appendDirectory(out, tables);
    for (const Table &t : tables) {
        out.append(t.data);
        // The outer remainder matters for data that already ends on four bytes: 8 bytes give (4 -
        // 0) % 4 = 0 rather than 4, while 5 bytes give 3.
        out.append((4 - t.data.size() % 4) % 4, '\0');
    }
    return out;
}

// Reserves room for the directory, loads the tables behind it in tag order and fills the directory
// in last, because its checksums need the loaded data.
std::optional<QByteArray> SfntTables::writeLoaded(
    const QList<TableSize> &unsorted, qsizetype pieceSize,
    const std::function<bool(quint32 tag, qsizetype offset, char *into, qsizetype length)> &load,
    const std::function<bool()> &goOn)
{
    QList<TableSize> sizes = unsorted;
    std::sort(sizes.begin(), sizes.end(), [](const TableSize &a, const TableSize &b) { return a.tag < b.tag; });
    qsizetype total = 12 + 16 * qsizetype(sizes.size());
    for (const TableSize &t : sizes)
        total += (t.length + 3) & ~qsizetype(3);
    // Each page of the font is first touched as its piece is loaded.
    QByteArray out(total, Qt::Uninitialized);
    // A piece size of zero or less would keep the loading loop from moving forward, so it counts
    // as one byte.
    pieceSize = std::max<qsizetype>(pieceSize, 1);
    qsizetype at = 12 + 16 * qsizetype(sizes.size());
    qsizetype sinceAsked = 0;
    QList<Table> tables;
    tables.reserve(sizes.size());
    for (const TableSize &t : sizes) {
        for (qsizetype offset = 0; offset < t.length; offset += pieceSize) {
            const qsizetype length = std::min(pieceSize, t.length - offset);
            // Counts across tables, not for each one. With pieces of 100 bytes and two tables of
            // 60, the first loads unasked; before the second 60 + 60 passes 100, so goOn is asked
            // and the count starts again.
            if (sinceAsked > 0 && sinceAsked + length > pieceSize) {
                if (!goOn())
                    return std::nullopt;
                sinceAsked = 0;
            }
            if (!load(t.tag, offset, out.data() + at + offset, length))
                return std::nullopt;
            sinceAsked += length;
        }
        // A view into out, not a copy. It stays good because out already has its final size and is
        // not reallocated before the directory is made.
        tables.append(Table{t.tag, QByteArray::fromRawData(out.constData() + at, t.length)});
        const qsizetype padded = (t.length + 3) & ~qsizetype(3);
        // The buffer was not initialized, so the padding has to be cleared explicitly.
        std::memset(out.data() + at + t.length, 0, size_t(padded - t.length));
        at += padded;
    }
    // The directory, with the checksums of the tables as loaded.
    QByteArray directory;
    appendDirectory(directory, tables);
    std::memcpy(out.data(), directory.constData(), size_t(directory.size()));
    return out;
}

const QList<quint32> &SfntTables::shapingTables()
{
    static const QList<quint32> tags{tag('G', 'S', 'U', 'B'), tag('G', 'P', 'O', 'S'), tag('G', 'D', 'E', 'F'),
                                     tag('B', 'A', 'S', 'E'), tag('J', 'S', 'T', 'F'), tag('M', 'A', 'T', 'H'),
                                     tag('m', 'o', 'r', 't'), tag('m', 'o', 'r', 'x'), tag('k', 'e', 'r', 'x'),
                                     tag('f', 'e', 'a', 't'), tag('S', 'i', 'l', 'f'), tag('S', 'i', 'l', 'l'),
                                     tag('G', 'l', 'a', 't'), tag('G', 'l', 'o', 'c'), tag('F', 'e', 'a', 't')};
    return tags;
}

std::optional<QList<SfntTables::Table>> SfntTables::renamedShared(const QByteArray &bytes, const QString &family,
                                                                  const QList<quint32> &leftOut)
{
    // The tables stay views of bytes until the new font is written.
    std::optional<QList<Table>> tables = readShared(bytes);
    if (!tables)
        return std::nullopt;
    // Tables are left out before the name table is looked for. If leftOut lists the name table
    // itself, the copy gets a new one holding just the two family records added below.
    tables->removeIf([&leftOut](const Table &t) { return leftOut.contains(t.tag); });
    QList<NameRecord> names;
    auto nameTable = std::find_if(tables->begin(), tables->end(), [](const Table &t) { return t.tag == NameTag; });
    if (nameTable != tables->end()) {
        const auto read = readNames(nameTable->data);
        if (!read)
            return std::nullopt;
        names = *read;
    } else {
        tables->append(Table{NameTag, {}});
        // Appending may move the list's storage, so the iterator is taken afresh. From here until
        // its data is set, nothing may be added to or removed from tables.
        nameTable = tables->end() - 1;
    }
    // The old family goes in every language and on every platform, since a reader that prefers one
    // of the other IDs or languages would still show it.
    names.removeIf([](const NameRecord &rec) {
        return rec.nameID == NameIdFamily || rec.nameID == NameIdTypographicFamily || rec.nameID == NameIdWwsFamily;
    });
    // Strings of the Windows platform are big-endian UTF-16. Units are written one by one, so a
    // character outside the basic plane becomes its two surrogates.
    QByteArray utf16;
    for (QChar c : family)
        appendU16(utf16, c.unicode());
    names.append(NameRecord{3, 1, 0x409, NameIdFamily, utf16});
    names.append(NameRecord{1, 0, 0, NameIdFamily, family.toLatin1()});
    nameTable->data = writeNames(names);
    return tables;
}

std::optional<QByteArray> SfntTables::withFamilyName(const QByteArray &bytes, const QString &family,
                                                     const QList<quint32> &leftOut)
{
    const std::optional<QList<Table>> tables = renamedShared(bytes, family, leftOut);
    if (!tables)
        return std::nullopt;
    return write(*tables);
}

SfntTables::Written SfntTables::writeWithFamilyName(const QByteArray &bytes, const QString &family,
                                                    const QList<quint32> &leftOut, qsizetype pieceSize,
                                                    const std::function<bool(QByteArrayView)> &put)
{
    const std::optional<QList<Table>> renamed = renamedShared(bytes, family, leftOut);
    if (!renamed)
        return Written::Unreadable;
    // The directory and the data loop below share this sorted list, which keeps the offsets in
    // step with the bytes put.
    const QList<Table> tables = sortedByTag(*renamed);
    QByteArray directory;
    appendDirectory(directory, tables);

    // One buffer of a piece's size, filled and put again and again.
    pieceSize = std::max<qsizetype>(pieceSize, 1);
    QByteArray piece(pieceSize, Qt::Uninitialized);
    qsizetype filled = 0;
    // Gathers bytes of any length into pieces that ignore table borders. With pieces of 10, data
    // of 25 bytes is put as 10 and 10, and the last 5 wait in the buffer. The view given to put is
    // overwritten by the next piece, so put must use or copy it before returning.
    const auto append = [&](const char *data, qsizetype size) {
        while (size > 0) {
            const qsizetype taken = std::min(size, pieceSize - filled);
            std::memcpy(piece.data() + filled, data, size_t(taken));
            filled += taken;
            data += taken;
            size -= taken;
            if (filled == pieceSize) {
                // Reset before put, so when the data ends exactly on a piece, filled is 0 and no
                // empty piece follows.
                filled = 0;
                if (!put(QByteArrayView(piece.constData(), pieceSize)))
                    return false;
            }
        }
        return true;
    };
    static constexpr char Padding[4] = {};
    if (!append(directory.constData(), directory.size()))
        return Written::Stopped;
    for (const Table &t : tables) {
        if (!append(t.data.constData(), t.data.size()) || !append(Padding, (4 - t.data.size() % 4) % 4))
            return Written::Stopped;
    }
    if (filled > 0 && !put(QByteArrayView(piece.constData(), filled)))
        return Written::Stopped;
    return Written::Whole;
}
