/*
 * Gets one catalog face at the drawer's size, from the font and index setGNFont stored.
 */
#include "core/Misc/GNDrawSingleLineUser.h"

#include "core/Misc/GNDrawerFont.h"

std::unique_ptr<GNDrawSingleLineUser> GNDrawSingleLineUser::copy() const
{
    return std::unique_ptr<GNDrawSingleLineUser>(new GNDrawSingleLineUser(*this));
}

void GNDrawSingleLineUser::setGNFont(const std::shared_ptr<GNDrawerFont> &font, bool usePostscriptName,
                                     qint32 faceIndex)
{
    mGNFont = font;
    mFaceIndex = faceIndex;
    // A null font is stored like another, but the name recorded earlier stays.
    if (font)
        setFontName(GNTextDrawing::recordedFaceName(*font, usePostscriptName, faceIndex));
}

GNSizedFont GNDrawSingleLineUser::fontToApply()
{
    return GNTextDrawing::faceFont(mGNFont.lock(), mFaceIndex, GNTextDrawing::pointSize(mFontSize));
}
