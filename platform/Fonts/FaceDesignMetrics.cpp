#include "platform/Fonts/FaceDesignMetrics.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

FaceDesignMetrics FaceDesignMetrics::of(FT_FaceRec_ *face)
{
    FaceDesignMetrics m;
    if (!face)
        return m;
    m.mUnitsPerEm = face->units_per_EM > 0 ? face->units_per_EM : 1000;
    m.mAscender = face->ascender;
    m.mDescender = face->descender;
    m.mHeight = face->height;
    const auto *os2 = static_cast<const TT_OS2 *>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    m.mWinDescent = os2 && os2->version != 0xFFFF ? int(os2->usWinDescent) : 0;
    // FreeType gives a face of bitmaps alone (Noto Color Emoji) no units
    // or metrics of its own: they are in its header tables.
    const auto *head = static_cast<const TT_Header *>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD));
    const auto *hhea = static_cast<const TT_HoriHeader *>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    if (!FT_IS_SCALABLE(face) && head && hhea && head->Units_Per_EM > 0) {
        m.mUnitsPerEm = head->Units_Per_EM;
        m.mAscender = hhea->Ascender;
        m.mDescender = hhea->Descender;
        m.mHeight = hhea->Ascender - hhea->Descender + hhea->Line_Gap;
    }
    return m;
}
