/*
 * Converts between UTF-32 code points and the UTF-16 units of a QString, names characters and
 * tests whether a font can show one. The names come from a table filled on the first lookup and
 * kept for the run. The font test builds its text with the same conversion that callers use.
 */
#include "core/Misc/UnicodeStringAdditions.h"

#include "platform/Files/FileBytes.h"
#include "platform/Foundation/PlatformException.h"

#include <QHash>
#include <QVarLengthArray>

QString UnicodeStringAdditions::stringWithUTF32Characters(const uint32_t *inChars, uint32_t count)
{
    GN_ASSERT_DESCRIPTION(inChars != nullptr, QStringLiteral("Invalid parameter not satisfying: inChars != nil"));
    QString result;
    result.reserve(qsizetype(count));
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t c = inChars[i];
        // Up to 0xFFFF a value is stored as one unit unchanged, even if it lies in the surrogate
        // range.
        if (c <= 0xFFFF) {
            result.append(QChar(char16_t(c)));
        } else {
            // Splits the 20 bits above 0x10000 into two halves: 0x1F600 leaves 0xF600, whose upper
            // ten bits 0x3D give 0xD83D and lower ten bits 0x200 give 0xDE00.
            const uint32_t v = c - 0x10000;
            result.append(QChar(char16_t(0xD800 + ((v >> 10) & 0x3FF))));
            result.append(QChar(char16_t(0xDC00 + (v & 0x3FF))));
        }
    }
    return result;
}

uint32_t UnicodeStringAdditions::UTF32CharAtIndex(const QString &string, uint32_t index)
{
    uint32_t length = 0;
    return UTF32CharAtIndex(string, index, &length);
}

uint32_t UnicodeStringAdditions::UTF32CharAtIndex(const QString &string, uint32_t index, uint32_t *inOutLength)
{
    GN_ASSERT_DESCRIPTION(inOutLength != nullptr, QStringLiteral("Invalid parameter not satisfying: inOutLength != nil"));
    const auto size = uint64_t(string.size());
    if (uint64_t(index) >= size)
        PlatformException::raise(PlatformException::RangeException,
                                 QStringLiteral("Index %1 out of bounds; string length %2").arg(index).arg(size));
    const char16_t u = string.at(qsizetype(index)).unicode();
    // Only a high surrogate needs a second unit; a low surrogate met on its own is returned as it
    // is, with length 1.
    if (u < 0xD800 || u > 0xDBFF) {
        *inOutLength = 1;
        return u;
    }
    if (uint64_t(index) + 1 >= size)
        PlatformException::raise(PlatformException::RangeException,
                                 QStringLiteral("Index %1 out of bounds; string length %2").arg(index + 1).arg(size));
    const char16_t v = string.at(qsizetype(index) + 1).unicode();
    if (v < 0xDC00 || v > 0xDFFF)
        PlatformException::raise(PlatformException::RangeException,
                                 QStringLiteral("Low char out of range (not a surrogate pair): %1").arg(int(v)));
    *inOutLength = 2;
    // Reverses the split: 0xD83D and 0xDE00 give 0x3D * 0x400 + 0x200 + 0x10000 = 0x1F600.
    return (uint32_t(u) - 0xD800) * 0x400 + (uint32_t(v) - 0xDC00) + 0x10000;
}

namespace {
// Far more than the character database's size.
constexpr qint64 kMaxUnicodeDataBytes = qint64(16) * 1024 * 1024;

// Names from the Unicode character database that Debian's unicode-data
// installs, read once on first use.
const QHash<uint32_t, QString> &unicodeNames()
{
    static const QHash<uint32_t, QString> names = [] {
        QHash<uint32_t, QString> table;
        // Read whole, as every outside file is (the database is under 2 MB).
        const auto bytes = FileBytes::read(QStringLiteral("/usr/share/unicode/UnicodeData.txt"), nullptr,
                                           kMaxUnicodeDataBytes);
        // An unreadable file leaves the table empty for the rest of the run, since the static is
        // initialised only once; lookups then find no name.
        if (!bytes)
            return table;
        for (qsizetype start = 0, end = 0; start < bytes->size(); start = end + 1) {
            end = bytes->indexOf('\n', start);
            // The last line may lack a line feed; it then ends with the data, and the next start
            // lies past the end and stops the loop.
            if (end < 0)
                end = bytes->size();
            const QByteArray line = bytes->mid(start, end - start);
            const int first = line.indexOf(';');
            const int second = first < 0 ? -1 : line.indexOf(';', first + 1);
            if (second < 0)
                continue;
            bool ok = false;
            const uint32_t cp = line.left(first).toUInt(&ok, 16);
            // The name is what stands between the first two semicolons: in "0041;LATIN CAPITAL
            // LETTER A;Lu" they are at 4 and 27, which leaves 22 characters.
            QByteArray name = line.mid(first + 1, second - first - 1);
            // Entries in angle brackets, such as "<control>", are labels shared by many code
            // points and not names.
            if (!ok || name.startsWith('<'))
                continue;
            table.insert(cp, QString::fromLatin1(name));
        }
        return table;
    }();
    return names;
}
} // namespace

QString UnicodeStringAdditions::unicodeName(uint32_t codePoint)
{
    return unicodeNames().value(codePoint);
}

QString UnicodeStringAdditions::unicodeNameOfCharacter(char16_t unit)
{
    QString name = unicodeName(unit);
    // A line feed has no name in the table, so it comes out as \N{U+000A}.
    if (name.isEmpty())
        name = QStringLiteral("U+") + QStringLiteral("%1").arg(uint(unit), 4, 16, QLatin1Char('0')).toUpper();
    return QStringLiteral("\\N{%1}").arg(name);
}

bool UnicodeStringAdditions::UTF32CharIsRenderable(const QRawFont &font, uint32_t codePoint)
{
    if (codePoint == 0 || !font.isValid())
        return false;
    const QString text = stringWithUTF32Characters(&codePoint, 1);
    const QList<quint32> glyphs = font.glyphIndexesForString(text);
    // Glyph 0 is the one a font shows for characters it lacks.
    if (glyphs.isEmpty() || glyphs.first() == 0)
        return false;
    // The glyph count from the font's 'maxp' table (numGlyphs at offset 4).
    const QByteArray maxp = font.fontTable("maxp");
    if (maxp.size() >= 6) {
        // Font tables are big-endian, so the high byte comes first. A table too short to hold the
        // count skips this check.
        const uint32_t numGlyphs = (uint8_t(maxp[4]) << 8) | uint8_t(maxp[5]);
        if (glyphs.first() >= numGlyphs)
            return false;
    }
    const QList<QPointF> advances = font.advancesForGlyphIndexes(QList<quint32>{glyphs.first()});
    // Characters that take no width, as many combining marks do, count as not renderable.
    return !advances.isEmpty() && advances.first().x() != 0;
}
