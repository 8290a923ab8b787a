#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>

// The text forms of points, sizes and rectangles as property lists store
// them: "{x, y}", "{w, h}" and "{{x, y}, {w, h}}", always in the C locale.
// Reading takes the numbers in order and leaves missing ones 0.
class GeometryStrings
{
public:
    static QString stringFromPoint(const QPointF &point);
    static QString stringFromSize(const QSizeF &size);
    static QString stringFromRect(const QRectF &rect);

    static QPointF pointFromString(const QString &text);
    static QSizeF sizeFromString(const QString &text);
    static QRectF rectFromString(const QString &text);
    // The rectangle of a text that is exactly a rectangle string ("{{x, y},
    // {w, h}}" with four finite numbers, blanks allowed); nothing otherwise.
    static std::optional<QRectF> strictRectFromString(const QString &text);

    // Shortest C-locale form of a number ("612", "0.5", "-3.25").
    static QString formatNumber(double value);
};
