#pragma once

#include "core/Misc/GNSingleLineDrawer.h"

#include <memory>

class GNDrawerFont;

// Draws one line of text in one face of a catalog font, the face made from
// its own file's bytes, so a font the catalog activated for itself draws in
// itself. Without a font, or for a face that gives none (a faulty face, an
// index outside the font's faces), the text draws in the default font.
class GNDrawSingleLineUser : public GNSingleLineDrawer
{
public:
    GNDrawSingleLineUser() = default;
    // A drawer with the text, attributes, font source and settings of this one.
    std::unique_ptr<GNDrawSingleLineUser> copy() const;

    // Stores the font (not owned) and face; with a font, records the face's
    // name: its PostScript name when usePostscriptName, else the family
    // name (either activates the font's file), mapped for a symbol font, or
    // the face's status description when it has no name.
    void setGNFont(const std::shared_ptr<GNDrawerFont> &font, bool usePostscriptName, qint32 faceIndex);
    std::shared_ptr<GNDrawerFont> gnFont() const { return mGNFont.lock(); }
    // Stores the font only.
    void copyGNFont(const std::shared_ptr<GNDrawerFont> &font) { mGNFont = font; }
    qint32 faceIndex() const { return mFaceIndex; }

    // The recorded name; it takes no part in drawing.
    void setFontName(const QString &name) { mFontNameString = name; }
    void setFontNameString(const QString &name) { mFontNameString = name; }
    const QString &fontNameString() const { return mFontNameString; }

protected:
    GNSizedFont fontToApply() override;

private:
    GNDrawSingleLineUser(const GNDrawSingleLineUser &) = default;

    QString mFontNameString;
    std::weak_ptr<GNDrawerFont> mGNFont;
    qint32 mFaceIndex = 0;
};
