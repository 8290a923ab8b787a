/*
 * Turns the bytes of a layout into layers in two stages: checks on the whole document, then one
 * layer at a time. A failed check ends the read through fail(), with an error and no layers. In
 * the second stage an entry that is not a dictionary, or that raises a PlatformException, is
 * passed over and the rest keep their order.
 */
#include "layout/Layers/GNLayoutDocumentReader.h"

#include "layout/Layers/GNLayoutLimits.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"
#include "platform/Foundation/PlatformException.h"
#include "platform/Coding/PropertyList.h"
#include "platform/Coding/StringTable.h"

GNLayoutDocumentReader::Result
GNLayoutDocumentReader::readLayers(QByteArrayView data, const std::weak_ptr<GNPrintPagewrightDocumentServices> &document)
{
    Result result;
    auto fail = [&result](const QString &reason) {
        result.layers.clear();
        result.errorCode = kUnreadableDocumentError;
        result.errorString = StringTable::errorString(QStringLiteral("LayoutDocumentUnreadable"));
        if (!reason.isEmpty())
            result.errorString += QStringLiteral(" (%1)").arg(reason);
        return result;
    };
    QString error;
    const QVariant top = PropertyList::read(data, &error);
    if (!top.isValid())
        return fail(error);
    if (top.typeId() != QMetaType::QVariantMap)
        return fail(QStringLiteral("the top level is not a dictionary"));
    const QVariant layers = top.toMap().value(QStringLiteral("LayoutLayersList"));
    if (layers.typeId() != QMetaType::QVariantList)
        return fail(QStringLiteral("no list of layers"));
    // An oversized document is turned down before the first layer is built from it.
    if (const QString problem = GNLayoutLimits::documentProblem(top.toMap()); !problem.isEmpty())
        return fail(problem);
    for (const QVariant &entry : layers.toList()) {
        if (entry.typeId() != QMetaType::QVariantMap)
            continue;
        try {
            result.layers.append(GNPrinterLayoutLayoutLayer::layoutLayerWithPropertyListRepresentation(entry.toMap(), document));
        } catch (const PlatformException &e) {
            qWarning().noquote() << QStringLiteral("A layer of a layout could not be read: %1").arg(e.reason());
        }
    }
    // A list whose entries were all skipped still answers code 0, so callers must tell failure by
    // the code and not by an empty list.
    return result;
}
