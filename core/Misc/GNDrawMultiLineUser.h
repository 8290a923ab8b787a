#pragma once

#include "core/Misc/GNMultiLineDrawer.h"

class GNDrawerFont;

// Draws a block of text as a column of lines in one face of a catalog font,
// each line through a GNDrawSingleLineUser. Without a font, or for a face
// that gives none, the lines are broken and drawn in the default font with
// that font's leading.
class GNDrawMultiLineUser : public GNMultiLineDrawer
{
public:
    GNDrawMultiLineUser() = default;
    std::unique_ptr<GNDrawMultiLineUser> copy() const;

    // Stores the font (not owned) and face and, with a font, records the
    // face's name as GNDrawSingleLineUser does.
    void setGNFont(const std::shared_ptr<GNDrawerFont> &font, bool usePostscriptName, qint32 faceIndex);
    std::shared_ptr<GNDrawerFont> gnFont() const { return mGNFont.lock(); }
    // Stores the font only.
    void copyGNFont(const std::shared_ptr<GNDrawerFont> &font) { mGNFont = font; }
    qint32 faceIndex() const { return mFaceIndex; }
    // The recorded name; it takes no part in drawing.
    void setFontName(const QString &name) { mFontNameString = name; }

protected:
    GNSizedFont drawerFont() override;
    // The face at the size the catalog gives its fonts, 12 points.
    GNSizedFont measuringFont() override;
    std::unique_ptr<GNSingleLineDrawer> makeLineDrawer() override;

private:
    GNDrawMultiLineUser(const GNDrawMultiLineUser &) = default;

    std::weak_ptr<GNDrawerFont> mGNFont;
    qint32 mFaceIndex = 0;
};
