/*
 * Supplies the block drawer with one catalog face for breaking, measuring and drawing lines. The
 * font is held weakly and locked at each use.
 */
#include "core/Misc/GNDrawMultiLineUser.h"

#include "core/Misc/GNDrawSingleLineUser.h"
#include "core/Misc/GNDrawerFont.h"

std::unique_ptr<GNDrawMultiLineUser> GNDrawMultiLineUser::copy() const
{
    return std::unique_ptr<GNDrawMultiLineUser>(new GNDrawMultiLineUser(*this));
}

void GNDrawMultiLineUser::setGNFont(const std::shared_ptr<GNDrawerFont> &font, bool usePostscriptName,
                                    qint32 faceIndex)
{
    mGNFont = font;
    mFaceIndex = faceIndex;
    if (font)
        setFontName(GNTextDrawing::recordedFaceName(*font, usePostscriptName, faceIndex));
}

GNSizedFont GNDrawMultiLineUser::drawerFont()
{
    return GNTextDrawing::faceFont(mGNFont.lock(), mFaceIndex, GNTextDrawing::pointSize(mFontSize));
}

GNSizedFont GNDrawMultiLineUser::measuringFont()
{
    // The size is fixed here, whatever mFontSize is.
    return GNTextDrawing::faceFont(mGNFont.lock(), mFaceIndex, GNTextDrawing::DefaultFontSize);
}

std::unique_ptr<GNSingleLineDrawer> GNDrawMultiLineUser::makeLineDrawer()
{
    auto line = std::make_unique<GNDrawSingleLineUser>();
    // The flag only picks the name the line records, which plays no part in drawing.
    line->setGNFont(mGNFont.lock(), true, mFaceIndex);
    return line;
}
