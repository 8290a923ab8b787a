#include "core/Misc/GNMultiLineDrawer.h"

#include "platform/Foundation/PlatformException.h"
#include "platform/Fonts/TextLayout.h"

#include <QPainter>
#include <cmath>

namespace {
// The text system keeps this much free at both ends of every line.
constexpr qreal LineFragmentPadding = 5;
} // namespace

GNMultiLineDrawer::~GNMultiLineDrawer() = default;

void GNMultiLineDrawer::calcLeading()
{
    GNSizedFont font = drawerFont();
    if (!font)
        font = GNTextDrawing::defaultFont();
    if (!font)
        return;
    mLeading = GNTextDrawing::lineSpacing(font);
}

qint32 GNMultiLineDrawer::lineAdvance()
{
    if (mLeading <= 0)
        calcLeading();
    GNSizedFont font = drawerFont();
    if (!font)
        font = GNTextDrawing::defaultFont();
    return std::max(mLeading, GNTextDrawing::lineBoxHeight(font));
}

QStringList GNMultiLineDrawer::lines(const QString &text, const QRectF &bounds)
{
    QStringList result;
    if (text.isEmpty())
        return result;
    GNSizedFont font = drawerFont();
    if (!font)
        font = GNTextDrawing::defaultFont();
    TextLayout layout(text, font.face, font.size);
    layout.layout(bounds.width(), LineFragmentPadding, TextLayout::WordWrap, TextLayout::AlignLeft);
    for (const TextLayout::Line &line : layout.lines())
        result.append(text.mid(line.start, line.length));
    return result;
}

qint32 GNMultiLineDrawer::heightNeededForLines(const QRectF &bounds)
{
    return qint32(lines(mContents, bounds).size()) * lineAdvance();
}

qreal GNMultiLineDrawer::inkHeightNeeded(const QRectF &bounds)
{
    if (mContents.isEmpty())
        return 0;
    GNSizedFont font = drawerFont();
    if (!font)
        font = GNTextDrawing::defaultFont();
    if (!font)
        return 0;
    TextLayout layout(mContents, font.face, font.size);
    layout.layout(bounds.width(), LineFragmentPadding, TextLayout::WordWrap, TextLayout::AlignLeft);
    // Each line drawn a line advance below the one before, its baseline
    // where its own layout puts it.
    const qint32 advance = lineAdvance();
    qreal shift = 0;
    qreal bottom = 0;
    for (qsizetype i = 0; i < layout.lines().size(); ++i) {
        const QRectF ink = layout.lineInk(i);
        if (ink.isNull())
            continue;
        const qreal top = qreal(i) * advance - layout.lines()[i].top;
        if (i == 0 && ink.top() < 0)
            shift = -ink.top();
        bottom = std::max(bottom, top + ink.bottom());
    }
    return bottom + shift;
}

void GNMultiLineDrawer::drawLineOfTextInRect(QPainter *painter, const QRectF &rect, const QString &text,
                                             const GNSingleLineDrawer::Clip &clip)
{
    try {
        std::unique_ptr<GNSingleLineDrawer> line = makeLineDrawer();
        line->setContents(text);
        line->setFontSize(mFontSize);
        line->setTextJustification(mTextJustification);
        line->setForegroundColor(mForegroundColor);
        line->setBackgroundColor(mBackgroundColor);
        line->setClip(clip);
        line->draw(painter, rect);
    } catch (const PlatformException &) {
        // The line is lost; the next ones are still drawn.
    }
}

void GNMultiLineDrawer::draw(QPainter *painter, const QRectF &rect)
{
    if (!painter)
        return;
    GNTextDrawing::GraphicsStateGuard state(painter);
    try {
        const QStringList textLines = lines(mContents, rect);
        const qint32 leading = lineAdvance();
        qint32 dy = 0;
        if (mVerticalJustification == 1 || mVerticalJustification == 2) {
            const float spare = float(rect.height()) - float(heightNeededForLines(rect));
            dy = qint32(mVerticalJustification == 1 ? spare * 0.5f : spare);
        }
        dy = std::max(0, dy);
        if (mClipsToRect)
            painter->setClipRect(rect, Qt::IntersectClip);
        QRectF lineRect(rect.x(), rect.y() + dy, rect.width(), leading);
        // The lines are cut only by the box around them: marks above or
        // below a line are drawn over its neighbours' room rather than lost,
        // and the first line in a box moves down where its ink rises above
        // the box.
        GNSingleLineDrawer::Clip clip{false, mClipsToRect ? std::optional<qreal>(rect.top()) : std::nullopt};
        for (const QString &line : textLines) {
            drawLineOfTextInRect(painter, lineRect, line, clip);
            clip.inkTop.reset();
            lineRect.translate(0, leading);
            if (lineRect.top() > rect.bottom())
                break;
        }
    } catch (const PlatformException &) {
        // The lines drawn so far stay.
    }
}

qint32 GNMultiLineDrawer::desiredHeightForWidth(qint32 width)
{
    GNSizedFont font = measuringFont();
    if (!font)
        font = GNTextDrawing::defaultFont();
    TextLayout layout(mContents, font.face, font.size);
    layout.layout(qreal(width), 0, TextLayout::WordWrap, mTextJustification);
    return qint32(std::clamp<qreal>(std::trunc(layout.usedHeight()), 0, INT32_MAX));
}
