/*
 * Converts between the values of a layout property list and C++ flags, numbers, colours,
 * rectangles and text. The writers produce strings, or archived bytes for a colour. The readers
 * look up a key, check the stored type and return nullopt when the value is absent or of the wrong
 * type, so a caller can tell that from a real zero or NO. Numbers held as text are read leniently:
 * the leading number counts, what follows is ignored, and text without digits gives 0.
 */
#include "layout/Fields/LayoutPropertyListValues.h"

#include "platform/Coding/GeometryStrings.h"
#include "platform/Coding/PropertyList.h"
#include "platform/Coding/SequentialArchiver.h"
#include "platform/Coding/SequentialUnarchiver.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdlib>

namespace LayoutPropertyListValues {

bool isNumber(const QVariant &value)
{
    return PropertyList::isNumberValue(value);
}

namespace {

// The sign and digits a text begins with, after blanks.
QByteArray leadingSignAndDigits(const QString &text, qsizetype &i)
{
    // Leaves i on the first character not taken, so leadingReal can carry on from there: "  -12.5"
    // gives "-12" with i at 5, the point.
    QByteArray digits;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        digits.append(char(text.at(i++).unicode()));
    while (i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9')
        digits.append(char(text.at(i++).unicode()));
    return digits;
}

// The leading decimal number of a text, as a text's float value reads it:
// blanks, sign, digits, point, exponent; 0 without one. Only those
// characters reach strtod, so no locale, hexadecimal or "nan" form counts.
double leadingReal(const QString &text)
{
    qsizetype i = 0;
    QByteArray digits = leadingSignAndDigits(text, i);
    if (i < text.size() && text.at(i) == u'.') {
        digits.append('.');
        ++i;
        while (i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9')
            digits.append(char(text.at(i++).unicode()));
    }
    // An exponent counts only with digits behind it: "2e3x" gives 2000, while "2e+" stays 2.
    // Testing i + 1 keeps the sign check below inside the text.
    if (i + 1 < text.size() && (text.at(i) == u'e' || text.at(i) == u'E')) {
        const qsizetype mark = i;
        QByteArray exponent("e");
        ++i;
        if (text.at(i) == u'+' || text.at(i) == u'-')
            exponent.append(char(text.at(i++).unicode()));
        const qsizetype before = exponent.size();
        while (i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9')
            exponent.append(char(text.at(i++).unicode()));
        if (exponent.size() > before)
            digits.append(exponent);
        else
            i = mark;
    }
    return std::strtod(digits.constData(), nullptr);
}

} // namespace

QString flagText(bool flag)
{
    return flag ? QStringLiteral("YES") : QStringLiteral("NO");
}

QString integerText(qint64 value)
{
    return QString::asprintf("%lld", static_cast<long long>(value));
}

// Fixed notation with six decimals: 0.5 becomes "0.500000", and 0.0000001 is written as zero.
QString realText(double value)
{
    // asprintf formats in the C locale whatever the user's locale.
    return QString::asprintf("%f", value);
}

QByteArray colorData(const QColor &color)
{
    return SequentialArchiver::archivedDataWithColor(color);
}

std::optional<bool> readFlag(const QVariantMap &plist, const char *key)
{
    const QVariant value = plist.value(QLatin1String(key));
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    // Any other string, such as "yes" or "1", is a false flag and not a missing one.
    return value.toString() == QLatin1String("YES");
}

std::optional<qint32> readInteger(const QVariantMap &plist, const char *key)
{
    const QVariant value = plist.value(QLatin1String(key));
    if (value.typeId() != QMetaType::QString && !isNumber(value))
        return std::nullopt;
    // integerValue would turn NaN into 0 and an infinity into an end of the range, so they are
    // refused before it is called.
    if (PropertyList::isRealValue(value) && !std::isfinite(value.toDouble()))
        return std::nullopt;
    return integerValue(value);
}

qint32 integerValue(const QVariant &value)
{
    // A double holds both limits exactly, so a clamped number always fits the cast to qint32.
    constexpr double lowest = std::numeric_limits<qint32>::min();
    constexpr double highest = std::numeric_limits<qint32>::max();
    if (value.typeId() == QMetaType::QString) {
        qsizetype i = 0;
        // Reading stops at a decimal point: "12.9" gives 12. "3000000000" is clamped to
        // 2147483647.
        const QByteArray digits = leadingSignAndDigits(value.toString(), i);
        // strtod saturates instead of overflowing; clamp to 32 bits after.
        const double number = std::strtod(digits.constData(), nullptr);
        return qint32(std::clamp(number, lowest, highest));
    }
    switch (PropertyList::valueKind(value)) {
    case PropertyList::ValueKind::Boolean:
        return value.toBool() ? 1 : 0;
    case PropertyList::ValueKind::Real: {
        const double number = value.toDouble();
        // NaN passes through clamp unchanged and has no defined integer value, so it is caught
        // first. The cast drops the fraction: -7.8 gives -7.
        return std::isnan(number) ? 0 : qint32(std::clamp(number, lowest, highest));
    }
    case PropertyList::ValueKind::Integer:
        // Clamped while still 64 bits wide; narrowing first would turn 4294967297 into 1.
        return qint32(std::clamp<qlonglong>(value.toLongLong(), qlonglong(lowest), qlonglong(highest)));
    case PropertyList::ValueKind::UnsignedInteger:
        return qint32(highest);
    default:
        return 0;
    }
}

std::optional<float> readReal(const QVariantMap &plist, const char *key)
{
    const QVariant value = plist.value(QLatin1String(key));
    double real;
    if (value.typeId() == QMetaType::QString)
        real = leadingReal(value.toString());
    else if (isNumber(value))
        real = value.toDouble();
    else
        return std::nullopt;
    const float result = float(real);
    // Tested after narrowing, because a finite double such as 1e300 is too large for a float.
    if (!std::isfinite(result))
        return std::nullopt;
    return result;
}

std::optional<QColor> readColor(const QVariantMap &plist, const char *key)
{
    const QVariant value = plist.value(QLatin1String(key));
    if (value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    const QColor color = SequentialUnarchiver::unarchiveColor(value.toByteArray());
    // Bytes that yield no valid colour are treated like a missing value.
    if (!color.isValid())
        return std::nullopt;
    return color;
}

std::optional<QRectF> readRect(const QVariantMap &plist, const char *key)
{
    const QVariant value = plist.value(QLatin1String(key));
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return GeometryStrings::strictRectFromString(value.toString());
}

std::optional<QString> readText(const QVariantMap &plist, const char *key)
{
    const QVariant value = plist.value(QLatin1String(key));
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    // An empty string that is present comes back as empty text, not as nullopt.
    return value.toString();
}

unsigned unsignedFromReal(float value)
{
    // The negated test also catches NaN, which fails every comparison. The upper bound is 2^32,
    // the first value a 32-bit unsigned cannot hold; casting it or a negative number would be
    // undefined. So 3.9 gives 3, and -1 gives 0.
    if (!(value >= 0) || value >= 4294967296.0f)
        return 0;
    return unsigned(value);
}

} // namespace LayoutPropertyListValues
