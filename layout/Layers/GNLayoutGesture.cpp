/*
 * Runs one drag from press to end. Events enter through handleEvent(), directly or from track(),
 * and go on to the virtual dragged() and released(); a release or cancel() marks the gesture
 * finished, calls finish() and closes the undo group, in that order. Derived classes call
 * readPageSettings() before they use the snapping and echo helpers, which until then leave points
 * unchanged and the rulers alone.
 */
#include "layout/Layers/GNLayoutGesture.h"

#include "layout/Layers/GNLayoutEventSource.h"
#include "layout/Layers/GNLayoutGeometry.h"
#include "layout/Layers/GNLayoutSnapping.h"
#include "layout/Layers/GNPrintPagewrightDocumentServices.h"
#include "layout/Layers/GNPrinterLayoutFieldViewServices.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"
#include "layout/Layers/GNSelectedLayoutFieldManager.h"
#include "layout/Preferences/GNPrintPagewrightPreferences.h"
#include "platform/Coding/StringTable.h"
#include "platform/Foundation/UndoManager.h"

GNLayoutGesture::GNLayoutGesture(const std::weak_ptr<GNPrintPagewrightDocumentServices> &document)
    : mDocument(document)
{
    if (auto manager = undoManager()) {
        manager->beginUndoGrouping();
        // Kept so that closeGroup() can tell whether the document still has the manager the group
        // was opened on.
        mGroupManager = manager;
    }
}

GNLayoutGesture::~GNLayoutGesture()
{
    // Closes the group only. A derived finish() is out of reach by now, so a derived class that
    // needs it calls cancel() in its own destructor.
    closeGroup();
}

bool GNLayoutGesture::handleEvent(const GNLayoutMouseEvent &event)
{
    if (mFinished)
        return true;
    switch (event.type) {
    case GNLayoutMouseEvent::Down:
        break;
    case GNLayoutMouseEvent::Dragged:
        dragged(event);
        break;
    case GNLayoutMouseEvent::Up:
        released(event);
        // Set before finish(), so that an event or a cancel() arriving from inside it is ignored
        // and finish() cannot run twice.
        mFinished = true;
        finish();
        closeGroup();
        break;
    }
    return mFinished;
}

void GNLayoutGesture::cancel()
{
    if (mFinished)
        return;
    mFinished = true;
    // Neither dragged() nor released() is called, so the result is what the last drag left.
    finish();
    closeGroup();
}

void GNLayoutGesture::track(GNLayoutEventSource &source)
{
    while (!mFinished) {
        const auto event = source.nextEvent();
        if (!event) {
            cancel();
            break;
        }
        handleEvent(*event);
    }
}

void GNLayoutGesture::dragged(const GNLayoutMouseEvent &)
{
}

void GNLayoutGesture::released(const GNLayoutMouseEvent &event)
{
    dragged(event);
}

void GNLayoutGesture::finish()
{
}

std::shared_ptr<GNPrintPagewrightDocumentServices> GNLayoutGesture::document() const
{
    // Locked anew at each call, so a document that goes away in mid-drag gives null here and in
    // view() and undoManager().
    return mDocument.lock();
}

GNPrinterLayoutFieldViewServices *GNLayoutGesture::view() const
{
    auto doc = document();
    return doc ? doc->layoutView() : nullptr;
}

UndoManager *GNLayoutGesture::undoManager() const
{
    auto doc = document();
    return doc ? doc->undoManager() : nullptr;
}

void GNLayoutGesture::setActionName(const QString &key) const
{
    if (auto manager = undoManager())
        manager->setActionName(StringTable::undoActionName(key));
}

void GNLayoutGesture::setActionNameText(const QString &name) const
{
    if (auto manager = undoManager())
        manager->setActionName(name);
}

void GNLayoutGesture::readPageSettings()
{
    auto v = view();
    // Grid and rulers are read once and kept, so a switch during the drag changes neither the
    // snapping nor whether a begun echo is stopped.
    mGridStep = v && v->snapsToGrid() ? std::optional<double>(GNPrintPagewrightPreferences::gridStep()) : std::nullopt;
    mRulers = v && v->rulersVisible();
    mGuideLayer = snappingLayer();
    // Guides pull a dragged field from as far as the user's snap distance.
    if (mGuideLayer)
        mGuideLayer->setSnapTolerance(GNPrintPagewrightPreferences::snapDistance());
}

QPointF GNLayoutGesture::snapToGridAndGuides(QPointF point) const
{
    // The guide is looked for from the grid point, not from the pointer: with step 10, an x of 23
    // becomes 20 first. A guide that is found wins, even when it lies off the grid.
    if (mGridStep)
        point = GNLayoutGeometry::snapToGrid(point, *mGridStep);
    return snapToGuides(mGuideLayer, point);
}

void GNLayoutGesture::beginEchoing(const QRectF &rect) const
{
    if (auto v = mRulers ? view() : nullptr)
        v->beginEchoingMoveToRulers(rect);
}

void GNLayoutGesture::continueEchoing(const QRectF &rect) const
{
    if (auto v = mRulers ? view() : nullptr)
        v->continueEchoingMoveToRulers(rect);
}

void GNLayoutGesture::stopEchoing() const
{
    if (auto v = mRulers ? view() : nullptr)
        v->stopEchoingMoveToRulers();
}

std::shared_ptr<GNPrinterLayoutLayoutLayer> GNLayoutGesture::snappingLayer()
{
    // This is the manager's document, which need not be the one the gesture was made for.
    auto document = GNSelectedLayoutFieldManager::defaultManager().layoutFieldsDocument();
    return document ? document->currentLayoutLayer() : nullptr;
}

QPointF GNLayoutGesture::snapToGuides(const std::shared_ptr<GNPrinterLayoutLayoutLayer> &layer, QPointF point)
{
    if (!layer)
        return point;
    const GNGuideSnap snap = layer->snapToGuides(point);
    return snap.found() ? snap.point : point;
}

void GNLayoutGesture::closeGroup()
{
    // The group belongs to the document's manager; when the document has gone
    // meanwhile, so has the manager, and there is nothing left to close.
    if (!mGroupManager)
        return;
    // The kept pointer is only compared until the document proves to have that same manager; it is
    // not used before.
    if (undoManager() == mGroupManager)
        mGroupManager->endUndoGrouping();
    // Makes a later call, such as the destructor's after a normal end, return at once.
    mGroupManager = nullptr;
}
