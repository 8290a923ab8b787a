#include "platform/Fonts/FontFaceReader.h"

#include "platform/Files/FileBytes.h"
#include "platform/Files/OpenFileWindows.h"
#include "platform/Files/ResourceFile.h"
#include "platform/Coding/ByteReader.h"
#include "platform/Coding/MacRoman.h"
#include "platform/Fonts/SfntTables.h"

#include <QStringDecoder>

#include <cstring>
#include <functional>
#include <type_traits>
#include <list>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TYPE1_TABLES_H

namespace {
// One library per thread, made there on first use: FreeType lets each
// library be used by one thread at a time, and faces are read on worker
// threads during an import.
FT_Library library()
{
    struct Library
    {
        FT_Library handle = nullptr;
        Library() { FT_Init_FreeType(&handle); }
        ~Library() { FT_Done_FreeType(handle); }
    };
    thread_local Library lib;
    return lib.handle;
}

struct FaceHandle
{
    FT_Face face = nullptr;
    ~FaceHandle()
    {
        if (face)
            FT_Done_Face(face);
    }
};

QString utf16BE(const FT_Byte *bytes, FT_UInt length)
{
    QStringDecoder decoder(QStringDecoder::Utf16BE, QStringDecoder::Flag::Stateless);
    return decoder.decode(QByteArrayView(reinterpret_cast<const char *>(bytes), length & ~1u));
}

// The name with the given ID, preferring Windows US English, then any
// Windows or Unicode record, then Mac Roman English, then any Mac Roman one.
QString sfntName(FT_Face face, FT_UShort nameId)
{
    QString best;
    int bestRank = 0;
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(face, i, &name) != 0 || name.name_id != nameId || name.string_len == 0)
            continue;
        int rank = 0;
        QString text;
        if (name.platform_id == TT_PLATFORM_MICROSOFT
            && (name.encoding_id == TT_MS_ID_UNICODE_CS || name.encoding_id == TT_MS_ID_UCS_4
                || name.encoding_id == TT_MS_ID_SYMBOL_CS)) {
            rank = name.language_id == TT_MS_LANGID_ENGLISH_UNITED_STATES ? 4 : 3;
            text = utf16BE(name.string, name.string_len);
        } else if (name.platform_id == TT_PLATFORM_APPLE_UNICODE) {
            rank = 3;
            text = utf16BE(name.string, name.string_len);
        } else if (name.platform_id == TT_PLATFORM_MACINTOSH && name.encoding_id == TT_MAC_ID_ROMAN) {
            rank = name.language_id == TT_MAC_LANGID_ENGLISH ? 2 : 1;
            text = MacRoman::toUnicode(QByteArrayView(reinterpret_cast<const char *>(name.string), name.string_len));
        }
        if (rank > bestRank && !text.isEmpty()) {
            best = text;
            bestRank = rank;
        }
    }
    return best;
}

bool hasSymbolCmap(FT_Face face)
{
    for (int i = 0; i < face->num_charmaps; ++i)
        if (face->charmaps[i]->platform_id == TT_PLATFORM_MICROSOFT
            && face->charmaps[i]->encoding_id == TT_MS_ID_SYMBOL_CS)
            return true;
    return false;
}

// A Type 1 font whose encoding is its own array (not Standard, Expert or
// Latin 1) and whose glyph names give no Latin capitals, as Symbol and the
// dingbat fonts have. A plain text font written with an explicit array
// still maps its letters and is not taken for a symbol font.
bool hasBuiltInSymbolEncoding(FT_Face face)
{
    bool custom = false;
    for (int i = 0; i < face->num_charmaps; ++i)
        custom = custom || face->charmaps[i]->encoding == FT_ENCODING_ADOBE_CUSTOM;
    if (!custom)
        return false;
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0)
        return true;
    for (FT_ULong c = 'A'; c <= 'Z'; ++c)
        if (FT_Get_Char_Index(face, c) != 0)
            return false;
    return true;
}

QString latin1OrEmpty(const char *text)
{
    return text ? QString::fromLatin1(text) : QString();
}

