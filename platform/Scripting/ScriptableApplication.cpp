/*
 * Serves the root object's properties, elements and commands from tables of functions filled at
 * run time. Each request looks up its key and calls the stored function, so results are computed
 * afresh and not cached here. Changes and commands without a usable entry go to ScriptableObject,
 * which throws; reads without one give an empty result.
 */
#include "platform/Scripting/ScriptableApplication.h"

#include "platform/Scripting/ScriptCommand.h"

ScriptableApplication::ScriptableApplication(QString className) : mClassName(std::move(className)) {}

void ScriptableApplication::addElements(const QString &key, ElementsProvider provider)
{
    // The hash has no order, so this list keeps the order of first adding; replacing a provider
    // leaves its key in place, without a duplicate.
    if (!mElementKeys.contains(key))
        mElementKeys.append(key);
    mElements.insert(key, std::move(provider));
}

void ScriptableApplication::addProperty(const QString &key, Getter getter, Setter setter)
{
    if (!mPropertyKeys.contains(key))
        mPropertyKeys.append(key);
    mProperties.insert(key, Property{std::move(getter), std::move(setter)});
}

void ScriptableApplication::addCommand(const QString &name, CommandHandler handler)
{
    mCommands.insert(name, std::move(handler));
}

QVariant ScriptableApplication::valueForKey(const QString &key) const
{
    const auto found = mProperties.constFind(key);
    if (found == mProperties.constEnd() || !found->getter)
        return {};
    return found->getter();
}

void ScriptableApplication::setValueForKey(const QString &key, const QVariant &value)
{
    const auto found = mProperties.constFind(key);
    // The base class picks the error: read only if the key is in mPropertyKeys, not understood
    // otherwise.
    if (found == mProperties.constEnd() || !found->setter)
        return ScriptableObject::setValueForKey(key, value);
    found->setter(value);
}

QList<ScriptableObjectPtr> ScriptableApplication::elementsForKey(const QString &key) const
{
    const auto found = mElements.constFind(key);
    if (found == mElements.constEnd() || !*found)
        return {};
    return (*found)();
}

QVariant ScriptableApplication::handleCommand(ScriptCommand &command)
{
    const auto found = mCommands.constFind(command.name());
    if (found == mCommands.constEnd() || !*found)
        return ScriptableObject::handleCommand(command);
    return (*found)(command);
}
