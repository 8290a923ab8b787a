/*
 * Writes the composed name line into a text storage kept between draws and paints its first line.
 * setGNFont records the name as read and as mapped, and draw uses that pair to undo the mapping
 * when the line goes to the standard face. drawnFont makes the same choice of face as draw without
 * changing the storage.
 */
#include "core/Misc/GNDrawFontNameUser.h"

#include "core/Misc/GNDrawerFont.h"
#include "core/Misc/GNFaceCoverage.h"
#include "core/Misc/GNSingleLineDrawer.h"
#include "platform/Foundation/PlatformException.h"

void GNDrawFontNameUser::setGNFont(const std::shared_ptr<GNDrawerFont> &font, bool usePostscriptName,
                                   qint32 faceIndex)
{
    // Cleared first, so that a null font or a failed read leaves no pair from the previous face
    // for draw to swap in.
    mReadName.clear();
    mMappedName.clear();
    try {
        GNFontNameDrawer::setGNFont(font, usePostscriptName, faceIndex);
        if (font) {
            // For a face without a name this is empty while mMappedName holds the status
            // description; draw then keeps the description.
            mReadName = usePostscriptName ? font->postscriptName(faceIndex) : font->familyName();
            mMappedName = mFontNameContentString;
        }
    } catch (const PlatformException &) {
        // The name text stays as it was.
    }
}

bool GNDrawFontNameUser::drawsInStandardFace()
{
    const auto font = mGNFont.lock();
    // A font with status 0 that gives no renderer also ends in the standard face, because
    // coversText is false without one.
    return font && !faceIsFaulty() && !GNFaceCoverage::coversText(font, mFaceIndex, composedLine());
}

void GNDrawFontNameUser::setContents(const QString &string)
{
    if (!string.isNull())
        mContents.replaceCharacters(string);
}

void GNDrawFontNameUser::setContents(const GNTextStorage &storage)
{
    // contents() hands out this storage by reference, so a caller may pass it back; it is then
    // left as it is.
    if (&storage != &mContents)
        mContents.setAttributedString(storage);
}

void GNDrawFontNameUser::setTextJustification(qint32 alignment)
{
    mTextJustification = alignment;
    // The 0 holds only until the next draw, which sets the alignment again together with
    // drawnLineBreakMode().
    mContents.setParagraphStyle(GNParagraphStyle{alignment, 0});
}

void GNDrawFontNameUser::setForegroundColor(const QColor &color)
{
    mForegroundColor = color;
    mContents.setForeground(color);
}

void GNDrawFontNameUser::setBackgroundColor(const QColor &color)
{
    mBackgroundColor = color;
    mContents.setBackground(color);
}

GNSizedFont GNDrawFontNameUser::fontToApply()
{
    // With a catalog font, its face or nothing; the name is only for a
    // drawer without one.
    if (const auto font = mGNFont.lock())
        return GNTextDrawing::faceFont(font, mFaceIndex, GNTextDrawing::pointSize(mFontSize));
    return GNTextDrawing::namedFont(mFontNameString, mFontSize);
}

GNSizedFont GNDrawFontNameUser::drawnFont()
{
    return drawsInStandardFace() ? GNTextDrawing::standardFont(mFontSize) : fontToApply();
}

void GNDrawFontNameUser::draw(QPainter *painter, const QRectF &rect)
{
    if (!painter)
        return;
    GNTextDrawing::GraphicsStateGuard state(painter);
    try {
        GNSizedFont font;
        if (drawsInStandardFace()) {
            // The name as it is, not the symbol characters it maps to.
            const QString shown = mFontNameContentString;
            // composedLine reads mFontNameContentString, so the read name stands in for that call.
            // Text set later through setFontNameContentString differs from mMappedName and is
            // shown unchanged.
            if (!mReadName.isEmpty() && shown == mMappedName)
                mFontNameContentString = mReadName;
            setContents(composedLine());
            mFontNameContentString = shown;
            font = GNTextDrawing::standardFont(mFontSize);
        } else {
            setContents(composedLine());
            font = fontToApply();
        }
        // When the face cannot be had, no font is put on the text and the rest of the draw goes
        // on.
        if (font) {
            mContents.removeFont();
            mContents.setFont(font);
        }
        if (faceIsFaulty())
            mForegroundColor = QColor(Qt::red);
        if (mForegroundColor)
            mContents.setForeground(*mForegroundColor);
        if (mBackgroundColor)
            mContents.setBackground(*mBackgroundColor);
        mContents.setParagraphStyle(GNParagraphStyle{mTextJustification, drawnLineBreakMode()});
        mContents.setLiteralShaping(true);

        // Caught here rather than by the outer handler, so that the font is still taken off the
        // storage after a failed paint.
        try {
            GNSingleLineDrawer::drawFirstLine(painter, mContents, rect, mVerticalJustification, mClip);
        } catch (const PlatformException &) {
            // The glyphs are lost; the clip's state is restored on the way out.
        }
        mContents.removeFont();
    } catch (const PlatformException &) {
        // The name line is lost; the caller goes on.
    }
}
