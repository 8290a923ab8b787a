#pragma once

#include <QPointF>
#include <QRectF>

// The eight resize knobs of a field and the arithmetic of dragging one.
// Knobs are numbered 1 to 8 (0 is none):
//   1 top left      2 top middle      3 top right
//   4 left middle                     5 right middle
//   6 bottom left   7 bottom middle   8 bottom right
// and knob n is offered when bit (1 << n) of a field's knob mask is set.
class GNLayoutKnobs
{
public:
    static constexpr unsigned AllKnobs = 0x1FE;
    static constexpr double HitHalfSize = 3;

    static unsigned maskBit(int knob) { return 1u << knob; }
    static QPointF knobPosition(const QRectF &bounds, int knob);
    // The first knob of the mask, 1 to 8, whose 6 × 6 square (half-open,
    // centred on the knob) holds the point; 0 when none.
    static int knobUnderPoint(const QRectF &bounds, unsigned mask, QPointF point);
    // The 5 × 5 square a handle is drawn in for a knob at the point.
    static QRectF handleRect(QPointF knob);
    // The knob that takes over when the field is turned over left-right
    // (horizontal) or top-bottom.
    static int flipKnob(int knob, bool horizontal);

    static bool movesLeftEdge(int knob) { return knob == 1 || knob == 4 || knob == 6; }
    static bool movesRightEdge(int knob) { return knob == 3 || knob == 5 || knob == 8; }
    static bool movesTopEdge(int knob) { return knob == 1 || knob == 2 || knob == 3; }
    static bool movesBottomEdge(int knob) { return knob == 6 || knob == 7 || knob == 8; }

    struct Resize
    {
        QRectF bounds;
        int knob = 0;
        bool flippedHorizontally = false;
        bool flippedVertically = false;
    };
    // Moves the edges the knob stands on to the point. A drag across the
    // opposite edge turns the rectangle over: the size stays positive and the
    // knob becomes its mirror, so it keeps following the pointer.
    static Resize resize(const QRectF &bounds, int knob, QPointF point);

    // How far a field's on-screen area reaches beyond its bounds: 4, or
    // more for a thick stroke so the whole stroke is redrawn.
    static double drawingOutset(bool drawsStroke, double strokeWidth);
};
