/*
 * Holds one attributed text and draws or lays out its first line, or measures the height of the
 * whole text. The colour and paragraph setters write to a member and to the text, where the
 * setting sticks only if there are characters. The font comes later: draw(), layOut() and
 * desiredHeightForWidth() each fetch it through applyFont(), and the first two take it off again.
 * Geometry and painting are left to GNLaidOutLine.
 */
#include "core/Misc/GNSingleLineDrawer.h"

#include "core/Misc/GNFaceCoverage.h"
#include "core/Misc/GNLaidOutLine.h"
#include "platform/Foundation/PlatformException.h"
#include "platform/Fonts/TextLayout.h"

#include <QPainter>
#include <cfloat>
#include <cmath>


GNSingleLineDrawer::~GNSingleLineDrawer() = default;

void GNSingleLineDrawer::setContents(const QString &string)
{
    // Null means no change, while an empty string goes on and clears the text with its colours and
    // paragraph style, which must be set again once new characters arrive.
    if (string.isNull())
        return;
    mContents.replaceCharacters(string);
}

void GNSingleLineDrawer::setContents(const GNTextStorage &storage)
{
    if (&storage == &mContents)
        return;
    mContents.setAttributedString(storage);
}

void GNSingleLineDrawer::setForegroundColor(const QColor &color)
{
    mForegroundColor = color;
    mContents.setForeground(color);
}

void GNSingleLineDrawer::setBackgroundColor(const QColor &color)
{
    mBackgroundColor = color;
    mContents.setBackground(color);
}

void GNSingleLineDrawer::setTextJustification(qint32 alignment)
{
    mTextJustification = alignment;
    // A break mode of 4 set earlier becomes 0 in the text here, though lineBreakMode() still
    // returns 4.
    mContents.setParagraphStyle(GNParagraphStyle{alignment, 0});
}

void GNSingleLineDrawer::setLineBreakMode(qint32 mode)
{
    mLineBreakMode = mode;
    mContents.setParagraphStyle(GNParagraphStyle{0, mode});
}

void GNSingleLineDrawer::setTextJustificationAndLineBreakMode(qint32 alignment, qint32 mode)
{
    mTextJustification = alignment;
    mLineBreakMode = mode;
    mContents.setParagraphStyle(GNParagraphStyle{alignment, mode});
}

void GNSingleLineDrawer::applyFont()
{
    // Without a font from the source the text keeps the font it has; text
    // without one is laid out in the default font.
    GNSizedFont font = fontToApply();
    if (mDrawsUncoveredTextInStandardFace) {
        // With no font from the source, coverage is checked against the font the text would really
        // be laid out in.
        const GNSizedFont drawn = font ? font : layoutFont(mContents);
        if (drawn && !GNFaceCoverage::coversText(drawn.face, mContents.string())) {
            if (const GNSizedFont standard = GNTextDrawing::standardFont(mFontSize))
                font = standard;
        }
    }
    if (font) {
        mContents.removeFont();
        mContents.setFont(font);
    }
}

GNSizedFont GNSingleLineDrawer::layoutFont(const GNTextStorage &text)
{
    return GNLaidOutLine::fontOf(text);
}

void GNSingleLineDrawer::draw(QPainter *painter, const QRectF &rect)
{
    if (mContents.isEmpty() || !painter)
        return;
    try {
        applyFont();
        drawFirstLine(painter, mContents, rect, mVerticalJustification, mClip);
    } catch (const PlatformException &) {
        // One bad font spoils only its own line.
    }
    // Reached after success and after a PlatformException alike; applyFont() would otherwise keep
    // this font when the source next gives none.
    mContents.removeFont();
}

GNLaidOutLine GNSingleLineDrawer::layOut(const QRectF &rect)
{
    GNLaidOutLine line;
    if (mContents.isEmpty())
        return line;
    try {
        applyFont();
        line = GNLaidOutLine(mContents, rect, mVerticalJustification, mClip);
    } catch (const PlatformException &) {
        // Laid out as draw() draws it: not at all.
    }
    mContents.removeFont();
    return line;
}

void GNSingleLineDrawer::drawFirstLine(QPainter *painter, const GNTextStorage &text, const QRectF &rect,
                                       qint32 verticalJustification, const Clip &clip)
{
    if (text.isEmpty() || !painter)
        return;
    GNLaidOutLine(text, rect, verticalJustification, clip).draw(painter);
}

qint32 GNSingleLineDrawer::desiredHeightForWidth(qint32 width)
{
    applyFont();
    const GNSizedFont font = layoutFont(mContents);
    const GNParagraphStyle style = mContents.attributes().paragraphStyle.value_or(GNParagraphStyle{});
    TextLayout layout(mContents.string(), font.face, font.size);
    layout.layout(qreal(width), 0, style.lineBreakMode, style.alignment);
    const qreal height = std::trunc(layout.usedHeight());
    // A used height of 30.9 has been cut to 30; the clamp keeps the value in range, since
    // converting an out-of-range qreal to qint32 is undefined.
    return qint32(std::clamp<qreal>(height, 0, INT32_MAX));
}
