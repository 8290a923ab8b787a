#include "core/Fonts/Type1PrinterFont.h"

#include "platform/Coding/ByteReader.h"
#include "platform/Files/FileBytes.h"
#include "platform/Coding/MacRoman.h"
#include "platform/Files/ResourceFile.h"

#include <QDir>
#include <QFileInfo>

// The 'FOND' resource: "Inside Macintosh: Text", chapter 4, "The Font Family
// Resource". All numbers are big-endian.
//
//   family record (52 bytes)
//     ffFlags u16, ffFamID i16, ffFirstChar i16, ffLastChar i16,
//     ffAscent i16, ffDescent i16, ffLeading i16, ffWidMax i16,
//     ffWTabOff i32, ffKernOff i32,
//     ffStylOff i32          offset 24: the style-mapping table, from the start
//     ffProperty 9 x i16, ffIntl 2 x i16, ffVersion i16
//   font association table
//     numAssoc - 1 u16       offset 52
//
//   style-mapping table (at ffStylOff)
//     fontClass i16          0
//     offset i32             2
//     reserved i32           6
//     indexes u8[48]         10: 1-based string numbers per style; [0] plain
//     string count u16       58
//     strings                60: length byte + characters, each
namespace {

constexpr quint64 kStyleOffsetField = 24;
constexpr quint64 kStyleIndexes = 10;
constexpr quint64 kStringCount = 58;
constexpr quint64 kStrings = 60;
// Only the first 64 strings of the list are looked at.
constexpr int kMaxStrings = 64;
// The name is a Pascal string: at most 255 characters.
constexpr qsizetype kMaxNameLength = 255;

const uint32_t kFOND = ResourceFile::fourCharCode("FOND");
const uint32_t kPOST = ResourceFile::fourCharCode("POST");

// 'POST' resources: "Adobe Technical Note #5040, Supporting Downloadable
// PostScript Language Fonts", section 2.2. Each resource starts with a code
// byte and a zero byte; IDs run from 501 without gaps.
constexpr int16_t kFirstPOSTId = 501;
enum POSTCode : uint8_t { CommentCode = 0, TextCode = 1, BinaryCode = 2, EndOfFileCode = 3, EndOfFontCode = 5 };

// PFB segments: Technical Note #5040, section 3.3.

enum class Lookup { Found, NoSuitcase, NoName, Missing };

struct PrinterFontLookup
{
    Lookup status = Lookup::NoSuitcase;
    QString path;
};

void putU32LE(QByteArray &buffer, qsizetype at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        buffer[at + i] = char((value >> (8 * i)) & 0xFF);
}

// The item "name" in folder. Foreign file systems hold Mac fonts copied from
// a volume that ignores case, so the name is matched without regard to case
// when no item has exactly that name. AppleDouble companions never count.
QString itemInFolder(const QString &folder, const QString &name)
{
    const QString exact = QDir(folder).filePath(name);
    if (QFileInfo::exists(exact))
        return exact;
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                       | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        if (!entry.startsWith(QLatin1String("._")) && entry.compare(name, Qt::CaseInsensitive) == 0)
            return QDir(folder).filePath(entry);
    }
    return QString();
}

PrinterFontLookup lookUpPrinterFont(const QString &suitcasePath)
{
    PrinterFontLookup result;
    const auto suitcase = ResourceFile::open(suitcasePath);
    if (!suitcase)
        return result;
    const ResourceFile::Resource *fond = suitcase->resourceAtIndex(kFOND, 0);
    if (!fond)
        return result;
    const QString fileName = Type1PrinterFont::printerFontFileName(Type1PrinterFont::postScriptNameFromFOND(fond->data));
    if (fileName.isEmpty()) {
        result.status = Lookup::NoName;
        return result;
    }
    const QString folder = QFileInfo(suitcasePath).absolutePath();
    result.path = itemInFolder(folder, fileName);
    result.status = result.path.isEmpty() ? Lookup::Missing : Lookup::Found;
    return result;
}

} // namespace

QString Type1PrinterFont::postScriptNameFromFOND(QByteArrayView fond)
{
    const ByteReader reader(fond);
    const auto styleOffset = reader.u32At(kStyleOffsetField);
    if (!styleOffset || *styleOffset == 0 || !reader.contains(*styleOffset, 0))
        return QString();
    const auto styleTable = reader.subReader(*styleOffset, quint64(reader.size()) - *styleOffset);
    if (!styleTable)
        return QString();
    const auto plainIndex = styleTable->u8At(kStyleIndexes);
    const auto stringCount = styleTable->u16At(kStringCount);
    if (!plainIndex || !stringCount)
        return QString();

    // The strings that lie wholly inside the resource; a string that runs
    // past its end ends the list.
    QList<QByteArrayView> strings;
    ByteReader cursor = *styleTable;
    cursor.seek(kStrings);
    const int wanted = qMin<int>(*stringCount, kMaxStrings);
    for (int i = 0; i < wanted; ++i) {
        const auto length = cursor.readU8();
        if (!length)
            break;
        const auto characters = cursor.readBytes(*length);
        if (!characters)
            break;
        strings.append(*characters);
    }
    if (strings.isEmpty())
        return QString();

    QByteArray name = strings.first().toByteArray();
    // A plain-face index above 1 names a string that lists suffixes, each
    // byte the 1-based number of a string to append.
    const int k = *plainIndex;
    if (k > 1 && k <= strings.size()) {
        const ByteReader suffixes(strings.at(k - 1));
        for (qsizetype i = 0; i < suffixes.size(); ++i) {
            const int j = *suffixes.u8At(quint64(i));
            if (j < 1 || j > strings.size())
                continue;
            const QByteArrayView suffix = strings.at(j - 1);
            if (suffix.isEmpty() || name.size() + suffix.size() > kMaxNameLength)
                continue;
            name.append(suffix);
        }
    }
    return MacRoman::toUnicode(name);
}

