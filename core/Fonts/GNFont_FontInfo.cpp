/*
 * Keeps a reader's latest failure reason for errorString() and logs it beside the path.
 */
#include "core/Fonts/GNFont_FontInfo.h"

Q_LOGGING_CATEGORY(lcFontInfo, "glyphnest.fonts.info")

GNFont_FontInfo::~GNFont_FontInfo() = default;

void GNFont_FontInfo::setError(const QString &path, const QString &reason)
{
    mErrorString = reason;
    qCWarning(lcFontInfo).noquote() << path << ":" << reason;
}
