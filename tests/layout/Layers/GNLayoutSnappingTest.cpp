#include "layout/Layers/GNLayoutGeometry.h"
#include "layout/Layers/GNLayoutSnapping.h"

#include <gtest/gtest.h>

TEST(LayoutGeometry, RectanglesAreHalfOpen)
{
    const QRectF r(10, 20, 30, 40);
    struct Case { QPointF p; bool inside; };
    const Case cases[] = {
        {{10, 20}, true},          // top-left corner
        {{39.999, 59.999}, true},
        {{40, 30}, false},         // right edge
        {{20, 60}, false},         // bottom edge
        {{9.999, 30}, false},
        {{20, 19.999}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GNLayoutGeometry::mouseInRect(c.p, r), c.inside) << c.p.x() << "," << c.p.y();
    EXPECT_FALSE(GNLayoutGeometry::mouseInRect({0, 0}, QRectF(0, 0, 0, 0)));

    EXPECT_TRUE(GNLayoutGeometry::rectsIntersect(r, QRectF(39, 59, 5, 5)));
    EXPECT_FALSE(GNLayoutGeometry::rectsIntersect(r, QRectF(40, 20, 5, 5))); // edges touch only
    EXPECT_FALSE(GNLayoutGeometry::rectsIntersect(r, QRectF(15, 25, 0, 5)));  // empty
}

TEST(LayoutGeometry, RectFromPointsAndGrid)
{
    EXPECT_EQ(GNPrintPagewrightRectFromPoints({10, 50}, {30, 20}), QRectF(10, 20, 20, 30));
    EXPECT_EQ(GNPrintPagewrightRectFromPoints({5, 5}, {5, 5}), QRectF(5, 5, 0, 0));

    struct Case { double c; double snapped; };
    const Case cases[] = {{0, 0}, {4.4, 0}, {4.5, 9}, {13, 9}, {14, 18}, {-4.4, 0}, {-4.6, -9}, {28, 27}, {36, 36}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(GNLayoutGeometry::snapToGrid(c.c, 9), c.snapped) << c.c;
    EXPECT_DOUBLE_EQ(GNLayoutGeometry::snapToGrid(13.3, 0), 13.3);

    EXPECT_FALSE(GNLayoutGeometry::leftSquare({15, 15}, {16.9, 13.1}, 2));
    EXPECT_TRUE(GNLayoutGeometry::leftSquare({15, 15}, {15, 17}, 2));
    EXPECT_TRUE(GNLayoutGeometry::leftSquare({15, 15}, {13, 15}, 2));
}

TEST(LayoutSnapping, NearestGuideWithinTolerance)
{
    const QList<int> guides{100, 104};
    struct Case { double x; int index; };
    const Case cases[] = {
        {102, 0},   // equal distances: the earlier guide
        {106, 1},
        {110, -1},  // exactly at the tolerance
        {94.5, 0},
        {94, -1},
        {103, 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GNLayoutSnapping::nearestGuideIndex(guides, c.x, 6), c.index) << c.x;
    EXPECT_EQ(GNLayoutSnapping::nearestGuideIndex({}, 100, 6), -1);
}

TEST(LayoutSnapping, SnapPointTakesEachAxisFromItsOwnGuides)
{
    const GNGuideSnap onlyHorizontal = GNLayoutSnapping::snapToGuides({50, 203}, {}, {200}, 6);
    EXPECT_EQ(onlyHorizontal.point, QPointF(50, 200));
    EXPECT_TRUE(onlyHorizontal.found());
    EXPECT_FALSE(onlyHorizontal.foundX);

    const GNGuideSnap none = GNLayoutSnapping::snapToGuides({50, 203}, {}, {}, 6);
    EXPECT_EQ(none.point, QPointF(50, 203));
    EXPECT_FALSE(none.found());

    const GNGuideSnap both = GNLayoutSnapping::snapToGuides({97, 203}, {100}, {200}, 6);
    EXPECT_EQ(both.point, QPointF(100, 200));
    EXPECT_TRUE(both.foundX && both.foundY);
}

TEST(LayoutSnapping, MovePointerCombinesGridAndGuides)
{
    const auto guides = [](QList<int> v, QList<int> h) {
        return [v, h](QPointF p) { return GNLayoutSnapping::snapToGuides(p, v, h, 6); };
    };
    // Grid step 9, selection at (10, 10) grabbed at (15, 15), pointer at (33, 41):
    // the origin rounds to (27, 36), the pointer to (32, 41).
    EXPECT_EQ(GNLayoutSnapping::snapMovePointer({33, 41}, {5, 5}, 9.0, guides({}, {})), QPointF(32, 41));
    // A vertical guide near the proposed origin takes x; y keeps the grid.
    EXPECT_EQ(GNLayoutSnapping::snapMovePointer({33, 41}, {5, 5}, 9.0, guides({30}, {})), QPointF(35, 41));
    // Only a horizontal guide: x keeps its grid rounding (27 + 5), y lands on the guide.
    EXPECT_EQ(GNLayoutSnapping::snapMovePointer({33, 41}, {5, 5}, 9.0, guides({}, {38})), QPointF(32, 43));
    // No grid, no offset: the pointer itself lands on the guide.
    EXPECT_EQ(GNLayoutSnapping::snapMovePointer({103, 41}, {0, 0}, std::nullopt, guides({100}, {})), QPointF(100, 41));
    // No grid, nothing near: the pointer stays where it is.
    EXPECT_EQ(GNLayoutSnapping::snapMovePointer({33.5, 41.25}, {5, 5}, std::nullopt, guides({}, {})),
              QPointF(33.5, 41.25));
}

TEST(LayoutSnapping, ShiftHoldsTheDiagonal)
{
    EXPECT_EQ(GNLayoutSnapping::constrainToSquare({0, 0}, {50, 20}), QPointF(50, 50));
    EXPECT_EQ(GNLayoutSnapping::constrainToSquare({0, 0}, {80, 30}), QPointF(80, 80));
    EXPECT_EQ(GNLayoutSnapping::constrainToSquare({10, 10}, {20.7, 40.2}), QPointF(40, 40.2));
    EXPECT_EQ(GNLayoutSnapping::constrainToSquare({10, 10}, {30, 30}), QPointF(30, 30));
}
