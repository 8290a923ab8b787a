/*
 * Drags out a new field from a press. The constructor opens a bounds manipulation and gives the
 * field empty bounds at the snapped press point; each drag event then pulls the held knob to the
 * snapped pointer, and finish() closes the manipulation before noting whether the field got a
 * size.
 */
#include "layout/Fields/GNLayoutFieldCreationGesture.h"

#include "layout/Fields/GNPrinterLayoutField.h"
#include "layout/Layers/GNLayoutSnapping.h"
#include "layout/Layers/GNPrinterLayoutFieldViewServices.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"

#include <cmath>

GNLayoutFieldCreationGesture::GNLayoutFieldCreationGesture(
    const std::shared_ptr<GNPrinterLayoutField> &field, const GNLayoutMouseEvent &press,
    const std::weak_ptr<GNPrintPagewrightDocumentServices> &document)
    : GNLayoutGesture(document), mField(field)
{
    readPageSettings();
    mField->startBoundsManipulation();
    mField->setBoundsWithinLimits(QRectF(snapToGridAndGuides(press.location), QSizeF(0, 0)));
    beginEchoing(mField->bounds());
}

void GNLayoutFieldCreationGesture::redisplayField() const
{
    if (auto v = view())
        v->setNeedsDisplayInRect(mField->drawingBounds());
}

void GNLayoutFieldCreationGesture::dragged(const GNLayoutMouseEvent &event)
{
    QPointF point = event.location;
    if (event.shift()) {
        const QRectF b = mField->bounds();
        const double dx = std::trunc(point.x() - b.x());
        const double dy = std::trunc(point.y() - b.y());
        if (mField->isLineKind()) {
            if (dx > dy)
                mField->setIsHorizontalLine(true);
            else
                mField->setIsVerticalLine(true);
        } else {
            point = GNLayoutSnapping::constrainToSquare(b.topLeft(), point);
        }
    } else if (mField->isLineKind()) {
        mField->setIsHorizontalLine(false);
        mField->setIsVerticalLine(false);
    }
    // Snapped after the Shift handling, so the grid and guides have the last word on where the
    // knob goes.
    point = snapToGridAndGuides(point);
    // Marked before and after the resize, so that the area the field leaves is repainted as well
    // as the one it takes.
    redisplayField();
    // The returned knob is kept, since the next event must go on from it.
    mKnob = mField->resizeByMovingKnob(mKnob, point);
    redisplayField();
    continueEchoing(mField->bounds());
    mField->postBoundsChanged();
}

void GNLayoutFieldCreationGesture::finish()
{
    stopEchoing();
    mField->stopBoundsManipulation();
    // Either one is enough: a level line has a width but no height.
    mHasSize = mField->bounds().width() > 0 || mField->bounds().height() > 0;
}

GNLayoutFieldCreationGesture::~GNLayoutFieldCreationGesture()
{
    // Called here because a virtual call from the base destructor would no longer reach this
    // class's finish().
    cancel();
}
