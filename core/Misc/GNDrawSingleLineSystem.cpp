/*
 * Looks the font up by name at each request and keeps in mFont only a font that was found.
 */
#include "core/Misc/GNDrawSingleLineSystem.h"

std::unique_ptr<GNDrawSingleLineSystem> GNDrawSingleLineSystem::copy() const
{
    return std::unique_ptr<GNDrawSingleLineSystem>(new GNDrawSingleLineSystem(*this));
}

GNSizedFont GNDrawSingleLineSystem::fontToApply()
{
    const GNSizedFont font = GNTextDrawing::namedFont(mFontName, mFontSize);
    if (font)
        mFont = font;
    return font;
}
