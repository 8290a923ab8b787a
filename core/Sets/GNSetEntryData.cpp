/*
 * Holds the name and type shared by all payloads and writes them ahead of whatever a subclass adds
 * through writeXMLDataSelf. Names given to the constructor or setName are cut to
 * TextLimits::kMaxNameLength.
 */
#include "core/Sets/GNSetEntryData.h"

#include "core/Misc/XMLValueHelpers.h"
#include "platform/Foundation/TextLimits.h"

GNSetEntryData::GNSetEntryData() : mName(QLatin1String("")) {}

GNSetEntryData::GNSetEntryData(const QString &name, bool isCatagory, int dataType)
    : mName(TextLimits::cut(name, TextLimits::kMaxNameLength)), mDataType(dataType), mIsCatagory(isCatagory)
{
}

GNSetEntryData::~GNSetEntryData() = default;

QString GNSetEntryData::name() { return mName; }

void GNSetEntryData::setName(const QString &name) { mName = TextLimits::cut(name, TextLimits::kMaxNameLength); }

void GNSetEntryData::writeXMLData(QDomElement element)
{
    if (element.isNull())
        return;
    // The stored name goes out, not name(), which a subclass may work out on demand.
    addStringValueToXMLElement(element, QStringLiteral("GNNodeName"), mName);
    addNSIntegerValueToXMLElement(element, QStringLiteral("GNNodeIdentifier"), mDataType);
    writeXMLDataSelf(element);
}

void GNSetEntryData::writeXMLDataSelf(QDomElement) {}

void GNSetEntryData::readXMLData(const XMLElement &) {}
