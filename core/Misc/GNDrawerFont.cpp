/*
 * Takes the metrics from the face faceRenderer gives, so no face means no metrics.
 */
#include "core/Misc/GNDrawerFont.h"

#include "platform/Fonts/FaceRenderer.h"

std::optional<FaceDesignMetrics> GNDrawerFont::faceDesignMetrics(int faceIndex)
{
    const auto face = faceRenderer(faceIndex);
    return face ? std::optional(face->designMetrics()) : std::nullopt;
}
