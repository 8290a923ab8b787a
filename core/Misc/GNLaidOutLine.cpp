#include "core/Misc/GNLaidOutLine.h"

#include "platform/Foundation/TextLimits.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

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

// How far, in device pixels, a line's ink must stay inside its rectangle to
// be drawn without the clip: more than antialiasing and hinting move a
// glyph's pixels past its outline's extents.
constexpr qreal kUnclippedMargin = 3;

// How many pixels round a line, for each row of the image, are kept to cut
// the line at its rectangle rather than setting a clip (which the raster
// engine sets up over every row of the image): a glyph or a short line.
constexpr qint64 kKeptPixelsPerImageRow = 16;

} // namespace

GNSizedFont GNLaidOutLine::fontOf(const GNTextStorage &text)
{
    const auto &font = text.attributes().font;
    return font && *font ? *font : GNTextDrawing::defaultFont();
}

GNLaidOutLine::GNLaidOutLine(const GNTextStorage &text, const QRectF &rect, qint32 verticalJustification,
                             const GNLineClip &clip)
    : mRect(rect), mClipToRect(clip.toRect)
{
    if (text.isEmpty())
        return;
    const GNSizedFont font = fontOf(text);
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
    const QRectF ink = inkTop ? layout.lineInk(0) : QRectF();
    if (inkTop && !ink.isNull() && rect.y() + dy + ink.top() < *inkTop)
        dy = *inkTop - rect.y() - ink.top();
    const auto &attributes = text.attributes();
    mForeground = attributes.foreground.value_or(Qt::black);
    mBackground = attributes.background;
    mOrigin = QPointF(rect.x(), rect.y() + dy);
    if (!ellipsisFont || ellipsisAt < 0) {
        if (!ink.isNull())
            mInk = ink.translated(mOrigin);
        mLayout = std::move(layout);
        return;
    }
    // The cut line in three pieces: what is kept before the ellipsis and
    // after it in the face, the ellipsis in the standard face between them.
    const QString ellipsis(QChar(0x2026));
    TextLayout head(shown.left(ellipsisAt), font.face, font.size, shaping);
    TextLayout tail(shown.mid(ellipsisAt + 1), font.face, font.size, shaping);
    head.layout(rect.width(), 0, TextLayout::Clip, TextLayout::AlignLeft);
    tail.layout(rect.width(), 0, TextLayout::Clip, TextLayout::AlignLeft);
    mHeadWidth = head.lines().isEmpty() ? 0 : head.lines().first().fullWidth;
    const qreal tailWidth = tail.lines().isEmpty() ? 0 : tail.lines().first().fullWidth;
    mEllipsisWidth = ellipsisFont.face->advance(ellipsis, ellipsisFont.size);
    const qreal spare = std::max<qreal>(0, rect.width() - mHeadWidth - mEllipsisWidth - tailWidth);
    const int alignment = style.alignment == TextLayout::AlignNatural ? TextLayout::AlignLeft : style.alignment;
    mPiecesX = rect.x() + (alignment == TextLayout::AlignRight ? spare
                           : alignment == TextLayout::AlignCenter ? spare / 2 : 0);
    mEllipsisFont = ellipsisFont;
    mHead = std::move(head);
    mTail = std::move(tail);
    mLayout = std::move(layout);
}

void GNLaidOutLine::draw(QPainter *painter) const
{
    if (isEmpty() || !painter)
        return;
    if (mClipToRect) {
        // Cut at its rectangle without a clip of its own where the painter
        // paints an image in memory: only the pen changes, and it is set
        // back.
        struct PenGuard
        {
            QPainter *painter;
            QPen pen;
            ~PenGuard() { painter->setPen(pen); }
        } pen{painter, painter->pen()};
        if (drawClippedInImage(painter))
            return;
    }
    GNTextDrawing::GraphicsStateGuard state(painter);
    if (mClipToRect)
        painter->setClipRect(mRect, Qt::IntersectClip);
    drawLine(painter);
}

