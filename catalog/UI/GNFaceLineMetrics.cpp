/*
 * Scales a face's bounded line reach, stored per unit of size, to whole pixels.
 */
#include "GNFaceLineMetrics.h"

#include "platform/Fonts/FaceRenderer.h"

#include <QtGlobal>
#include <cmath>

GNFaceLineMetrics::GNFaceLineMetrics(qreal ascent, qreal descent)
    : mAscent(qBound<qreal>(0, ascent, kMaxAscent)), mDescent(qBound<qreal>(0, descent, kMaxDescent))
{
}

GNFaceLineMetrics GNFaceLineMetrics::of(const GNSizedFont &font)
{
    // Returning early here also keeps the divisions below from dividing by zero.
    if (!font || font.size <= 0)
        return {};
    const FaceRenderer &face = *font.face;
    // A line's baseline stands lineAbove below its top, as the drawers draw it.
    return GNFaceLineMetrics(face.lineAbove(font.size) / font.size, face.lineBelow(font.size) / font.size);
}

int GNFaceLineMetrics::ascentAt(qreal size) const { return int(std::ceil(mAscent * size)); }

int GNFaceLineMetrics::lineHeightAt(qreal size) const
{
    // Both parts round up separately: 0.9 and 0.25 at size 13 give 12 + 4 = 16.
    return ascentAt(size) + int(std::ceil(mDescent * size));
}
