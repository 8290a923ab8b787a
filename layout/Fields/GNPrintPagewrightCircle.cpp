/*
 * Outlines the ellipse that fits the given rectangle exactly, touching its four sides.
 */
#include "layout/Fields/GNPrintPagewrightCircle.h"

QPainterPath GNPrintPagewrightCircle::shapePath(const QRectF &rect) const
{
    QPainterPath path;
    path.addEllipse(rect);
    return path;
}
