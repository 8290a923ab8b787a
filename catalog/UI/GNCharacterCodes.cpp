/*
 * Builds the display strings for one code point. forCodePoint takes the database name, or the one
 * ruleName computes when the database has none, wraps it as "\N{...}" and lets displayName unwrap
 * it, so computed and delivered names follow one path. The entity table is passed in by the
 * caller; htmlEntities loads the program's own table once.
 */
#include "catalog/UI/GNCharacterCodes.h"

#include "catalog/UI/GNCatalogResources.h"
#include "core/Misc/UnicodeStringAdditions.h"
#include "platform/Coding/PropertyList.h"

#include <QFile>

namespace {
// Names the character database gives by rule rather than one by one: the
// unified ideographs and the Hangul syllables.
QString ruleName(uint32_t c)
{
    // Both ends of each pair are inclusive, and a match is named by its hexadecimal value, as in
    // "CJK UNIFIED IDEOGRAPH-4E00".
    static const std::pair<uint32_t, uint32_t> ideographs[] = {
        {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0x20000, 0x2A6DF}, {0x2A700, 0x2B73F}, {0x2B740, 0x2B81F},
        {0x2B820, 0x2CEAF}, {0x2CEB0, 0x2EBEF}, {0x30000, 0x3134F}, {0x31350, 0x323AF}};
    for (const auto &[first, last] : ideographs) {
        if (c >= first && c <= last)
            return QString::asprintf("CJK UNIFIED IDEOGRAPH-%04X", c);
    }
    // Syllables are numbered by lead, then vowel, then tail, so division recovers the three parts.
    // For U+D55C, s is 10588: 10588 / 588 = 18 gives "H", the remainder 4 / 28 = 0 gives "A", and
    // 10588 % 28 = 4 gives "N", hence "HANGUL SYLLABLE HAN". The order of the three tables is
    // therefore fixed, and the empty strings in them hold the place of a silent lead and of no
    // tail.
    constexpr uint32_t SBase = 0xAC00, VCount = 21, TCount = 28, NCount = VCount * TCount, SCount = 19 * NCount;
    if (c >= SBase && c < SBase + SCount) {
        static const char *const leads[] = {"G", "GG", "N", "D", "DD", "R", "M", "B", "BB", "S",
                                            "SS", "", "J", "JJ", "C", "K", "T", "P", "H"};
        static const char *const vowels[] = {"A", "AE", "YA", "YAE", "EO", "E", "YEO", "YE", "O", "WA", "WAE",
                                             "OE", "YO", "U", "WEO", "WE", "WI", "YU", "EU", "YI", "I"};
        static const char *const tails[] = {"", "G", "GG", "GS", "N", "NJ", "NH", "D", "L", "LG",
                                            "LM", "LB", "LS", "LT", "LP", "LH", "M", "B", "BS", "S",
                                            "SS", "NG", "J", "C", "K", "T", "P", "H"};
        const uint32_t s = c - SBase;
        return QStringLiteral("HANGUL SYLLABLE ") + QLatin1String(leads[s / NCount])
            + QLatin1String(vowels[(s % NCount) / TCount]) + QLatin1String(tails[s % TCount]);
    }
    return {};
}
} // namespace

QString GNCharacterCodes::displayName(const QString &deliveredName)
{
    if (deliveredName.isEmpty())
        return QStringLiteral("<unknown>");
    QString name = deliveredName;
    // Names of three characters or fewer are left as they are; from longer ones the "\N" prefix
    // goes first, then every remaining backslash and brace.
    if (name.size() > 3) {
        if (name.startsWith(QLatin1String("\\N")))
            name.remove(0, 2);
        name.remove(QLatin1Char('\\'));
        name.remove(QLatin1Char('{'));
        name.remove(QLatin1Char('}'));
    }
    return name;
}

GNCharacterCodes GNCharacterCodes::forCodePoint(uint32_t codePoint, const EntityTable &entities)
{
    GNCharacterCodes codes;
    // The database's name serves every plane; it is delivered in the form
    // the single-unit lookup uses.
    QString name = UnicodeStringAdditions::unicodeName(codePoint);
    if (name.isEmpty())
        name = ruleName(codePoint);
    codes.name = displayName(name.isEmpty() ? QString() : QStringLiteral("\\N{%1}").arg(name));
    // The widths are minimums padded with zeros: 169 gives "0000169", "0x0000A9" and "\U0000A9",
    // with plane 0.
    codes.decimal = QString::asprintf("%07u", codePoint);
    codes.hexadecimal = QString::asprintf("0x%06X", codePoint);
    codes.escaped = QString::asprintf("\\U%06X", codePoint);
    codes.plane = QString::asprintf("%u", codePoint / 65536);
    if (!entities.isEmpty()) {
        QString reference = QStringLiteral("&#%1;").arg(codePoint);
        // The table is keyed by the whole decimal reference. With "&#169;" mapped to "copy" the
        // text becomes "&#169; or &copy;"; a code point without an entity keeps the reference
        // alone.
        const QString entity = entities.value(reference);
        if (!entity.isEmpty())
            reference += QStringLiteral(" or &") + entity + QLatin1Char(';');
        codes.html = reference;
    }
    return codes;
}

const GNCharacterCodes::EntityTable &GNCharacterCodes::htmlEntities()
{
    // The table is built on the first call and kept, so a failed open leaves it empty for the rest
    // of the run.
    static const EntityTable table = [] {
        EntityTable result;
        GNCatalogResources::initialize();
        QFile file(QStringLiteral(":/catalog/HTMLEntities.plist"));
        if (!file.open(QIODevice::ReadOnly))
            return result;
        const QVariantMap map = PropertyList::read(file.readAll()).toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            result.insert(it.key(), it.value().toString());
        return result;
    }();
    return table;
}
