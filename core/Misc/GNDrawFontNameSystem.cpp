/*
 * Draws a font's name line through a single-line drawer built for each draw, so no text or colour
 * carries over from one draw to the next. setFamilyNameSize or the base's setters settle the
 * drawing font's name and size beforehand; draw and drawnFont only read them.
 */
#include "core/Misc/GNDrawFontNameSystem.h"

#include "core/Misc/GNDrawSingleLineSystem.h"
#include "core/Misc/GNDrawerFont.h"
#include "platform/Foundation/PlatformException.h"

void GNDrawFontNameSystem::setFamilyNameSize(qint32 size)
{
    mFontSize = size;
    if (const auto font = mGNFont.lock()) {
        const QString family = font->familyName();
        mFontNameString = family.isEmpty() ? QStringLiteral("Helvetica") : family;
    } else if (mFontNameString.isEmpty()) {
        mFontNameString = QStringLiteral("Helvetica");
    }
}

GNSizedFont GNDrawFontNameSystem::drawnFont() { return GNTextDrawing::namedFont(mFontNameString, mFontSize); }

void GNDrawFontNameSystem::draw(QPainter *painter, const QRectF &rect)
{
    if (!painter)
        return;
    GNTextDrawing::GraphicsStateGuard state(painter);
    try {
        GNDrawSingleLineSystem line;
        line.setContents(composedLine());
        line.setFontName(mFontNameString);
        line.setFontSize(mFontSize);
        // The red goes to this line's drawer only. mForegroundColor is left alone, so the colour
        // set by the caller returns once the face is usable.
        if (faceIsFaulty())
            line.setForegroundColor(Qt::red);
        else if (mForegroundColor)
            line.setForegroundColor(*mForegroundColor);
        if (mBackgroundColor)
            line.setBackgroundColor(*mBackgroundColor);
        line.setTextJustificationAndLineBreakMode(mTextJustification, drawnLineBreakMode());
        line.setLiteralShaping(true);
        line.setVerticalJustification(mVerticalJustification);
        line.setClip(mClip);
        line.draw(painter, rect);
    } catch (const PlatformException &) {
        // The name line is lost; the caller goes on.
    }
}
