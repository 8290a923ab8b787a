/*
 * Answers script requests for a document by looking it up afresh through a weak pointer and
 * wrapping its layers and fields in new script objects. Each wrapper gets this object as its
 * container, which leads back up the tree. Keys not handled here go to the base class.
 */
#include "editor/Application/GNScriptableLayoutDocument.h"

#include "editor/Application/GNScriptableLayoutField.h"
#include "editor/Application/GNScriptableLayoutLayer.h"
#include "editor/Documents/GNPrintPagewrightDocument.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"
#include "platform/Scripting/ScriptErrorNumbers.h"
#include "platform/Scripting/ScriptException.h"

// The raw address is kept only as an identity and is not followed, so it can outlive the document.
GNScriptableLayoutDocument::GNScriptableLayoutDocument(const std::shared_ptr<GNPrintPagewrightDocument> &document)
    : mDocument(document), mIdentity(document.get())
{
}

// The returned pointer keeps the document alive while the caller works with it.
std::shared_ptr<GNPrintPagewrightDocument> GNScriptableLayoutDocument::document() const
{
    auto document = mDocument.lock();
    if (!document)
        throw ScriptException(ScriptErrorNumber::NoSuchObject, QStringLiteral("The document is no longer open."));
    return document;
}

QVariant GNScriptableLayoutDocument::valueForKey(const QString &key) const
{
    if (key == QLatin1String("name"))
        return document()->displayName();
    return ScriptableObject::valueForKey(key);
}

QStringList GNScriptableLayoutDocument::elementKeys() const
{
    return {QStringLiteral("orderedLayers"), QStringLiteral("orderedLayoutFields")};
}

QList<ScriptableObjectPtr> GNScriptableLayoutDocument::elementsForKey(const QString &key) const
{
    const auto doc = document();
    // shared_from_this() yields a pointer to const here, while containers are passed as non-const.
    // It requires that a shared_ptr already owns this wrapper.
    auto self = std::const_pointer_cast<GNScriptableLayoutDocument>(shared_from_this());
    if (key == QLatin1String("orderedLayers")) {
        QList<ScriptableObjectPtr> layers;
        for (const auto &layer : doc->layoutLayers())
            layers.append(std::make_shared<GNScriptableLayoutLayer>(layer, self));
        return layers;
    }
    if (key == QLatin1String("orderedLayoutFields"))
        return fieldElements(doc->currentLayoutLayer(), self);
    return ScriptableObject::elementsForKey(key);
}

QList<ScriptableObjectPtr> GNScriptableLayoutDocument::fieldElements(const std::shared_ptr<GNPrinterLayoutLayoutLayer> &layer,
                                                                     const ScriptableObjectPtr &container)
{
    QList<ScriptableObjectPtr> fields;
    // No layer means no fields: the result is an empty list, not an error.
    if (!layer)
        return fields;
    for (const auto &field : layer->layoutFields())
        fields.append(std::make_shared<GNScriptableLayoutField>(field, container));
    return fields;
}
