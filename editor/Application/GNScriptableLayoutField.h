#pragma once

#include "platform/Scripting/ScriptableObject.h"

#include <memory>

class GNPrinterLayoutField;

// A layout field as scripts see it, an element "orderedLayoutFields" of its
// layer (or of its document's current layer): its class, its position and
// size (xPosition, yPosition, width, height, all settable through the
// field's undoable setters), and for a rectangle its "orientation" ('port',
// 'land', 'squa') and the "rotate" command. The field is held weakly: a
// field gone since answers no such object.
class GNScriptableLayoutField : public ScriptableObject
{
public:
    GNScriptableLayoutField(const std::shared_ptr<GNPrinterLayoutField> &field, ScriptableObjectPtr container);

    std::shared_ptr<GNPrinterLayoutField> field() const;
    // The field an object stands for; null for any other object.
    static std::shared_ptr<GNPrinterLayoutField> fieldOf(const ScriptableObjectPtr &object);

    QString className() const override;
    QStringList propertyKeys() const override;
    QVariant valueForKey(const QString &key) const override;
    void setValueForKey(const QString &key, const QVariant &value) override;
    ScriptableObjectPtr scriptingContainer() const override { return mContainer; }
    QVariant handleCommand(ScriptCommand &command) override;
    const void *scriptingIdentity() const override { return mIdentity; }

private:
    bool isRectangle() const;

    std::weak_ptr<GNPrinterLayoutField> mField;
    const void *mIdentity;
    ScriptableObjectPtr mContainer;
};
