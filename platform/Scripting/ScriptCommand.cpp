/*
 * Holds a command's state while a handler runs, and turns an argument into the objects it names.
 * objectsForArgument hands the raw value to collectObjects, which recurses through lists and has
 * the engine resolve texts as specifiers. One element that cannot be resolved or converted throws,
 * and the objects gathered so far are lost with it.
 */
#include "platform/Scripting/ScriptCommand.h"

#include "platform/Foundation/PlatformException.h"
#include "platform/Scripting/ScriptCoercion.h"
#include "platform/Scripting/ScriptErrorNumbers.h"
#include "platform/Scripting/ScriptException.h"
#include "platform/Scripting/ScriptingEngine.h"

namespace {
// Lists nested deeper than this are not followed (a guard, not a limit any
// script reaches).
constexpr int MaxListDepth = 32;
}

// The engine is kept by reference, so it must outlive the command.
ScriptCommand::ScriptCommand(const ScriptingEngine &engine, QString name, QVariantMap arguments,
                             ScriptableObjectPtr receiver, Resumption resumption)
    : mEngine(engine), mName(std::move(name)), mArguments(std::move(arguments)), mReceiver(std::move(receiver)),
      mResumption(std::move(resumption))
{
}

ScriptCommand::Resumption ScriptCommand::suspendExecution()
{
    GN_PARAMETER_ASSERT(canSuspend() && !mSuspended);
    // Set before returning so that a second call breaks the condition above; canSuspend() stays
    // true, because mResumption is copied out and not cleared.
    mSuspended = true;
    return mResumption;
}

QList<ScriptableObjectPtr> ScriptCommand::objectsForArgument(const QString &key) const
{
    QList<ScriptableObjectPtr> result;
    if (mArguments.contains(key))
        collectObjects(mArguments.value(key), result, 0);
    return result;
}

void ScriptCommand::collectObjects(const QVariant &value, QList<ScriptableObjectPtr> &into, int depth) const
{
    if (const ScriptableObjectPtr object = ScriptableObject::objectFromValue(value)) {
        into.append(object);
        return;
    }
    if (value.metaType() == QMetaType::fromType<QString>()) {
        into.append(mEngine.resolve(ScriptObjectPath::fromString(value.toString())));
        return;
    }
    // The outermost list has depth 0, so 32 levels are followed; a list at depth 32 drops to the
    // throw below.
    if (depth < MaxListDepth
        && (value.metaType() == QMetaType::fromType<QVariantList>()
            || value.metaType() == QMetaType::fromType<QStringList>())) {
        const QVariantList list = value.toList();
        for (const QVariant &element : list)
            collectObjects(element, into, depth + 1);
        return;
    }
    throw ScriptException(ScriptErrorNumber::CantCoerce,
                          QStringLiteral("Can't make %1 into an object.").arg(ScriptCoercion::describe(value)));
}
