/*
 * Declares the script object between a document and its fields, which refers weakly to the layer
 * and strongly to its container.
 */
#pragma once

#include "platform/Scripting/ScriptableObject.h"

#include <memory>

class GNPrinterLayoutLayoutLayer;

// A layer of a layout document as scripts see it: its "name" and its fields
// ("orderedLayoutFields"), front first.
class GNScriptableLayoutLayer : public ScriptableObject, public std::enable_shared_from_this<GNScriptableLayoutLayer>
{
public:
    // Create it with make_shared: elementsForKey() calls shared_from_this(), which throws if no
    // shared_ptr owns the object.
    GNScriptableLayoutLayer(const std::shared_ptr<GNPrinterLayoutLayoutLayer> &layer, ScriptableObjectPtr container);

    QString className() const override { return QStringLiteral("layer"); }
    QStringList propertyKeys() const override { return {QStringLiteral("name")}; }
    QVariant valueForKey(const QString &key) const override;
    QStringList elementKeys() const override { return {QStringLiteral("orderedLayoutFields")}; }
    QList<ScriptableObjectPtr> elementsForKey(const QString &key) const override;
    ScriptableObjectPtr scriptingContainer() const override { return mContainer; }
    const void *scriptingIdentity() const override { return mIdentity; }

private:
    std::weak_ptr<GNPrinterLayoutLayoutLayer> mLayer;
    // An address to compare by, still available after the layer is gone; it must not be followed.
    const void *mIdentity;
    ScriptableObjectPtr mContainer;
};
