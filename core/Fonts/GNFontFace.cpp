#include "core/Fonts/GNFontFace.h"

namespace {
constexpr int kPointSize = 12;
}

QFont GNFontFace::nsFont()
{
    if (mNSFont)
        return *mNSFont;
    QFont font;
    if (mFaceStatus != StatusOK || mDrawableFamily.isEmpty()) {
        font = QFont(QStringLiteral("Helvetica"), kPointSize);
    } else {
        font = QFont(mDrawableFamily, kPointSize);
        if (!mStyleName.isEmpty())
            font.setStyleName(mStyleName);
    }
    mNSFont = font;
    return font;
}