QString Type1PrinterFont::printerFontFileName(const QString &postScriptName)
{
    // The first word keeps up to 5 characters, every later word up to 3; an
    // upper-case letter starts a word. Characters other than letters, digits
    // and "_" are dropped without ending the word.
    QString fileName;
    int limit = 5;
    int count = 0;
    for (const QChar c : postScriptName) {
        const char16_t u = c.unicode();
        const bool upper = u >= 'A' && u <= 'Z';
        const bool lower = u >= 'a' && u <= 'z';
        const bool digit = u >= '0' && u <= '9';
        if (upper) {
            if (count != 0)
                limit = 3;
            count = 0;
        }
        if (count < limit && (upper || lower || digit || u == '_')) {
            fileName.append(c);
            ++count;
        }
    }
    return fileName;
}

QString Type1PrinterFont::findPrinterFontFile(const QString &suitcasePath)
{
    return lookUpPrinterFont(suitcasePath).path;
}

QByteArray Type1PrinterFont::assemblePFB(const ResourceFile &printerFontFile)
{
    // The resources 501, 502, ... up to the first missing ID. One shorter
    // than its two-byte header holds no code and is left out.
    struct Post
    {
        int code;
        QByteArrayView body;
    };
    QList<Post> posts;
    for (int id = kFirstPOSTId; id <= INT16_MAX; ++id) {
        const ResourceFile::Resource *post = printerFontFile.resourceWithId(kPOST, int16_t(id));
        if (!post)
            break;
        const ByteReader reader(post->data);
        const auto code = reader.u8At(0);
        const auto body = reader.bytesAt(2, quint64(qMax<qsizetype>(reader.size() - 2, 0)));
        if (code && body && reader.size() >= 2)
            posts.append({*code, *body});
    }
    if (posts.isEmpty())
        return QByteArray();

    // First pass: the size. Each run of one code becomes one segment.
    quint64 total = 0;
    int previousCode = -1;
    for (const Post &post : posts) {
        if (post.code != previousCode)
            total += post.code == EndOfFontCode ? 2 : 6;
        total += quint64(post.body.size());
        previousCode = post.code;
    }
    if (total > quint64(FileBytes::DefaultLimit))
        return QByteArray();

    // Second pass: the segments.
    QByteArray pfb;
    pfb.reserve(qsizetype(total));
    qsizetype lengthField = -1;
    uint32_t gathered = 0;
    previousCode = -1;
    for (const Post &post : posts) {
        const int code = post.code;
        if (code != previousCode) {
            if (lengthField >= 0)
                putU32LE(pfb, lengthField, gathered);
            lengthField = -1;
            gathered = 0;
            const PFBSegmentType type = code == EndOfFontCode ? PFBEnd : code == BinaryCode ? PFBBinary : PFBText;
            pfb.append(char(PFBSegmentMarker));
            pfb.append(char(type));
            if (type != PFBEnd) {
                lengthField = pfb.size();
                pfb.append(4, '\0');
            }
            previousCode = code;
        }
        pfb.append(post.body);
        gathered += uint32_t(post.body.size());
    }
    // A file whose last resource is not the end-of-font code still gets the
    // length of its last segment.
    if (lengthField >= 0)
        putU32LE(pfb, lengthField, gathered);
    return pfb;
}

QByteArray Type1PrinterFont::pfbForSuitcase(const QString &suitcasePath, int *error)
{
    const auto fail = [error](int code) {
        if (error)
            *error = code;
        return QByteArray();
    };
    const PrinterFontLookup lookup = lookUpPrinterFont(suitcasePath);
    if (lookup.status == Lookup::Missing)
        return fail(MissingPrinterFontError);
    if (lookup.status != Lookup::Found)
        return fail(-1);
    const auto printerFont = ResourceFile::open(lookup.path);
    if (!printerFont)
        return fail(-1);
    QByteArray pfb = assemblePFB(*printerFont);
    if (pfb.isEmpty())
        return fail(-1);
    if (error)
        *error = 0;
    return pfb;
}