// The characters FreeType keeps in a PostScript name taken from a name
// table: printable ASCII but for % ( ) / < > [ ] { }.
bool isPostScriptCharacter(char32_t c)
{
    return c > 32 && c < 127 && !std::strchr("%()/<>[]{}", char(c));
}

QString postScriptCharactersOf(const QString &text)
{
    QString kept;
    for (const QChar c : text)
        if (isPostScriptCharacter(c.unicode()))
            kept.append(c);
    return kept;
}

} // namespace

QString FontFaceReader::postScriptNameOf(FT_FaceRec_ *face)
{
    // The font's own name is read first: FreeType empties a name record it
    // refuses as a PostScript name.
    const QString own = FT_IS_SFNT(face) ? sfntName(face, TT_NAME_ID_PS_NAME) : QString();
    if (const char *name = FT_Get_Postscript_Name(face); name && *name)
        return QString::fromLatin1(name);
    if (!FT_IS_SFNT(face))
        return QString();
    if (QString kept = postScriptCharactersOf(own); !kept.isEmpty())
        return kept;
    const QString family = postScriptCharactersOf(latin1OrEmpty(face->family_name));
    if (family.isEmpty())
        return QString();
    const QString style = postScriptCharactersOf(latin1OrEmpty(face->style_name));
    return style.isEmpty() ? family : family + QLatin1Char('-') + style;
}

QString FontFaceReader::tableDirectoryFault(FT_FaceRec_ *face)
{
    if (!face || !FT_IS_SFNT(face) || !face->stream)
        return QString();
    // The directory is read through the face's own stream, as FreeType
    // read it: the file's bytes in memory, or the reads of an open file.
    const FT_Stream stream = face->stream;
    const qint64 size = qint64(stream->size);
    const auto readAt = [stream, size](qint64 offset, char *into, qint64 length) {
        if (offset < 0 || length < 0 || offset > size || length > size - offset)
            return false;
        if (length == 0)
            return true;
        if (stream->read)
            return stream->read(stream, (unsigned long)offset, reinterpret_cast<unsigned char *>(into),
                                (unsigned long)length)
                == (unsigned long)length;
        if (!stream->base)
            return false;
        std::memcpy(into, stream->base + offset, size_t(length));
        return true;
    };
    return SfntTables::directoryFault(size, int(face->face_index & 0xFFFF), readAt);
}

namespace {

// Opens face `index` (-1: only to count them) of the font FreeType is given.
using FaceOpener = std::function<FT_Error(FT_Library, FT_Long index, FT_Face *)>;

// Reads the faces in order; with firstNamedOnly, stops after the first
// face that has a PostScript name.
QList<FontFaceReader::Face> readFaces(const FaceOpener &open, QString *reason, bool firstNamedOnly = false);

// A FreeType stream over a file: FreeType asks for the parts it needs,
// each read with File::readAt.
template <typename File>
struct FileStream
{
    explicit FileStream(File &file)
    {
        stream.size = (unsigned long)file.size();
        stream.descriptor.pointer = const_cast<std::remove_const_t<File> *>(&file);
        stream.read = [](FT_Stream s, unsigned long offset, unsigned char *buffer, unsigned long count) -> unsigned long {
            // A count of 0 is a seek, which answers 0 when it is possible.
            if (count == 0)
                return offset <= s->size ? 0 : 1;
            const qint64 got = static_cast<File *>(s->descriptor.pointer)
                                   ->readAt(qint64(offset), reinterpret_cast<char *>(buffer), qint64(count));
            return got < 0 ? 0 : (unsigned long)got;
        };
        stream.close = [](FT_Stream) {};
    }
    FT_StreamRec stream = {};
};
} // namespace

QList<FontFaceReader::Face> FontFaceReader::read(const QByteArray &bytes, QString *reason)
{
    const auto *data = reinterpret_cast<const FT_Byte *>(bytes.constData());
    return readFaces(
        [&](FT_Library lib, FT_Long index, FT_Face *face) -> FT_Error {
            return bytes.isEmpty() ? FT_Err_Invalid_Argument
                                   : FT_New_Memory_Face(lib, data, FT_Long(bytes.size()), index, face);
        },
        reason);
}

