#pragma once

#include <QString>
#include <memory>

class GNFont;

// Which characters a face can draw. A face made for one script (a symbol
// font, a font for Oriya or Old Italic) has no glyphs for a Latin name or
// the Latin alphabet sample: the views then draw the name in the interface
// font and show the face's own characters as its sample, not rows of empty
// boxes. Answers are kept per face file, face and text.
class GNFaceCoverage
{
public:
    // Whether the face has a glyph for every character of the text but
    // white space. A face that cannot be read covers nothing.
    static bool coversText(const std::shared_ptr<GNFont> &font, int face, const QString &text);
    // Up to lines lines of perLine characters the face has, in code point
    // order from U+0021, leaving out marks and white space.
    static QString ownCharacters(const std::shared_ptr<GNFont> &font, int face, int lines, int perLine);
};
