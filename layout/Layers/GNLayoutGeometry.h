#pragma once

#include <QPointF>
#include <QRectF>
#include <QTransform>

// Rectangle tests of the page editing view. Page rectangles are half-open:
// a point on the left or top edge is inside, one on the right or bottom edge
// is not (QRectF::contains counts both edges, so nothing here uses it).
class GNLayoutGeometry
{
public:
    // Whether the point lies in [x, x + width) × [y, y + height).
    static bool mouseInRect(QPointF point, const QRectF &rect);
    // Whether the two rectangles share an area; an empty rectangle meets nothing.
    static bool rectsIntersect(const QRectF &a, const QRectF &b);
    // c rounded to the nearest multiple of step (halves go up); a step that is
    // not positive leaves c alone.
    static double snapToGrid(double c, double step);
    static QPointF snapToGrid(QPointF point, double step);
    // The rectangle with its edges moved to whole device pixels under the
    // transform (page to device), so a small square draws crisp.
    static QRectF alignToDevicePixels(const QRectF &rect, const QTransform &toDevice);
    // The pointer moved at least `threshold` from `start` in x or in y.
    static bool leftSquare(QPointF start, QPointF point, double threshold);
};

// The rectangle spanned by two points: origin at the smaller x and y, size the
// absolute differences.
QRectF GNPrintPagewrightRectFromPoints(QPointF a, QPointF b);
