#include "core/Sets/GNSetEntry.h"

#include "core/Sets/GNSetEntryData.h"
#include "core/Sets/GNSetEntryData_Font.h"
#include "core/Sets/GNSetEntrySetFont.h"
#include "core/Sets/GNSetsManager.h"
#include "platform/Files/IdentityLookup.h"
#include "platform/Foundation/PlatformException.h"

#include <QDomDocument>
#include <algorithm>

GNSetEntry::GNSetEntry() { GNSetsManager::sharedInstance().setIsDirty(true); }

GNSetEntry::~GNSetEntry() = default;

std::shared_ptr<GNSetEntry> GNSetEntry::initWithData(const std::shared_ptr<GNSetEntryData> &data,
                                                     const std::shared_ptr<GNSetEntry> &parent)
{
    return makeNode<GNSetEntry>(data, parent);
}

int GNSetEntry::setEntryDataType() const { return mSetEntryData ? mSetEntryData->dataType() : 0; }

QString GNSetEntry::description() const { return mSetEntryData ? mSetEntryData->name() : QString(); }

void GNSetEntry::addSetEntry(const std::shared_ptr<GNSetEntry> &inSetEntry)
{
    GN_ASSERT_DESCRIPTION(inSetEntry != nullptr,
                          QStringLiteral("Invalid parameter not satisfying: inSetEntry != nil"));
    mSetEntries.append(inSetEntry);
}

void GNSetEntry::insertSetEntry(const std::shared_ptr<GNSetEntry> &inSetEntry, int index)
{
    GN_ASSERT_DESCRIPTION(inSetEntry != nullptr,
                          QStringLiteral("Invalid parameter not satisfying: inSetEntry != nil"));
    mSetEntries.insert(std::clamp<qsizetype>(index, 0, mSetEntries.size()), inSetEntry);
}

std::shared_ptr<GNSetEntry> GNSetEntry::setEntryAtIndex(int index) const
{
    if (index < 0 || index >= mSetEntries.size())
        return nullptr;
    return mSetEntries.at(index);
}

int GNSetEntry::setEntryIndexOfChild(const GNSetEntry *child) const
{
    for (qsizetype i = 0; i < mSetEntries.size(); ++i)
        if (mSetEntries.at(i).get() == child)
            return int(i);
    return NotFound;
}

std::shared_ptr<GNSetEntry> GNSetEntry::setEntryByFont(const std::shared_ptr<GNFont> &font) const
{
    for (const auto &child : mSetEntries) {
        const auto &data = child->setEntryData();
        if (!data || data->dataType() != GNSetEntryData::FontType)
            continue;
        const auto fontData = std::dynamic_pointer_cast<GNSetEntryData_Font>(data);
        if (fontData && fontData->font() == font)
            return child;
    }
    return nullptr;
}

bool GNSetEntry::hasNamedEntry(const QString &name) const
{
    return std::any_of(mSetEntries.begin(), mSetEntries.end(), [&](const auto &child) {
        return child->setEntryData() && child->setEntryData()->name() == name;
    });
}

void GNSetEntry::_removeChildrenIdenticalTo(const QList<std::shared_ptr<GNSetEntry>> &nodes)
{
    for (const auto &node : nodes)
        if (node)
            node->setNodeParent(nullptr);
    for (const auto &node : nodes)
        mSetEntries.removeAll(node);
}

void GNSetEntry::removeChild(const std::shared_ptr<GNSetEntry> &node)
{
    if (setEntryIndexOfChild(node) != NotFound)
        _removeChildrenIdenticalTo({node});
}

std::shared_ptr<GNSetEntry> GNSetEntry::takeSetEntryAtIndex(int index)
{
    if (index < 0 || index >= mSetEntries.size())
        return nullptr;
    auto child = mSetEntries.takeAt(index);
    if (child && child->nodeParent().get() == this)
        child->setNodeParent(nullptr);
    return child;
}

void GNSetEntry::removeChildren() { mSetEntries.clear(); }

void GNSetEntry::removeFromParent()
{
    if (auto parent = nodeParent())
        parent->removeChild(shared_from_this());
}

QString GNSetEntry::xmlElementName() const { return QStringLiteral("GNSetEntry"); }

void GNSetEntry::writeXMLData(QDomElement parent, bool writeChildren)
{
    if (parent.isNull())
        return;
    QDomElement element = parent.ownerDocument().createElement(xmlElementName());
    parent.appendChild(element);
    if (mSetEntryData)
        mSetEntryData->writeXMLData(element);
    if (writeChildren) {
        for (const auto &child : mSetEntries)
            child->writeXMLData(element, true);
    }
}

void GNSetEntry::readXMLData(const XMLElement &element)
{
    if (mSetEntryData)
        mSetEntryData->readXMLData(element);
    // A set's fonts are mostly in a few folders: their files are looked up
    // folder by folder.
    IdentityLookup lookup;
    for (XMLElement fontElement = element.firstChildElement("GNSetEntrySetFont"); !fontElement.isNull();
         fontElement = fontElement.nextSiblingElement("GNSetEntrySetFont")) {
        auto data = GNSetEntryData_Font::initWithXML(fontElement, &lookup);
        addSetEntry(GNSetEntrySetFont::initWithData(data, shared_from_this()));
    }
}
