/*
 * Converts points, sizes and rectangles to text in braces and back. Writing builds up from
 * formatNumber, a rectangle being a point string and a size string inside one more pair of braces.
 * Lenient reading ignores the punctuation and takes numbers by position, while strict reading
 * demands the whole shape.
 */
#include "platform/Coding/GeometryStrings.h"

#include <QLocale>
#include <QRegularExpression>
#include <array>
#include <cmath>
#include <cstdlib>

namespace {

// Reads up to N numbers from the text in order, skipping anything that cannot
// start a number; numbers that are not there stay 0.
template<size_t N>
std::array<double, N> scanNumbers(const QString &text)
{
    std::array<double, N> values{};
    const QByteArray bytes = text.toLatin1();
    // QByteArray keeps a NUL behind its data, so strtod stops there even when the text ends in a
    // digit.
    const char *p = bytes.constData();
    const char *end = p + bytes.size();
    size_t found = 0;
    while (p < end && found < N) {
        const char c = *p;
        const bool starts = (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
        if (!starts) {
            ++p;
            continue;
        }
        // strtod honours the C locale's decimal point, which is "." here:
        // the program never changes LC_NUMERIC.
        char *stop = nullptr;
        const double v = std::strtod(p, &stop);
        // A lone sign or dot, as in "-x", is no number to strtod; stepping past it keeps the loop
        // moving.
        if (stop == p) {
            ++p;
            continue;
        }
        // A number too large for a double, such as "1e999", becomes 0 but still uses up its slot,
        // so the numbers after it keep their positions.
        values[found++] = std::isfinite(v) ? v : 0.0;
        p = stop;
    }
    return values;
}

} // namespace

QString GeometryStrings::formatNumber(double value)
{
    // Negative zero compares equal to 0.0 as well, so it is written "0" and not "-0".
    if (value == 0.0)
        return QStringLiteral("0");
    // Twelve significant digits hide rounding noise: 0.30000000000000004 is written "0.3".
    return QLocale::c().toString(value, 'g', 12);
}

QString GeometryStrings::stringFromPoint(const QPointF &point)
{
    return QStringLiteral("{%1, %2}").arg(formatNumber(point.x()), formatNumber(point.y()));
}

QString GeometryStrings::stringFromSize(const QSizeF &size)
{
    return QStringLiteral("{%1, %2}").arg(formatNumber(size.width()), formatNumber(size.height()));
}

QString GeometryStrings::stringFromRect(const QRectF &rect)
{
    return QStringLiteral("{%1, %2}").arg(stringFromPoint(rect.topLeft()), stringFromSize(rect.size()));
}

QPointF GeometryStrings::pointFromString(const QString &text)
{
    const auto v = scanNumbers<2>(text);
    return {v[0], v[1]};
}

QSizeF GeometryStrings::sizeFromString(const QString &text)
{
    const auto v = scanNumbers<2>(text);
    return {v[0], v[1]};
}

QRectF GeometryStrings::rectFromString(const QString &text)
{
    const auto v = scanNumbers<4>(text);
    return {v[0], v[1], v[2], v[3]};
}

std::optional<QRectF> GeometryStrings::strictRectFromString(const QString &text)
{
    static const QRegularExpression form(QStringLiteral(
        "^\\s*\\{\\s*\\{\\s*([^\\s,{}]+)\\s*,\\s*([^\\s,{}]+)\\s*\\}\\s*,\\s*\\{\\s*([^\\s,{}]+)\\s*,\\s*([^\\s,{}]+)\\s*\\}\\s*\\}\\s*$"));
    const auto match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    double v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = QLocale::c().toDouble(match.captured(i + 1), &ok);
        // The pattern lets through any word without blanks, commas or braces, so "abc" and "nan"
        // are turned away here.
        if (!ok || !std::isfinite(v[i]))
            return std::nullopt;
    }
    return QRectF(v[0], v[1], v[2], v[3]);
}
