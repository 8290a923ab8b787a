/*
 * Passes a guide drag on to the layer, which does the moving, and keeps the latest event so that
 * finish() can give the layer its mouseUp().
 */
#include "layout/Layers/GNLayoutGuideDragGesture.h"

#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"

GNLayoutGuideDragGesture::GNLayoutGuideDragGesture(const std::shared_ptr<GNPrinterLayoutLayoutLayer> &layer,
                                                   bool creatingGuide)
    : GNLayoutGesture(layer->document()), mLayer(layer), mCreatingGuide(creatingGuide)
{
}

void GNLayoutGuideDragGesture::dragged(const GNLayoutMouseEvent &event)
{
    mLast = event;
    mLayer->mouseDragged(event);
}

void GNLayoutGuideDragGesture::released(const GNLayoutMouseEvent &event)
{
    // Only stored: the base version would send the release to the layer as a drag before finish()
    // sends it as mouseUp().
    mLast = event;
}

void GNLayoutGuideDragGesture::finish()
{
    mLayer->mouseUp(mLast);
    if (!mCreatingGuide)
        setActionName(QStringLiteral("Set position"));
}

GNLayoutGuideDragGesture::~GNLayoutGuideDragGesture()
{
    cancel();
}
