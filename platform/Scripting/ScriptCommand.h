#pragma once

#include "platform/Scripting/ScriptableObject.h"

#include "platform/Scripting/ScriptReply.h"

#include <QString>
#include <QVariantMap>
#include <functional>

class ScriptingEngine;

// One command a script sends to an object: its name ("select", "rotate"),
// its named arguments ("byDegrees", "toEdge"), the receiver the engine
// resolved, and the script error number the handler may set. A handler that
// sets an error number still returns normally; the engine then answers the
// error and drops the result, so the handler decides what it has changed
// (nothing, as a rule).
//
// A handler whose work outlasts the request (a long print) may answer
// later: it suspends the command, returns, and calls the resumption it got
// once the work is done, however long that takes. Only a command whose
// sender can wait for a late answer (a D-Bus call) can be suspended.
class ScriptCommand
{
public:
    // Answers a suspended command; called once.
    using Resumption = std::function<void(const ScriptReply &)>;

    ScriptCommand(const ScriptingEngine &engine, QString name, QVariantMap arguments,
                  ScriptableObjectPtr receiver, Resumption resumption = {});

    const QString &name() const { return mName; }
    const QVariantMap &arguments() const { return mArguments; }
    bool hasArgument(const QString &key) const { return mArguments.contains(key); }
    // The argument as the script gave it; invalid when absent.
    QVariant argument(const QString &key) const { return mArguments.value(key); }
    const ScriptableObjectPtr &receiver() const { return mReceiver; }

    // The objects an argument names: the argument is an object specifier
    // text, an object, or a list of those (nested lists are flattened).
    // Throws ScriptException: -1728 for a specifier that names nothing,
    // -1700 for a value that is neither, -1708 for an unknown key on the way.
    // An absent argument names no objects.
    QList<ScriptableObjectPtr> objectsForArgument(const QString &key) const;

    int scriptErrorNumber() const { return mErrorNumber; }
    const QString &scriptErrorString() const { return mErrorString; }
    void setScriptErrorNumber(int number) { mErrorNumber = number; }
    void setScriptErrorString(const QString &text) { mErrorString = text; }

    // Whether the sender can take a late answer.
    bool canSuspend() const { return bool(mResumption); }
    // Suspends the command: the request is answered when the function
    // returned is called. Only when canSuspend().
    Resumption suspendExecution();
    bool isSuspended() const { return mSuspended; }

private:
    void collectObjects(const QVariant &value, QList<ScriptableObjectPtr> &into, int depth) const;

    const ScriptingEngine &mEngine;
    QString mName;
    QVariantMap mArguments;
    ScriptableObjectPtr mReceiver;
    int mErrorNumber = 0;
    QString mErrorString;
    Resumption mResumption;
    bool mSuspended = false;
};
