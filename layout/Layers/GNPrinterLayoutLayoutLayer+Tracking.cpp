// What a press of the arrow tool does on a layer, and the mouse handling of
// the tools: which field is under the pointer, and the gestures that select
// by rubber band, move the selection, resize by a knob and create a field.

#include "layout/Fields/GNPrinterLayoutField.h"
#include "layout/Fields/GNPrinterLayoutFieldRegistry.h"
#include "layout/Layers/GNLayoutCreateFieldGesture.h"
#include "layout/Layers/GNLayoutGeometry.h"
#include "layout/Layers/GNLayoutKnobGesture.h"
#include "layout/Layers/GNLayoutMoveGesture.h"
#include "layout/Layers/GNLayoutRubberbandGesture.h"
#include "layout/Layers/GNPrintPagewrightDocumentServices.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"
#include "platform/Foundation/UndoManager.h"

GNPrinterLayoutLayoutLayer::FieldPtr GNPrinterLayoutLayoutLayer::layoutFieldUnderPoint(QPointF point) const
{
    // In the editor the current layer is the one asked; without a document
    // the layer answers for itself.
    const auto doc = document();
    auto current = doc ? doc->currentLayoutLayer() : nullptr;
    const GNPrinterLayoutLayoutLayer *layer = current ? current.get() : this;
    for (const auto &field : layer->mLayoutFields) {
        if (GNLayoutGeometry::mouseInRect(point, field->drawingBounds())
            && field->hitTest(point, layoutFieldIsSelected(field)))
            return field;
    }
    return nullptr;
}

std::unique_ptr<GNLayoutGesture> GNPrinterLayoutLayoutLayer::selectAndTrackMouseWithEvent(const GNLayoutMouseEvent &event)
{
    // A locked layer's fields are neither selected nor changed.
    if (mLocked)
        return std::make_unique<GNLayoutGesture>(document());
    const QPointF point = event.location;
    const FieldPtr field = layoutFieldUnderPoint(point);
    const bool selected = field && layoutFieldIsSelected(field);
    if (!selected && !event.shift())
        clearSelection();
    if (!field)
        return rubberbandSelectWithEvent(event);
    if (event.shift() && selected) {
        // Deselected; the drag that follows moves nothing.
        deselectLayoutField(field);
        return std::make_unique<GNLayoutGesture>(document());
    }
    if (event.shift()) {
        selectLayoutField(field);
        return moveSelectedLayoutFieldsWithEvent(event);
    }
    if (selected) {
        // Already selected: the panes are shown it again, whatever
        // they were showing since (a guide, nothing).
        announceSelection(field);
        if (const int knob = field->knobUnderPoint(point))
            return trackKnob(knob, field, event);
    }
    selectLayoutField(field);
    return moveSelectedLayoutFieldsWithEvent(event);
}

std::unique_ptr<GNLayoutGesture> GNPrinterLayoutLayoutLayer::rubberbandSelectWithEvent(const GNLayoutMouseEvent &event)
{
    return std::make_unique<GNLayoutRubberbandGesture>(shared_from_this(), event);
}

std::unique_ptr<GNLayoutGesture> GNPrinterLayoutLayoutLayer::moveSelectedLayoutFieldsWithEvent(const GNLayoutMouseEvent &event)
{
    return std::make_unique<GNLayoutMoveGesture>(shared_from_this(), event);
}

std::unique_ptr<GNLayoutGesture> GNPrinterLayoutLayoutLayer::trackKnob(int knob, const FieldPtr &field,
                                                                       const GNLayoutMouseEvent &)
{
    return std::make_unique<GNLayoutKnobGesture>(shared_from_this(), field, knob);
}

std::unique_ptr<GNLayoutGesture> GNPrinterLayoutLayoutLayer::createLayoutFieldOfClass(const QString &className,
                                                                                      const GNLayoutMouseEvent &event)
{
    if (mLocked)
        return nullptr;
    // Only the registered kinds can be made, as from a document.
    FieldPtr field = GNPrinterLayoutFieldRegistry::shared().makeField(className);
    if (!field)
        return nullptr;
    return std::make_unique<GNLayoutCreateFieldGesture>(shared_from_this(), field, className, event);
}

void GNPrinterLayoutLayoutLayer::setRubberband(const QRectF &rect, const QList<FieldPtr> &fields)
{
    mRubberbandRect = rect;
    mRubberbandLayoutFields = fields;
}

void GNPrinterLayoutLayoutLayer::startEditingLayoutField(const FieldPtr &field)
{
    // No kind edits in place yet; the layer only remembers the field, which
    // it then draws without knobs.
    if (field && field->isEditable())
        mEditingLayoutField = field;
}

void GNPrinterLayoutLayoutLayer::endEditing()
{
    mEditingLayoutField.reset();
}

UndoManager *GNPrinterLayoutLayoutLayer::documentUndoManager() const
{
    const auto doc = document();
    return doc ? doc->undoManager() : nullptr;
}
