/*
 * Works out where the grid's lines fall in a rectangle, as plain numbers, and strokes them in two
 * passes, one path for each line width. The same code serves both axes, with x positions becoming
 * vertical lines and y positions horizontal ones. Nothing is kept between calls.
 */
#include "editor/UI/GNPrintPagewrightGrid.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace GNPrintPagewrightGrid {

Lines linesInRect(float spacing, const QRectF &rect, QPointF origin, float divisions)
{
    Lines lines;
    const float s = std::max(spacing, 1.0f);
    // Divisions are cut to a whole number of at most 1000, so 2.9 gives 2. NaN, infinity and
    // values below 1 give 0, which also keeps the next line from dividing by zero.
    const int n = std::isfinite(divisions) && divisions > 0 ? int(std::min(divisions, 1000.0f)) : 0;
    const float step = n > 0 ? s / float(n) : 0;
    auto axis = [&](qreal start, qreal length, qreal o, QList<qreal> &major, QList<qreal> &minor) {
        // The major lines are counted from the origin. With spacing 10, origin 2 and a rectangle
        // from 0 to 35, first is 0 and last is 3: lines at 2, 12, 22 and 32.
        const long first = long(std::ceil(float(start - o) / s));
        const long last = long(std::floor(float(start + length - o) / s));
        for (long i = first; i <= last; ++i) {
            const qreal at = o + qreal(s) * qreal(i);
            major.append(at);
            float p = float(at);
            for (int k = 1; k <= n; ++k) {
                p += step;
                minor.append(p);
            }
        }
    };
    axis(rect.x(), rect.width(), origin.x(), lines.majorX, lines.divisionX);
    axis(rect.y(), rect.height(), origin.y(), lines.majorY, lines.divisionY);
    return lines;
}

} // namespace GNPrintPagewrightGrid

namespace {

// Vertical lines at xs and horizontal lines at ys, across the whole rect.
QPainterPath linesPath(const QList<qreal> &xs, const QList<qreal> &ys, const QRectF &rect)
{
    QPainterPath path;
    for (qreal x : xs) {
        path.moveTo(x, rect.top());
        path.lineTo(x, rect.bottom());
    }
    for (qreal y : ys) {
        path.moveTo(rect.left(), y);
        path.lineTo(rect.right(), y);
    }
    return path;
}

} // namespace

void GNPrintPagewrightDrawGridWithSettingsInRect(QPainter &painter, float spacing, const QColor &color,
                                                 const QRectF &rect, QPointF origin, float divisions)
{
    // Nothing sensible to draw in a rectangle thousands of lines wide.
    if (!rect.isValid() || rect.width() / std::max(spacing, 1.0f) > 100000
        || rect.height() / std::max(spacing, 1.0f) > 100000)
        return;
    const auto lines = GNPrintPagewrightGrid::linesInRect(spacing, rect, origin, divisions);
    painter.save();
    painter.strokePath(linesPath(lines.divisionX, lines.divisionY, rect), QPen(color, 0.2));
    painter.strokePath(linesPath(lines.majorX, lines.majorY, rect), QPen(color, 0.5));
    painter.restore();
}
