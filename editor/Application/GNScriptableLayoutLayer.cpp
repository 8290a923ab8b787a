/*
 * Looks up a layer's name and wraps its fields for scripts, sharing the wrapping code with the
 * document so that both build field elements alike.
 */
#include "editor/Application/GNScriptableLayoutLayer.h"

#include "editor/Application/GNScriptableLayoutDocument.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"
#include "platform/Scripting/ScriptErrorNumbers.h"
#include "platform/Scripting/ScriptException.h"

GNScriptableLayoutLayer::GNScriptableLayoutLayer(const std::shared_ptr<GNPrinterLayoutLayoutLayer> &layer,
                                                 ScriptableObjectPtr container)
    : mLayer(layer), mIdentity(layer.get()), mContainer(std::move(container))
{
}

QVariant GNScriptableLayoutLayer::valueForKey(const QString &key) const
{
    const auto layer = mLayer.lock();
    if (!layer)
        throw ScriptException(ScriptErrorNumber::NoSuchObject, QStringLiteral("The layer is no longer there."));
    if (key == QLatin1String("name"))
        return layer->layerName();
    return ScriptableObject::valueForKey(key);
}

QList<ScriptableObjectPtr> GNScriptableLayoutLayer::elementsForKey(const QString &key) const
{
    if (key != QLatin1String("orderedLayoutFields"))
        return ScriptableObject::elementsForKey(key);
    auto self = std::const_pointer_cast<GNScriptableLayoutLayer>(shared_from_this());
    // A layer that is gone locks to null and yields an empty list here, while valueForKey() throws
    // for it. The fields get this wrapper as container, so a script object for a field keeps its
    // layer's wrapper alive.
    return GNScriptableLayoutDocument::fieldElements(mLayer.lock(), self);
}
