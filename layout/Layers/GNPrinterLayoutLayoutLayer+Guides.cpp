// Guides of a layer: finding the nearest one, snapping to them, drawing,
// inserting and removing with undo, and dragging one along the page.

#include "layout/Layers/GNLayoutGeometry.h"
#include "layout/Layers/GNLayoutGuideDragGesture.h"
#include "layout/Layers/GNPrintPagewrightDocumentServices.h"
#include "layout/Layers/GNPrinterLayoutFieldViewServices.h"
#include "layout/Layers/GNPrinterLayoutLayerGuide.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"
#include "platform/Foundation/NotificationCenter.h"
#include "platform/Foundation/PlatformException.h"
#include "platform/Coding/StringTable.h"
#include "platform/Foundation/UndoManager.h"

#include <QPainter>
#include <cmath>

namespace {
// The result keeps the order of the list, so an index found among these positions also names the
// guide in the list it came from. The nearest-guide methods rely on this when they pass the index
// to at().
QList<int> positionsOf(const QList<GNPrinterLayoutLayoutLayer::GuidePtr> &guides)
{
    QList<int> positions;
    positions.reserve(guides.size());
    for (const auto &guide : guides)
        positions.append(guide->position());
    return positions;
}

// Posts without an object, where selectLayoutField() names the field. Observers learn only that
// something changed and have to look for themselves.
void postSelectionChanged()
{
    NotificationCenter::defaultCenter().postNotification(GNPrinterLayoutLayoutLayer::kSelectionDidChangeNotification);
}
} // namespace

GNPrinterLayoutLayoutLayer::GuidePtr GNPrinterLayoutLayoutLayer::nearestVerticalGuideToPosition(double x) const
{
    const int i = GNLayoutSnapping::nearestGuideIndex(positionsOf(mVerticalGuides), x, mSnapToTolerance);
    // A negative index means that no guide was close enough, so it has to be tested before it
    // reaches at().
    return i < 0 ? nullptr : mVerticalGuides.at(i);
}

GNPrinterLayoutLayoutLayer::GuidePtr GNPrinterLayoutLayoutLayer::nearestHorizontalGuideToPosition(double y) const
{
    const int i = GNLayoutSnapping::nearestGuideIndex(positionsOf(mHorizontalGuides), y, mSnapToTolerance);
    return i < 0 ? nullptr : mHorizontalGuides.at(i);
}

GNGuideSnap GNPrinterLayoutLayoutLayer::snapToGuides(QPointF point) const
{
    return GNLayoutSnapping::snapToGuides(point, positionsOf(mVerticalGuides), positionsOf(mHorizontalGuides),
                                          mSnapToTolerance);
}

QPointF GNPrinterLayoutLayoutLayer::snapToGuide(QPointF point, bool &foundGuide) const
{
    const GNGuideSnap snap = snapToGuides(point);
    // The flag is raised but never lowered. A caller can pass one flag through several calls to
    // learn whether one of them snapped, and has to set it to false before the first.
    if (snap.found())
        foundGuide = true;
    return snap.point;
}

QRectF GNPrinterLayoutLayoutLayer::guideRect(const GuidePtr &guide) const
{
    GN_ASSERT_DESCRIPTION(guide, QStringLiteral("guide was nil in guideRect:"));
    const auto doc = document();
    const QSizeF page = doc ? doc->documentSize() : QSizeF();
    const double p = guide->position();
    // The strip reaches one unit to each side of the line, so the 0.5 wide pen of drawGuides()
    // fits inside. A vertical guide at 100 on a page 800 high gives x from 99 to 101 and y from 0
    // to 800.
    if (guide->verticalGuide())
        return QRectF(p - 1, 0, 2, page.height());
    return QRectF(0, p - 1, page.width(), 2);
}

void GNPrinterLayoutLayoutLayer::refreshGuide(const GuidePtr &guide)
{
    GN_ASSERT_DESCRIPTION(guide, QStringLiteral("guide was nil in refreshGuide"));
    // Covers only where the guide is now. Code that moves a guide has to call this before and
    // after the change, and code that removes one calls it while the guide still has its place.
    setNeedsDisplayInRect(guideRect(guide));
}

