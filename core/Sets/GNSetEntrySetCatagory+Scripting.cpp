/*
 * Lets a script read a category's sets and add new ones under the key "orderedSets". A value
 * written to that key is turned into nodes one by one, from an object or from specifier text
 * resolved by the engine, and the whole list then goes to setOrderedSets. Converting and checking
 * the list is finished before the first insertion, so input that throws leaves the category as it
 * was. Each insertion marks the catalog dirty and posts a notification.
 */
#include "core/Sets/GNSetEntrySetCatagory.h"

#include "core/Sets/GNSetEntrySetFont.h"
#include "core/Sets/GNSetsManager.h"
#include "platform/Foundation/NotificationCenter.h"
#include "platform/Scripting/ScriptObjectPath.h"
#include "platform/Scripting/ScriptCoercion.h"
#include "platform/Scripting/ScriptErrorNumbers.h"
#include "platform/Scripting/ScriptException.h"
#include "platform/Scripting/ScriptingEngine.h"

namespace {

const QString OrderedSetsKey = QStringLiteral("orderedSets");

// Holds the engine weakly: it is not kept alive from here, and an engine that has been destroyed
// looks the same as none set.
std::weak_ptr<ScriptingEngine> &scriptingEngineSlot()
{
    static std::weak_ptr<ScriptingEngine> engine;
    return engine;
}

// Only plain sets go under a category: not another category, not a font.
void checkIsSet(const std::shared_ptr<GNSetEntry> &node)
{
    if (!node || dynamic_cast<GNSetEntrySetCatagory *>(node.get()) || dynamic_cast<GNSetEntrySetFont *>(node.get()))
        throw ScriptException(ScriptErrorNumber::CantCoerce,
                              QStringLiteral("Can't make %1 into a set.")
                                  .arg(node ? QStringLiteral("a %1").arg(node->className()) : QStringLiteral("nothing")));
}

// A set named by a value from a script: an object, or its specifier text.
std::shared_ptr<GNSetEntry> setFromValue(const QVariant &value)
{
    // An object is taken as it is; the engine is needed just for text.
    ScriptableObjectPtr object = ScriptableObject::objectFromValue(value);
    if (!object && value.metaType() == QMetaType::fromType<QString>()) {
        const std::shared_ptr<ScriptingEngine> engine = scriptingEngineSlot().lock();
        if (!engine)
            throw ScriptException(ScriptErrorNumber::CantCoerce,
                                  QStringLiteral("Can't make %1 into a set.").arg(ScriptCoercion::describe(value)));
        object = engine->resolve(ScriptObjectPath::fromString(value.toString()));
    }
    if (!object)
        throw ScriptException(ScriptErrorNumber::CantCoerce,
                              QStringLiteral("Can't make %1 into a set.").arg(ScriptCoercion::describe(value)));
    const auto node = std::dynamic_pointer_cast<GNSetEntry>(object);
    if (!node)
        throw ScriptException(ScriptErrorNumber::CantCoerce,
                              QStringLiteral("Can't make a %1 into a set.").arg(object->className()));
    return node;
}

} // namespace

std::shared_ptr<GNSetEntry> GNSetEntrySetCatagory::setOrderedSets(const QList<std::shared_ptr<GNSetEntry>> &sets)
{
    // A separate pass, so that a refused node late in the list cannot leave earlier ones already
    // inserted.
    for (const auto &node : sets)
        checkIsSet(node);
    std::shared_ptr<GNSetEntry> lastInserted;
    const std::shared_ptr<GNSetEntry> self = shared_from_this();
    for (qsizetype position = 0; position < sets.size(); ++position) {
        const std::shared_ptr<GNSetEntry> &node = sets.at(position);
        // Skipped nodes still use up a position. With A and B in the category, the list B, X, Y
        // skips B, puts X at 1 and Y at 2, and gives A, X, Y, B.
        if (node->nodeParent())
            continue;
        // At most at the end of the sets.
        insertSetEntry(node, int(std::min<qsizetype>(position, mSetEntries.size())));
        // With the parent set, a second mention of the same node in the list is skipped.
        node->setNodeParent(self);
        lastInserted = node;
        GNSetsManager::sharedInstance().setIsDirty(true);
        NotificationCenter::defaultCenter().postNotification(QStringLiteral("ReloadTablesData"));
    }
    return lastInserted;
}

QStringList GNSetEntrySetCatagory::propertyKeys() const { return GNSetEntry::propertyKeys() << OrderedSetsKey; }

QVariant GNSetEntrySetCatagory::valueForKey(const QString &key) const
{
    if (key == OrderedSetsKey)
        return scriptResult(scriptableList(mSetEntries));
    return GNSetEntry::valueForKey(key);
}

void GNSetEntrySetCatagory::setValueForKey(const QString &key, const QVariant &value)
{
    if (key != OrderedSetsKey)
        return GNSetEntry::setValueForKey(key, value);
    QList<std::shared_ptr<GNSetEntry>> sets;
    // In a list of texts each text is a specifier of its own.
    if (value.metaType() == QMetaType::fromType<QVariantList>() || value.metaType() == QMetaType::fromType<QStringList>()) {
        const QVariantList list = value.toList();
        for (const QVariant &element : list)
            sets.append(setFromValue(element));
    } else if (value.isValid()) {
        // A single value acts as a list of one, so a new set goes to the front. An invalid value
        // leaves the list empty, which inserts nothing.
        sets.append(setFromValue(value));
    }
    setOrderedSets(sets);
}

QStringList GNSetEntrySetCatagory::elementKeys() const { return {OrderedSetsKey}; }

QList<ScriptableObjectPtr> GNSetEntrySetCatagory::elementsForKey(const QString &key) const
{
    return key == OrderedSetsKey ? scriptableList(mSetEntries) : QList<ScriptableObjectPtr>{};
}

void GNSetEntrySetCatagory::setScriptingEngine(const std::shared_ptr<ScriptingEngine> &engine)
{
    scriptingEngineSlot() = engine;
}
