#pragma once

#include "platform/Fonts/FaceDesignMetrics.h"

#include <QString>
#include <memory>
#include <optional>

class FaceRenderer;

// What the text drawers ask of a catalog font: its names, style, kind and
// status, and the face itself for drawing in it. The catalog's font class
// answers these; asking for a name activates its file first.
class GNDrawerFont
{
public:
    virtual ~GNDrawerFont() = default;

    // Null when the face has no name.
    virtual QString postscriptName(int faceIndex) = 0;
    virtual QString familyName() = 0;
    // The face's style; null when unknown.
    virtual QString fontStyle(int faceIndex) = 0;
    // "True Type", "Postscript" or "Open Type"; null for another type.
    virtual QString fontKind() = 0;
    // 0 for a usable face.
    virtual int faceStatus(int faceIndex) = 0;
    virtual QString faceStatusDescription(int faceIndex) = 0;
    // The encoding of the font's first face; 6 is the symbol encoding.
    virtual unsigned fontEncoding() = 0;
    // The face drawn from its own bytes; null when the face has no font (an
    // index outside the file's faces, a faulty face).
    virtual std::shared_ptr<FaceRenderer> faceRenderer(int faceIndex) = 0;
    // The line metrics of the face faceRenderer draws, for measuring lines
    // without its bytes; none where it gives no face.
    virtual std::optional<FaceDesignMetrics> faceDesignMetrics(int faceIndex);
};
