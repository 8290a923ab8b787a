// The layout-document reader: our property-list readers feeding the layer,
// guide and field readers. What reads must write again, and what that wrote
// must read back to the same property lists.
#include "FuzzInput.h"
#include "layout/Layers/GNLayoutDocumentReader.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"
#include "platform/Coding/PropertyList.h"

#include <cstdlib>

static QVariantList layerLists(const GNLayoutDocumentReader::Result &result)
{
    QVariantList layers;
    for (const auto &layer : result.layers)
        layers.append(layer->propertyListRepresentation(false));
    return layers;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto first = GNLayoutDocumentReader::readLayers(fuzzInput(data, size));
    if (first.errorCode != 0)
        return 0;
    const QVariantList written = layerLists(first);
    QString error;
    const QByteArray xml = PropertyList::writeXml(QVariantMap{{QStringLiteral("LayoutLayersList"), written}}, &error);
    if (xml.isEmpty())
        return 0; // texts an XML file cannot hold
    const auto second = GNLayoutDocumentReader::readLayers(xml);
    if (second.errorCode != 0 || layerLists(second) != written)
        std::abort();
    return 0;
}
