/*
 * Geometry of the eight knobs around a field's bounds, numbered row by row from the top left with
 * no number for the middle; 0 means no knob. Hit testing builds on the knob positions, and
 * resizing moves each axis on its own, then renames the held knob when an edge crosses its
 * opposite.
 */
#include "layout/Fields/GNLayoutKnobs.h"

#include "layout/Layers/GNLayoutGeometry.h"

#include <cmath>

QPointF GNLayoutKnobs::knobPosition(const QRectF &bounds, int knob)
{
    const double x = bounds.x(), y = bounds.y(), w = bounds.width(), h = bounds.height();
    switch (knob) {
    case 1: return {x, y};
    case 2: return {x + w / 2, y};
    case 3: return {x + w, y};
    case 4: return {x, y + h / 2};
    case 5: return {x + w, y + h / 2};
    case 6: return {x, y + h};
    case 7: return {x + w / 2, y + h};
    case 8: return {x + w, y + h};
    default: return {x, y};
    }
}

// Where squares overlap, the lowest-numbered knob in the mask wins.
int GNLayoutKnobs::knobUnderPoint(const QRectF &bounds, unsigned mask, QPointF point)
{
    for (int knob = 1; knob <= 8; ++knob) {
        if (!(mask & maskBit(knob)))
            continue;
        const QPointF at = knobPosition(bounds, knob);
        const QRectF square(at.x() - HitHalfSize, at.y() - HitHalfSize, 2 * HitHalfSize, 2 * HitHalfSize);
        if (GNLayoutGeometry::mouseInRect(point, square))
            return knob;
    }
    return 0;
}

QRectF GNLayoutKnobs::handleRect(QPointF knob)
{
    return QRectF(knob.x() - 3 + 1, knob.y() - 3 + 1, 5, 5);
}

int GNLayoutKnobs::flipKnob(int knob, bool horizontal)
{
    // Indexed by knob number, so entry 0 only fills the place of no knob. Knob 1 becomes 3 across
    // and 6 down.
    static const int leftRight[9] = {0, 3, 2, 1, 5, 4, 8, 7, 6};
    static const int topBottom[9] = {0, 6, 7, 8, 4, 5, 1, 2, 3};
    if (knob < 0 || knob > 8)
        return 0;
    return horizontal ? leftRight[knob] : topBottom[knob];
}

namespace {
// One axis of a resize: the low edge (left, top) or the high edge (right,
// bottom) moves to `to`; answers whether the size went negative and was
// turned over.
bool resizeAxis(double &origin, double &size, bool movesLow, bool movesHigh, double to)
{
    if (movesLow) {
        // The size is taken from the old origin, before it is overwritten, so the high edge stays
        // put.
        size = origin + size - to;
        origin = to;
    } else if (movesHigh) {
        size = to - origin;
    }
    if (size >= 0)
        return false;
    // With origin 10 and size 20, a low edge moved to 35 gives size -5, turned over to origin 30
    // and size 5.
    origin += size;
    size = -size;
    return true;
}
} // namespace

GNLayoutKnobs::Resize GNLayoutKnobs::resize(const QRectF &bounds, int knob, QPointF point)
{
    double x = bounds.x(), y = bounds.y(), w = bounds.width(), h = bounds.height();
    Resize r;
    r.knob = knob;
    r.flippedHorizontally = resizeAxis(x, w, movesLeftEdge(knob), movesRightEdge(knob), point.x());
    if (r.flippedHorizontally)
        r.knob = flipKnob(r.knob, true);
    r.flippedVertically = resizeAxis(y, h, movesTopEdge(knob), movesBottomEdge(knob), point.y());
    // Works on the knob already flipped across: 8 dragged past both opposite edges becomes 6, then
    // 1.
    if (r.flippedVertically)
        r.knob = flipKnob(r.knob, false);
    r.bounds = QRectF(x, y, w, h);
    return r;
}

double GNLayoutKnobs::drawingOutset(bool drawsStroke, double strokeWidth)
{
    if (drawsStroke) {
        const double k = std::trunc(strokeWidth * 0.5 + 1);
        // Strokes narrower than 6 keep the outset of 4; a width of 6 gives k = 4 and an outset of
        // 5.
        if (k >= 4)
            return k + 1;
    }
    return 4;
}