void GNLaidOutLine::drawInside(QPainter *painter) const
{
    if (isEmpty() || !painter)
        return;
    if (mClipToRect && !inkInsideRect(*painter)) {
        if (!drawClippedInImage(painter))
            draw(painter);
        return;
    }
    drawLine(painter);
}

QImage *GNLaidOutLine::cutInImage(const QPainter &painter, QRect &shown, QRect &around) const
{
    if (mInk.isNull() || mHead)
        return nullptr;
    QPaintEngine *engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return nullptr;
    QPaintDevice *device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    QImage &image = *static_cast<QImage *>(device);
    // Written in place only where the painter's pixels are the image's own.
    if (!image.isDetached() || image.depth() < 8 || image.depth() % 8 != 0)
        return nullptr;
    const QTransform &toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxScale)
        return nullptr;

    // The device pixels the clip would let through, rounded as the raster
    // engine rounds a rectangle set as a clip: from its corners, the far one
    // found as the painter finds it from the rectangle's edges.
    const qreal right = mRect.x() + mRect.width();
    const qreal bottom = mRect.y() + mRect.height();
    const QRectF clip(mRect.x(), mRect.y(), right - mRect.x(), bottom - mRect.y());
    const QPointF fromAt = toDevice.map(clip.topLeft());
    const QPointF toAt = toDevice.map(clip.bottomRight());
    // A rectangle far past any image (a layout's huge field) keeps the clip.
    constexpr qreal kFarthest = 1 << 30;
    for (const qreal at : {fromAt.x(), fromAt.y(), toAt.x(), toAt.y()}) {
        if (!(std::abs(at) < kFarthest))
            return nullptr;
    }
    const QPoint from = fromAt.toPoint();
    const QPoint to = toAt.toPoint();
    shown = QRect();
    if (from.x() != to.x() && from.y() != to.y())
        shown = QRect::span(from, to).adjusted(0, 0, -1, -1);

    // Every pixel the line may change: its ink and its line's box (a
    // background, the box of a missing glyph), with the room antialiasing
    // and hinting take.
    const TextLayout::Line &line = mLayout->lines().first();
    const QRectF box(mOrigin.x() + line.x, mOrigin.y() + line.top, std::max(line.width, line.fullWidth), line.height);
    around = (toDevice.mapRect(mInk.united(box))
                  .adjusted(-kUnclippedMargin, -kUnclippedMargin, kUnclippedMargin, kUnclippedMargin)
              & QRectF(image.rect()))
                 .toAlignedRect();
    return &image;
}

void GNLaidOutLine::drawInside(QPainter *painter, KeptPixels &kept) const
{
    if (isEmpty() || !painter)
        return;
    QRect shown;
    QRect around;
    QImage *const image = mClipToRect ? cutInImage(*painter, shown, around) : nullptr;
    // Drawn alone where its pixels cannot be kept with the others'.
    if (!image || (kept.mImage && kept.mImage != image)) {
        kept.finish();
        drawInside(painter);
        return;
    }
    // Each pixel set right before the line is drawn over it, and read back
    // after: the kept pixels hold what drawing the lines one by one leaves.
    const auto drawOver = [&](const QRect &set) {
        kept.copy(set, true);
        try {
            drawLine(painter);
        } catch (...) {
            kept.copy(set, false);
            throw;
        }
        kept.copy(set, false);
    };
    if (inkInsideRect(*painter) || shown.contains(around)) {
        // Drawn unclipped: every pixel it changes stays.
        drawOver(around);
        return;
    }
    // Where the clip lets through none of the pixels the line may change,
    // the clip would leave the image as it is.
    if (!shown.intersects(around))
        return;
    // Cut at its rectangle: drawn unclipped, only the pixels of its
    // rectangle stay; the others are put back with the rest.
    if (qint64(around.width()) * around.height() <= kKeptPixelsPerImageRow * image->height()
        && kept.cover(*image, around, painter->deviceTransform())) {
        drawOver(shown & around);
        return;
    }
    kept.finish();
    drawInside(painter);
}

