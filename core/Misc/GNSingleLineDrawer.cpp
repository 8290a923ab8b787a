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
        drawFirstLine(painter, mContents, rect, mVerticalJustification, mClip);
    } catch (const PlatformException &) {
        // One bad font spoils only its own line.
    }
    mContents.removeFont();
}

void GNSingleLineDrawer::drawFirstLine(QPainter *painter, const GNTextStorage &text, const QRectF &rect,
                                       qint32 verticalJustification, const Clip &clip)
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
    // A face without "…" has it drawn in the standard face.
    GNSizedFont ellipsisFont;
    qsizetype ellipsisAt = -1;
    if (lineBreakMode == TextLayout::TruncateHead || lineBreakMode == TextLayout::TruncateTail
        || lineBreakMode == TextLayout::TruncateMiddle) {
        if (font.face) {
            if (font.face->glyphForCodePoint(0x2026) == 0) {
                ellipsisFont = GNTextDrawing::standardFont(1);
                ellipsisFont.size = font.size;
                if (ellipsisFont && ellipsisFont.face->glyphForCodePoint(0x2026) == 0)
                    ellipsisFont = {};
            }
            shown = TextLayout::elided(shown, *font.face, font.size, rect.width(), lineBreakMode, shaping,
                                       ellipsisFont.face.get(), &ellipsisAt);
        }
        lineBreakMode = TextLayout::Clip;
    }
    TextLayout layout(shown, font.face, font.size, shaping);
    layout.layout(rect.width(), 0, lineBreakMode, style.alignment);

    // The offset comes from the natural height of the whole text, every
    // paragraph on one line, in single precision as the text system has it.
    const float h = float(rect.height());
    const float natural = float(layout.naturalHeight());
    qreal dy = 0;
    if (verticalJustification == 1)
        dy = std::max(0.0f, (h - natural) * 0.5f);
    else if (verticalJustification == 2)
        dy = std::max(0.0f, h - natural);

    if (layout.lines().isEmpty())
        return;
    // Ink that rises above the top it is held to (marks stacked above the
    // face's ascent) moves the line down as far as it needs.
    const std::optional<qreal> inkTop = clip.inkTop ? clip.inkTop
                                                    : clip.toRect ? std::optional<qreal>(rect.top()) : std::nullopt;
    if (inkTop) {
        const QRectF ink = layout.lineInk(0);
        if (!ink.isNull() && rect.y() + dy + ink.top() < *inkTop)
            dy = *inkTop - rect.y() - ink.top();
    }
    GNTextDrawing::GraphicsStateGuard state(painter);
    if (clip.toRect)
        painter->setClipRect(rect, Qt::IntersectClip);
    const auto &attributes = text.attributes();
    const QColor foreground = attributes.foreground.value_or(Qt::black);
    if (!ellipsisFont || ellipsisAt < 0) {
        layout.drawLine(painter, 0, QPointF(rect.x(), rect.y() + dy), foreground, attributes.background);
        return;
    }
    // The cut line in three pieces: what is kept before the ellipsis and
    // after it in the face, the ellipsis in the standard face between them.
    const QString ellipsis(QChar(0x2026));
    TextLayout head(shown.left(ellipsisAt), font.face, font.size, shaping);
    TextLayout tail(shown.mid(ellipsisAt + 1), font.face, font.size, shaping);
    head.layout(rect.width(), 0, TextLayout::Clip, TextLayout::AlignLeft);
    tail.layout(rect.width(), 0, TextLayout::Clip, TextLayout::AlignLeft);
    const qreal headWidth = head.lines().isEmpty() ? 0 : head.lines().first().fullWidth;
    const qreal tailWidth = tail.lines().isEmpty() ? 0 : tail.lines().first().fullWidth;
    const qreal ellipsisWidth = ellipsisFont.face->advance(ellipsis, ellipsisFont.size);
    const qreal spare = std::max<qreal>(0, rect.width() - headWidth - ellipsisWidth - tailWidth);
    const int alignment = style.alignment == TextLayout::AlignNatural ? TextLayout::AlignLeft : style.alignment;
    qreal x = rect.x() + (alignment == TextLayout::AlignRight ? spare
                          : alignment == TextLayout::AlignCenter ? spare / 2 : 0);
    const qreal top = rect.y() + dy;
    if (!head.lines().isEmpty())
        head.drawLine(painter, 0, QPointF(x, top), foreground, attributes.background);
    x += headWidth;
    painter->setPen(foreground);
    ellipsisFont.face->drawText(painter, QPointF(x, top + layout.lines().first().baseline), ellipsis,
                                ellipsisFont.size);
    x += ellipsisWidth;
    if (!tail.lines().isEmpty())
        tail.drawLine(painter, 0, QPointF(x, top), foreground, attributes.background);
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
