/*
 * Creates layers, stores their attributes, edits the field list with undo and paints the result.
 * Inserting and removing a field register each other as their undo, while a move registers another
 * move. Each of these edits ends up in invalidateLayoutField(), which requests redisplay and drops
 * a field from the selection once it has left the list. The undo manager and the view are both
 * reached through the weakly held document, so without one edits still work but record and redraw
 * nothing.
 */
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"

#include "layout/Fields/GNPrinterLayoutField.h"
#include "layout/Layers/GNLayoutLimits.h"
#include "layout/Layers/GNPrintPagewrightDocumentServices.h"
#include "layout/Layers/GNPrinterLayoutFieldViewServices.h"
#include "layout/Layers/GNPrinterLayoutLayerGuide.h"
#include "platform/Foundation/NotificationCenter.h"
#include "platform/Foundation/UndoManager.h"

#include <QPainter>

GNPrinterLayoutLayoutLayer::GNPrinterLayoutLayoutLayer() = default;
GNPrinterLayoutLayoutLayer::~GNPrinterLayoutLayoutLayer() = default;

std::shared_ptr<GNPrinterLayoutLayoutLayer> GNPrinterLayoutLayoutLayer::make()
{
    // weak_from_this() is empty inside a constructor. The defaults are therefore set only once the
    // shared pointer exists.
    auto layer = std::make_shared<GNPrinterLayoutLayoutLayer>();
    layer->init();
    return layer;
}

void GNPrinterLayoutLayoutLayer::init()
{
    setLayerName(QStringLiteral("Layer"));
    setLayerColor(QColor(Qt::blue));
    setLayerColorName(QStringLiteral("Blue"));
}

std::shared_ptr<GNPrinterLayoutLayoutLayer> GNPrinterLayoutLayoutLayer::copy() const
{
    auto layer = make();
    layer->setLayerName(mName);
    layer->setDocument(mDocument);
    layer->setLayerColor(mColor);
    layer->setLayerColorName(mColorName);
    layer->setVisible(mVisible);
    // These plain setters post nothing. The name and colour setters above do post when the value
    // differs from the default.
    layer->setLocked(mLocked);
    layer->setShowGuides(mShowGuides);
    layer->setLockGuides(mLockGuides);
    return layer;
}

void GNPrinterLayoutLayoutLayer::postChanged()
{
    auto &center = NotificationCenter::defaultCenter();
    if (auto self = weak_from_this().lock()) {
        center.postNotification(kLayersChangedNotification, self);
        center.postNotification(kInfoDidChangeNotification, self);
    } else {
        // Without a shared owner there is no shared pointer to send, so the notification carries
        // the bare address of the layer.
        center.postNotification(Notification{kLayersChangedNotification, {}, this, {}});
        center.postNotification(Notification{kInfoDidChangeNotification, {}, this, {}});
    }
}

GNPrinterLayoutFieldViewServices *GNPrinterLayoutLayoutLayer::layoutView() const
{
    const auto doc = mDocument.lock();
    return doc ? doc->layoutView() : nullptr;
}

void GNPrinterLayoutLayoutLayer::setLayerName(const QString &given)
{
    // Bounded before the comparison, so a name that is cut down to the stored one counts as
    // unchanged.
    const QString name = GNLayoutLimits::boundedText(given);
    // Qt treats a null and an empty string as equal. The isNull() test lets an empty name still be
    // stored and posted when no name was set before.
    if (name == mName && !mName.isNull())
        return;
    mName = name;
    postChanged();
}

void GNPrinterLayoutLayoutLayer::setLayerColor(const QColor &color)
{
    if (color == mColor && mColor.isValid())
        return;
    mColor = color;
    postChanged();
}

void GNPrinterLayoutLayoutLayer::changeFlag(bool &stored, bool flag)
{
    // Equal values return early, so setting a flag twice posts once. Setters such as setLocked()
    // bypass this method and stay silent.
    if (flag == stored)
        return;
    stored = flag;
    postChanged();
}

void GNPrinterLayoutLayoutLayer::setIsLocked(bool flag)
{
    changeFlag(mLocked, flag);
}

void GNPrinterLayoutLayoutLayer::setIsVisible(bool flag)
{
    changeFlag(mVisible, flag);
}

void GNPrinterLayoutLayoutLayer::setShowGuidesScript(bool flag)
{
    changeFlag(mShowGuides, flag);
}

