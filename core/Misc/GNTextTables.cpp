/*
 * Reads bundled text tables from Qt resources and parses hexadecimal numbers. readTextResource()
 * registers the resources before it opens one and gives nullopt when that fails;
 * hexadecimalValue() is a separate step for the caller and reports no errors.
 */
#include "core/Misc/GNTextTables.h"

#include <QFile>
#include <climits>

// Stands outside the namespace because Q_INIT_RESOURCE may not be used inside one.
static void initTextTableResources()
{
    // The tables live in the shared static library: name the initialiser so
    // that the linker keeps them.
    static const bool done = [] {
        Q_INIT_RESOURCE(GNTextTables);
        return true;
    }();
    Q_UNUSED(done);
}

namespace GNTextTables {

std::optional<QString> readTextResource(const QString &name, const QString &type)
{
    initTextTableResources();
    QFile file(QStringLiteral(":/%1.%2").arg(name, type));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(file.readAll());
}

namespace {
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

bool isCSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || (u >= u'\t' && u <= u'\r');
}
} // namespace

// Reads like strtoul in base 16: blanks, a sign, an optional prefix, then digits up to the first
// other character. "0x61" gives 97; text without digits gives 0.
uint32_t hexadecimalValue(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isCSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    // "0x" is a prefix only when a digit follows it; otherwise the 0 alone
    // is the number.
    if (i + 2 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')
        && hexDigit(text[i + 2]) >= 0)
        i += 2;
    unsigned long long value = 0;
    bool overflow = false;
    for (; i < n; ++i) {
        const int digit = hexDigit(text[i]);
        if (digit < 0)
            break;
        // Beyond this limit another shift by 4 bits would lose the top digit.
        if (value > (ULONG_MAX >> 4))
            overflow = true;
        else
            value = (value << 4) | unsigned(digit);
    }
    if (overflow)
        value = ULONG_MAX;
    else if (negative)
        value = (unsigned long long)(-(unsigned long)value);
    // Keeps the low 32 bits, so "-1" and an overflow both give 0xFFFFFFFF.
    return uint32_t(value);
}

} // namespace GNTextTables
