/*
 * Draws one character large on a white framed view, with guide lines placed from the metrics of
 * its face. The character arrives by notification from a grid or through its setter; size, face
 * index and character are stored and followed by a repaint request, while setting the font alone
 * requests none. Painting takes every position from layoutForSize, so the glyph and the lines
 * share one baseline. When no usable font, face or character exists, that layout stays at its
 * defaults and the frame is all that appears.
 */
#include "catalog/UI/GNFontProperties_GridViewCharDetailView.h"

#include "catalog/UI/GNFontProperties_GridViewMatrix.h"
#include "catalog/UI/GNFontWindowSupport.h"
#include "core/Fonts/GNFont.h"
#include "core/Misc/UnicodeStringAdditions.h"
#include "platform/Fonts/FaceMetrics.h"
#include "platform/Fonts/FaceRenderer.h"
#include "platform/Foundation/NotificationCenter.h"
#include "platform/Foundation/PlatformException.h"

#include <QPainter>
#include <cmath>

GNFontProperties_GridViewCharDetailView::GNFontProperties_GridViewCharDetailView(QWidget *parent) : QWidget(parent)
{
    // Qt does not erase the background of an opaque widget, so paintEvent has to fill the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    NotificationCenter::defaultCenter().addObserver(
        this, GNFontProperties_GridViewMatrix::GridViewCharChanged, [this](const Notification &notification) {
            // The pointer form of any_cast gives null instead of throwing when the notification
            // carries no string. That is how a grid reports an empty selection, and the empty
            // string set here blanks the view.
            const QString *character = std::any_cast<QString>(&notification.object);
            setSelectedChar(character ? *character : QString());
        });
}

void GNFontProperties_GridViewCharDetailView::setFontSize(int size)
{
    mFontSize = size;
    update();
}

void GNFontProperties_GridViewCharDetailView::setFaceIndex(int index)
{
    if (index == mFaceIndex)
        return;
    mFaceIndex = index;
    update();
}

void GNFontProperties_GridViewCharDetailView::setSelectedChar(const QString &character)
{
    mSelectedChar = character;
    update();
}

GNFontProperties_GridViewCharDetailView::Layout
GNFontProperties_GridViewCharDetailView::layoutForSize(const QSizeF &size) const
{
    Layout layout;
    const auto font = mSelectedFont.lock();
    if (mSelectedChar.isEmpty() || !font)
        return layout;
    const auto face = GNFontWindowSupport::faceOf(*font, mFaceIndex);
    if (!face)
        return layout;
    const uint32_t codePoint = UnicodeStringAdditions::UTF32CharAtIndex(mSelectedChar, 0);
    if (!UnicodeStringAdditions::UTF32CharIsRenderable(face->rawFont(mFontSize), codePoint))
        return layout;
    const auto metrics = FaceMetrics::read(*face, mFontSize);
    if (!metrics)
        return layout;
    const FaceRenderer::ShapedText shaped = face->shape(mSelectedChar, mFontSize);
    // The guide lines span the advance of the first glyph only, although the whole string is
    // shaped.
    const qreal advance = shaped.advances.isEmpty() ? 0 : shaped.advances.first();
    const qreal textHeight = face->lineHeight(mFontSize);
    // Taking the absolute value lets the descender come with either sign; what remains is a whole
    // distance below the baseline.
    const qreal descent = std::trunc(std::abs(metrics->descender));
    // The character sits a third of the free height from the top, lifted by
    // 36 points, but never above the top of the view.
    const qreal top = (size.height() - textHeight + descent) / 3;
    // With a view height of 300, a text height of 120, a descent of 24 and an ascender of 90, top
    // is 68 and the baseline 128. At a view height of 120 the sum gives only 68, so the ascender
    // wins and its line lies at y 0.
    const qreal baseline = std::max(textHeight - descent + top - 36, metrics->ascender);

    layout.drawsCharacter = true;
    layout.advanceLeft = size.width() / 2 - advance / 2;
    layout.advanceRight = layout.advanceLeft + advance;
    layout.baseline = baseline;
    layout.descender = baseline + descent;
    layout.ascender = baseline - metrics->ascender;
    layout.xHeight = baseline - metrics->xHeight;
    return layout;
}

void GNFontProperties_GridViewCharDetailView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF bounds(rect());
    painter.fillRect(bounds, Qt::white);
    painter.setPen(QPen(Qt::black, 1));
    // The half-pixel inset centres the one-wide pen on the outermost pixels, so no side of the
    // frame is cut off.
    painter.drawRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5));

    Layout layout;
    // The frame is already painted here, so a platform failure while measuring leaves an empty
    // framed view.
    try {
        layout = layoutForSize(bounds.size());
    } catch (const PlatformException &) {
        return;
    }
    if (!layout.drawsCharacter)
        return;
    painter.setPen(QPen(Qt::lightGray, 1));
    painter.drawLine(QPointF(layout.advanceLeft, 0), QPointF(layout.advanceLeft, bounds.height()));
    painter.drawLine(QPointF(layout.advanceRight, 0), QPointF(layout.advanceRight, bounds.height()));
    for (qreal y : {layout.baseline, layout.descender, layout.ascender, layout.xHeight})
        painter.drawLine(QPointF(0, y), QPointF(bounds.width(), y));

    const auto face = GNFontWindowSupport::faceOf(*mSelectedFont.lock(), mFaceIndex);
    painter.setPen(Qt::black);
    face->drawText(&painter, QPointF(layout.advanceLeft, layout.baseline), mSelectedChar, mFontSize);
}
