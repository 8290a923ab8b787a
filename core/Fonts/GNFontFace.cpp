/*
 * Finds the family a face can be drawn under and builds its 12-point font from it, each on first
 * use and then kept.
 */
#include "core/Fonts/GNFontFace.h"

#include "platform/Fonts/FontActivation.h"

namespace {
constexpr int kPointSize = 12;
}

const QString &GNFontFace::drawableFamily() const
{
    // An empty answer is kept too, so a failed lookup is not repeated.
    if (!mDrawableFamily)
        mDrawableFamily = mFaceRef != 0 ? FontActivation::sharedInstance().drawableFamily(mFaceRef) : QString();
    return *mDrawableFamily;
}

QFont GNFontFace::nsFont()
{
    if (mNSFont)
        return *mNSFont;
    QFont font;
    if (mFaceStatus != StatusOK || drawableFamily().isEmpty()) {
        font = QFont(QStringLiteral("Helvetica"), kPointSize);
    } else {
        font = QFont(drawableFamily(), kPointSize);
        if (!mStyleName.isEmpty())
            font.setStyleName(mStyleName);
    }
    mNSFont = font;
    return font;
}
