/*
 * Keeps the layer's selection and tells the panes, the rulers and the shared selection manager
 * about it. The list holds fields in the order they were selected, not in layer order. A change
 * updates the list, asks for redisplay, posts the notification and then updates the rulers. The
 * notification carries the field when one is selected, but the layer when fields are deselected or
 * cleared.
 */
#include "layout/Fields/GNPrinterLayoutField.h"
#include "layout/Layers/GNPrinterLayoutFieldViewServices.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"
#include "layout/Layers/GNSelectedLayoutFieldManager.h"
#include "platform/Foundation/NotificationCenter.h"

#include <algorithm>

QList<GNPrinterLayoutLayoutLayer::FieldPtr> GNPrinterLayoutLayoutLayer::orderedSelectedLayoutFields() const
{
    QList<FieldPtr> ordered = mSelectedLayoutFields;
    // Sorts a copy, so the order of selection survives for announceSelection(). Selecting the
    // field at index 2 and then the one at 0 yields 0, 2.
    std::stable_sort(ordered.begin(), ordered.end(), [this](const FieldPtr &a, const FieldPtr &b) {
        return mLayoutFields.indexOf(a) < mLayoutFields.indexOf(b);
    });
    return ordered;
}

bool GNPrinterLayoutLayoutLayer::layoutFieldIsSelected(const FieldPtr &field) const
{
    return mSelectedLayoutFields.contains(field);
}

void GNPrinterLayoutLayoutLayer::selectLayoutField(const FieldPtr &field)
{
    if (!field || layoutFieldIsSelected(field))
        return;
    mSelectedLayoutFields.append(field);
    GNSelectedLayoutFieldManager::defaultManager().setSelectedField(field);
    // This call deselects a field that is not in mLayoutFields, so a field has to be inserted
    // before it is selected.
    invalidateLayoutField(field);
    NotificationCenter::defaultCenter().postNotification(kSelectionDidChangeNotification, field);
    if (auto view = layoutView())
        view->updateRulers();
}

void GNPrinterLayoutLayoutLayer::announceSelection(const FieldPtr &field)
{
    auto &manager = GNSelectedLayoutFieldManager::defaultManager();
    FieldPtr shown = field && layoutFieldIsSelected(field) ? field : nullptr;
    if (!shown) {
        // The manager is shared, so its field may belong to another layer; it counts only if it is
        // selected here. Otherwise the last field in the selection is shown.
        const FieldPtr recent = manager.selectedField();
        shown = recent && layoutFieldIsSelected(recent) ? recent
                : mSelectedLayoutFields.isEmpty() ? nullptr : mSelectedLayoutFields.constLast();
    }
    if (!shown) {
        NotificationCenter::defaultCenter().postNotification(kSelectionDidChangeNotification);
        return;
    }
    manager.setSelectedField(shown);
    NotificationCenter::defaultCenter().postNotification(kSelectionDidChangeNotification, shown);
}

void GNPrinterLayoutLayoutLayer::deselectLayoutField(const FieldPtr &field)
{
    if (!layoutFieldIsSelected(field))
        return;
    // Has to come before invalidateLayoutField(), which calls back here for a field that has left
    // the layer. The test at the top then ends that second call.
    mSelectedLayoutFields.removeAll(field);
    invalidateLayoutField(field);
    if (auto self = weak_from_this().lock())
        NotificationCenter::defaultCenter().postNotification(kSelectionDidChangeNotification, self);
    if (auto view = layoutView())
        view->updateRulers();
}

void GNPrinterLayoutLayoutLayer::clearSelection()
{
    if (mSelectedLayoutFields.isEmpty())
        return;
    const QList<FieldPtr> selected = mSelectedLayoutFields;
    // Asks for redisplay directly instead of deselecting one by one, so the whole clearing posts a
    // single notification.
    for (const auto &field : selected)
        setNeedsDisplayInRect(field->drawingBounds());
    mSelectedLayoutFields.clear();
    if (auto self = weak_from_this().lock())
        NotificationCenter::defaultCenter().postNotification(kSelectionDidChangeNotification, self);
    if (auto view = layoutView())
        view->updateRulers();
}
