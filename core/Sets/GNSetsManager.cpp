/*
 * Keeps the catalog state shared by the whole process: the top-level nodes, the selected set with
 * its font rows, and the dirty flag. Adding a node sets the flag, while selecting another set
 * resets the rows and posts a notification.
 */
#include "core/Sets/GNSetsManager.h"

#include "core/Sets/GNSetEntry.h"
#include "core/Sets/GNSetEntryData.h"
#include "platform/Foundation/NotificationCenter.h"
#include "platform/Foundation/PlatformException.h"

#include <algorithm>

namespace {
// The catalog's sets live until the process ends: freeing tens of thousands
// of nodes one by one at exit would only make quitting slower.
std::unique_ptr<GNSetsManager> &instanceSlot()
{
    static auto *instance = new std::unique_ptr<GNSetsManager>;
    return *instance;
}
} // namespace

GNSetsManager &GNSetsManager::sharedInstance()
{
    auto &slot = instanceSlot();
    if (!slot)
        slot.reset(new GNSetsManager);
    return *slot;
}

// Destroys the old manager, so a reference taken from sharedInstance before this call must not be
// used after it.
void GNSetsManager::resetSharedInstance() { instanceSlot().reset(new GNSetsManager); }

void GNSetsManager::addSet(const std::shared_ptr<GNSetEntry> &set)
{
    GN_ASSERT_DESCRIPTION(set != nullptr, QStringLiteral("Trying to add nil GNSetEntry."));
    mSets.append(set);
    setIsDirty(true);
}

void GNSetsManager::insertSet(qsizetype index, const std::shared_ptr<GNSetEntry> &set)
{
    GN_ASSERT_DESCRIPTION(set != nullptr, QStringLiteral("Trying to add nil GNSetEntry."));
    // With 3 sets, index -1 becomes 0 and index 9 becomes 3, the end.
    mSets.insert(std::clamp<qsizetype>(index, 0, mSets.size()), set);
    setIsDirty(true);
}

std::shared_ptr<GNSetEntry> GNSetsManager::setEntryByName(const QString &name) const
{
    std::shared_ptr<GNSetEntry> found;
    // Runs on after a hit, so that the last match wins.
    for (const auto &set : mSets)
        if (set->setEntryData() && set->setEntryData()->name() == name)
            found = set;
    return found;
}

std::shared_ptr<GNSetEntry> GNSetsManager::categoryOfType(int dataType) const
{
    std::shared_ptr<GNSetEntry> found;
    for (const auto &set : mSets)
        if (set->setEntryData() && set->setEntryData()->isCatagory() && set->setEntryDataType() == dataType)
            found = set;
    return found;
}

void GNSetsManager::setSelectedSetEntry(const std::shared_ptr<GNSetEntry> &entry)
{
    // Selecting the current set again keeps its chosen rows and posts nothing.
    if (entry == mSelectedSetEntry.lock())
        return;
    // The new selection and its rows are in place before the notification, so an observer that
    // reads them back sees matching state.
    mSelectedSetEntry = entry;
    mSelectedEntryFonts = IndexSet{0};
    mSelectedFontsChosen = false;
    NotificationCenter::defaultCenter().postNotification(QStringLiteral("ReloadTablesData"));
}

void GNSetsManager::writeToXML(QDomElement element) const
{
    for (const auto &set : mSets)
        set->writeXMLData(element, true);
}
