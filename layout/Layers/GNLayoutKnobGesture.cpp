#include "layout/Layers/GNLayoutKnobGesture.h"

#include "layout/Fields/GNPrinterLayoutField.h"
#include "layout/Layers/GNLayoutGeometry.h"
#include "layout/Layers/GNLayoutSnapping.h"
#include "layout/Layers/GNPrinterLayoutFieldViewServices.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"

GNLayoutKnobGesture::GNLayoutKnobGesture(const std::shared_ptr<GNPrinterLayoutLayoutLayer> &layer,
                                         const std::shared_ptr<GNPrinterLayoutField> &field, int knob)
    : GNLayoutGesture(layer->document()), mLayer(layer), mField(field), mKnob(knob)
{
    mGridStep = gridSnapStep();
    mRulers = rulersShown();
    mGuides = snappingLayer();
    mField->startBoundsManipulation();
    if (mRulers)
        view()->beginEchoingMoveToRulers(mField->bounds());
}

void GNLayoutKnobGesture::dragged(const GNLayoutMouseEvent &event)
{
    QPointF point = event.location;
    mLayer->invalidateLayoutField(mField);
    if (event.shift())
        point = GNLayoutSnapping::constrainToSquare(mField->bounds().topLeft(), point);
    if (mGridStep)
        point = GNLayoutGeometry::snapToGrid(point, *mGridStep);
    point = snapToGuides(mGuides, point);
    mKnob = mField->resizeByMovingKnob(mKnob, point);
    mLayer->invalidateLayoutField(mField);
    if (mRulers)
        if (auto v = view())
            v->continueEchoingMoveToRulers(mField->bounds());
    mField->didChange();
}

void GNLayoutKnobGesture::finish()
{
    if (mRulers)
        if (auto v = view())
            v->stopEchoingMoveToRulers();
    mField->stopBoundsManipulation();
    setActionName(QStringLiteral("Resize"));
}

GNLayoutKnobGesture::~GNLayoutKnobGesture()
{
    cancel();
}
