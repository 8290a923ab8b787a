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
    // line's baseline stands below the line's top, is held to 1.5 em
    // (kLargestAbove), as the text system's line boxes hold it: a face that
    // claims far more (a maths face's 2.5 em, a damaged face) would
    // otherwise draw its glyphs below the box its line is given, where they
    // are cut.
    qreal ascent(qreal size) const { return qMin(qreal(mAscender), kLargestAbove * mUnitsPerEm) * scale(size); }
    qreal descent(qreal size) const { return -mDescender * scale(size); }
    qreal lineGap(qreal size) const { return qMax(0, mHeight - (mAscender - mDescender)) * scale(size); }
    // How far the glyphs may reach below the baseline: the larger of the
    // descent and the OS/2 clipping extent.
    qreal reachBelow(qreal size) const { return qMax(descent(size), mWinDescent * scale(size)); }

    // A line of text in the face: its baseline stands the ascent below the
    // line's top, its glyphs reach below as far as reachBelow, and the next
    // line follows after the face's line gap. Faces that claim more than
    // 1.5 em above or 1 em below the baseline, or a gap of more than half an
    // em, are held to that, so that a damaged or very tall face (a maths
    // face whose ascent is two and a half em) cannot push everything off the
    // page. Marks that rise above the ascent are not cut by their line: only
    // the box the text is drawn in clips it, and a first line whose ink
    // rises above that box moves down as far as its ink needs.
    static constexpr qreal kLargestAbove = 1.5;
    static constexpr qreal kLargestBelow = 1.0;
    static constexpr qreal kLargestLineGap = 0.5;
    qreal lineAbove(qreal size) const { return bounded(ascent(size), kLargestAbove * size); }
    qreal lineBelow(qreal size) const { return bounded(reachBelow(size), kLargestBelow * size); }
    qreal lineGapBounded(qreal size) const { return bounded(lineGap(size), kLargestLineGap * size); }
    // How far apart the face's lines stand in a text block: its ascent,
    // descent and line gap.
    qreal lineHeight(qreal size) const { return ascent(size) + descent(size) + lineGap(size); }
    int unitsPerEm() const { return mUnitsPerEm; }

    bool operator==(const FaceDesignMetrics &) const = default;

private:
    qreal scale(qreal size) const { return size / mUnitsPerEm; }
    static qreal bounded(qreal value, qreal largest) { return qBound<qreal>(0, value, qMax<qreal>(0, largest)); }

    int mUnitsPerEm = 1000;
    int mAscender = 0;
    int mDescender = 0;
    int mHeight = 0;
    int mWinDescent = 0; // 0 without an OS/2 table
};
