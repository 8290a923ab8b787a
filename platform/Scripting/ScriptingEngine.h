#pragma once

#include "platform/Scripting/ScriptCommand.h"
#include "platform/Scripting/ScriptObjectPath.h"
#include "platform/Scripting/ScriptReply.h"
#include "platform/Scripting/ScriptableObject.h"

#include <QVariantMap>
#include <functional>
#include <optional>

// Answers scripting requests against an object model rooted at the
// application object: resolves object specifiers, reads and changes
// properties, counts and lists elements and sends commands. Tests call it
// directly; ScriptingService calls the very same functions for D-Bus.
//
// Every object answers two properties of its own besides its propertyKeys:
// "class" (its class key) and "objectSpecifier" (the text of its own
// specifier, nil when it has none). Neither can be set.
//
// Requests run on the calling thread (the main thread, where the model
// lives). Nothing thrown leaves the request functions: a ScriptException
// becomes its error number, anything else -10000. Texts are bounded before
// anything is made of them: a specifier past TextLimits::kMaxSpecifierLength
// and a property, relation or command name past TextLimits::kMaxKeyLength
// are refused with -1700.
class ScriptingEngine
{
public:
    static inline const QString ClassKey = QStringLiteral("class");
    static inline const QString ScriptObjectPathKey = QStringLiteral("objectSpecifier");

    explicit ScriptingEngine(ScriptableObjectPtr application);

    const ScriptableObjectPtr &application() const { return mApplication; }

    // Requests. specifier is the text form (ScriptObjectPath).
    ScriptReply get(const QString &specifier, const QString &property) const;
    ScriptReply set(const QString &specifier, const QString &property, const QVariant &value) const;
    // The number of elements under key.
    ScriptReply count(const QString &specifier, const QString &key) const;
    // The specifier texts of the elements under key, in order.
    ScriptReply elements(const QString &specifier, const QString &key) const;
    // With a resumption, the command's handler may suspend it and answer
    // later through it (the reply then says suspended and holds nothing).
    ScriptReply command(const QString &specifier, const QString &name, const QVariantMap &arguments,
                        const ScriptCommand::Resumption &resumption = {}) const;

    // While the program does work that a change would upset (a print reads
    // the selected set page after page), a request that changes something
    // or sends a command is refused at once with -10000 and this reason;
    // reading goes on. An empty reason ends it. Commands allowed here (one
    // that only brings the window forward) run all the same.
    void setBusyReason(const QString &reason) { mBusyReason = reason; }
    void allowWhileBusy(const QString &command) { mAllowedWhileBusy.append(command); }

    // The object a specifier names. Throws ScriptException: -1708 for a key
    // an object on the way does not have, -1728 for an index out of range or
    // a name no element carries.
    ScriptableObjectPtr resolve(const ScriptObjectPath &specifier) const;

    // An object's own specifier: its index among the elements of its
    // container (scriptingContainer(), or the application when it has none),
    // under the first of the container's element keys that holds it, after
    // the container's own specifier. None when the object is not among its
    // container's elements (a node without parent that the application does
    // not list either), or when any container on the way has none. The
    // application's specifier is the empty one.
    std::optional<ScriptObjectPath> objectSpecifier(const ScriptableObjectPtr &object) const;

    // Runs body and turns what it throws into the reply's error.
    static ScriptReply perform(const std::function<QVariant()> &body);

private:
    QVariant propertyValue(const ScriptableObjectPtr &object, const QString &property) const;
    QList<ScriptableObjectPtr> elementsOf(const ScriptableObjectPtr &object, const QString &key) const;
    bool isApplication(const ScriptableObjectPtr &object) const;
    // Throws -10000 while busy, unless the command is allowed then.
    void refuseWhileBusy(const QString &command = {}) const;

    ScriptableObjectPtr mApplication;
    QString mBusyReason;
    QStringList mAllowedWhileBusy;
};