void GNPrinterLayoutLayoutLayer::drawGuides(QPainter &painter, const QRectF &rect, GNPrinterLayoutFieldViewServices *)
{
    if (!mShowGuides)
        return;
    const auto doc = mDocument.lock();
    const QSizeF page = doc ? doc->documentSize() : rect.size();
    // The pen is set inside save() and restore(), because draw() may go on to paint fields with
    // the same painter.
    painter.save();
    painter.setPen(QPen(mColor, 0.5));
    // Only the guides whose strip needs drawing, but each across the page.
    for (const auto &guide : mHorizontalGuides) {
        if (!GNLayoutGeometry::rectsIntersect(rect, guideRect(guide)))
            continue;
        painter.drawLine(QLineF(0, guide->position(), page.width(), guide->position()));
    }
    for (const auto &guide : mVerticalGuides) {
        if (!GNLayoutGeometry::rectsIntersect(rect, guideRect(guide)))
            continue;
        painter.drawLine(QLineF(guide->position(), 0, guide->position(), page.height()));
    }
    painter.restore();
}

void GNPrinterLayoutLayoutLayer::insertGuide(const GuidePtr &guide, qsizetype index)
{
    GN_ASSERT_DESCRIPTION(guide, QStringLiteral("attempt to add a nil guide to a guide layer"));
    // The direction is read from the guide itself, so setVerticalGuide() has to come before this
    // call. Removal starts from a bare index and therefore needs the direction as an argument.
    const bool vertical = guide->verticalGuide();
    auto &guides = vertical ? mVerticalGuides : mHorizontalGuides;
    // Clamped before the undo step captures it, so that the step removes the guide from where it
    // really went. With 3 guides, an index of 9 becomes 3, the place behind the last.
    index = std::clamp<qsizetype>(index, 0, guides.size());
    if (auto manager = documentUndoManager()) {
        // The undo step needs a shared pointer to the layer. A layer that no shared pointer owns
        // still takes the guide, but registers nothing.
        if (auto self = weak_from_this().lock())
            manager->registerUndo(self, [index, vertical](GNPrinterLayoutLayoutLayer &layer) {
                layer.removeGuideAtIndex(index, vertical);
            });
    }
    guide->setLayer(weak_from_this());
    guides.insert(index, guide);
    refreshGuide(guide);
}

void GNPrinterLayoutLayoutLayer::removeGuideAtIndex(qsizetype index, bool isVertical)
{
    auto &guides = isVertical ? mVerticalGuides : mHorizontalGuides;
    if (index < 0 || index >= guides.size())
        return;
    // Copies the shared pointer out of the list, so the guide outlives removeAt() and can be
    // handed to the undo step, which puts it back at the same index.
    const GuidePtr guide = guides.at(index);
    refreshGuide(guide);
    guides.removeAt(index);
    // The undo step can keep the guide alive, so the weak reference would not expire by itself.
    // Without the reset, mouseDragged() would go on moving a guide that is no longer in the layer.
    if (guide == mDragGuideRef.lock())
        mDragGuideRef.reset();
    if (auto manager = documentUndoManager()) {
        if (auto self = weak_from_this().lock())
            manager->registerUndo(self, [guide, index](GNPrinterLayoutLayoutLayer &layer) { layer.insertGuide(guide, index); });
    }
    postSelectionChanged();
}

void GNPrinterLayoutLayoutLayer::removeAllGuides()
{
    mVerticalGuides.clear();
    mHorizontalGuides.clear();
    mDragGuideRef.reset();
    // Redisplays the whole view once instead of one strip for each guide.
    if (auto view = layoutView())
        view->setNeedsDisplay();
}

