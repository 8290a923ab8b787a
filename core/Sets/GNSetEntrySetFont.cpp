/*
 * Creates font nodes and answers their five keys: the name comes from the base class, the others
 * from the node's own getters, and an unknown key gives an invalid variant.
 */
#include "core/Sets/GNSetEntrySetFont.h"

#include "core/Fonts/GNFont.h"
#include "core/Sets/GNSetEntryData_Font.h"

std::shared_ptr<GNSetEntrySetFont> GNSetEntrySetFont::initWithData(const std::shared_ptr<GNSetEntryData> &data,
                                                                   const std::shared_ptr<GNSetEntry> &parent)
{
    return makeNode<GNSetEntrySetFont>(data, parent);
}

QVariant GNSetEntrySetFont::valueForKey(const QString &key) const
{
    if (key == QLatin1String("name"))
        return GNSetEntry::valueForKey(key);
    if (key == QLatin1String("typeIndex"))
        return typeIndex();
    if (key == QLatin1String("classificationIndex"))
        return classificationIndex();
    if (key == QLatin1String("type") || key == QLatin1String("classification")) {
        const QString text = key == QLatin1String("type") ? type() : classification();
        // Null means there is nothing to tell; a text that is empty but not null still goes out as
        // text.
        return text.isNull() ? QVariant() : QVariant(text);
    }
    return QVariant();
}
