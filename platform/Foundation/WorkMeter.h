#pragma once

#include <QtGlobal>

// The work drawing has done on this thread, counted in what the work is
// made of rather than in time, so a bound on it gives the same answer on an
// idle and on a busy machine, on every run:
//
//   a pixel decoded or drawn          1 unit
//   a glyph shaped or drawn           kUnitsPerGlyph (set on paper as an
//                                     outline, it costs as much as
//                                     thousands of pixels)
//
// What drawing a PDF picture's page costs cannot be counted from its
// contents (a pattern, a shading or a mesh may cost anything): it is drawn
// in a helper process under limits of processor time and memory of its own
// (GNPdfPictureProcess), and counts here only the pixels it hands back.
//
// The drawers add what they do (the picture reader, the face renderer);
// whoever bounds a paint or a page reads how much was added meanwhile.
class WorkMeter
{
public:
    static constexpr qint64 kUnitsPerGlyph = 2000;
    // What work no budget allows, for a drawer that finds it cannot be
    // drawn within any (still far from where the count would saturate).
    static constexpr qint64 kPastAnyBudget = qint64(1) << 50;

    // Counts units of work done on this thread (a negative count adds none).
    static void add(qint64 units);
    static void addGlyphs(qint64 glyphs) { add(glyphs * kUnitsPerGlyph); }
    // The units counted on this thread so far.
    static qint64 done();
};