void GNLaidOutLine::KeptPixels::finish()
{
    if (!mImage)
        return;
    copy(mArea, true);
    mImage = nullptr;
    mArea = QRect();
    mPixels.reset();
}

bool GNLaidOutLine::KeptPixels::cover(QImage &image, const QRect &area, const QTransform &toDevice)
{
    if (mImage && mArea.contains(area))
        return true;
    // Grown by the area's own size on each side, so that the lines beside
    // it find their pixels kept already (the first time round all the lines
    // lie in); the bound is the one a single line keeps to, a few times
    // over.
    constexpr qint64 kKeptPixelsPerImageRowAtMost = 4 * kKeptPixelsPerImageRow;
    const QRect wanted = mImage ? mArea.united(area) : area.united(toDevice.mapRect(mWithin).toAlignedRect());
    QRect grown = wanted.adjusted(-area.width(), -area.height(), area.width(), area.height()) & image.rect();
    if (qint64(grown.width()) * grown.height() > kKeptPixelsPerImageRowAtMost * image.height())
        grown = wanted & image.rect();
    if (qint64(grown.width()) * grown.height() > kKeptPixelsPerImageRowAtMost * image.height())
        return false;
    // The pixels taken in were drawn over by none of the lines (each drew
    // only inside what was kept), so the image holds them as they are; those
    // kept already come from the kept ones.
    const qsizetype pixelBytes = image.depth() / 8;
    const qsizetype rowBytes = grown.width() * pixelBytes;
    const qsizetype stride = image.bytesPerLine();
    auto pixels = std::make_unique_for_overwrite<uchar[]>(size_t(rowBytes * grown.height()));
    const uchar *const first = image.scanLine(grown.top()) + grown.left() * pixelBytes;
    for (int y = 0; y < grown.height(); ++y)
        std::memcpy(pixels.get() + y * rowBytes, first + y * stride, size_t(rowBytes));
    if (mImage) {
        const qsizetype keptRowBytes = mArea.width() * pixelBytes;
        uchar *const at = pixels.get() + (mArea.top() - grown.top()) * rowBytes + (mArea.left() - grown.left()) * pixelBytes;
        for (int y = 0; y < mArea.height(); ++y)
            std::memcpy(at + y * rowBytes, mPixels.get() + y * keptRowBytes, size_t(keptRowBytes));
    }
    mImage = &image;
    mArea = grown;
    mPixels = std::move(pixels);
    return true;
}

void GNLaidOutLine::KeptPixels::copy(const QRect &area, bool toImage)
{
    const QRect part = area & mArea;
    if (!mImage || part.isEmpty())
        return;
    const qsizetype pixelBytes = mImage->depth() / 8;
    const qsizetype keptRowBytes = mArea.width() * pixelBytes;
    const qsizetype rowBytes = part.width() * pixelBytes;
    const qsizetype stride = mImage->bytesPerLine();
    uchar *const first = mImage->scanLine(part.top()) + part.left() * pixelBytes;
    uchar *const kept = mPixels.get() + (part.top() - mArea.top()) * keptRowBytes + (part.left() - mArea.left()) * pixelBytes;
    for (int y = 0; y < part.height(); ++y) {
        if (toImage)
            std::memcpy(first + y * stride, kept + y * keptRowBytes, size_t(rowBytes));
        else
            std::memcpy(kept + y * keptRowBytes, first + y * stride, size_t(rowBytes));
    }
}

