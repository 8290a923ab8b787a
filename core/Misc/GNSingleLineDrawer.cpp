#include "core/Misc/GNSingleLineDrawer.h"

#include "core/Misc/GNFaceCoverage.h"
#include "platform/Foundation/PlatformException.h"
#include "platform/Fonts/TextLayout.h"
#include "platform/Foundation/TextLimits.h"

#include <QPainter>
#include <cfloat>
#include <cmath>

namespace {

// What one line of the width can show, taken from the end the line break
// mode keeps: the start, the end (truncated at the head), or both ends
// (truncated in the middle).
QString lineWorthFor(const QString &text, double width, double fontSize, int lineBreakMode)
{
    const qsizetype most = TextLimits::lineWorth(text, width, fontSize).size();
    if (text.size() <= most)
        return text;
    auto tail = [&text](qsizetype length) {
        qsizetype from = text.size() - length;
        if (from > 0 && text.at(from).isLowSurrogate())
            ++from;
        return text.mid(from);
    };
    if (lineBreakMode == TextLayout::TruncateHead)
        return tail(most);
    if (lineBreakMode == TextLayout::TruncateMiddle)
        return TextLimits::cut(text, most / 2) + tail(most / 2);
    return TextLimits::cut(text, most);
}

} // namespace

GNSingleLineDrawer::~GNSingleLineDrawer() = default;

void GNSingleLineDrawer::setContents(const QString &string)
{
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
    const auto &font = text.attributes().font;
    return font && *font ? *font : GNTextDrawing::defaultFont();
}

void GNSingleLineDrawer::draw(QPainter *painter, const QRectF &rect)
{
    if (mContents.isEmpty() || !painter)
        return;
    try {
        applyFont();
        drawFirstLine(painter, mContents, rect, mVerticalJustification);
    } catch (const PlatformException &) {
        // One bad font spoils only its own line.
    }
    mContents.removeFont();
}

void GNSingleLineDrawer::drawFirstLine(QPainter *painter, const GNTextStorage &text, const QRectF &rect,
                                       qint32 verticalJustification)
{
    if (text.isEmpty() || !painter)
        return;
    const GNSizedFont font = layoutFont(text);
    const GNParagraphStyle style = text.attributes().paragraphStyle.value_or(GNParagraphStyle{});
    const FaceRenderer::Shaping shaping =
        text.attributes().literalShaping ? FaceRenderer::Shaping::Literal : FaceRenderer::Shaping::Normal;
    // Only the first line is drawn: no more than it can show is laid out,
    // kept from the end that the line break mode shows.
    int lineBreakMode = style.lineBreakMode;
    QString shown = lineWorthFor(text.string(), rect.width(), font.size, lineBreakMode);
    if (lineBreakMode == TextLayout::TruncateHead || lineBreakMode == TextLayout::TruncateTail
        || lineBreakMode == TextLayout::TruncateMiddle) {
        if (font.face)
            shown = TextLayout::elided(shown, *font.face, font.size, rect.width(), lineBreakMode, shaping);
        lineBreakMode = TextLayout::Clip;
    }
    TextLayout layout(shown, font.face, font.size, shaping);
    layout.layout(rect.width(), 0, lineBreakMode, style.alignment);

    // The offset comes from the natural height of the whole text, every
    // paragraph on one line, in single precision as the text system has it.
    const float h = float(rect.height());
    const float natural = float(layout.naturalHeight());
    float dy = 0;
    if (verticalJustification == 1)
        dy = std::max(0.0f, (h - natural) * 0.5f);
    else if (verticalJustification == 2)
        dy = std::max(0.0f, h - natural);

    if (!layout.lines().isEmpty()) {
        GNTextDrawing::GraphicsStateGuard state(painter);
        painter->setClipRect(rect, Qt::IntersectClip);
        const auto &attributes = text.attributes();
        layout.drawLine(painter, 0, QPointF(rect.x(), rect.y() + dy), attributes.foreground.value_or(Qt::black),
                        attributes.background);
    }
}

qint32 GNSingleLineDrawer::desiredHeightForWidth(qint32 width)
{
    applyFont();
    const GNSizedFont font = layoutFont(mContents);
    const GNParagraphStyle style = mContents.attributes().paragraphStyle.value_or(GNParagraphStyle{});
    TextLayout layout(mContents.string(), font.face, font.size);
    layout.layout(qreal(width), 0, style.lineBreakMode, style.alignment);
    const qreal height = std::trunc(layout.usedHeight());
    return qint32(std::clamp<qreal>(height, 0, INT32_MAX));
}
