/*
 * Works out window corners in coordinates that grow upwards, then flips them for Qt. tileUpwards()
 * walks the sizes once, carrying the next free corner and the current pass's offset along; tile()
 * prepares the area and converts the result.
 */
#include "catalog/UI/GNQuickViewTiling.h"

namespace GNQuickViewTiling {

QList<QPoint> tileUpwards(const QRect &visibleFrame, const QList<QSize> &windowSizes)
{
    constexpr int Inset = 50;
    constexpr int Gap = 12;
    constexpr int PassOffset = 24;
    const QRect r = visibleFrame.isEmpty() ? QRect()
                                           : QRect(visibleFrame.x() + Inset, visibleFrame.y() + Inset,
                                                   visibleFrame.width() - 2 * Inset,
                                                   visibleFrame.height() - 2 * Inset);
    const int top = r.y() + r.height();
    int offset = 0;
    int x = r.x();
    int y = top;
    QList<QPoint> corners;
    // In a frame of 1000 by 800 at (0, 0), windows of 300 by 200 go to (50, 750) and (362, 750),
    // then to rows at y 538 and 326. A further row at 114 would end below 0, so the seventh window
    // starts a pass at (74, 726).
    for (const QSize &size : windowSizes) {
        const int w = size.width();
        const int h = size.height();
        corners.append(QPoint(x, y));
        int nextX = x + w + Gap;
        int nextY = y;
        // Rows wrap when a window of this width would pass the inset width;
        // later passes wrap back to where their pass began.
        if (nextX + w > r.width()) {
            nextX = r.x() + offset;
            nextY = y - (h + Gap);
        }
        if (nextY - h < 0) {
            offset += PassOffset;
            nextX = r.x() + offset;
            nextY = top - offset;
        }
        x = nextX;
        y = nextY;
    }
    return corners;
}

QList<QPoint> tile(const QRect &availableGeometry, const QList<QSize> &windowSizes)
{
    // The frame is put at y 0 because tileUpwards() takes 0 as the bottom of the screen when it
    // starts a new pass.
    const QRect upwards(availableGeometry.x(), 0, availableGeometry.width(), availableGeometry.height());
    QList<QPoint> corners = tileUpwards(upwards, windowSizes);
    // Added up by hand because QRect::bottom() is one less. With y 25 and height 800 this is 825,
    // so a corner at 750 lands at 75, 50 below the top.
    const int bottom = availableGeometry.y() + availableGeometry.height();
    for (QPoint &corner : corners)
        corner.setY(bottom - corner.y());
    return corners;
}

} // namespace GNQuickViewTiling
