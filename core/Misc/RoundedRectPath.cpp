#include "core/Misc/RoundedRectPath.h"

#include <algorithm>

QPainterPath bezierPathWithRoundedRect(const QRectF &rect, float cornerRadius)
{
    QPainterPath path;
    appendBezierPathWithRoundedRect(path, rect, cornerRadius);
    return path;
}

void appendBezierPathWithRoundedRect(QPainterPath &path, const QRectF &rect, float cornerRadius)
{
    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    if (w <= 0 || h <= 0)
        return;
    if (!(cornerRadius > 0)) {
        path.addRect(rect);
        return;
    }
    const double r = std::min<double>(cornerRadius, std::min(w, h) * 0.5);
    const double maxX = x + w, maxY = y + h;
    const double d = 2 * r;

    // From the middle of the edge at maxY, a tangent arc through each corner
    // in turn: (x, maxY), (x, y), (maxX, y), (maxX, maxY). Each arc is a
    // quarter circle of radius r inside its corner.
    path.moveTo(x + w * 0.5, maxY);
    path.lineTo(x + r, maxY);
    path.arcTo(QRectF(x, maxY - d, d, d), 270, -90);
    path.lineTo(x, y + r);
    path.arcTo(QRectF(x, y, d, d), 180, -90);
    path.lineTo(maxX - r, y);
    path.arcTo(QRectF(maxX - d, y, d, d), 90, -90);
    path.lineTo(maxX, maxY - r);
    path.arcTo(QRectF(maxX - d, maxY - d, d, d), 0, -90);
    path.closeSubpath();
}
