/*
 * Computes landing points from its arguments alone. snapToGuides() picks at most one guide for
 * each axis through nearestGuideIndex(). snapMovePointer() takes such a result from the caller's
 * function and lays it over the grid rounding, working on the selection's origin and adding the
 * offset back at the end.
 */
#include "layout/Layers/GNLayoutSnapping.h"

#include "layout/Layers/GNLayoutGeometry.h"

#include <cmath>

int GNLayoutSnapping::nearestGuideIndex(const QList<int> &positions, double coordinate, double tolerance)
{
    int best = -1;
    // Also a ceiling: a guide 10000 or more away is not found, however large the tolerance.
    double bestDistance = 10000;
    for (int i = 0; i < positions.size(); ++i) {
        const double d = std::fabs(coordinate - positions.at(i));
        // Both comparisons are strict. For guides at 100 and 104, a coordinate of 102 and a
        // tolerance of 5, both distances are 2 and index 0 stays.
        if (d < tolerance && d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

GNGuideSnap GNLayoutSnapping::snapToGuides(QPointF point, const QList<int> &verticalPositions,
                                           const QList<int> &horizontalPositions, double tolerance)
{
    GNGuideSnap snap{point};
    // Horizontal guides are matched against y and vertical ones against x, and an axis without a
    // match keeps its coordinate.
    const int h = nearestGuideIndex(horizontalPositions, point.y(), tolerance);
    if (h >= 0) {
        snap.point.setY(horizontalPositions.at(h));
        snap.foundY = true;
    }
    const int v = nearestGuideIndex(verticalPositions, point.x(), tolerance);
    if (v >= 0) {
        snap.point.setX(verticalPositions.at(v));
        snap.foundX = true;
    }
    return snap;
}

QPointF GNLayoutSnapping::snapMovePointer(QPointF pointer, QPointF offset, std::optional<double> gridStep,
                                          const GuideSnapper &guides)
{
    const QPointF proposed = pointer - offset;
    // An empty function would throw when called, so without one the proposed origin counts as not
    // snapped.
    const GNGuideSnap snap = guides ? guides(proposed) : GNGuideSnap{proposed};
    QPointF landed = gridStep ? GNLayoutGeometry::snapToGrid(proposed, *gridStep) + offset : pointer;
    // Only the axis that met a guide leaves the grid.
    if (snap.foundX)
        landed.setX(snap.point.x() + offset.x());
    // With a pointer y of 113, an offset of 10 and a guide met at 100, the pointer lands on 110
    // and the origin on the guide.
    if (snap.foundY)
        landed.setY(snap.point.y() + offset.y());
    return landed;
}

QPointF GNLayoutSnapping::constrainToSquare(QPointF origin, QPointF point)
{
    // Cut toward zero: 30.7 counts as 30 and -30.7 as -30.
    const double dx = std::trunc(point.x() - origin.x());
    const double dy = std::trunc(point.y() - origin.y());
    if (dx > dy)
        point.setY(std::floor(origin.y() + dx));
    else
        point.setX(std::floor(origin.x() + dy));
    return point;
}
