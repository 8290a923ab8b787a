/*
 * Supplies the defaults for objects that override only part of the interface, and the wrapping of
 * objects in QVariant. Reads default to empty results, while changes and commands throw, so
 * overrides can pass on keys and commands they don't know.
 */
#include "platform/Scripting/ScriptableObject.h"

#include "platform/Scripting/ScriptCommand.h"
#include "platform/Scripting/ScriptErrorNumbers.h"
#include "platform/Scripting/ScriptException.h"

ScriptableObject::~ScriptableObject() = default;

QVariant ScriptableObject::valueForKey(const QString &key) const
{
    return {};
}

void ScriptableObject::setValueForKey(const QString &key, const QVariant &value)
{
    // propertyKeys is virtual, so a subclass that lists a key without handling its change gets the
    // read-only error.
    if (propertyKeys().contains(key))
        throw ScriptException(ScriptErrorNumber::NotModifiable,
                              QStringLiteral("Can't set the %1 of a %2: it is read only.").arg(key, className()));
    throw ScriptException(ScriptErrorNumber::DoesNotUnderstand,
                          QStringLiteral("A %1 doesn't understand the property \"%2\".").arg(className(), key));
}

QList<ScriptableObjectPtr> ScriptableObject::elementsForKey(const QString &key) const
{
    return {};
}

QVariant ScriptableObject::handleCommand(ScriptCommand &command)
{
    throw ScriptException(ScriptErrorNumber::DoesNotUnderstand,
                          QStringLiteral("A %1 doesn't understand the command \"%2\".")
                              .arg(className(), command.name()));
}

QVariant ScriptableObject::scriptResult(const ScriptableObjectPtr &object)
{
    // A null pointer becomes an invalid QVariant, which is nil to scripts, not a value holding a
    // null object.
    if (!object)
        return {};
    return QVariant::fromValue(object);
}

QVariant ScriptableObject::scriptResult(const QList<ScriptableObjectPtr> &objects)
{
    QVariantList list;
    list.reserve(objects.size());
    // Null entries stay in the list as nil, so positions are kept.
    for (const auto &object : objects)
        list.append(scriptResult(object));
    return list;
}

ScriptableObjectPtr ScriptableObject::objectFromValue(const QVariant &value)
{
    // Matches this exact pointer type; a QVariant made from a shared_ptr to a subclass yields
    // none, so wrap objects with scriptResult.
    if (value.metaType() == QMetaType::fromType<ScriptableObjectPtr>())
        return value.value<ScriptableObjectPtr>();
    return nullptr;
}
