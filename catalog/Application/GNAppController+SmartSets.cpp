/*
 * Creates a named smart set under the smart sets category, starts its rule search and refreshes
 * both tables. The caller gets the new node, or null with a logged warning when the category is
 * missing.
 */
#include "GNAppController.h"

#include "core/Sets/GNSetEntry.h"
#include "core/Sets/GNSetEntryData_SmartSet.h"
#include "core/Sets/GNSetsManager.h"

#include <QtDebug>

std::shared_ptr<GNSetEntry> GNAppController::createSmartSet(const QString &name)
{
    const std::shared_ptr<GNSetEntry> smartSets = GNSetsManager::sharedInstance().categoryOfType(GNSetEntryData::SmartSets);
    if (!smartSets) {
        qWarning().noquote() << QStringLiteral("The catalog has no \"%1\"; the smart set \"%2\" was not made.")
                                    .arg(kSmartSetsName, name);
        return nullptr;
    }
    const auto data = std::make_shared<GNSetEntryData_SmartSet>(name);
    const std::shared_ptr<GNSetEntry> node = GNSetEntry::initWithData(data, smartSets);
    smartSets->addSetEntry(node);
    // The node already sits under its category when the search starts, and the table reloads
    // follow it.
    data->handleSmartSetSearch();
    reloadSetsTable();
    // The new set shows in the tree while its rules are chosen.
    expandSetEntry(smartSets);
    reloadFontListTable();
    return node;
}
