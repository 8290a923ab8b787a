/*
 * Turns a field's rectangle into a filled and stroked outline: bezierPath() asks the kind's
 * shapePath() for a path inside shapeBounds().
 */
#include "layout/Fields/GNPrintPagewrightShape.h"

#include <QPainter>
#include <algorithm>

void GNPrintPagewrightShape::init()
{
    GNPrinterLayoutField::init();
    mHasFillStrokeSection = true;
    mListAllFaces = false;
    mControlsPaging = false;
}

QRectF GNPrintPagewrightShape::shapeBounds() const
{
    // A stroke is centred on its path, so half its width falls outside; a width of 3 moves each
    // edge in by 1.5.
    const qreal half = qreal(mLineWidth) * 0.5;
    return imageableBounds().adjusted(half, half, -half, -half);
}

QPainterPath GNPrintPagewrightShape::bezierPath() const
{
    return shapePath(shapeBounds());
}

void GNPrintPagewrightShape::drawCreationBorder(QPainter &painter)
{
    strokeCreationBorder(painter);
}

void GNPrintPagewrightShape::makeSquare()
{
    const qreal side = std::min(mBounds.width(), mBounds.height());
    if (mBounds.width() == mBounds.height())
        return;
    setBounds(QRectF(mBounds.topLeft(), QSizeF(side, side)));
}
