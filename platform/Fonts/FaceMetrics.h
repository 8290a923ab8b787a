#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class FaceRenderer;
struct FT_FaceRec_;

// The figures a face's own tables give, read through FreeType and scaled to a
// point size: vertical metrics, x-height and cap height (the OS/2 table's,
// else measured from the outlines of "x" and "H"), italic angle, underline
// position and thickness, glyph count and fixed pitch.
struct FaceMetrics
{
    double ascender = 0;
    double descender = 0;
    double leading = 0;
    double xHeight = 0;
    double capHeight = 0;
    double italicAngle = 0;
    double underlinePosition = 0;
    double underlineThickness = 0;
    unsigned glyphCount = 0;
    bool fixedPitch = false;

    // Nothing (with a reason) when FreeType refuses the bytes.
    static std::optional<FaceMetrics> read(const FaceRenderer &face, double size, QString *error = nullptr);
    static std::optional<FaceMetrics> readData(const QByteArray &faceData, double size, QString *error = nullptr);

    // The cap height of an open face in font units: the OS/2 table's, else
    // the top of the outline of "H"; nothing when the face has neither.
    static std::optional<double> capHeightUnits(FT_FaceRec_ *face);
};
