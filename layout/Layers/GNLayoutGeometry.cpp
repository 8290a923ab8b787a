/*
 * Stateless arithmetic on points and rectangles, worked out directly from x, y, width and height
 * so that edges count the same way throughout.
 */
#include "layout/Layers/GNLayoutGeometry.h"

#include <cmath>

bool GNLayoutGeometry::mouseInRect(QPointF point, const QRectF &rect)
{
    return point.x() >= rect.x() && point.x() < rect.x() + rect.width()
        && point.y() >= rect.y() && point.y() < rect.y() + rect.height();
}

bool GNLayoutGeometry::rectsIntersect(const QRectF &a, const QRectF &b)
{
    if (a.width() <= 0 || a.height() <= 0 || b.width() <= 0 || b.height() <= 0)
        return false;
    return a.x() < b.x() + b.width() && b.x() < a.x() + a.width()
        && a.y() < b.y() + b.height() && b.y() < a.y() + a.height();
}

double GNLayoutGeometry::snapToGrid(double c, double step)
{
    // Written as a negation so that a step that is not a number also leaves c alone.
    if (!(step > 0))
        return c;
    // With step 5, 12.5 gives floor(3.0) * 5 = 15 and -12.5 gives floor(-2.0) * 5 = -10: halves go
    // up on both sides of zero.
    return std::floor(c / step + 0.5) * step;
}

QPointF GNLayoutGeometry::snapToGrid(QPointF point, double step)
{
    return {snapToGrid(point.x(), step), snapToGrid(point.y(), step)};
}

QRectF GNLayoutGeometry::alignToDevicePixels(const QRectF &rect, const QTransform &toDevice)
{
    bool invertible = false;
    const QTransform toPage = toDevice.inverted(&invertible);
    if (!invertible)
        return rect;
    // At a scale of 2, a left edge of 10.3 maps to 20.6, rounds to 21 and comes back as 10.5.
    const QRectF device = toDevice.mapRect(rect);
    const QRectF aligned(QPointF(std::round(device.left()), std::round(device.top())),
                         QPointF(std::round(device.right()), std::round(device.bottom())));
    return toPage.mapRect(aligned);
}

bool GNLayoutGeometry::leftSquare(QPointF start, QPointF point, double threshold)
{
    // A square and not a circle: with threshold 4, a move of (3, 3) is about 4.2 long but has not
    // left it.
    return std::fabs(point.x() - start.x()) >= threshold || std::fabs(point.y() - start.y()) >= threshold;
}

QRectF GNPrintPagewrightRectFromPoints(QPointF a, QPointF b)
{
    return QRectF(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::fabs(a.x() - b.x()), std::fabs(a.y() - b.y()));
}
