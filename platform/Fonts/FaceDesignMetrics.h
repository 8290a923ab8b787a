#pragma once

#include <QtGlobal>

struct FT_FaceRec_;

// A face's vertical metrics in its design units, as FreeType reads them
// from the face's tables when it opens the face: what lines of text in it
// need, without its outlines. Both the face drawn from its bytes and the
// activation service's reading of the file give them, so a line can be
// measured before the face's bytes are read.
class FaceDesignMetrics
{
public:
    FaceDesignMetrics() = default;
    // Of an open face: its ascender, descender and line height, and the
    // OS/2 table's clipping extent below the baseline when it has one.
    static FaceDesignMetrics of(FT_FaceRec_ *face);

    // At a size, in the painter's units. The ascent, which is where a
    // line's baseline stands below the line's top, is held to 1.5 em, as
    // the text system's line boxes hold it: a face that claims far more (a
    // maths face's 2.5 em, a damaged face) would otherwise draw its glyphs
    // below the box its line is given, where they are cut.
    static constexpr qreal kLargestAscent = 1.5;
    qreal ascent(qreal size) const { return qMin(qreal(mAscender), kLargestAscent * mUnitsPerEm) * scale(size); }
    qreal descent(qreal size) const { return -mDescender * scale(size); }
    qreal lineGap(qreal size) const { return qMax(0, mHeight - (mAscender - mDescender)) * scale(size); }
    // How far the glyphs may reach below the baseline: the larger of the
    // descent and the OS/2 clipping extent.
    qreal reachBelow(qreal size) const { return qMax(descent(size), mWinDescent * scale(size)); }
    int unitsPerEm() const { return mUnitsPerEm; }

    bool operator==(const FaceDesignMetrics &) const = default;

private:
    qreal scale(qreal size) const { return size / mUnitsPerEm; }

    int mUnitsPerEm = 1000;
    int mAscender = 0;
    int mDescender = 0;
    int mHeight = 0;
    int mWinDescent = 0; // 0 without an OS/2 table
};
