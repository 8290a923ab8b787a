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
    const auto data = std::dynamic_pointer_cast<GNSetEntryData_Font>(mSetEntryData);
    if (key == QLatin1String("name"))
        return data ? QVariant(data->name()) : QVariant();
    const auto font = data ? data->font() : nullptr;
    if (key == QLatin1String("typeIndex"))
        return font ? QVariant(font->type()) : QVariant();
    if (key == QLatin1String("classificationIndex"))
        return font ? QVariant(font->classification()) : QVariant();
    return QVariant();
}
