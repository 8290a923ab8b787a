/*
 * Moves the layer's selected fields along with the pointer. The constructor records the
 * selection's bounds and the pointer's offset from them, and each drag turns the pointer into a
 * snapped landing point and shifts the fields by its difference from the previous one. finish()
 * then takes back what the first real drag switched on and names the undo step if anything moved.
 */
#include "layout/Layers/GNLayoutMoveGesture.h"

#include "layout/Fields/GNPrinterLayoutField.h"
#include "layout/Layers/GNLayoutGeometry.h"
#include "layout/Layers/GNLayoutSnapping.h"
#include "layout/Layers/GNPrintPagewrightDocumentServices.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"

GNLayoutMoveGesture::GNLayoutMoveGesture(const std::shared_ptr<GNPrinterLayoutLayoutLayer> &layer,
                                         const GNLayoutMouseEvent &press)
    : GNLayoutGesture(layer->document()), mLayer(layer)
{
    mCount = mLayer->selectedLayoutFields().size();
    readPageSettings();
    if (document())
        mSelectionBounds = GNPrintPagewrightDocumentServices::boundsForLayoutFields(mLayer->selectedLayoutFields());
    mLast = press.location;
    if (rulersShown() || gridStep())
        mOffset = mLast - mSelectionBounds.topLeft();
    beginEchoing(mSelectionBounds);
}

void GNLayoutMoveGesture::dragged(const GNLayoutMouseEvent &event)
{
    const QPointF point = event.location;
    if (!mStarted) {
        // mLast still holds the press point here, because this early return skips its update
        // below.
        if (!GNLayoutGeometry::leftSquare(mLast, point, StartThreshold))
            return;
        mStarted = true;
        // Kept apart from the live selection, so that finish() ends the manipulation on the very
        // fields that began it, even if the selection changes meanwhile.
        mManipulated = mLayer->selectedLayoutFields();
        for (const auto &field : mManipulated)
            field->startBoundsManipulation();
        mLayer->setKnobsHidden(true);
    }
    const auto guides = [layer = guideLayer()](QPointF p) { return layer ? layer->snapToGuides(p) : GNGuideSnap{p}; };
    const QPointF landed = GNLayoutSnapping::snapMovePointer(point, mOffset, gridStep(), guides);
    if (landed != mLast && mCount != 0) {
        // Measured from the last landing point, not the last raw pointer, so snapping errors don't
        // add up. With the origin's x at 10 and a press at 13 the offset is 3; a guide met at 20
        // gives a landing point of 23 and a delta of 10, which puts the origin on 20.
        const QPointF delta = landed - mLast;
        // A copy: redisplaying a field may deselect it (when it has left the
        // layer meanwhile), which must not disturb the walk.
        const auto selection = mLayer->selectedLayoutFields();
        for (const auto &field : selection) {
            // Invalidated before and after the move, so that both the old and the new place are
            // repainted.
            mLayer->invalidateLayoutField(field);
            field->moveBy(delta);
            mLayer->invalidateLayoutField(field);
            continueEchoing(QRectF(landed - mOffset, mSelectionBounds.size()));
            field->didChange();
        }
        mMoved = true;
    }
    mLast = landed;
}

void GNLayoutMoveGesture::finish()
{
    stopEchoing();
    if (!mStarted)
        return;
    for (const auto &field : mManipulated)
        field->stopBoundsManipulation();
    mLayer->setKnobsHidden(false);
    // A drag that started but always landed on the same point has moved nothing and names no step.
    if (mMoved)
        setActionName(QStringLiteral("Move"));
}

GNLayoutMoveGesture::~GNLayoutMoveGesture()
{
    // Has to happen in this destructor: in the base class's, a virtual call would no longer reach
    // this finish().
    cancel();
}
