/*
 * Turns a layer into nested dictionaries and lists and builds one from them again. Writing
 * collects the fields and adds the header with name, colour and guides; the four flags are not
 * written. Reading applies the header first and then appends guides and fields to the lists
 * directly, so it registers no undo and selects nothing. Loading adds to what the layer already
 * holds, which is why the static reader starts from a fresh one.
 */
#include "layout/Fields/GNPrinterLayoutField.h"
#include "layout/Fields/LayoutPropertyListValues.h"
#include "layout/Layers/GNPrinterLayoutLayerGuide.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"

using namespace LayoutPropertyListValues;

QVariantMap GNPrinterLayoutLayoutLayer::propertyListRepresentation(bool selectedOnly) const
{
    QVariantList fields;
    for (const auto &field : mLayoutFields)
        if (!selectedOnly || layoutFieldIsSelected(field))
            fields.append(field->propertyListRepresentation());
    QVariantMap plist;
    plist.insert(QStringLiteral("LayoutFieldsList"), fields);
    addLayerHeader(plist);
    return plist;
}

void GNPrinterLayoutLayoutLayer::addLayerHeader(QVariantMap &plist) const
{
    plist.insert(QStringLiteral("LayoutLayerName"), mName);
    // An invalid colour gets no key, so a layer read back from this dictionary keeps the blue that
    // init() gave it.
    if (mColor.isValid())
        plist.insert(QStringLiteral("LayoutLayerColor"), colorData(mColor));
    plist.insert(QStringLiteral("LayoutLayerColorName"), mColorName);
    QVariantList vertical;
    for (const auto &guide : mVerticalGuides)
        vertical.append(guide->propertyListRepresentation());
    QVariantList horizontal;
    for (const auto &guide : mHorizontalGuides)
        horizontal.append(guide->propertyListRepresentation());
    plist.insert(QStringLiteral("VerticalGuides"), vertical);
    plist.insert(QStringLiteral("HorizontalGuides"), horizontal);
}

void GNPrinterLayoutLayoutLayer::loadPropertyListRepresentation(
    const QVariantMap &plist, const std::weak_ptr<GNPrintPagewrightDocumentServices> &document)
{
    // Goes through the setters, so the name is bounded and changes of name and colour are posted.
    // A value that cannot be read leaves the current one in place.
    if (auto v = readText(plist, "LayoutLayerName"))
        setLayerName(*v);
    if (auto v = readText(plist, "LayoutLayerColorName"))
        setLayerColorName(*v);
    if (auto v = readColor(plist, "LayoutLayerColor"))
        setLayerColor(*v);

    // A guide goes into the list it was read from, whatever its own
    // "VerticalGuide" says. Entries that are not dictionaries are skipped.
    auto readGuides = [this](const QVariant &list, bool vertical) {
        if (list.typeId() != QMetaType::QVariantList)
            return;
        for (const QVariant &entry : list.toList())
            if (entry.typeId() == QMetaType::QVariantMap)
                addGuide(GNPrinterLayoutLayerGuide::layoutGuideWithPropertyListRepresentation(entry.toMap()), vertical);
    };
    // A missing key yields an invalid QVariant, whose type is not a list, so the lambda returns
    // without adding anything.
    readGuides(plist.value(QStringLiteral("VerticalGuides")), true);
    readGuides(plist.value(QStringLiteral("HorizontalGuides")), false);

    const QVariant fields = plist.value(QStringLiteral("LayoutFieldsList"));
    // Fields are read last, so leaving here skips nothing else.
    if (fields.typeId() != QMetaType::QVariantList)
        return;
    for (const QVariant &entry : fields.toList()) {
        if (entry.typeId() != QMetaType::QVariantMap)
            continue;
        // The file's first field ends in front.
        if (auto field = GNPrinterLayoutField::layoutFieldWithPropertyListRepresentation(entry.toMap(), document))
            mLayoutFields.append(field);
    }
}

std::shared_ptr<GNPrinterLayoutLayoutLayer>
GNPrinterLayoutLayoutLayer::layoutLayerWithPropertyListRepresentation(
    const QVariantMap &plist, const std::weak_ptr<GNPrintPagewrightDocumentServices> &document)
{
    // Starting from make() gives defaults for whatever the dictionary leaves out.
    auto layer = make();
    layer->loadPropertyListRepresentation(plist, document);
    return layer;
}
