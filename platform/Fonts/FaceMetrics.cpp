/*
 * Opens a face from its bytes and turns the figures in its tables into lengths at a given size.
 * Lengths are multiplied by size over units per em, while the italic angle, glyph count and fixed
 * pitch are stored unscaled. For x-height and cap height the OS/2 table is asked first and a
 * letter's outline measured second, both in font units, so the caller does the scaling.
 */
#include "platform/Fonts/FaceMetrics.h"

#include "platform/Fonts/FaceRenderer.h"
#include "platform/Fonts/FreeTypeMemoryFace.h"

#include FT_TRUETYPE_TABLES_H
#include FT_TYPE1_TABLES_H

namespace {
// The top of a letter's outline in font units, when the face maps it.
std::optional<double> letterTop(FT_Face face, FT_ULong letter)
{
    const FT_UInt glyph = FT_Get_Char_Index(face, letter);
    // Glyph 0 means the face does not map the letter; measuring it would give the height of the
    // missing-glyph shape.
    if (glyph == 0 || FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0)
        return std::nullopt;
    return double(face->glyph->metrics.horiBearingY);
}

// The face's OS/2 table when it is of a version that gives x-height and cap
// height.
const TT_OS2 *os2Figures(FT_Face face)
{
    const auto *os2 = static_cast<const TT_OS2 *>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // FreeType marks an absent OS/2 table with version 0xFFFF, which would otherwise pass the test
    // for 2 or more.
    return os2 && os2->version >= 2 && os2->version != 0xFFFF ? os2 : nullptr;
}
} // namespace

std::optional<double> FaceMetrics::capHeightUnits(FT_Face face)
{
    if (const TT_OS2 *os2 = os2Figures(face); os2 && os2->sCapHeight > 0)
        return double(os2->sCapHeight);
    return letterTop(face, 'H');
}

std::optional<FaceMetrics> FaceMetrics::read(const FaceRenderer &face, double size, QString *error)
{
    return readData(face.faceData(), size, error);
}

std::optional<FaceMetrics> FaceMetrics::readData(const QByteArray &faceData, double size, QString *error)
{
    const FreeTypeMemoryFace opened(faceData);
    const FT_Face face = opened.face();
    if (!face) {
        if (error)
            *error = opened.error();
        return std::nullopt;
    }
    FaceMetrics m;
    // The fallback of 1000 keeps the scale from dividing by zero.
    const double unitsPerEm = face->units_per_EM > 0 ? face->units_per_EM : 1000;
    const double scale = size / unitsPerEm;
    m.ascender = face->ascender * scale;
    m.descender = face->descender * scale;
    // The descender is normally negative, so adding it takes its depth off: height 1200, ascender
    // 900 and descender -200 leave 100 units.
    m.leading = (face->height - face->ascender + face->descender) * scale;
    m.underlinePosition = face->underline_position * scale;
    m.underlineThickness = face->underline_thickness * scale;
    m.glyphCount = face->num_glyphs > 0 ? unsigned(face->num_glyphs) : 0;
    m.fixedPitch = FT_IS_FIXED_WIDTH(face);

    std::optional<double> xHeight;
    if (const TT_OS2 *os2 = os2Figures(face); os2 && os2->sxHeight > 0)
        xHeight = os2->sxHeight;
    if (!xHeight)
        xHeight = letterTop(face, 'x');
    m.xHeight = xHeight.value_or(0) * scale;
    m.capHeight = capHeightUnits(face).value_or(0) * scale;

    // An sfnt's 'post' figures as the table holds them (FreeType moves its
    // underline position to the middle of the stroke).
    if (const auto *post = static_cast<const TT_Postscript *>(FT_Get_Sfnt_Table(face, FT_SFNT_POST))) {
        // The table's angle is 16.16 fixed point: -819200 becomes -12.5 degrees.
        m.italicAngle = double(post->italicAngle) / 65536.0;
        m.underlinePosition = post->underlinePosition * scale;
        m.underlineThickness = post->underlineThickness * scale;
    } else if (PS_FontInfoRec info; FT_Get_PS_Font_Info(face, &info) == 0)
        m.italicAngle = double(info.italic_angle);

    return m;
}
