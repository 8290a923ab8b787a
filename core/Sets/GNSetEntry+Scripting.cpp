/*
 * Gives scripts access to a set node: its name as a property, its children as elements, and
 * commands through a table of handlers shared by all nodes. A scripted rename is checked in
 * setValueForKey() and then goes through setName(), which marks the catalog changed and notifies
 * observers. Names and commands not handled here go to ScriptableObject, except in the two read
 * accessors, which answer with an empty result.
 */
#include "core/Sets/GNSetEntry.h"

#include "core/Sets/GNSetEntryData.h"
#include "core/Sets/GNSetsManager.h"
#include "platform/Foundation/NotificationCenter.h"
#include "platform/Scripting/ScriptCoercion.h"
#include "platform/Scripting/ScriptCommand.h"
#include "platform/Scripting/ScriptErrorNumbers.h"
#include "platform/Scripting/ScriptException.h"
#include "platform/Foundation/TextLimits.h"

#include <QHash>

namespace {

const QString NameKey = QStringLiteral("name");
const QString OrderedFontsKey = QStringLiteral("orderedFonts");

// Built at the first call, so a handler added during static initialisation finds the table ready.
QHash<QString, GNSetEntry::ScriptCommandHandler> &scriptCommands()
{
    static QHash<QString, GNSetEntry::ScriptCommandHandler> commands;
    return commands;
}

} // namespace

QString GNSetEntry::name() const { return mSetEntryData ? mSetEntryData->name() : QString(); }

void GNSetEntry::setName(const QString &name)
{
    if (name.isNull() || !mSetEntryData)
        return;
    const QString before = mSetEntryData->name();
    mSetEntryData->setName(name);
    // Reads the name back rather than comparing the argument, so only a difference in the stored
    // name marks the catalog changed.
    if (mSetEntryData->name() == before)
        return;
    GNSetsManager::sharedInstance().setIsDirty(true);
    // The lock gives null while no shared_ptr owns the node; the rename then stands, but no
    // notification is posted.
    if (const auto self = weak_from_this().lock())
        NotificationCenter::defaultCenter().postNotification(SetEntryChangedNotification, self);
}

QStringList GNSetEntry::propertyKeys() const { return {NameKey}; }

QVariant GNSetEntry::valueForKey(const QString &key) const
{
    if (key == NameKey) {
        const QString text = name();
        return text.isNull() ? QVariant() : QVariant(text);
    }
    return {};
}

QString GNSetEntry::nameRefusal(const QString &name)
{
    // A node without a name could not be told apart, nor named by a script;
    // one of spaces only looks nameless in the tree.
    if (name.isEmpty())
        return QStringLiteral("A name can't be empty.");
    if (name.trimmed().isEmpty())
        return QStringLiteral("A name can't be only spaces.");
    return {};
}

void GNSetEntry::setValueForKey(const QString &key, const QVariant &value)
{
    if (key != NameKey)
        return ScriptableObject::setValueForKey(key, value);
    if (!value.isValid()) // a nil name is ignored
        return;
    const QString text = ScriptCoercion::toText(value);
    // Must run before setName(), which itself turns away only a null string and would pass on ""
    // or "  ".
    if (const QString refusal = nameRefusal(text); !refusal.isEmpty())
        throw ScriptException(ScriptErrorNumber::CantCoerce, refusal);
    ScriptException::checkLength(QStringLiteral("set name"), text, TextLimits::kMaxNameLength);
    setName(text);
}

QStringList GNSetEntry::elementKeys() const { return {OrderedFontsKey}; }

QList<ScriptableObjectPtr> GNSetEntry::elementsForKey(const QString &key) const
{
    return elementKeys().contains(key) ? scriptableList(mSetEntries) : QList<ScriptableObjectPtr>{};
}

QVariant GNSetEntry::handleCommand(ScriptCommand &command)
{
    // Handlers are looked up first, so one registered here takes precedence over the base class's
    // handling of that name.
    const auto found = scriptCommands().constFind(command.name());
    if (found == scriptCommands().constEnd())
        return ScriptableObject::handleCommand(command);
    return (*found)(*this, command);
}

void GNSetEntry::addScriptCommand(const QString &name, ScriptCommandHandler handler)
{
    // A second handler under the same name replaces the first.
    scriptCommands().insert(name, std::move(handler));
}
