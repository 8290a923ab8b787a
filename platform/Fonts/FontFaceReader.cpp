#include "platform/Fonts/FontFaceReader.h"

#include "platform/Files/FileBytes.h"
#include "platform/Files/OpenFileWindows.h"
#include "platform/Coding/MacRoman.h"

#include <QStringDecoder>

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

std::optional<QString> FontFaceReader::firstPostScriptName(OpenFileWindows &file)
{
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
            if (const char *name = FT_Get_Postscript_Name(handle.face); name && *name)
                return QString::fromLatin1(name);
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
    for (long i = 0; i < count; ++i) {
        FaceHandle handle;
        if (open(lib, FT_Long(i), &handle.face) != 0)
            continue;
        FT_Face face = handle.face;
        Face f;
        f.indexInData = int(i);
        f.postscriptName = latin1OrEmpty(FT_Get_Postscript_Name(face));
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
        *reason = QStringLiteral("no face of the font could be read");
    return faces;
}
} // namespace