namespace {
QList<FontFaceReader::Face> readFile(OpenFileWindows &file, QString *reason, bool firstNamedOnly)
{
    // One stream for each face opened, as each keeps its place in it; all
    // of them read through the same windows, so the table directory and
    // the tables' headers, asked for again by every face opened, are read
    // from the file once.
    std::list<FileStream<OpenFileWindows>> streams;
    return readFaces(
        [&](FT_Library lib, FT_Long index, FT_Face *face) -> FT_Error {
            if (file.size() <= 0)
                return FT_Err_Invalid_Argument;
            FT_Open_Args args = {};
            args.flags = FT_OPEN_STREAM;
            args.stream = &streams.emplace_back(file).stream;
            return FT_Open_Face(lib, &args, index, face);
        },
        reason, firstNamedOnly);
}
} // namespace

QList<FontFaceReader::Face> FontFaceReader::read(const OpenFile &file, QString *reason)
{
    const auto windows = std::make_unique<OpenFileWindows>(file);
    return readFile(*windows, reason, false);
}

long FontFaceReader::faceCount(const OpenFile &file)
{
    FT_Library lib = library();
    if (!lib || file.size() <= 0)
        return 0;
    FileStream<const OpenFile> stream(file);
    FT_Open_Args args = {};
    args.flags = FT_OPEN_STREAM;
    args.stream = &stream.stream;
    FaceHandle handle;
    // Face -1 only tells how many faces there are.
    if (FT_Open_Face(lib, &args, -1, &handle.face) != 0)
        return 0;
    return handle.face->num_faces;
}

namespace {
// length bytes of the file at offset, all of them or nothing.
std::optional<QByteArray> readWhole(OpenFileWindows &file, qint64 offset, qint64 length)
{
    if (offset < 0 || length < 0 || offset > file.size() || length > file.size() - offset)
        return std::nullopt;
    QByteArray bytes(qsizetype(length), Qt::Uninitialized);
    if (file.readAt(offset, bytes.data(), length) != length)
        return std::nullopt;
    return bytes;
}

} // namespace