void GNPrinterLayoutLayoutLayer::setLockGuidesScript(bool flag)
{
    changeFlag(mLockGuides, flag);
}

// ---- Fields ----

qsizetype GNPrinterLayoutLayoutLayer::indexOfLayoutField(const FieldPtr &field) const
{
    return mLayoutFields.indexOf(field);
}

void GNPrinterLayoutLayoutLayer::insertLayoutField(const FieldPtr &field, qsizetype index)
{
    if (!field)
        return;
    // Clamped before the undo step captures the index, so that undo removes the field from its
    // real place.
    index = std::clamp<qsizetype>(index, 0, mLayoutFields.size());
    const auto doc = mDocument.lock();
    if (UndoManager *manager = doc ? doc->undoManager() : nullptr)
        if (auto self = weak_from_this().lock())
            manager->registerUndo(self, [index](GNPrinterLayoutLayoutLayer &l) { l.removeLayoutFieldAtIndex(index); });
    // The field has to be in the list before it is selected, or the redisplay would deselect it at
    // once. Undoing a removal also comes through here, so a field that is brought back is
    // selected.
    mLayoutFields.insert(index, field);
    field->setDocument(mDocument);
    selectLayoutField(field);
    // selectLayoutField() returns early for a field that is already selected, so redisplay is
    // requested here as well.
    invalidateLayoutField(field);
}

void GNPrinterLayoutLayoutLayer::removeLayoutFieldAtIndex(qsizetype index)
{
    if (index < 0 || index >= mLayoutFields.size())
        return;
    // Taken out before invalidateLayoutField(), which deselects the field only because it no
    // longer finds it in the list.
    const FieldPtr field = mLayoutFields.takeAt(index);
    invalidateLayoutField(field);
    // The step holds the field, so it lives on until the step goes.
    const auto doc = mDocument.lock();
    if (UndoManager *manager = doc ? doc->undoManager() : nullptr)
        if (auto self = weak_from_this().lock())
            manager->registerUndo(self, [field, index](GNPrinterLayoutLayoutLayer &l) { l.insertLayoutField(field, index); });
}

void GNPrinterLayoutLayoutLayer::removeLayoutField(const FieldPtr &field)
{
    const qsizetype index = indexOfLayoutField(field);
    // A field that is not in the layer, or a null one that the list does not hold, has index -1.
    if (index >= 0)
        removeLayoutFieldAtIndex(index);
}

void GNPrinterLayoutLayoutLayer::moveLayoutField(const FieldPtr &field, qsizetype to)
{
    const qsizetype from = indexOfLayoutField(field);
    // The gap just behind the field is its own place too: moving there would
    // change nothing but leave an undo step.
    if (from < 0 || to < 0 || to > mLayoutFields.size() || to == from || to == from + 1)
        return;
    const auto doc = mDocument.lock();
    if (UndoManager *manager = doc ? doc->undoManager() : nullptr) {
        if (auto self = weak_from_this().lock()) {
            // The undo's target is counted in the list after this move. Moving C in A B C D to 0
            // gives C A B D, and the way back is gap 3, behind B. Moving B to 3 gives A C B D, and
            // the way back is 1, its old index.
            const qsizetype back = to < from ? from + 1 : from;
            manager->registerUndo(self, [field, back](GNPrinterLayoutLayoutLayer &l) { l.moveLayoutField(field, back); });
        }
    }
    mLayoutFields.removeAt(from);
    // Removing the field shifts everything behind it forward by one. For B in A B C D moved to 3,
    // the insertion happens at 2 and gives A C B D.
    mLayoutFields.insert(from < to ? to - 1 : to, field);
    invalidateLayoutField(field);
}

void GNPrinterLayoutLayoutLayer::setLayoutFields(const QList<FieldPtr> &fields)
{
    // Removes from the back, so the remaining indices stay valid. Inserting from the back at index
    // 0 then restores the given order, and each removal and insertion registers its own undo.
    for (qsizetype i = mLayoutFields.size() - 1; i >= 0; --i)
        removeLayoutFieldAtIndex(i);
    for (qsizetype i = fields.size() - 1; i >= 0; --i)
        insertLayoutField(fields.at(i), 0);
}

QList<GNPrinterLayoutLayoutLayer::FieldPtr> GNPrinterLayoutLayoutLayer::layoutFieldsIntersectingRect(const QRectF &rect) const
{
    QList<FieldPtr> result;
    for (const auto &field : mLayoutFields)
        if (field->drawingBounds().intersects(rect))
            result.append(field);
    return result;
}

