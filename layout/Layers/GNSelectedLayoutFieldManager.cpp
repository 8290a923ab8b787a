/*
 * Keeps, for the whole program, a newest-first list of weak references to selected fields and one
 * to the document being edited. Selecting only prepends, and reading looks at the front entry
 * alone. Changing the document empties the list, so entries don't carry over.
 */
#include "layout/Layers/GNSelectedLayoutFieldManager.h"

#include "layout/Fields/GNPrinterLayoutField.h"
#include "layout/Layers/GNPrintPagewrightDocumentServices.h"
#include "layout/Layers/GNPrinterLayoutFieldViewServices.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"
#include "platform/Foundation/NotificationCenter.h"

GNSelectedLayoutFieldManager &GNSelectedLayoutFieldManager::defaultManager()
{
    // Made once, under the lock C++ puts around a local static.
    static GNSelectedLayoutFieldManager manager;
    return manager;
}

std::shared_ptr<GNPrinterLayoutField> GNSelectedLayoutFieldManager::selectedField() const
{
    // If the front field has gone, the result is null even when older entries still live.
    return mSelectedLayoutFields.isEmpty() ? nullptr : mSelectedLayoutFields.first().lock();
}

void GNSelectedLayoutFieldManager::setSelectedField(const std::shared_ptr<GNPrinterLayoutField> &field)
{
    mSelectedLayoutFields.prepend(field);
}

bool GNSelectedLayoutFieldManager::isInspectable(const std::shared_ptr<GNPrinterLayoutField> &field) const
{
    const auto document = layoutFieldsDocument();
    // Without the document test, a field whose document is null would match a null held document.
    if (!field || !document || field->document() != document)
        return false;
    const auto layer = document->currentLayoutLayer();
    return layer && layer->layoutFieldIsSelected(field);
}

std::shared_ptr<GNPrintPagewrightDocumentServices> GNSelectedLayoutFieldManager::layoutFieldsDocument() const
{
    return mLayoutFieldsDocument.lock();
}

void GNSelectedLayoutFieldManager::setLayoutFieldsDocument(
    const std::shared_ptr<GNPrintPagewrightDocumentServices> &document)
{
    // Compared by ownership, so a document that has gone differs from none.
    const std::weak_ptr<GNPrintPagewrightDocumentServices> incoming = document;
    if (!mLayoutFieldsDocument.owner_before(incoming) && !incoming.owner_before(mLayoutFieldsDocument))
        return;
    // Deselecting comes first, while the old document is still held, so any field prepended during
    // it is cleared below.
    if (auto old = mLayoutFieldsDocument.lock()) {
        if (auto view = old->layoutView())
            view->deselectAll();
    }
    mSelectedLayoutFields.clear();
    mLayoutFieldsDocument = document;
}

void GNSelectedLayoutFieldManager::handleChangeFont(QObject *sender)
{
    NotificationCenter::defaultCenter().postNotification(QStringLiteral("GNPrintLayoutFontPanelFontChanged"), sender);
}

void GNSelectedLayoutFieldManager::reset()
{
    // Unlike a change of document, this leaves the view's own selection as it is.
    mSelectedLayoutFields.clear();
    mLayoutFieldsDocument.reset();
}
