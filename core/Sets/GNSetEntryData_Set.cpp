/*
 * Adds an optional folder path to the common payload; writing leaves the element out when there is
 * no path.
 */
#include "core/Sets/GNSetEntryData_Set.h"

#include "core/Misc/XMLValueHelpers.h"

GNSetEntryData_Set::GNSetEntryData_Set() : GNSetEntryData_Set(QLatin1String("")) {}

GNSetEntryData_Set::GNSetEntryData_Set(const QString &name)
    : GNSetEntryData(name, false, UserSets), mDirectory(QLatin1String(""))
{
}

GNSetEntryData_Set::GNSetEntryData_Set(const QString &name, bool isCatagory, int dataType)
    : GNSetEntryData(name, isCatagory, dataType)
{
}

void GNSetEntryData_Set::writeXMLDataSelf(QDomElement element)
{
    // Tests for null, not emptiness: a category starts with a null folder and gets no element.
    if (!mDirectory.isNull())
        addStringValueToXMLElement(element, QStringLiteral("Directory"), mDirectory);
}

void GNSetEntryData_Set::readXMLData(const XMLElement &element)
{
    const XMLElement directory = element.childNamed("Directory");
    // Without the element, the folder keeps the value it had.
    if (!directory.isNull())
        setDirectory(directory.text());
}
