#pragma once

#include "core/Misc/GNMultiLineDrawer.h"

// Draws a block of text as a column of lines in a font given by PostScript
// name. A name no font answers to draws in the default font, with that
// font's leading.
class GNDrawMultiLineSystem : public GNMultiLineDrawer
{
public:
    GNDrawMultiLineSystem() = default;
    std::unique_ptr<GNDrawMultiLineSystem> copy() const;

    // The same field as setFontNameString.
    void setFontName(const QString &name) { mFontNameString = name; }
    // The font of the last line breaking; the next one replaces it.
    void setFont(const GNSizedFont &font) { mFont = font; }
    const GNSizedFont &font() const { return mFont; }

protected:
    GNSizedFont drawerFont() override;
    std::unique_ptr<GNSingleLineDrawer> makeLineDrawer() override;

private:
    GNDrawMultiLineSystem(const GNDrawMultiLineSystem &) = default;

    GNSizedFont mFont;
};
