#pragma once

#include "platform/Scripting/ScriptableObject.h"

#include <memory>

class GNPrintPagewrightDocument;
class GNPrinterLayoutLayoutLayer;

// An open layout document as scripts see it, an element "orderedDocuments"
// of the application: its "name", its layers ("orderedLayers", each with its
// own "orderedLayoutFields"), and the fields of its current layer
// ("orderedLayoutFields"). Held weakly, like the layers below it.
class GNScriptableLayoutDocument : public ScriptableObject, public std::enable_shared_from_this<GNScriptableLayoutDocument>
{
public:
    explicit GNScriptableLayoutDocument(const std::shared_ptr<GNPrintPagewrightDocument> &document);

    QString className() const override { return QStringLiteral("document"); }
    QStringList propertyKeys() const override { return {QStringLiteral("name")}; }
    QVariant valueForKey(const QString &key) const override;
    QStringList elementKeys() const override;
    QList<ScriptableObjectPtr> elementsForKey(const QString &key) const override;
    const void *scriptingIdentity() const override { return mIdentity; }

    // The fields of a layer as elements of container.
    static QList<ScriptableObjectPtr> fieldElements(const std::shared_ptr<GNPrinterLayoutLayoutLayer> &layer,
                                                    const ScriptableObjectPtr &container);

private:
    std::shared_ptr<GNPrintPagewrightDocument> document() const;

    std::weak_ptr<GNPrintPagewrightDocument> mDocument;
    const void *mIdentity;
};
