#pragma once

#include <QRawFont>
#include <QString>
#include <cstdint>

// Strings built from or read as UTF-32 code points, and Unicode names.
class UnicodeStringAdditions
{
public:
    // The string of count code points; a missing array fails the parameter
    // check "inChars != nil".
    static QString stringWithUTF32Characters(const uint32_t *inChars, uint32_t count);

    // The code point starting at a UTF-16 index. A high surrogate without
    // its low half, or an index at or past the end, raises the range
    // exception; a missing length pointer fails "inOutLength != nil".
    static uint32_t UTF32CharAtIndex(const QString &string, uint32_t index);
    static uint32_t UTF32CharAtIndex(const QString &string, uint32_t index, uint32_t *inOutLength);

    // "\N{NAME}" for one UTF-16 unit, from the Unicode character database;
    // "\N{U+XXXX}" when the name is not known.
    static QString unicodeNameOfCharacter(char16_t unit);
    // The name of any code point, "" when unknown.
    static QString unicodeName(uint32_t codePoint);

    // Whether the font draws the code point with a real glyph: a glyph other
    // than 0, below the font's glyph count, with a non-zero advance.
    static bool UTF32CharIsRenderable(const QRawFont &font, uint32_t codePoint);
};
