#pragma once

#include <QString>
#include <memory>

class FaceRenderer;
class GNDrawerFont;

// Which characters a face can draw. A face made for one script (a symbol
// font, a font for Tamil or Old Italic, a dingbat face) has no glyphs for a
// Latin name or the Latin alphabet sample: its name is then drawn in the
// standard face and the views show the face's own characters as its sample,
// not rows of empty boxes. Answers are kept per face and text while the face
// is loaded.
class GNFaceCoverage
{
public:
    // Whether the face has a glyph for every character of the text but
    // white space, and its Latin letters and digits are those characters,
    // not pictures or Greek letters a dingbat or symbol face puts at their
    // codes. A face that cannot be read covers nothing.
    static bool coversText(const std::shared_ptr<GNDrawerFont> &font, int face, const QString &text);
    // The same for a face already made.
    static bool coversText(const std::shared_ptr<FaceRenderer> &renderer, const QString &text);
    // Whether the face's glyph names show that it puts other glyphs at the
    // codes of the Latin letters.
    static bool hasOtherGlyphsAtLatinCodes(const std::shared_ptr<FaceRenderer> &renderer);
    // Up to lines lines of perLine characters the face has, in code point
    // order from U+0021, leaving out marks and white space.
    static QString ownCharacters(const std::shared_ptr<GNDrawerFont> &font, int face, int lines, int perLine);
};
