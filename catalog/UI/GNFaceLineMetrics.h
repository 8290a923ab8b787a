#pragma once

#include "core/Misc/GNTextDrawing.h"

// The room a line of text in a face needs on screen, from how high above
// and how low below the baseline the face's lines reach (where the drawers
// put a line's baseline, FaceDesignMetrics::lineAbove), as fractions of the
// size. Each is bounded, so that a face with absurd metrics (an ascent far
// above its glyphs) cannot open huge rows.
class GNFaceLineMetrics
{
public:
    static constexpr qreal kMaxAscent = 1.5;
    static constexpr qreal kMaxDescent = 0.75;

    GNFaceLineMetrics() = default;
    GNFaceLineMetrics(qreal ascent, qreal descent);
    // The metrics of a sized face; all zero without one.
    static GNFaceLineMetrics of(const GNSizedFont &font);

    qreal ascent() const { return mAscent; }
    qreal descent() const { return mDescent; }
    bool isEmpty() const { return mAscent <= 0 && mDescent <= 0; }

    // Pixels above the baseline, and the height of a line, at a size.
    int ascentAt(qreal size) const;
    int lineHeightAt(qreal size) const;

private:
    qreal mAscent = 0;
    qreal mDescent = 0;
};
