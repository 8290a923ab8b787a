#include "layout/Layers/GNLayoutMoveGesture.h"

#include "layout/Fields/GNPrinterLayoutField.h"
#include "layout/Layers/GNLayoutGeometry.h"
#include "layout/Layers/GNLayoutSnapping.h"
#include "layout/Layers/GNPrintPagewrightDocumentServices.h"
#include "layout/Layers/GNPrinterLayoutFieldViewServices.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"

GNLayoutMoveGesture::GNLayoutMoveGesture(const std::shared_ptr<GNPrinterLayoutLayoutLayer> &layer,
                                         const GNLayoutMouseEvent &press)
    : GNLayoutGesture(layer->document()), mLayer(layer)
{
    mCount = mLayer->selectedLayoutFields().size();
    mGridStep = gridSnapStep();
    mRulers = rulersShown();
    mGuides = snappingLayer();
    if (document())
        mSelectionBounds = GNPrintPagewrightDocumentServices::boundsForLayoutFields(mLayer->selectedLayoutFields());
    mLast = press.location;
    if (mRulers || mGridStep)
        mOffset = mLast - mSelectionBounds.topLeft();
    if (mRulers)
        view()->beginEchoingMoveToRulers(mSelectionBounds);
}

void GNLayoutMoveGesture::dragged(const GNLayoutMouseEvent &event)
{
    const QPointF point = event.location;
    if (!mStarted) {
        if (!GNLayoutGeometry::leftSquare(mLast, point, StartThreshold))
            return;
        mStarted = true;
        mManipulated = mLayer->selectedLayoutFields();
        for (const auto &field : mManipulated)
            field->startBoundsManipulation();
        mLayer->setKnobsHidden(true);
    }
    const auto guides = [this](QPointF p) {
        return mGuides ? mGuides->snapToGuides(p) : GNGuideSnap{p};
    };
    const QPointF landed = GNLayoutSnapping::snapMovePointer(point, mOffset, mGridStep, guides);
    if (landed != mLast && mCount != 0) {
        const QPointF delta = landed - mLast;
        // A copy: redisplaying a field may deselect it (when it has left the
        // layer meanwhile), which must not disturb the walk.
        const auto selection = mLayer->selectedLayoutFields();
        for (const auto &field : selection) {
            mLayer->invalidateLayoutField(field);
            field->moveBy(delta);
            mLayer->invalidateLayoutField(field);
            if (mRulers)
                if (auto v = view())
                    v->continueEchoingMoveToRulers(QRectF(landed - mOffset, mSelectionBounds.size()));
            field->didChange();
        }
        mMoved = true;
    }
    mLast = landed;
}

void GNLayoutMoveGesture::finish()
{
    if (mRulers)
        if (auto v = view())
            v->stopEchoingMoveToRulers();
    if (!mStarted)
        return;
    for (const auto &field : mManipulated)
        field->stopBoundsManipulation();
    mLayer->setKnobsHidden(false);
    if (mMoved)
        setActionName(QStringLiteral("Move"));
}

GNLayoutMoveGesture::~GNLayoutMoveGesture()
{
    cancel();
}
