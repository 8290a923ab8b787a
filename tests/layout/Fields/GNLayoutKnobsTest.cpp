/*
 * Checks the geometry of the eight handles around a field's rectangle: where they stand, which one
 * a point hits, how they swap when the rectangle is mirrored, and how dragging one resizes it.
 * Knobs are numbered 1 to 8 row by row from the top left, skipping the centre, and 0 means no
 * knob. The mirror tables and the resize cases must agree, since a drag past the opposite edge
 * carries on with the mirrored knob.
 */
#include "layout/Fields/GNLayoutKnobs.h"

#include <gtest/gtest.h>

TEST(LayoutKnobs, PositionsAndHitSquares)
{
    const QRectF b(100, 200, 60, 40);
    // Entry 0 is filler so that the index is the knob number; knob 5, the middle of the right
    // edge, is (100 + 60, 200 + 40 / 2) = (160, 220).
    const QPointF expected[9] = {{}, {100, 200}, {130, 200}, {160, 200}, {100, 220},
                                 {160, 220}, {100, 240}, {130, 240}, {160, 240}};
    for (int k = 1; k <= 8; ++k) {
        EXPECT_EQ(GNLayoutKnobs::knobPosition(b, k), expected[k]);
        EXPECT_EQ(GNLayoutKnobs::knobUnderPoint(b, GNLayoutKnobs::AllKnobs, expected[k]), k);
    }
    // The 6 × 6 square of knob 1 runs from (97, 197) up to, not including, (103, 203).
    EXPECT_EQ(GNLayoutKnobs::knobUnderPoint(b, GNLayoutKnobs::AllKnobs, {97, 197}), 1);
    EXPECT_EQ(GNLayoutKnobs::knobUnderPoint(b, GNLayoutKnobs::AllKnobs, {103, 200}), 0);
    EXPECT_EQ(GNLayoutKnobs::knobUnderPoint(b, GNLayoutKnobs::AllKnobs, {130, 220}), 0);

    // A mask of knobs 3 and 6 only answers those two.
    const unsigned mask = GNLayoutKnobs::maskBit(3) | GNLayoutKnobs::maskBit(6);
    EXPECT_EQ(GNLayoutKnobs::knobUnderPoint(b, mask, expected[1]), 0);
    EXPECT_EQ(GNLayoutKnobs::knobUnderPoint(b, mask, expected[3]), 3);
    EXPECT_EQ(GNLayoutKnobs::knobUnderPoint(b, mask, expected[6]), 6);
    EXPECT_EQ(GNLayoutKnobs::knobUnderPoint(b, mask, expected[8]), 0);

    EXPECT_EQ(GNLayoutKnobs::handleRect({10, 10}), QRectF(8, 8, 5, 5));
}

TEST(LayoutKnobs, MirrorTables)
{
    const int leftRight[9] = {0, 3, 2, 1, 5, 4, 8, 7, 6};
    const int topBottom[9] = {0, 6, 7, 8, 4, 5, 1, 2, 3};
    for (int k = 0; k <= 8; ++k) {
        EXPECT_EQ(GNLayoutKnobs::flipKnob(k, true), leftRight[k]);
        EXPECT_EQ(GNLayoutKnobs::flipKnob(k, false), topBottom[k]);
    }
    // A number past the last knob gives 0, no knob.
    EXPECT_EQ(GNLayoutKnobs::flipKnob(9, true), 0);
}

TEST(LayoutKnobs, ResizeFollowsTheKnobAcrossTheOppositeEdge)
{
    struct Case
    {
        QRectF from;
        int knob;
        QPointF to;
        QRectF bounds;
        int knobAfter;
        bool flipH, flipV;
    };
    // In the first case knob 8 leaves the top left corner fixed; x = 40 passes the left edge at
    // 100, so the box spans 40 to 100 and knob 8 becomes 6.
    const Case cases[] = {
        {{100, 100, 60, 60}, 8, {40, 130}, {40, 100, 60, 30}, 6, true, false},
        {{100, 100, 1, 1}, 8, {40, 160}, {40, 100, 60, 60}, 6, true, false},
        {{100, 100, 60, 60}, 8, {200, 40}, {100, 40, 100, 60}, 3, false, true},
        {{100, 100, 60, 60}, 8, {40, 40}, {40, 40, 60, 60}, 1, true, true},
        {{100, 100, 60, 60}, 1, {110, 90}, {110, 90, 50, 70}, 1, false, false},
        {{100, 100, 60, 60}, 2, {0, 120}, {100, 120, 60, 40}, 2, false, false},   // x ignored
        {{100, 100, 60, 60}, 5, {130, 0}, {100, 100, 30, 60}, 5, false, false},   // y ignored
        {{100, 100, 60, 60}, 4, {170, 0}, {160, 100, 10, 60}, 5, true, false},
        {{100, 100, 60, 60}, 7, {0, 100}, {100, 100, 60, 0}, 7, false, false},     // flat, not turned
    };
    for (const auto &c : cases) {
        const auto r = GNLayoutKnobs::resize(c.from, c.knob, c.to);
        EXPECT_EQ(r.bounds, c.bounds) << "knob " << c.knob;
        EXPECT_EQ(r.knob, c.knobAfter) << "knob " << c.knob;
        EXPECT_EQ(r.flippedHorizontally, c.flipH) << "knob " << c.knob;
        EXPECT_EQ(r.flippedVertically, c.flipV) << "knob " << c.knob;
    }
}

TEST(LayoutKnobs, DrawingOutsetGrowsWithThickStrokes)
{
    struct Case { bool stroke; double width; double outset; };
    // Below a width of 6 the outset stays 4; from there it is half the width plus 2, so 8 gives 6.
    // Without a stroke the width doesn't count.
    const Case cases[] = {{true, 1, 4}, {true, 5.9, 4}, {true, 6, 5}, {true, 8, 6}, {true, 10, 7}, {false, 10, 4}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(GNLayoutKnobs::drawingOutset(c.stroke, c.width), c.outset) << c.width;
}
