#pragma once

#include "core/Fonts/GNFont_FontInfo.h"

#include <QByteArrayView>

// The reader of PostScript Type 1 fonts. From a suitcase it follows the
// family's 'FOND' resource to the printer font file beside it, assembles
// the file's 'POST' resources into PFB form and reads five entries of the
// font dictionary from its clear text: version, Notice (the copyright),
// FullName, FamilyName and Weight (the style), literal strings with their
// escapes decoded. A PFB or PFA file is read directly.
// The language and the trademark stay null.
class GNFont_Type1Info : public GNFont_FontInfo
{
public:
    // The five dictionary values; null for an entry that was not found.
    struct DictionaryValues
    {
        QString version;
        QString notice;
        QString fullName;
        QString familyName;
        QString weight;
    };

    GNFont_Type1Info() = default;

    // Reads the font of the suitcase (or PFB file) at path and fills the
    // strings. Sent once, right after the reader is made.
    void loadType1LibForFont(const QString &path);
    // The same from PFB bytes already in memory.
    void loadPFB(QByteArrayView pfb);

    // Scans the clear-text segments (type 1) of a PFB buffer; the binary
    // segments hold the encrypted private dictionary and charstrings, whose
    // bytes would only fake keywords. A later entry replaces an earlier one.
    static DictionaryValues scanPFB(QByteArrayView pfb);
    // Scans one run of clear PostScript text, starting from values.
    static void scanFontDictionary(QByteArrayView text, DictionaryValues &values);

private:
    void fill(const DictionaryValues &values);
};
