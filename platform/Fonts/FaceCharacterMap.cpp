#include "platform/Fonts/FaceCharacterMap.h"

#include "platform/Fonts/FaceRenderer.h"
#include "platform/Fonts/FreeTypeMemoryFace.h"

#include <algorithm>

#include FT_ADVANCES_H

namespace {
constexpr char32_t LastCodePoint = 0x10FFFF;
}

FaceCharacterMap FaceCharacterMap::read(const FaceRenderer &face, QString *error)
{
    // The face keeps its map: a page of grids asks for it once per grid.
    return face.characterMap(error);
}

FaceCharacterMap FaceCharacterMap::readData(const QByteArray &faceData, QString *error)
{
    FaceCharacterMap map;
    const FreeTypeMemoryFace opened(faceData);
    const FT_Face face = opened.face();
    if (!face) {
        if (error)
            *error = opened.error();
        return map;
    }
    // The character map FreeType chose when it opened the face (its Unicode
    // map, or the one made from glyph names for a Type 1 font), which is the
    // map the face is drawn through.
    if (face->charmap) {
        FT_UInt glyph = 0;
        FT_ULong code = FT_Get_First_Char(face, &glyph);
        while (glyph != 0) {
            if (code <= LastCodePoint) {
                FT_Fixed advance = 0;
                const bool inFace = FT_Long(glyph) < face->num_glyphs;
                const bool advances = inFace
                    && FT_Get_Advance(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING, &advance) == 0
                    && advance != 0;
                map.mCodePoints.append(char32_t(code));
                map.mRenderable.append(advances);
                map.mPlanes.set(code >> 16);
            }
            const FT_ULong next = FT_Get_Next_Char(face, code, &glyph);
            if (glyph != 0 && next <= code)
                break; // a broken map must not loop
            code = next;
        }
    }

    // FreeType walks the map in code order; sort anyway, keeping each code
    // point's flag with it, so lookups can search.
    if (!std::is_sorted(map.mCodePoints.cbegin(), map.mCodePoints.cend())) {
        QList<std::pair<char32_t, bool>> pairs;
        for (qsizetype i = 0; i < map.mCodePoints.size(); ++i)
            pairs.append({map.mCodePoints[i], map.mRenderable[i]});
        std::sort(pairs.begin(), pairs.end());
        for (qsizetype i = 0; i < pairs.size(); ++i) {
            map.mCodePoints[i] = pairs[i].first;
            map.mRenderable[i] = pairs[i].second;
        }
    }
    return map;
}

bool FaceCharacterMap::covers(char32_t codePoint) const
{
    return std::binary_search(mCodePoints.cbegin(), mCodePoints.cend(), codePoint);
}

bool FaceCharacterMap::isRenderable(char32_t codePoint) const
{
    const auto it = std::lower_bound(mCodePoints.cbegin(), mCodePoints.cend(), codePoint);
    if (it == mCodePoints.cend() || *it != codePoint)
        return false;
    return mRenderable.at(it - mCodePoints.cbegin());
}

qsizetype FaceCharacterMap::countInRange(char32_t first, char32_t last) const
{
    if (last < first)
        return 0;
    const auto from = std::lower_bound(mCodePoints.cbegin(), mCodePoints.cend(), first);
    const auto to = std::upper_bound(from, mCodePoints.cend(), last);
    return to - from;
}
