/*
 * Shortens text to a unit count or to what a line could show; the second estimates a length and
 * leaves the cutting to the first.
 */
#include "platform/Foundation/TextLimits.h"

#include <algorithm>
#include <cmath>

QString TextLimits::cut(const QString &text, qsizetype length)
{
    if (text.size() <= length)
        return text;
    // Dropping the leading half avoids a broken pair: a two-unit emoji cut to 1 gives empty text.
    if (length > 0 && text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(std::max<qsizetype>(0, length));
}

QString TextLimits::lineWorth(const QString &text, double width, double fontSize)
{
    // No visible character is narrower than a twentieth of its size; a
    // margin covers marks and spaces that take none.
    constexpr double kNarrowest = 0.05;
    constexpr qsizetype kMargin = 64;
    constexpr qsizetype kMost = 1 << 16;
    const double size = std::isfinite(fontSize) && fontSize > 0.1 ? fontSize : 0.1;
    const double fit = std::isfinite(width) && width > 0 ? width / (size * kNarrowest) : 0.0;
    // Width 100 at size 10 fits 200, so 264 with the margin; capping before the conversion keeps a
    // huge quotient in range.
    const qsizetype length = kMargin + qsizetype(std::min(fit, double(kMost)));
    return cut(text, length);
}

QString TextLimits::tooLongMessage(const QString &what, qsizetype length, qsizetype limit)
{
    return QStringLiteral("The %1 is %2 characters long; at most %3 are accepted.").arg(what).arg(length).arg(limit);
}
