/*
 * Shows a new field on its layer while it is dragged out, then decides at the end whether to keep
 * it. The constructor registers the field with the layer, the base gesture takes the drags, and
 * finish() inserts, selects and names the field if it got a size. With or without a size, finish()
 * takes the registration back.
 */
#include "layout/Layers/GNLayoutCreateFieldGesture.h"

#include "layout/Fields/GNPrinterLayoutField.h"
#include "layout/Layers/GNPrintPagewrightDocumentServices.h"
#include "layout/Layers/GNPrinterLayoutFieldViewServices.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"
#include "platform/Coding/StringTable.h"

GNLayoutCreateFieldGesture::GNLayoutCreateFieldGesture(const std::shared_ptr<GNPrinterLayoutLayoutLayer> &layer,
                                                       const std::shared_ptr<GNPrinterLayoutField> &field,
                                                       const QString &className, const GNLayoutMouseEvent &press)
    : GNLayoutFieldCreationGesture(field, press, layer->document()), mLayer(layer), mClassName(className)
{
    mLayer->setCreatingLayoutField(field);
}

QString GNLayoutCreateFieldGesture::creationActionName(const QString &className)
{
    // The table is keyed by the stored "Class" value (the class name less
    // "GNPrintPagewright"); a kind it does not know is named by that value.
    const QString table = QStringLiteral("LayoutFieldClassNames");
    QString name = StringTable::localizedString(table, className);
    // An answer equal to the key is taken as no entry, so the lookup is tried again without the
    // prefix.
    if (name == className) {
        const QString stored = className.startsWith(GNPrinterLayoutField::kClassPrefix)
                                   ? className.mid(GNPrinterLayoutField::kClassPrefix.size())
                                   : className;
        name = StringTable::localizedString(table, stored);
    }
    QString action = StringTable::undoActionName(QStringLiteral("Create %@"));
    return action.replace(QStringLiteral("%@"), name);
}

void GNLayoutCreateFieldGesture::finish()
{
    GNLayoutFieldCreationGesture::finish();
    if (hasSize()) {
        auto doc = document();
        auto target = doc ? doc->currentLayoutLayer() : nullptr;
        // Without a document or a current layer, the field goes to the layer of the press.
        if (!target)
            target = mLayer;
        target->insertLayoutField(field(), 0);
        target->selectLayoutField(field());
        if (field()->isEditable())
            target->startEditingLayoutField(field());
        setActionNameText(creationActionName(mClassName));
    }
    // Cleared on mLayer, where the constructor set it, even when the field went into another
    // layer.
    mLayer->setCreatingLayoutField(nullptr);
    if (auto v = view())
        v->setNeedsDisplayInRect(field()->drawingBounds());
}

GNLayoutCreateFieldGesture::~GNLayoutCreateFieldGesture()
{
    // Needed here because a virtual call from the base destructor no longer reaches this finish().
    // After a normal release it does nothing.
    cancel();
}
