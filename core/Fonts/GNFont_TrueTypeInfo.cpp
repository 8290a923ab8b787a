// Layout: the OpenType font format, "The OpenType font file" (table
#include "platform/Coding/ParseFailure.h"
// directory) and "name - Naming table"; Apple's TrueType Reference Manual
// describes the same structures. All numbers are big-endian.
//
//   table directory (at the start of the font data)
//     sfntVersion     u32   0x00010000, 'OTTO', 'true' or 'typ1'
//     numTables       u16
//     searchRange     u16
//     entrySelector   u16
//     rangeShift      u16
//     table records   16 bytes each, from offset 12:
//       tableTag      u32
//       checksum      u32
//       offset        u32   from the start of the font data
//       length        u32
//
//   'name' table
//     format          u16   0 or 1
//     count           u16
//     storageOffset   u16   from the start of the table
//     name records    12 bytes each, from offset 6:
//       platformID    u16
//       encodingID    u16
//       languageID    u16
//       nameID        u16
//       length        u16
//       offset        u16   from the start of the string storage
#include "core/Fonts/GNFont_TrueTypeInfo.h"

#include "platform/Coding/ByteReader.h"
#include "platform/Files/FileBytes.h"
#include "platform/Files/SharedFileBytes.h"
#include "platform/Coding/MacRoman.h"
#include "platform/Files/ResourceFile.h"

#include <QSet>
#include <QStringDecoder>

#include <algorithm>

