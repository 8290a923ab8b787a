/*
 * Reads the scripting properties of a font node from the GNFont behind its data, looking the font
 * up afresh on each call. Without a font the index properties are invalid variants and the text
 * ones null strings, which valueForKey in turn answers as invalid variants.
 */
#include "core/Sets/GNSetEntrySetFont.h"

#include "core/Fonts/GNFont.h"
#include "core/Preferences/GNClassification.h"
#include "core/Preferences/GNPreferences.h"
#include "core/Sets/GNSetEntryData_Font.h"

#include <limits>

namespace {
std::shared_ptr<GNFont> fontOf(const std::shared_ptr<GNSetEntryData> &data)
{
    const auto fontData = std::dynamic_pointer_cast<GNSetEntryData_Font>(data);
    return fontData ? fontData->font() : nullptr;
}
} // namespace

QVariant GNSetEntrySetFont::typeIndex() const
{
    const auto font = fontOf(mSetEntryData);
    return font ? QVariant(font->type()) : QVariant();
}

QString GNSetEntrySetFont::type() const
{
    const auto font = fontOf(mSetEntryData);
    return font ? font->fontKind() : QString();
}

QVariant GNSetEntrySetFont::classificationIndex() const
{
    const auto font = fontOf(mSetEntryData);
    return font ? QVariant(font->classification()) : QVariant();
}

QString GNSetEntrySetFont::classification() const
{
    const auto font = fontOf(mSetEntryData);
    const GNPreferences *preferences = GNPreferences::sharedInstance();
    if (!font || !preferences)
        return QString();
    // Asked also for index 0, the first classification. The stored index
    // comes from the catalog file and may be anything.
    const int index = font->classification();
    // The largest int has no successor: adding 1 to it would overflow, which is undefined for
    // signed numbers.
    if (index == std::numeric_limits<int>::max())
        return QString();
    const auto entry = preferences->classification(index + 1);
    return entry ? entry->name() : QString();
}

QStringList GNSetEntrySetFont::propertyKeys() const
{
    // Replaces the base class's keys instead of adding to them, as the category does.
    return {QStringLiteral("name"), QStringLiteral("typeIndex"), QStringLiteral("type"),
            QStringLiteral("classificationIndex"), QStringLiteral("classification")};
}
