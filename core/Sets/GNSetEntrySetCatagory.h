#pragma once

#include "core/Sets/GNSetEntry.h"

class ScriptingEngine;

// One of the three categories at the top of the set tree.
class GNSetEntrySetCatagory : public GNSetEntry
{
public:
    static std::shared_ptr<GNSetEntrySetCatagory> initWithData(const std::shared_ptr<GNSetEntryData> &data,
                                                               const std::shared_ptr<GNSetEntry> &parent);
    QString xmlElementName() const override { return QStringLiteral("GNSetEntryCatagory"); }
    QString className() const override { return QStringLiteral("GNSetEntrySetCatagory"); }

    // Scripting (GNSetEntrySetCatagory+Scripting.cpp): the sets,
    // "orderedSets", which a script may also set.
    const QList<std::shared_ptr<GNSetEntry>> &orderedSets() const { return mSetEntries; }
    // Inserts each set of the list that has no parent yet at its position in
    // the list (at most at the end) and posts "ReloadTablesData"; sets that
    // have a parent stay where they are, sets missing from the list stay.
    // Answers the last set inserted. Categories and fonts are refused (-1700)
    // before anything changes.
    std::shared_ptr<GNSetEntry> setOrderedSets(const QList<std::shared_ptr<GNSetEntry>> &sets);
    QStringList propertyKeys() const override;
    QVariant valueForKey(const QString &key) const override;
    void setValueForKey(const QString &key, const QVariant &value) override;
    QStringList elementKeys() const override;
    QList<ScriptableObjectPtr> elementsForKey(const QString &key) const override;
    // The engine whose specifier texts name the sets a script gives to
    // "orderedSets" (objects given in process need none).
    static void setScriptingEngine(const std::shared_ptr<ScriptingEngine> &engine);
};
