#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// A font in the sfnt format (TrueType, OpenType) as its list of tables, and
// the few rewrites the face renderer needs: one face taken out of a
// collection or a suitcase into a file of its own, and a copy with another
// family name. Layout of the table directory and of the 'name' table: the
// OpenType font format, "Font file" and "name - Naming table".
class SfntTables
{
public:
    struct Table
    {
        quint32 tag = 0;
        QByteArray data;
    };

    static constexpr quint32 tag(char a, char b, char c, char d)
    {
        return (quint32(quint8(a)) << 24) | (quint32(quint8(b)) << 16) | (quint32(quint8(c)) << 8) | quint8(d);
    }

    // Whether the bytes start like one sfnt font (not a collection).
    static bool isSingleFont(const QByteArray &bytes);

    // The tables of a single sfnt font; nothing when the directory is broken
    // (a table outside the file, a count that cannot fit, tables that
    // overlap or pass the file's size: see tablesFault).
    static std::optional<QList<Table>> read(const QByteArray &bytes);

    // A single sfnt font of these tables ('OTTO' when it has CFF outlines),
    // with correct table checksums.
    static QByteArray write(const QList<Table> &tables);

    // A copy whose family names (name IDs 1, 16 and 21) are replaced by one
    // family name, on the Macintosh and Windows platforms; every other name
    // (the PostScript name among them) stays. The tables tagged in leftOut
    // are not copied.
    static std::optional<QByteArray> withFamilyName(const QByteArray &bytes, const QString &family,
                                                    const QList<quint32> &leftOut = {});

    // What became of a copy written a piece at a time.
    enum class Written
    {
        Whole,      // every piece was put
        Stopped,    // put answered false: no piece followed it
        Unreadable, // the bytes are no font withFamilyName copies: nothing was put
    };

    // The same bytes withFamilyName gives, handed to put a piece at a time
    // (each of pieceSize bytes, the last one shorter) rather than made whole:
    // each table is copied from bytes only as its pieces are put, so a large
    // face is never copied in one go.
    static Written writeWithFamilyName(const QByteArray &bytes, const QString &family, const QList<quint32> &leftOut,
                                       qsizetype pieceSize, const std::function<bool(QByteArrayView)> &put);

    // A table to be loaded: its tag and how many bytes it has.
    struct TableSize
    {
        quint32 tag = 0;
        qsizetype length = 0;
    };

    // The same font write gives for tables of these sizes, their data loaded
    // straight into it a piece at a time rather than each table copied whole
    // first: load(tag, offset, into, length) fills into with length bytes of
    // the table from offset (at most pieceSize) and answers whether it
    // could; goOn is asked whether to go on before a load would take what
    // was loaded since it was last asked past pieceSize. Nothing once a load
    // failed or goOn answered false.
    static std::optional<QByteArray> writeLoaded(
        const QList<TableSize> &sizes, qsizetype pieceSize,
        const std::function<bool(quint32 tag, qsizetype offset, char *into, qsizetype length)> &load,
        const std::function<bool()> &goOn);

    // Where a table lies in its file, as a table directory lists it.
    struct TableRange
    {
        qint64 offset = 0;
        qint64 length = 0;
    };

    // Why the tables one face's directory lists cannot be that face's, in a
    // file of fileSize bytes (a collection's face: the collection's file):
    // two of them overlap, or together they hold more bytes than the file
    // (a directory that names the file's bytes over and over, which every
    // copy of the face would multiply). Empty when neither. A table counts
    // as far as it lies inside the file: what lies past its end is refused
    // or cut short on its own. Tables shared by the faces of a collection
    // are no fault: each face is judged alone.
    static QString tablesFault(QList<TableRange> tables, qint64 fileSize);

    // tablesFault for face faceIndex of an sfnt font or collection of
    // fileSize bytes, the directory itself counted as one of its tables
    // (no table may hold its bytes), read through readAt (which fills into
    // with length bytes from offset, answering whether it could). Empty as
    // well where the bytes hold no such directory: that is refused as it
    // always was. Nothing is read or allocated from the directory's count
    // before it is checked against fileSize.
    static QString directoryFault(qint64 fileSize, int faceIndex,
                                  const std::function<bool(qint64 offset, char *into, qint64 length)> &readAt);

    // The tables that say how text is shaped into glyphs (OpenType layout,
    // Apple's and Graphite's): a face drawn from glyph indexes already
    // shaped, as a printed face is, never reads them.
    static const QList<quint32> &shapingTables();

private:
    // The tables of a copy with another family name, the 'name' table made
    // anew and every other one a view of bytes.
    static std::optional<QList<Table>> renamedShared(const QByteArray &bytes, const QString &family,
                                                     const QList<quint32> &leftOut);

    // As read, with each table's data a view of bytes instead of a copy:
    // valid only while bytes is.
    static std::optional<QList<Table>> readShared(const QByteArray &bytes);
};