// FreeType's rules (FT_Get_Postscript_Name) for such a face: name ID 6, the
// last US English Windows record (else the first Windows one) before the
// last Roman Macintosh record of language 0 (else the first Macintosh one),
// each taken only when every character is one a PostScript name may hold.
// Nothing wherever the file is anything else (a table past its end, a table
// FreeType needs missing, a variable font, a name table of format 1).
std::optional<QString> FontFaceReader::nameTablePostScriptName(OpenFileWindows &file)
{
    // The font's own header: the file's, or that of a collection's first.
    std::optional<QByteArray> header = readWhole(file, 0, 16);
    if (!header)
        return std::nullopt;
    qint64 directory = 0;
    if (ByteReader(*header).u32At(0) == ResourceFile::fourCharCode("ttcf")) {
        const ByteReader collection(*header);
        const quint32 faces = collection.u32At(8).value_or(0);
        if (faces == 0 || faces > quint32(MaxFaces))
            return std::nullopt;
        directory = collection.u32At(12).value_or(0);
        header = readWhole(file, directory, 12);
        if (!header)
            return std::nullopt;
    }
    const ByteReader reader(*header);
    const quint32 version = reader.u32At(0).value_or(0);
    const bool openType = version == ResourceFile::fourCharCode("OTTO");
    if (version != 0x00010000 && version != ResourceFile::fourCharCode("true") && !openType)
        return std::nullopt;
    const quint16 tableCount = reader.u16At(4).value_or(0);
    const auto records = readWhole(file, directory + 12, qint64(tableCount) * 16);
    if (tableCount == 0 || !records)
        return std::nullopt;
    struct Table
    {
        qint64 offset = -1;
        qint64 length = 0;
    } head, maxp, hhea, hmtx, name, glyf, loca, cff;
    // The tables looked for, each the first of its kind that is not empty,
    // as FreeType looks a table up.
    const std::pair<quint32, Table *> wanted[] = {
        {ResourceFile::fourCharCode("head"), &head}, {ResourceFile::fourCharCode("maxp"), &maxp},
        {ResourceFile::fourCharCode("hhea"), &hhea}, {ResourceFile::fourCharCode("hmtx"), &hmtx},
        {ResourceFile::fourCharCode("name"), &name}, {ResourceFile::fourCharCode("glyf"), &glyf},
        {ResourceFile::fourCharCode("loca"), &loca}, {ResourceFile::fourCharCode("CFF "), &cff}};
    const ByteReader directoryReader(*records);
    QList<SfntTables::TableRange> ranges{{directory, 12 + 16 * qint64(tableCount)}};
    ranges.reserve(1 + tableCount);
    for (quint16 t = 0; t < tableCount; ++t) {
        const quint32 tag = directoryReader.u32At(t * 16u).value_or(0);
        const qint64 offset = directoryReader.u32At(t * 16u + 8).value_or(0);
        const qint64 length = directoryReader.u32At(t * 16u + 12).value_or(0);
        if (offset > file.size() || length > file.size() - offset)
            return std::nullopt;
        ranges.append({offset, length});
        if (tag == ResourceFile::fourCharCode("fvar") || tag == ResourceFile::fourCharCode("CFF2"))
            return std::nullopt;
        for (const auto &[kind, table] : wanted)
            if (tag == kind && table->offset < 0 && length > 0)
                *table = {offset, length};
    }
    // Nor is a face named whose tables read() refuses.
    if (!SfntTables::tablesFault(std::move(ranges), file.size()).isEmpty())
        return std::nullopt;
    // A name table larger than its records and strings can reach is left
    // to FreeType too.
    constexpr qint64 kLargestNameTable = 1024 * 1024;
    if (head.length < 54 || maxp.length < 6 || hhea.length < 36 || hmtx.offset < 0 || name.length < 6
        || name.length > kLargestNameTable || (glyf.offset >= 0 && loca.offset < 0)
        || (openType && cff.offset < 0))
        return std::nullopt;
    const auto names = readWhole(file, name.offset, name.length);
    if (!names)
        return std::nullopt;
    const ByteReader table(*names);
    const quint16 format = table.u16At(0).value_or(1);
    const quint16 count = table.u16At(2).value_or(0);
    const quint16 storage = table.u16At(4).value_or(0);
    const qint64 storageStart = 6 + 12 * qint64(count);
    if (format != 0 || storageStart > name.length)
        return std::nullopt;
    // The records FreeType keeps (not empty, their string inside the
    // table's storage), and among them the name's.
    std::optional<QByteArrayView> windowsName, macintoshName;
    for (quint16 n = 0; n < count; ++n) {
        const quint64 record = 6 + 12 * quint64(n);
        const quint16 platform = table.u16At(record).value_or(0);
        const quint16 encoding = table.u16At(record + 2).value_or(0);
        const quint16 language = table.u16At(record + 4).value_or(0);
        const quint16 nameId = table.u16At(record + 6).value_or(0);
        const quint16 length = table.u16At(record + 8).value_or(0);
        const qint64 at = qint64(storage) + table.u16At(record + 10).value_or(0);
        if (length == 0 || at < storageStart || at + length > name.length || nameId != 6)
            continue;
        const auto string = table.bytesAt(quint64(at), length);
        if (platform == 3 && (encoding == 1 || encoding == 0) && (language == 0x409 || !windowsName))
            windowsName = string;
        if (platform == 1 && encoding == 0 && (language == 0 || !macintoshName))
            macintoshName = string;
    }
    // The Windows name is UTF-16: each character must be one byte wide.
    QString result;
    if (windowsName) {
        for (qsizetype i = 0; i + 1 < windowsName->size(); i += 2) {
            if (windowsName->at(i) != 0 || !isPostScriptCharacter(quint8(windowsName->at(i + 1)))) {
                result.clear();
                windowsName.reset();
                break;
            }
            result.append(QLatin1Char(windowsName->at(i + 1)));
        }
    }
    if (!windowsName && macintoshName) {
        for (const char c : *macintoshName) {
            if (!isPostScriptCharacter(quint8(c))) {
                result.clear();
                break;
            }
            result.append(QLatin1Char(c));
        }
    }
    if (result.isEmpty())
        return std::nullopt;
    return result;
}

