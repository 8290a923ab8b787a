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
    return m;
}
