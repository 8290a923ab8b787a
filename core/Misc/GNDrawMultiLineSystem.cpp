/*
 * Supplies the block drawer with its font and its line drawers, both from mFontNameString, so that
 * lines are broken and drawn by the same font name.
 */
#include "core/Misc/GNDrawMultiLineSystem.h"

#include "core/Misc/GNDrawSingleLineSystem.h"

std::unique_ptr<GNDrawMultiLineSystem> GNDrawMultiLineSystem::copy() const
{
    return std::unique_ptr<GNDrawMultiLineSystem>(new GNDrawMultiLineSystem(*this));
}

GNSizedFont GNDrawMultiLineSystem::drawerFont()
{
    mFont = GNTextDrawing::namedFont(mFontNameString, mFontSize);
    return mFont;
}

std::unique_ptr<GNSingleLineDrawer> GNDrawMultiLineSystem::makeLineDrawer()
{
    auto line = std::make_unique<GNDrawSingleLineSystem>();
    line->setFontName(mFontNameString);
    return line;
}
