/*
 * Settles the names and composes the line for the font-name drawers. mFontNameString names a font
 * to draw in, while mFontNameContentString is the text to show. composedLine asks the font for
 * status, style and type at each call, but takes the name as last stored.
 */
#include "core/Misc/GNFontNameDrawer.h"

#include "core/Misc/GNDrawerFont.h"
#include "core/Misc/GNTextDrawing.h"

GNFontNameDrawer::~GNFontNameDrawer() = default;

void GNFontNameDrawer::setGNFont(const std::shared_ptr<GNDrawerFont> &font, bool usePostscriptName, qint32 faceIndex)
{
    mGNFont = font;
    mFaceIndex = faceIndex;
    if (!font)
        return;
    const QString raw = usePostscriptName ? font->postscriptName(faceIndex) : font->familyName();
    mFontNameString = raw;
    // A null name gives way to the status description, an empty one only where
    // emptyNameIsMissing() is true. The description is not mapped for the encoding.
    mFontNameContentString = raw.isNull() || (emptyNameIsMissing() && raw.isEmpty())
        ? font->faceStatusDescription(faceIndex)
        : GNTextDrawing::mappedForEncoding(raw, font->fontEncoding());
}

void GNFontNameDrawer::setFamilyNameSize(qint32 size) { mFontSize = size; }

void GNFontNameDrawer::setFontFaceAndSize(qint32 faceIndex, qint32 size)
{
    mFontSize = size;
    QString name;
    // The index serves this lookup only; mFaceIndex keeps its face.
    if (const auto font = mGNFont.lock())
        name = font->postscriptName(faceIndex);
    mFontNameString = name.isEmpty() ? QStringLiteral("Helvetica") : name;
}

qint32 GNFontNameDrawer::drawnLineBreakMode() const
{
    // Mode 4 stays 4, while 2 and 6 both become 0.
    return mLineBreakMode >= 3 && mLineBreakMode <= 5 ? mLineBreakMode : 0;
}

bool GNFontNameDrawer::faceIsFaulty()
{
    const auto font = mGNFont.lock();
    return font && font->faceStatus(mFaceIndex) != 0;
}

QString GNFontNameDrawer::composedLine()
{
    QString line;
    const auto font = mGNFont.lock();
    if (font && showsStatusForFaultyFace() && font->faceStatus(mFaceIndex) != 0) {
        line = font->faceStatusDescription(mFaceIndex);
    } else {
        // Only what the line shows is looked up: the style comes from the
        // font's information, which reads the whole file.
        QString style = QStringLiteral("Style");
        // Without a font these words show: "Arial" with both flags on gives "Arial    (Style)
        // (Type)".
        QString type = QStringLiteral("Type");
        if (font && mShowStyle) {
            style = font->fontStyle(mFaceIndex);
            if (style.isEmpty())
                style = QStringLiteral("   ");
        }
        if (font && mShowType) {
            type = font->fontKind();
            if (type.isEmpty())
                type = QStringLiteral("   ");
        }
        const QString &name = mFontNameContentString;
        // The names go in through one arg call, so a "%2" inside a font name is not taken for a
        // placeholder.
        if (mShowStyle && mShowType)
            line = QStringLiteral("%1    (%2)  (%3)").arg(name, style, type);
        else if (mShowStyle)
            line = QStringLiteral("%1   (%2)").arg(name, style);
        else if (mShowType)
            line = QStringLiteral("%1    (%2)").arg(name, type);
        else
            line = name;
    }
    // Capitals apply to a status description too.
    return mAllCaps ? line.toUpper() : line;
}
