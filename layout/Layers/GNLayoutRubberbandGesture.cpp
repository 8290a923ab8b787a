/*
 * Tracks a selection band whose rectangle, met fields and mode live in the layer, not in the
 * gesture. Each drag replaces the band and its fields there, and finish() applies the mode to
 * those fields and clears the band. redisplayBand() reads the layer's present band, so it has to
 * run before a band is replaced or cleared, and again after a new one is set.
 */
#include "layout/Layers/GNLayoutRubberbandGesture.h"

#include "layout/Fields/GNPrinterLayoutField.h"
#include "layout/Layers/GNLayoutGeometry.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"

GNLayoutRubberbandGesture::GNLayoutRubberbandGesture(const std::shared_ptr<GNPrinterLayoutLayoutLayer> &layer,
                                                     const GNLayoutMouseEvent &press)
    : GNLayoutGesture(layer->document()), mLayer(layer), mStart(press.location)
{
    // Settled at the press; the modifiers of later events are not looked at.
    mLayer->setRubberbandIsDeselecting(press.alt());
    mLayer->setRubberband(QRectF(), {});
}

void GNLayoutRubberbandGesture::redisplayBand() const
{
    const QRectF band = mLayer->rubberbandRect();
    // Null means both sides are zero, so a band that is only a flat line is still repainted.
    if (band.isNull())
        return;
    mLayer->setNeedsDisplayInRect(band.adjusted(-1, -1, 1, 1)); // the frame straddles the edge
    mLayer->invalidateLayoutFields(mLayer->rubberbandLayoutFields());
}

void GNLayoutRubberbandGesture::dragged(const GNLayoutMouseEvent &event)
{
    const QPointF point = event.location;
    if (point == mStart) {
        redisplayBand();
        mLayer->setRubberband(QRectF(), {});
        return;
    }
    const QRectF band = GNPrintPagewrightRectFromPoints(mStart, point);
    // An unchanged band saves the search for fields and two repaints.
    if (band == mLayer->rubberbandRect())
        return;
    redisplayBand();
    mLayer->setRubberband(band, mLayer->layoutFieldsIntersectingRect(band));
    redisplayBand();
}

void GNLayoutRubberbandGesture::finish()
{
    const bool deselecting = mLayer->rubberbandIsDeselecting();
    for (const auto &field : mLayer->rubberbandLayoutFields()) {
        if (deselecting)
            mLayer->deselectLayoutField(field);
        else
            mLayer->selectLayoutField(field);
    }
    // Repainted after the selection has changed but before the band goes, since with a null band
    // redisplayBand() returns at once.
    redisplayBand();
    mLayer->setRubberband(QRectF(), {});
}

GNLayoutRubberbandGesture::~GNLayoutRubberbandGesture()
{
    cancel();
}