bool GNLaidOutLine::drawClippedInImage(QPainter *painter) const
{
    // A clip of its own would cost more than the line: the raster engine
    // sets each one up over the image's whole height. Drawn unclipped
    // instead, with the pixels round the line that lie outside the
    // rectangle's device pixels kept before and put back after, the image
    // ends as the clip leaves it: each pixel the line covers is blended
    // alone, and those inside the rectangle as the clip lets them be.
    QRect shown;
    QRect around;
    QImage *const cut = cutInImage(*painter, shown, around);
    if (!cut)
        return false;
    QImage &image = *cut;
    // Where the clip lets through none of the pixels the line may change (a
    // glyph far larger than a grid's cell of no whole pixel, or one whose
    // cell lies outside the image), the clip would leave the image as it is.
    if (!shown.intersects(around))
        return true;
    if (shown.contains(around)) {
        drawLine(painter);
        return true;
    }
    // A line over much of the image is clipped: its pixels would cost more
    // to keep than the clip does.
    if (qint64(around.width()) * around.height() > kKeptPixelsPerImageRow * image.height())
        return false;
    const qsizetype pixelBytes = image.depth() / 8;
    const qsizetype rowBytes = around.width() * pixelBytes;
    const qsizetype stride = image.bytesPerLine();
    // The image's own pixels (it is not shared), its rows found once.
    uchar *const first = image.scanLine(around.top()) + around.left() * pixelBytes;
    std::vector<uchar> kept(size_t(rowBytes * around.height()));
    for (int y = 0; y < around.height(); ++y)
        std::memcpy(kept.data() + y * rowBytes, first + y * stride, size_t(rowBytes));
    // Puts back what lies outside the rectangle's pixels: whole rows above
    // and below them, the ends of the rows beside them.
    const auto putBack = [&] {
        for (int y = 0; y < around.height(); ++y) {
            const int row = around.top() + y;
            uchar *pixels = first + y * stride;
            const uchar *before = kept.data() + y * rowBytes;
            if (shown.isEmpty() || row < shown.top() || row > shown.bottom()) {
                std::memcpy(pixels, before, size_t(rowBytes));
                continue;
            }
            const int leftEnd = std::clamp(shown.left(), around.left(), around.right() + 1) - around.left();
            const int rightStart = std::clamp(shown.right() + 1, around.left(), around.right() + 1) - around.left();
            std::memcpy(pixels, before, size_t(leftEnd * pixelBytes));
            std::memcpy(pixels + rightStart * pixelBytes, before + rightStart * pixelBytes,
                        size_t((around.width() - rightStart) * pixelBytes));
        }
    };
    // Also when the line could not be drawn whole.
    try {
        drawLine(painter);
    } catch (...) {
        putBack();
        throw;
    }
    putBack();
    return true;
}

bool GNLaidOutLine::inkInsideRect(const QPainter &painter) const
{
    // Only where the painter neither rotates nor shears do the rectangles
    // map to the device's rectangles.
    if (mInk.isNull())
        return false;
    const QTransform &toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxScale)
        return false;
    const QRectF ink = toDevice.mapRect(mInk).adjusted(-kUnclippedMargin, -kUnclippedMargin, kUnclippedMargin,
                                                       kUnclippedMargin);
    return toDevice.mapRect(mRect).contains(ink);
}

void GNLaidOutLine::drawLine(QPainter *painter) const
{
    if (!mHead) {
        mLayout->drawLine(painter, 0, mOrigin, mForeground, mBackground);
        return;
    }
    const qreal top = mOrigin.y();
    qreal x = mPiecesX;
    if (!mHead->lines().isEmpty())
        mHead->drawLine(painter, 0, QPointF(x, top), mForeground, mBackground);
    x += mHeadWidth;
    painter->setPen(mForeground);
    mEllipsisFont.face->drawText(painter, QPointF(x, top + mLayout->lines().first().baseline), QString(QChar(0x2026)),
                                 mEllipsisFont.size);
    x += mEllipsisWidth;
    if (!mTail->lines().isEmpty())
        mTail->drawLine(painter, 0, QPointF(x, top), mForeground, mBackground);
}
