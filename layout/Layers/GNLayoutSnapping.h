#pragma once

#include <QList>
#include <QPointF>
#include <functional>
#include <optional>

// What guide snapping made of a point: the point, with x on the nearest
// vertical guide and y on the nearest horizontal guide where one was near
// enough, and which axes snapped.
struct GNGuideSnap
{
    QPointF point;
    bool foundX = false;
    bool foundY = false;
    bool found() const { return foundX || foundY; }
};

// The snapping arithmetic of the page: nearest guide within the tolerance,
// grid rounding, and how a moved selection combines the two. Pure functions
// over positions, so the layer and the tests share them.
class GNLayoutSnapping
{
public:
    using GuideSnapper = std::function<GNGuideSnap(QPointF)>;

    // Index of the guide nearest to the coordinate, closer than the tolerance
    // (a guide exactly at the tolerance does not snap; of two at the same
    // distance the earlier wins); -1 when none.
    static int nearestGuideIndex(const QList<int> &positions, double coordinate, double tolerance);
    static GNGuideSnap snapToGuides(QPointF point, const QList<int> &verticalPositions,
                                    const QList<int> &horizontalPositions, double tolerance);

    // Where the pointer of a move lands. `offset` is the pointer's distance
    // from the selection's origin (zero when neither rulers nor grid are on,
    // so the pointer itself snaps). The proposed origin is rounded to the grid
    // when `gridStep` is given, then each axis on which a guide is near takes
    // the guide; the other axis keeps its grid rounding.
    static QPointF snapMovePointer(QPointF pointer, QPointF offset, std::optional<double> gridStep,
                                   const GuideSnapper &guides);

    // Holds a dragged point on the diagonal from origin, as Shift does: the
    // longer of the two whole-unit distances wins on both axes.
    static QPointF constrainToSquare(QPointF origin, QPointF point);
};
