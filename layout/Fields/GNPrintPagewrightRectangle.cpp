/*
 * Supplies the rectangle outline that the base shape draws.
 */
#include "layout/Fields/GNPrintPagewrightRectangle.h"

QPainterPath GNPrintPagewrightRectangle::shapePath(const QRectF &rect) const
{
    QPainterPath path;
    path.addRect(rect);
    return path;
}
