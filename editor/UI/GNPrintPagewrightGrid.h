#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>

class QPainter;

// The layout grid: major lines every spacing points through the origin, and
// between two major lines (divisions − 1) finer lines, plus a last one on
// the next major line. Division lines follow every major line inside the
// rectangle (they may run past it and are clipped); none come before the
// first major line inside it. A spacing below 1 counts as 1, so the grid
// always ends; divisions of 0 or less give major lines only.
namespace GNPrintPagewrightGrid {

struct Lines
{
    QList<qreal> majorX;    // vertical major lines
    QList<qreal> majorY;    // horizontal major lines
    QList<qreal> divisionX; // vertical division lines
    QList<qreal> divisionY; // horizontal division lines
};

// The lines that the grid draws in the rectangle.
Lines linesInRect(float spacing, const QRectF &rect, QPointF origin, float divisions);

} // namespace GNPrintPagewrightGrid

// Draws the grid: division lines 0.2 wide, then the major lines 0.5 wide
// over them, all in the colour.
void GNPrintPagewrightDrawGridWithSettingsInRect(QPainter &painter, float spacing, const QColor &color,
                                                 const QRectF &rect, QPointF origin, float divisions);
