// A field in the page editing view: its drawing with the column preview of
// list fields, its knobs and their handles, hit tests, resizing by a knob
// and the creation drag.

#include "layout/Fields/GNLayoutFieldCreationGesture.h"
#include "layout/Fields/GNLayoutKnobs.h"
#include "layout/Fields/GNPrinterLayoutField.h"
#include "layout/Layers/GNLayoutGeometry.h"
#include "layout/Preferences/GNPrintPagewrightPreferences.h"
#include "platform/Foundation/PaintSteps.h"
#include "platform/Foundation/TextLimits.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cmath>

QRectF GNPrinterLayoutField::drawingBounds() const
{
    const double outset = GNLayoutKnobs::drawingOutset(drawsStroke(), mLineWidth);
    return mBounds.normalized().adjusted(-outset, -outset, outset, outset);
}

bool GNPrinterLayoutField::hitTest(const QPointF &point, bool isSelected) const
{
    if (isSelected && knobUnderPoint(point) != 0)
        return true;
    const QPainterPath path = bezierPath();
    if (!path.isEmpty())
        return path.contains(point);
    return GNLayoutGeometry::mouseInRect(point, mBounds);
}

void GNPrinterLayoutField::drawInView(QPainter &painter, GNPrinterLayoutFieldViewServices *view, bool isSelected,
                                      const std::shared_ptr<GNSetEntry> &)
{
    if (mControlsPaging)
        drawColumnPreview(painter);
    else
        drawInViewSinglePage(painter);
    if (isSelected)
        drawHandlesInView(painter);
}

void GNPrinterLayoutField::drawPlaceholder(QPainter &painter) const
{
    drawFramedName(painter, mBounds.normalized(), kindName());
}

void GNPrinterLayoutField::drawFramedName(QPainter &painter, const QRectF &frame, const QString &name)
{
    painter.save();
    painter.setPen(QPen(QColor(128, 128, 128), 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame);
    QFont font = painter.font();
    font.setPointSizeF(std::clamp(frame.height() / 4, 4.0, 12.0));
    painter.setFont(font);
    const QRectF inside = frame.adjusted(3, 3, -3, -3);
    const QString line = TextLimits::lineWorth(name, inside.width(), font.pointSizeF());
    painter.drawText(inside, Qt::AlignCenter | Qt::TextSingleLine,
                     QFontMetricsF(font).elidedText(line, Qt::ElideMiddle, inside.width()));
    painter.restore();
}

void GNPrinterLayoutField::drawColumnPreview(QPainter &painter)
{
    const QColor frameColor = GNPrintPagewrightPreferences::colorForKey(QStringLiteral("Pagewright_Guides_FieldsColor"));
    const QRectF inner = imageableBounds();
    const int columns = usableNumberColumns();
    const double step = double(mSingleItemHeight) + mSpaceBetweenItems;
    // The same count as the printed page.
    const int perColumn = numberItemsPerColumn();
    const int columnWidth = printedColumnWidth();

    painter.save();
    for (int i = 1; i <= columns; ++i) {
        const double left = inner.x() + double(i - 1) * columnWidth;
        const double clipWidth = double(columnWidth) - (i < columns ? mColumnsBorder : 0);
        painter.setClipRect(QRectF(left, inner.y(), clipWidth, inner.height()), Qt::IntersectClip);
        double y = std::trunc(inner.y());
        for (int item = 0; item < perColumn; ++item) {
            const PaintSteps::Step itemStep;
            if (itemStep.stop())
                break;
            if (itemStep.draw())
                drawNextItemView(painter, QRectF(left, y, columnWidth, mSingleItemHeight));
            y += step;
        }
        painter.restore();
        const PaintSteps::Step rules;
        if (i < columns && rules.draw()) {
            painter.save();
            painter.setPen(QPen(frameColor, 0.25));
            const double gapLeft = left + clipWidth;
            painter.drawLine(QLineF(gapLeft, mBounds.top(), gapLeft, mBounds.bottom()));
            painter.drawLine(QLineF(gapLeft + mColumnsBorder, mBounds.top(), gapLeft + mColumnsBorder, mBounds.bottom()));
            painter.restore();
        }
        painter.save();
    }
    const PaintSteps::Step frame;
    if (frame.draw()) {
        painter.setPen(QPen(frameColor, 0.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(mBounds);
    }
    painter.restore();
}

int GNPrinterLayoutField::knobUnderPoint(const QPointF &point) const
{
    return GNLayoutKnobs::knobUnderPoint(mBounds, knobMask(), point);
}

void GNPrinterLayoutField::drawHandlesInView(QPainter &painter) const
{
    const unsigned mask = knobMask();
    for (int knob = 1; knob <= 8; ++knob)
        if (mask & GNLayoutKnobs::maskBit(knob))
            drawHandleAtPoint(painter, GNLayoutKnobs::knobPosition(mBounds, knob));
}

void GNPrinterLayoutField::drawHandleAtPoint(QPainter &painter, const QPointF &point)
{
    const QRectF square = GNLayoutGeometry::alignToDevicePixels(GNLayoutKnobs::handleRect(point), painter.deviceTransform());
    const QPalette palette = QGuiApplication::palette();
    painter.fillRect(square, palette.color(QPalette::Shadow));
    painter.fillRect(square.translated(-1, -1), knobColor());
}

QColor GNPrinterLayoutField::knobColor()
{
    return QGuiApplication::palette().color(QPalette::Highlight);
}

int GNPrinterLayoutField::flipKnob(int knob, bool horizontal)
{
    return GNLayoutKnobs::flipKnob(knob, horizontal);
}

int GNPrinterLayoutField::resizeByMovingKnob(int knob, const QPointF &point)
{
    const GNLayoutKnobs::Resize r = GNLayoutKnobs::resize(mBounds, knob, point);
    if (r.flippedHorizontally)
        flipHorizontally();
    if (r.flippedVertically)
        flipVertically();
    setBoundsWithinLimits(r.bounds);
    return r.knob;
}

std::unique_ptr<GNLayoutGesture>
GNPrinterLayoutField::createWithEvent(const GNLayoutMouseEvent &event,
                                      const std::weak_ptr<GNPrintPagewrightDocumentServices> &document)
{
    return std::make_unique<GNLayoutFieldCreationGesture>(shared_from_this(), event, document);
}

const QCursor &GNPrinterLayoutField::creationCursor()
{
    static const QCursor cursor(Qt::CrossCursor);
    return cursor;
}

void GNPrinterLayoutField::postBoundsChanged()
{
    postNotification(kBoundsChangedNotification);
}
