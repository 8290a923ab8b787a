#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where new quick view windows go: rows from the top-left of the screen's
// visible area inset by 50 points, 12 points apart, wrapping to a new row
// and, when a window would reach below the screen, starting a new pass 24
// points further in.
namespace GNQuickViewTiling {

// In screen coordinates with y growing upwards (the visible frame's y is its
// bottom): the top-left corner of each window, in order.
QList<QPoint> tileUpwards(const QRect &visibleFrame, const QList<QSize> &windowSizes);

// The same for Qt's screen coordinates (y growing downwards): the top-left
// corner of each window frame inside the available geometry.
QList<QPoint> tile(const QRect &availableGeometry, const QList<QSize> &windowSizes);

} // namespace GNQuickViewTiling
