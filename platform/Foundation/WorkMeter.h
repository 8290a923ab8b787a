#pragma once

#include <QtGlobal>

// The work drawing has done on this thread, counted in what the work is
// made of rather than in time, so a bound on it gives the same answer on an
// idle and on a busy machine, on every run:
//
//   a pixel decoded or drawn          1 unit
//   a glyph shaped                    kUnitsPerGlyph (set on paper as an
//                                     outline, it costs as much as
//                                     thousands of pixels)
//   a glyph drawn                     kUnitsPerGlyph up to an em of
//                                     kLargestCachedGlyphPixels device
//                                     pixels (drawn from a cache of its
//                                     picture), kUnitsPerGlyphPixel for each
//                                     pixel of a larger em (its outline is
//                                     filled each time it is drawn, in time
//                                     that grows with its size: at 1,000
//                                     pixels, as much as 600 small glyphs).
//                                     On paper the em is measured in points.
//
// What drawing a PDF picture's page costs cannot be counted from its
// contents (a pattern, a shading or a mesh may cost anything): it is drawn
// in a helper process under limits of processor time and memory of its own
// (GNPdfPictureProcess), and counts here only the pixels it hands back.
//
// The drawers add what they do (the picture reader, the face renderer);
// whoever bounds a paint or a page reads how much was added meanwhile.
// Whoever must not be held up by one long drawing (the editor's paint)
// also sets a limit, past which the drawers that can stop part-way (a run
// of glyphs) draw no further.
class WorkMeter
{
public:
    static constexpr qint64 kUnitsPerGlyph = 2000;
    static constexpr qreal kLargestCachedGlyphPixels = 64.0;
    static constexpr qint64 kUnitsPerGlyphPixel = 1200;
    // What work no budget allows, for a drawer that finds it cannot be
    // drawn within any (still far from where the count would saturate).
    static constexpr qint64 kPastAnyBudget = qint64(1) << 50;

    // Counts units of work done on this thread (a negative count adds none).
    static void add(qint64 units);
    static void addGlyphs(qint64 glyphs) { add(glyphs * kUnitsPerGlyph); }
    // What drawing one glyph costs whose em is that many device pixels.
    static qint64 unitsPerGlyphDrawn(qreal emPixels);
    // The units counted on this thread so far.
    static qint64 done();

    // Holds, for its life, a limit on the work of this thread: no more
    // than `units` from now (nested limits: the nearest holds).
    class Limit
    {
    public:
        explicit Limit(qint64 units);
        ~Limit();
        Limit(const Limit &) = delete;
        Limit &operator=(const Limit &) = delete;

    private:
        qint64 mOuter;
    };
    // The units that may still be done before the limit in force; the
    // largest count when none is.
    static qint64 allowed();
    // Told by a drawer that stopped short at the limit, and how many times
    // drawers on this thread have.
    static void noteStoppedShort();
    static quint64 stopsShort();
};
