/*
 * Resizes one field between startBoundsManipulation() at the press and stopBoundsManipulation() in
 * finish(), echoing its bounds on the rulers over the same span. Each drag constrains the point,
 * snaps it and then moves the knob there.
 */
#include "layout/Layers/GNLayoutKnobGesture.h"

#include "layout/Fields/GNPrinterLayoutField.h"
#include "layout/Layers/GNLayoutSnapping.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"

GNLayoutKnobGesture::GNLayoutKnobGesture(const std::shared_ptr<GNPrinterLayoutLayoutLayer> &layer,
                                         const std::shared_ptr<GNPrinterLayoutField> &field, int knob)
    : GNLayoutGesture(layer->document()), mLayer(layer), mField(field), mKnob(knob)
{
    readPageSettings();
    mField->startBoundsManipulation();
    beginEchoing(mField->bounds());
}

void GNLayoutKnobGesture::dragged(const GNLayoutMouseEvent &event)
{
    QPointF point = event.location;
    // Invalidated before and after the resize, so that both the old and the new area are redrawn.
    mLayer->invalidateLayoutField(mField);
    if (event.shift())
        point = GNLayoutSnapping::constrainToSquare(mField->bounds().topLeft(), point);
    // Snapping follows the Shift constraint, so the grid or a guide can take the point off the
    // diagonal.
    point = snapToGridAndGuides(point);
    mKnob = mField->resizeByMovingKnob(mKnob, point);
    mLayer->invalidateLayoutField(mField);
    continueEchoing(mField->bounds());
    mField->didChange();
}

void GNLayoutKnobGesture::finish()
{
    stopEchoing();
    mField->stopBoundsManipulation();
    setActionName(QStringLiteral("Resize"));
}

GNLayoutKnobGesture::~GNLayoutKnobGesture()
{
    cancel();
}