GNPrinterLayoutLayoutLayer::GuidePtr GNPrinterLayoutLayoutLayer::createGuideAndBeginDraggingFromPoint(QPointF point,
                                                                                                      bool vertical)
{
    // Locked guides do not keep the user from making one; a locked layer does.
    if (mLocked)
        return nullptr;
    auto guide = std::make_shared<GNPrinterLayoutLayerGuide>();
    // The fraction is cut off towards zero, so 120.9 gives 120 and -0.5 gives 0. mouseDragged()
    // converts the same way, which keeps a guide from jumping when its drag starts without
    // movement.
    guide->setGuidePosition(qint32(std::trunc(vertical ? point.x() : point.y())));
    guide->setVerticalGuide(vertical);
    guide->setLayer(weak_from_this());
    // Comes after setVerticalGuide(), since insertGuide() picks the list by the guide's direction.
    // The action name follows later, once a step has been registered for it.
    insertGuide(guide, 0);
    mDragGuideRef = guide;
    if (auto manager = documentUndoManager())
        manager->setActionName(StringTable::undoActionName(QStringLiteral("Create guide")));
    return guide;
}

GNPrinterLayoutLayoutLayer::GuidePtr GNPrinterLayoutLayoutLayer::createVerticalGuideAndBeginDraggingFromPoint(QPointF point)
{
    return createGuideAndBeginDraggingFromPoint(point, true);
}

GNPrinterLayoutLayoutLayer::GuidePtr GNPrinterLayoutLayoutLayer::createHorizontalGuideAndBeginDraggingFromPoint(QPointF point)
{
    return createGuideAndBeginDraggingFromPoint(point, false);
}

bool GNPrinterLayoutLayoutLayer::mouseDown(const GNLayoutMouseEvent &event, bool)
{
    if (mLocked || mLockGuides)
        return false;
    const QPointF p = event.location;
    // Horizontal guides are asked first and win where two guides cross. With a tolerance of 6, a
    // horizontal guide 5 away is picked even when a vertical one is only 1 away.
    GuidePtr guide = nearestHorizontalGuideToPosition(p.y());
    if (!guide)
        guide = nearestVerticalGuideToPosition(p.x());
    if (guide)
        mDragGuideRef = guide;
    // The step is named when the drag ends (GNLayoutGuideDragGesture): named
    // here, before anything is registered, it would name nothing or, without
    // an open group, the step before it.
    return bool(guide);
}

void GNPrinterLayoutLayoutLayer::mouseDragged(const GNLayoutMouseEvent &event)
{
    const GuidePtr guide = mDragGuideRef.lock();
    // Only the layer's lock counts here. Locked guides stop mouseDown() from picking one up, but a
    // guide made while they are locked can still be dragged into place.
    if (mLocked || !guide)
        return;
    const QPointF p = event.location;
    // The first call covers the strip the guide leaves, the second the strip it arrives in.
    // Without the first, the old line could stay on the screen.
    refreshGuide(guide);
    guide->setGuidePosition(qint32(std::trunc(guide->verticalGuide() ? p.x() : p.y())));
    refreshGuide(guide);
}

void GNPrinterLayoutLayoutLayer::mouseUp(const GNLayoutMouseEvent &)
{
    if (mDragGuideRef.expired())
        return;
    // Cleared before the announcement, so that an observer asking dragGuide() during it already
    // gets null.
    mDragGuideRef.reset();
    // The guide's drag is over: the panes show the selected field again
    // (the bounds pane stops showing the guide).
    announceSelection();
}

std::unique_ptr<GNLayoutGesture> GNPrinterLayoutLayoutLayer::beginDraggingGuideWithEvent(const GNLayoutMouseEvent &event)
{
    // mouseDown() both decides whether a guide was hit and stores it as the dragged guide, so it
    // has to run before the gesture is made.
    if (!mouseDown(event, false))
        return nullptr;
    return std::make_unique<GNLayoutGuideDragGesture>(shared_from_this(), false);
}

std::unique_ptr<GNLayoutGesture> GNPrinterLayoutLayoutLayer::beginDraggingNewGuide(QPointF point, bool vertical)
{
    if (mLocked)
        return nullptr;
    // The gesture opens the undo step before the guide is made, so making
    // and dragging it undo together.
    auto gesture = std::make_unique<GNLayoutGuideDragGesture>(shared_from_this(), true);
    createGuideAndBeginDraggingFromPoint(point, vertical);
    return gesture;
}