void GNPrinterLayoutLayoutLayer::invalidateLayoutField(const FieldPtr &field)
{
    if (!field)
        return;
    setNeedsDisplayInRect(field->drawingBounds());
    // This is how removal clears the selection. Callers have to update mLayoutFields first.
    if (!mLayoutFields.contains(field))
        deselectLayoutField(field);
}

void GNPrinterLayoutLayoutLayer::invalidateLayoutFields(const QList<FieldPtr> &fields)
{
    for (const auto &field : fields)
        invalidateLayoutField(field);
}

void GNPrinterLayoutLayoutLayer::setNeedsDisplayInRect(const QRectF &rect)
{
    if (auto view = layoutView())
        view->setNeedsDisplayInRect(rect);
}

void GNPrinterLayoutLayoutLayer::addGuide(const GuidePtr &guide, bool vertical)
{
    if (!guide)
        return;
    // The caller chooses the list here, unlike in insertGuide(), and no redisplay is requested.
    guide->setLayer(weak_from_this());
    (vertical ? mVerticalGuides : mHorizontalGuides).append(guide);
}

// ---- Drawing ----

void GNPrinterLayoutLayoutLayer::draw(QPainter &painter, const QRectF &rect, GNPrinterLayoutFieldViewServices *view)
{
    if (!mVisible)
        return;
    // Without a view no guides are drawn, whatever the layer's own flag says. The two tests on
    // guidesInFront exclude each other, so guides are painted at most once.
    const bool guidesVisible = view && view->guidesVisible();
    const bool guidesInFront = view && view->guidesInFront();
    if (guidesVisible && !guidesInFront)
        drawGuides(painter, rect, view);
    // Fields past what one paint's work may do show as placeholders, and
    // the view is told, to paint them in a later paint.
    const GNLayoutLimits::DrawBudget budget(view ? view->paintWork() : GNLayoutLimits::paintWork());
    // Runs from the last index down, so that index 0 is painted last and ends in front.
    for (qsizetype i = mLayoutFields.size() - 1; i >= 0; --i) {
        const FieldPtr &field = mLayoutFields.at(i);
        const QRectF area = field->drawingBounds();
        if (!area.intersects(rect))
            continue;
        // Fields under a selecting band look selected, under a deselecting
        // band unselected.
        bool selected = false;
        // A field being edited and hidden knobs both suppress the handles, even under a rubber
        // band.
        if (!mKnobsHidden && field != mEditingLayoutField) {
            selected = layoutFieldIsSelected(field);
            // The band only previews its effect. A selected field under a deselecting band is
            // drawn unselected while mSelectedLayoutFields stays as it is.
            if (!mRubberbandRect.isNull() && mRubberbandLayoutFields.contains(field))
                selected = !mRubberbandIsDeselecting;
        }
        painter.save();
        // Clips to the drawing bounds, so a field cannot paint over its neighbours. The restore()
        // at the end of the pass lifts the clip for the next field.
        painter.setClipRect(area);
        if (budget.spent()) {
            field->drawPlaceholder(painter);
            // The handles are still drawn over a placeholder, so the selection stays visible while
            // the content waits.
            if (selected)
                field->drawHandlesInView(painter);
            if (view)
                view->layoutFieldLeftUndrawn(area);
        } else if (!view || !view->drawLayoutField(painter, *field, selected)) {
            // Reached when there is no view, or when the view's drawLayoutField() answered false
            // and left the drawing to the field.
            field->drawInView(painter, view, selected, nullptr);
        }
        painter.restore();
    }
    // Drawn after the loop and therefore over the layer's fields, without selection handles but
    // with its creation border.
    if (mCreatingLayoutField && mCreatingLayoutField->drawingBounds().intersects(rect)) {
        painter.save();
        painter.setClipRect(mCreatingLayoutField->drawingBounds());
        mCreatingLayoutField->drawInView(painter, view, false, nullptr);
        mCreatingLayoutField->drawCreationBorder(painter);
        painter.restore();
    }
    // A null rectangle means that no band is active. The brush is cleared so that only the outline
    // is drawn and the fields under it stay visible.
    if (!mRubberbandRect.isNull()) {
        painter.save();
        painter.setPen(QPen(GNPrinterLayoutField::knobColor(), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(mRubberbandRect);
        painter.restore();
    }
    if (guidesVisible && guidesInFront)
        drawGuides(painter, rect, view);
}