namespace {

constexpr uint32_t tag(const char (&code)[5]) { return ResourceFile::fourCharCode(code); }

constexpr uint32_t kTrueTypeVersion = 0x00010000;
constexpr quint64 kDirectoryHeaderSize = 12;
constexpr quint64 kTableRecordSize = 16;
constexpr quint64 kNameHeaderSize = 6;
constexpr quint64 kNameRecordSize = 12;

bool isSfntVersion(uint32_t version)
{
    return version == kTrueTypeVersion || version == tag("OTTO") || version == tag("true") || version == tag("typ1");
}

// The records of a 'name' table, or a reason why there are none.
QString readNameTable(const ByteReader &table, QList<GNFont_TrueTypeInfo::NameRecord> &names)
{
    if (!table.contains(0, kNameHeaderSize))
        return QStringLiteral("name table too short");
    const uint16_t format = *table.u16At(0);
    const uint16_t count = *table.u16At(2);
    const uint16_t storageOffset = *table.u16At(4);
    if (format > 1)
        return QStringLiteral("unknown name table format");
    // count is 16 bits, so this product stays below 2^20.
    if (!table.contains(kNameHeaderSize, quint64(count) * kNameRecordSize))
        return QStringLiteral("name records outside name table");

    for (quint64 i = 0; i < count; ++i) {
        const quint64 at = kNameHeaderSize + i * kNameRecordSize;
        GNFont_TrueTypeInfo::NameRecord record;
        record.platformID = *table.u16At(at);
        record.encodingID = *table.u16At(at + 2);
        record.languageID = *table.u16At(at + 4);
        record.nameID = *table.u16At(at + 6);
        const uint16_t length = *table.u16At(at + 8);
        const uint16_t offset = *table.u16At(at + 10);
        // The storage offset is not required to lie after the records: some
        // fonts in the wild store a smaller one while their strings, storage
        // offset plus string offset, still lie inside the table. Each string
        // is checked against the table on its own; one outside it drops only
        // that record.
        const auto bytes = table.bytesAt(quint64(storageOffset) + offset, length);
        if (!bytes)
            continue;
        record.bytes = bytes->toByteArray();
        names.append(std::move(record));
    }
    return QString();
}

// Where the first font's table directory starts: a collection ('ttcf':
// tag, version, number of fonts, then the offset of each font's table
// directory) is read through its first font, whose table offsets count
// from the start of the file as a single font's do; a single font's is at 0.
std::optional<quint64> firstDirectoryOffset(const ByteReader &file, QString *error)
{
    if (file.u32At(0) != tag("ttcf"))
        return 0;
    const auto count = file.u32At(8);
    const auto first = file.u32At(12);
    if (!count || *count == 0 || !first)
        return fail(error, "table directory outside file");
    return quint64(*first);
}

// Bytes up to the first zero byte.
QByteArrayView upToZero(QByteArrayView bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    return zero < 0 ? bytes : bytes.first(zero);
}

// A record of length 0 is an empty string, which is not the null of "no
// such name".
QString notNull(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace

std::optional<QByteArray> GNFont_TrueTypeInfo::readFontData(const QString &path, QString *error)
{
    // A suitcase holds the font in its first 'sfnt' resource: a data-fork
    // suitcase in the data fork, a classic one in the resource fork. A plain
    // font file that arrived with a resource fork of its own (copied with its
    // metadata) but no 'sfnt' in it is read from its data fork like any
    // other. The data fork is read once for both uses.
    const auto dataFork = SharedFileBytes::read(path, error);
    std::optional<ResourceFile> resources;
    if (dataFork)
        resources = ResourceFile::fromBytes(*dataFork);
    if (!resources)
        resources = ResourceFile::openResourceFork(path);
    if (resources) {
        if (const ResourceFile::Resource *sfnt = resources->resourceAtIndex(tag("sfnt"), 0))
            return sfnt->data;
    }
    return dataFork;
}

std::optional<GNFont_TrueTypeInfo::SfntFont> GNFont_TrueTypeInfo::parseFont(QByteArrayView data, QString *error)
{
    const ByteReader file(data);
    const auto first = firstDirectoryOffset(file, error);
    if (!first)
        return std::nullopt;
    const quint64 base = *first;
    if (!file.contains(base, kDirectoryHeaderSize) || !isSfntVersion(*file.u32At(base)))
        return fail(error, "not an sfnt font");

    SfntFont font;
    font.version = *file.u32At(base);
    const uint16_t numTables = *file.u16At(base + 4);
    // numTables is 16 bits, so the directory is under 1 MB and the product
    // cannot overflow.
    if (!file.contains(base + kDirectoryHeaderSize, quint64(numTables) * kTableRecordSize))
        return fail(error, "table directory outside file");
    font.tables.reserve(numTables);
    for (quint64 i = 0; i < numTables; ++i) {
        const quint64 at = base + kDirectoryHeaderSize + i * kTableRecordSize;
        font.tables.append({*file.u32At(at), *file.u32At(at + 4), *file.u32At(at + 8), *file.u32At(at + 12)});
    }

    // The first 'name' entry is the name table.
    const auto name = std::find_if(font.tables.cbegin(), font.tables.cend(),
                                   [](const TableRecord &t) { return t.tag == tag("name"); });
    if (name == font.tables.cend()) {
        font.nameTableError = QStringLiteral("no name table");
    } else if (const auto table = file.subReader(name->offset, name->length)) {
        font.nameTableError = readNameTable(*table, font.names);
    } else {
        font.nameTableError = QStringLiteral("name table outside file");
    }
    return font;
}

std::optional<QList<GNFont_TrueTypeInfo::TableRecord>> GNFont_TrueTypeInfo::readTableDirectory(const QString &path,
                                                                                                 QString *error)
{
    // The collection header is 16 bytes up to the first font's offset; a
    // single font's directory header 12. The file is opened once for the
    // three reads.
    const auto file = OpenFile::open(path, error);
    if (!file)
        return std::nullopt;
    const auto readAt = [&](qint64 offset, qint64 length) { return file->bytesAt(offset, length, error); };
    const auto header = readAt(0, 16);
    if (!header)
        return std::nullopt;
    const auto first = firstDirectoryOffset(ByteReader(*header), error);
    if (!first)
        return std::nullopt;
    const quint64 base = *first;
    const auto directoryHeader = base == 0 ? header : readAt(qint64(base), kDirectoryHeaderSize);
    if (!directoryHeader)
        return std::nullopt;
    const ByteReader head(*directoryHeader);
    if (!head.contains(0, kDirectoryHeaderSize) || !isSfntVersion(*head.u32At(0)))
        return fail(error, "not an sfnt font");
    const quint64 length = quint64(*head.u16At(4)) * kTableRecordSize;
    const auto records = readAt(qint64(base + kDirectoryHeaderSize), qint64(length));
    if (!records)
        return std::nullopt;
    if (quint64(records->size()) < length)
        return fail(error, "table directory outside file");
    const ByteReader list(*records);
    QList<TableRecord> tables;
    tables.reserve(qsizetype(length / kTableRecordSize));
    for (quint64 at = 0; at < length; at += kTableRecordSize)
        tables.append({*list.u32At(at), *list.u32At(at + 4), *list.u32At(at + 8), *list.u32At(at + 12)});
    return tables;
}

QString GNFont_TrueTypeInfo::decodeName(const NameRecord &record)
{
    switch (record.platformID) {
    case MacintoshPlatform:
        if (record.encodingID != MacRomanEncoding)
            return QString();
        return notNull(MacRoman::toUnicode(upToZero(record.bytes)));
    case UnicodePlatform:
    case WindowsPlatform: {
        if (record.platformID == WindowsPlatform && record.encodingID != WindowsSymbolEncoding
            && record.encodingID != WindowsUnicodeBMPEncoding && record.encodingID != WindowsUnicodeFullEncoding)
            return QString();
        if (record.bytes.size() % 2 != 0)
            return QString();
        QStringDecoder decoder(QStringDecoder::Utf16BE, QStringDecoder::Flag::Stateless);
        QString text = decoder.decode(record.bytes);
        if (decoder.hasError())
            return QString();
        const qsizetype zero = text.indexOf(QChar(u'\0'));
        if (zero >= 0)
            text.truncate(zero);
        return notNull(text);
    }
    default:
        return QString();
    }
}

QString GNFont_TrueTypeInfo::fontNameInfoString(int platformID, int nameID) const
{
    // The last record that matches wins, as the name table's order is the
    // font maker's; a record whose text cannot be decoded gives nothing and
    // leaves an earlier match in place.
    return lastNameString(platformID, nameID, [](const NameRecord &) { return true; });
}

QString GNFont_TrueTypeInfo::fontNameInfoLanguageString() const
{
    QString text = notNull(QString());
    if (!mFont)
        return text;
    // A font without Macintosh records names its languages only with
    // Windows language IDs; their primary language (the low ten bits) is
    // read as the Macintosh one would be.
    const bool hasMacintosh = std::any_of(mFont->names.cbegin(), mFont->names.cend(),
                                          [](const NameRecord &r) { return r.platformID == MacintoshPlatform; });
    const auto language = [hasMacintosh](const NameRecord &r) -> int {
        if (r.platformID != WindowsPlatform || hasMacintosh)
            return r.languageID;
        switch (r.languageID & 0x3FF) {
        case 0x09: return 0;
        case 0x0C: return 1;
        case 0x07: return 2;
        default: return -1;
        }
    };
    bool english = false, french = false, german = false;
    for (const NameRecord &record : mFont->names) {
        const int id = language(record);
        if (id == 0 && !english) {
            english = true;
            text += QStringLiteral("English");
        } else if (id == 1 && !french) {
            french = true;
            text += QStringLiteral("French");
        } else if (id == 2 && !german) {
            german = true;
            text += QStringLiteral("German");
        }
    }
    return text;
}

void GNFont_TrueTypeInfo::loadTrueTypeLibForFont(const QString &path)
{
    QString error;
    const auto data = readFontData(path, &error);
    if (!data) {
        setError(path, error);
        fillStrings();
        return;
    }
    mFont = parseFont(*data, &error);
    if (!mFont)
        setError(path, error);
    else if (!mFont->nameTableError.isEmpty())
        setError(path, mFont->nameTableError);
    fillStrings();
}

void GNFont_TrueTypeInfo::loadFontData(QByteArrayView data)
{
    QString error;
    mFont = parseFont(data, &error);
    mErrorString = mFont ? mFont->nameTableError : error;
    fillStrings();
}

QString GNFont_TrueTypeInfo::lastNameString(int platformID, int nameID,
                                            const std::function<bool(const NameRecord &)> &accept) const
{
    QString result;
    if (!mFont)
        return result;
    // A record that repeats an earlier one's platform, encoding, language
    // and name ID is not read: the first stands, as FreeType (and so the
    // rest of the program) reads the table.
    QSet<quint64> seen;
    for (const NameRecord &record : mFont->names) {
        if (record.platformID != platformID || record.nameID != nameID)
            continue;
        const quint64 key = quint64(record.platformID) << 48 | quint64(record.encodingID) << 32
            | quint64(record.languageID) << 16 | quint64(record.nameID);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        if (!accept(record))
            continue;
        const QString text = decodeName(record);
        if (!text.isNull())
            result = text;
    }
    return result;
}

QString GNFont_TrueTypeInfo::nameString(int nameID) const
{
    const auto any = [](const NameRecord &) { return true; };
    // Macintosh records first, US English (language 0) before any other.
    QString text = lastNameString(MacintoshPlatform, nameID, [](const NameRecord &r) { return r.languageID == 0; });
    if (text.isNull())
        text = lastNameString(MacintoshPlatform, nameID, any);
    if (!text.isNull())
        return text;
    // Most fonts made today carry only Windows Unicode records.
    const auto unicode = [](const NameRecord &r) {
        return r.encodingID == WindowsUnicodeBMPEncoding || r.encodingID == WindowsUnicodeFullEncoding;
    };
    text = lastNameString(WindowsPlatform, nameID,
                          [&](const NameRecord &r) { return unicode(r) && r.languageID == kWindowsUSEnglish; });
    if (text.isNull())
        text = lastNameString(WindowsPlatform, nameID, unicode);
    if (text.isNull())
        text = lastNameString(UnicodePlatform, nameID, any);
    return text;
}

void GNFont_TrueTypeInfo::fillStrings()
{
    mCopyrightString = nameString(CopyrightNameID);
    mFamilyNameString = nameString(FamilyNameID);
    mTrademarkString = nameString(TrademarkNameID);
    mVersionString = nameString(VersionNameID);
    mStyleString = nameString(StyleNameID);
    mLanguageString = fontNameInfoLanguageString();
}
