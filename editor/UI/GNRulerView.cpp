/*
 * Draws a ruler along one edge of a zoomed page and hands left-button mouse events to its client
 * view. The origin and zoom map page units to ruler pixels, and each paint derives the tick and
 * label spacing from them. Dotted echo lines are kept separately, already in ruler pixels, so a
 * change of origin or zoom does not move them.
 */
#include "editor/UI/GNRulerView.h"

#include "editor/UI/GNPrinterLayoutFieldView.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

GNRulerView::GNRulerView(Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent)
    , mOrientation(orientation)
{
    if (orientation == Qt::Horizontal)
        setFixedHeight(kThickness);
    else
        setFixedWidth(kThickness);
    setCursor(orientation == Qt::Horizontal ? Qt::SplitVCursor : Qt::SplitHCursor);
}

void GNRulerView::setOrigin(qreal origin, qreal zoom)
{
    if (origin == mOrigin && zoom == mZoom)
        return;
    mOrigin = origin;
    // paintEvent() divides by the zoom, so zero or a negative value is stored as 1.
    mZoom = zoom > 0 ? zoom : 1;
    update();
}

void GNRulerView::moveRulerline(qreal from, qreal to)
{
    // -1.0 stands for no line, on either side: from -1 only adds, to -1 only removes. The match is
    // exact and takes out one entry, so from must be the very value added earlier; an unknown one
    // is ignored.
    if (from != -1.0) {
        const auto at = mLines.indexOf(from);
        if (at >= 0)
            mLines.removeAt(at);
    }
    if (to != -1.0)
        mLines.append(to);
    update();
}

void GNRulerView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool horizontal = mOrientation == Qt::Horizontal;
    painter.fillRect(rect(), palette().window());
    painter.setPen(palette().color(QPalette::Mid));
    if (horizontal)
        painter.drawLine(0, height() - 1, width(), height() - 1);
    else
        painter.drawLine(width() - 1, 0, width() - 1, height());

    const int length = horizontal ? width() : height();
    // Label spacing in points: 72 at 100%, closer when zoomed in, wider
    // when zoomed out, so labels never overlap.
    qreal labelStep = 72;
    // At zoom 4, 72 points would span 288 pixels, so the step halves to 36 (144 pixels). Halving
    // ends at 9, which keeps the labels whole numbers.
    while (labelStep * mZoom > 160 && labelStep > 9)
        labelStep /= 2;
    while (labelStep * mZoom < 50)
        labelStep *= 2;
    const qreal tickStep = labelStep / 8;
    // Rounds down to a multiple of the tick step, so ticks stay tied to page zero: origin 20 at
    // zoom 1 gives -27 with 9-point ticks.
    const qreal first = std::floor((0 - mOrigin) / mZoom / tickStep) * tickStep;
    const qreal last = (length - mOrigin) / mZoom;
    QFont font = painter.font();
    font.setPixelSize(9);
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::WindowText));
    const int thickness = kThickness;
    for (qreal p = first; p <= last; p += tickStep) {
        const qreal at = std::round(locationForPagePosition(p)) + 0.5;
        // Rounded because p gathers floating-point error as steps are added.
        const long index = std::lround(p / tickStep);
        const int tick = index % 8 == 0 ? thickness : (index % 4 == 0 ? thickness / 2 : thickness / 4);
        if (horizontal)
            painter.drawLine(QPointF(at, thickness - tick), QPointF(at, thickness));
        else
            painter.drawLine(QPointF(thickness - tick, at), QPointF(thickness, at));
        if (index % 8 == 0) {
            const QString label = QString::number(std::lround(p));
            if (horizontal) {
                painter.drawText(QPointF(at + 2, 9), label);
            } else {
                painter.save();
                painter.translate(9, at + 2);
                painter.rotate(90);
                painter.drawText(QPointF(0, 0), label);
                painter.restore();
            }
        }
    }
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    for (qreal line : mLines) {
        const qreal at = std::round(line) + 0.5;
        if (horizontal)
            painter.drawLine(QPointF(at, 0), QPointF(at, thickness));
        else
            painter.drawLine(QPointF(0, at), QPointF(thickness, at));
    }
}

void GNRulerView::mousePressEvent(QMouseEvent *event)
{
    if (mClient && event->button() == Qt::LeftButton)
        mClient->rulerMouseEvent(this, event);
}

void GNRulerView::mouseMoveEvent(QMouseEvent *event)
{
    // A move event reports no button of its own, so the held buttons are tested instead.
    if (mClient && (event->buttons() & Qt::LeftButton))
        mClient->rulerMouseEvent(this, event);
}

void GNRulerView::mouseReleaseEvent(QMouseEvent *event)
{
    if (mClient && event->button() == Qt::LeftButton)
        mClient->rulerMouseEvent(this, event);
}
