#pragma once

#include "core/Misc/GNSingleLineDrawer.h"

#include <memory>

// Draws one line of text in a font given by PostScript name ("Helvetica",
// the font a layout field was given). A name no font answers to draws in the
// default font.
class GNDrawSingleLineSystem : public GNSingleLineDrawer
{
public:
    GNDrawSingleLineSystem() = default;
    // A drawer with the text, attributes and settings of this one.
    std::unique_ptr<GNDrawSingleLineSystem> copy() const;

    // Looked up at every draw and measurement.
    void setFontName(const QString &name) { mFontName = name; }
    const QString &fontName() const { return mFontName; }
    // The font of the last draw or measurement; the next one replaces it.
    void setFont(const GNSizedFont &font) { mFont = font; }
    const GNSizedFont &font() const { return mFont; }

protected:
    GNSizedFont fontToApply() override;

private:
    GNDrawSingleLineSystem(const GNDrawSingleLineSystem &) = default;

    GNSizedFont mFont;
    QString mFontName;
};
