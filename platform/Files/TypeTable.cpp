/*
 * Looks up type declarations in a fixed table and converts file type codes to and from text.
 * Lookups scan the table in order, and the conformance test climbs from a declaration to its
 * parents by repeated lookups. The code conversions leave the table alone and pack four Mac Roman
 * bytes, the first character in the highest byte.
 */
#include "platform/Files/TypeTable.h"

#include "platform/Coding/MacRoman.h"
#include "platform/Files/ResourceFile.h"

namespace {
constexpr auto code = &ResourceFile::fourCharCode;

const QList<TypeTable::Declaration> &table()
{
    // Built on the first call and kept from then on, so the reference handed out stays valid.
    static const QList<TypeTable::Declaration> declarations = {
        {TypeTable::Item, {}, {}, {}},
        {TypeTable::Data, {TypeTable::Item}, {}, {}},
        {TypeTable::Content, {}, {}, {}},
        {TypeTable::Folder, {TypeTable::Item}, {}, {code("fold")}},
        {TypeTable::Font, {TypeTable::Data, TypeTable::Content}, {}, {}},
        {TypeTable::FontSuitcase, {TypeTable::Font}, {QStringLiteral("suit")}, {code("FFIL")}},
        {TypeTable::TrueTypeFont, {TypeTable::Font}, {QStringLiteral("ttf")}, {code("tfil")}},
        {TypeTable::OpenTypeFont, {TypeTable::Font}, {QStringLiteral("otf")}, {code("OTTO")}},
        {TypeTable::PostScriptBinaryFont, {TypeTable::Font}, {QStringLiteral("pfb")}, {}},
        {TypeTable::PostScriptASCIIFont, {TypeTable::Font}, {QStringLiteral("pfa"), QStringLiteral("t1")}, {}},
        {TypeTable::TrueTypeCollectionFont, {TypeTable::Font}, {QStringLiteral("ttc")}, {}},
        {TypeTable::OpenTypeCollectionFont, {TypeTable::Font}, {QStringLiteral("otc")}, {}},
    };
    return declarations;
}
} // namespace

std::optional<TypeTable::Declaration> TypeTable::declaration(const QString &identifier)
{
    for (const Declaration &d : table())
        if (d.identifier == identifier)
            return d;
    return std::nullopt;
}

QStringList TypeTable::linuxFontFileTypes()
{
    return {PostScriptBinaryFont, PostScriptASCIIFont, TrueTypeCollectionFont, OpenTypeCollectionFont};
}

// Climbs depth first: TrueTypeFont against Item goes through Font and Data before it matches. An
// identifier conforms to itself even when the table lacks it.
bool TypeTable::conformsTo(const QString &identifier, const QString &parent)
{
    if (identifier == parent)
        return true;
    const auto d = declaration(identifier);
    if (!d)
        return false;
    // The table is a small tree without cycles, so this ends.
    for (const QString &p : d->conformsTo)
        if (conformsTo(p, parent))
            return true;
    return false;
}

QString TypeTable::fileTypeForHFSTypeCode(uint32_t typeCode)
{
    char bytes[4];
    // For 0x4646494C, shift 24 gives 0x46 and shift 0 gives 0x4C, so the text reads FFIL.
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((typeCode >> (24 - 8 * i)) & 0xFF);
    return QLatin1Char('\'') + MacRoman::toUnicode(QByteArrayView(bytes, 4)) + QLatin1Char('\'');
}

uint32_t TypeTable::hfsTypeCodeFromFileType(const QString &fileType)
{
    QString text = fileType;
    // Quotes come off only as a pair around four characters; text of another length answers 0
    // below.
    if (text.size() == 6 && text.startsWith(QLatin1Char('\'')) && text.endsWith(QLatin1Char('\'')))
        text = text.mid(1, 4);
    if (text.size() != 4)
        return 0;
    uint32_t result = 0;
    for (QChar c : text) {
        int byte = -1;
        if (c.unicode() < 0x80) {
            byte = c.unicode();
        } else {
            // Above 0x7F the byte is found by decoding each candidate until one gives c, so é
            // becomes 0x8E. Without a match byte stays -1 and the whole text is refused.
            for (int b = 0x80; b < 0x100; ++b) {
                const char raw = char(b);
                if (MacRoman::toUnicode(QByteArrayView(&raw, 1)).at(0) == c) {
                    byte = b;
                    break;
                }
            }
        }
        if (byte < 0)
            return 0;
        result = (result << 8) | uint32_t(byte);
    }
    return result;
}