std::optional<QString> FontFaceReader::firstPostScriptName(OpenFileWindows &file)
{
    // A plain file or collection is named from its name table alone, as
    // FreeType would name it: most files, and a fraction of the reading.
    if (auto name = nameTablePostScriptName(file))
        return name;
    // Face 0 opened straight away answers for nearly every file: read()
    // would count the faces first and then open this same face.
    FT_Library lib = library();
    if (!lib || file.size() <= 0)
        return std::nullopt;
    {
        FileStream<OpenFileWindows> stream(file);
        FT_Open_Args args = {};
        args.flags = FT_OPEN_STREAM;
        args.stream = &stream.stream;
        FaceHandle handle;
        if (FT_Open_Face(lib, &args, 0, &handle.face) == 0) {
            if (handle.face->num_faces <= 0 || handle.face->num_faces > MaxFaces)
                return std::nullopt;
            if (QString name = postScriptNameOf(handle.face);
                !name.isEmpty() && tableDirectoryFault(handle.face).isEmpty())
                return name;
        }
    }
    const QList<Face> faces = readFile(file, nullptr, true);
    if (faces.isEmpty() || faces.last().postscriptName.isEmpty())
        return std::nullopt;
    return faces.last().postscriptName;
}

namespace {
QList<FontFaceReader::Face> readFaces(const FaceOpener &open, QString *reason, bool firstNamedOnly)
{
    using Face = FontFaceReader::Face;
    QList<Face> faces;
    FT_Library lib = library();
    if (!lib) {
        if (reason)
            *reason = QStringLiteral("FreeType is not available");
        return faces;
    }
    long count = 0;
    {
        FaceHandle probe;
        if (open(lib, -1, &probe.face) != 0) {
            if (reason)
                *reason = QStringLiteral("not a font FreeType reads");
            return faces;
        }
        count = probe.face->num_faces;
    }
    if (count <= 0 || count > FontFaceReader::MaxFaces) {
        if (reason)
            *reason = QStringLiteral("font holds no faces or too many");
        return faces;
    }
    QString refused;
    for (long i = 0; i < count; ++i) {
        FaceHandle handle;
        if (open(lib, FT_Long(i), &handle.face) != 0)
            continue;
        FT_Face face = handle.face;
        // A face whose tables overlap or hold more bytes than its file is a
        // bad one: every copy made of it would multiply the file.
        if (QString fault = FontFaceReader::tableDirectoryFault(face); !fault.isEmpty()) {
            refused = std::move(fault);
            continue;
        }
        Face f;
        f.indexInData = int(i);
        f.postscriptName = FontFaceReader::postScriptNameOf(face);
        f.familyName = latin1OrEmpty(face->family_name);
        f.styleName = latin1OrEmpty(face->style_name);
        f.isSfnt = FT_IS_SFNT(face);
        f.isScalable = FT_IS_SCALABLE(face);
        f.metrics = FaceDesignMetrics::of(face);
        if (f.isSfnt) {
            f.fullName = sfntName(face, TT_NAME_ID_FULL_NAME);
            f.symbolEncoded = hasSymbolCmap(face);
        } else {
            PS_FontInfoRec info;
            if (FT_Get_PS_Font_Info(face, &info) == 0)
                f.fullName = latin1OrEmpty(info.full_name);
            f.symbolEncoded = hasBuiltInSymbolEncoding(face);
        }
        faces.append(f);
        if (firstNamedOnly && !f.postscriptName.isEmpty())
            break;
    }
    if (faces.isEmpty() && reason)
        *reason = refused.isEmpty() ? QStringLiteral("no face of the font could be read") : refused;
    return faces;
}
} // namespace
