#include "core/Misc/GNMultiLineDrawer.h"

#include "platform/Foundation/LongWork.h"
#include "platform/Foundation/PlatformException.h"
#include "platform/Fonts/TextLayout.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {
// The text system keeps this much free at both ends of every line.
constexpr qreal LineFragmentPadding = 5;
// When only the first lines of a text are wanted, a part of it is broken
// first, of this many units a line wanted (and at least the smallest part);
// when that part does not hold them, one twice as long, and so on.
constexpr qsizetype kPartUnitsPerLine = 160;
constexpr qsizetype kSmallestPartUnits = 256;
// Where a text is cut, the last characters before the cut may shape and
// break otherwise than in the whole text: a line is taken from a part only
// when the line after it ends at least this far before the cut.
constexpr qsizetype kCutMargin = 64;
// Lines more than the clip shows are still drawn: a glyph may reach above
// its line's top.
constexpr qsizetype kLinesBeyondClip = 2;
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

QStringList GNMultiLineDrawer::lines(const QString &text, const QRectF &bounds) { return lines(text, bounds, -1); }

QStringList GNMultiLineDrawer::lines(const QString &text, const QRectF &bounds, qsizetype maxLines)
{
    QStringList result;
    if (text.isEmpty() || maxLines == 0)
        return result;
    GNSizedFont font = drawerFont();
    if (!font)
        font = GNTextDrawing::defaultFont();
    qsizetype part = maxLines < 0 ? text.size()
                                  : std::max(kSmallestPartUnits, std::min(maxLines, text.size()) * kPartUnitsPerLine);
    for (;;) {
        const bool whole = part >= text.size() - kCutMargin;
        qsizetype cut = whole ? text.size() : part;
        // A surrogate pair stays whole.
        if (!whole && text.at(cut - 1).isHighSurrogate())
            ++cut;
        const QString head = whole ? text : text.left(cut);
        TextLayout layout(head, font.face, font.size);
        layout.layout(bounds.width(), LineFragmentPadding, TextLayout::WordWrap, TextLayout::AlignLeft);
        const QList<TextLayout::Line> &laid = layout.lines();
        for (qsizetype i = 0; i < laid.size(); ++i) {
            if (maxLines >= 0 && result.size() >= maxLines)
                return result;
            // From a part, a line stands as in the whole text when the line
            // after it ends well before the cut: its end and the break
            // after it were then chosen from the same characters.
            if (!whole
                && (i + 1 >= laid.size() || laid[i + 1].start + laid[i + 1].length > cut - kCutMargin))
                break;
            result.append(head.mid(laid[i].start, laid[i].length));
        }
        if (whole || (maxLines >= 0 && result.size() >= maxLines))
            return result;
        result.clear();
        part = part > text.size() / 2 ? text.size() : part * 2;
    }
}

qint32 GNMultiLineDrawer::heightNeededForLines(const QRectF &bounds)
{
    return qint32(lines(mContents, bounds).size()) * lineAdvance();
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
        const qint32 leading = lineAdvance();
        // The lines a rectangle's height holds, and one more: as many as
        // are drawn in it (their top not below its bottom).
        const auto linesIn = [leading](qreal height) -> qsizetype {
            if (leading <= 0 || std::isnan(height))
                return -1;
            return qsizetype(std::clamp<qreal>(std::floor(height / leading), 0, qreal(1 << 24))) + 1;
        };
        qint32 dy = 0;
        if (mVerticalJustification == 1 || mVerticalJustification == 2) {
            // A block taller than the rectangle starts at its top: whether
            // it is is known from one line more than the rectangle holds.
            const qsizetype fitting = linesIn(rect.height());
            const qsizetype count = lines(mContents, rect, fitting).size();
            const float spare = float(rect.height()) - float(qint64(count) * leading);
            dy = qint32(mVerticalJustification == 1 ? spare * 0.5f : spare);
        }
        dy = std::max(0, dy);
        if (mClipsToRect)
            painter->setClipRect(rect, Qt::IntersectClip);
        // Lines whose top is below what the clip shows are not seen.
        qreal bottom = rect.bottom();
        if (painter->hasClipping())
            bottom = std::min(bottom, painter->clipBoundingRect().bottom());
        qsizetype shown = linesIn(bottom - (rect.y() + dy));
        if (shown >= 0)
            shown = std::max<qsizetype>(1, shown + kLinesBeyondClip);
        const QStringList textLines = lines(mContents, rect, shown);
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
            // A long block is a long step of a print: a stop is seen
            // between its lines.
            if (mStepOfLongWork && !LongWork::itemDone())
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
