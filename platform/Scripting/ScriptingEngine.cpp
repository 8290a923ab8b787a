/*
 * Answers requests against a tree of objects that starts at mApplication. get, set, count,
 * elements and command do their work inside perform, which turns an exception into an error reply.
 * There they check the key's length, parse the specifier and let resolve walk down from the
 * application, with one elementsOf call a step. objectSpecifier goes the other way and climbs
 * through containers to build an object's path. The busy reason and the allowed commands are
 * shared state that set and command consult before they resolve.
 */
#include "platform/Scripting/ScriptingEngine.h"

#include "platform/Foundation/PlatformException.h"
#include "platform/Foundation/TextLimits.h"
#include "platform/Scripting/ScriptCommand.h"
#include "platform/Scripting/ScriptErrorNumbers.h"
#include "platform/Scripting/ScriptException.h"

#include <QtDebug>
#include <algorithm>

namespace {

// Containers deeper than this are taken for a loop in the model.
constexpr int MaxContainerDepth = 256;

// A property, relation or command name past its bound is refused before
// it is looked up or quoted in a message.
void checkKeyLength(const QString &what, const QString &key)
{
    ScriptException::checkLength(what, key, TextLimits::kMaxKeyLength);
}

} // namespace

ScriptingEngine::ScriptingEngine(ScriptableObjectPtr application) : mApplication(std::move(application))
{
    GN_PARAMETER_ASSERT(mApplication);
}

// A ScriptException keeps its own number; the later clauses have none to pass on and use
// HandlerFailed. The service runs its value conversions through this too.
ScriptReply ScriptingEngine::perform(const std::function<QVariant()> &body)
{
    ScriptReply reply;
    try {
        reply.result = body();
    } catch (const ScriptException &e) {
        reply.errorNumber = e.errorNumber();
        reply.errorMessage = e.message();
    } catch (const PlatformException &e) {
        reply.errorNumber = ScriptErrorNumber::HandlerFailed;
        reply.errorMessage = QStringLiteral("The request failed: %1").arg(e.reason());
    } catch (const std::exception &e) {
        reply.errorNumber = ScriptErrorNumber::HandlerFailed;
        reply.errorMessage = QStringLiteral("The request failed: %1").arg(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        reply.errorNumber = ScriptErrorNumber::HandlerFailed;
        reply.errorMessage = QStringLiteral("The request failed.");
    }
    // A failed reply carries no result. The log takes HandlerFailed alone: an unknown property
    // leaves no warning, while a refusal for being busy, which has that same number, does.
    if (!reply.ok()) {
        reply.result = QVariant();
        if (reply.errorNumber == ScriptErrorNumber::HandlerFailed)
            qWarning().noquote() << "Scripting:" << reply.errorText();
    }
    return reply;
}

void ScriptingEngine::refuseWhileBusy(const QString &command) const
{
    // set passes no command name, so an empty name is refused whatever the list holds. While busy
    // with "activate" allowed, that command runs and another one throws.
    if (!mBusyReason.isEmpty() && (command.isEmpty() || !mAllowedWhileBusy.contains(command)))
        throw ScriptException(ScriptErrorNumber::HandlerFailed, mBusyReason);
}

ScriptReply ScriptingEngine::get(const QString &specifier, const QString &property) const
{
    return perform([&] {
        checkKeyLength(QStringLiteral("property name"), property);
        return propertyValue(resolve(ScriptObjectPath::fromString(specifier)), property);
    });
}

ScriptReply ScriptingEngine::set(const QString &specifier, const QString &property, const QVariant &value) const
{
    return perform([&] {
        checkKeyLength(QStringLiteral("property name"), property);
        const ScriptObjectPath path = ScriptObjectPath::fromString(specifier);
        // The specifier is parsed first, so one that fromString refuses gets that error even while
        // busy. The model is not touched until this check has passed.
        refuseWhileBusy();
        const ScriptableObjectPtr object = resolve(path);
        // Tested ahead of propertyKeys, so these two stay read-only even for an object that lists
        // a key of the same name.
        if (property == ClassKey || property == ScriptObjectPathKey)
            throw ScriptException(ScriptErrorNumber::NotModifiable,
                                  QStringLiteral("Can't set the %1 of a %2.").arg(property, object->className()));
        if (!object->propertyKeys().contains(property))
            throw ScriptException(ScriptErrorNumber::DoesNotUnderstand,
                                  QStringLiteral("A %1 doesn't understand the property \"%2\".")
                                      .arg(object->className(), property));
        object->setValueForKey(property, value);
        return QVariant();
    });
}

ScriptReply ScriptingEngine::count(const QString &specifier, const QString &key) const
{
    return perform([&] {
        checkKeyLength(QStringLiteral("relation name"), key);
        const ScriptableObjectPtr object = resolve(ScriptObjectPath::fromString(specifier));
        return QVariant(int(elementsOf(object, key).size()));
    });
}

ScriptReply ScriptingEngine::elements(const QString &specifier, const QString &key) const
{
    return perform([&] {
        checkKeyLength(QStringLiteral("relation name"), key);
        const ScriptObjectPath container = ScriptObjectPath::fromString(specifier);
        // The elements themselves are not looked at, so a null entry gets a text too. The texts
        // hold positions: three orderedSets give orderedSets[0] to orderedSets[2], which may name
        // other objects once the list changes.
        const qsizetype n = elementsOf(resolve(container), key).size();
        QStringList texts;
        for (qsizetype i = 0; i < n; ++i)
            texts.append(container.appended(ScriptObjectPath::indexStep(key, int(i))).toString());
        return QVariant(texts);
    });
}

ScriptReply ScriptingEngine::command(const QString &specifier, const QString &name, const QVariantMap &arguments,
                                     const ScriptCommand::Resumption &resumption) const
{
    // Set from inside the body, which can hand back nothing but a QVariant. A handler that
    // suspends and then throws does not get as far as setting it, so its reply is a plain error.
    bool suspended = false;
    ScriptReply reply = perform([&] {
        checkKeyLength(QStringLiteral("command name"), name);
        const ScriptObjectPath path = ScriptObjectPath::fromString(specifier);
        refuseWhileBusy(name);
        const ScriptableObjectPtr receiver = resolve(path);
        ScriptCommand command(*this, name, arguments, receiver, resumption);
        QVariant result = receiver->handleCommand(command);
        // Tested before the error number: once the command is suspended, whatever the handler
        // returned or set so far is dropped, as the answer comes through the resumption.
        if (command.isSuspended()) {
            suspended = true;
            return QVariant();
        }
        if (command.scriptErrorNumber() != 0) {
            QString message = command.scriptErrorString();
            if (message.isEmpty())
                message = QStringLiteral("The command \"%1\" failed.").arg(name);
            throw ScriptException(command.scriptErrorNumber(), message);
        }
        return result;
    });
    reply.suspended = suspended && reply.ok();
    return reply;
}

ScriptableObjectPtr ScriptingEngine::resolve(const ScriptObjectPath &specifier) const
{
    ScriptableObjectPtr current = mApplication;
    const QList<ScriptObjectPath::Step> &steps = specifier.steps();
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const ScriptObjectPath::Step &step = steps.at(i);
        const QList<ScriptableObjectPtr> elements = elementsOf(current, step.key);
        ScriptableObjectPtr next;
        QString why;
        if (step.form == ScriptObjectPath::Step::Form::Index) {
            // A negative index counts back from the end. With 3 elements, -1 becomes 2 and -3
            // becomes 0, while -4 becomes -1 and is refused, as 3 is.
            const qsizetype index = step.index < 0 ? elements.size() + step.index : step.index;
            if (index >= 0 && index < elements.size())
                next = elements.at(index);
            else
                why = QStringLiteral("there are %1 elements").arg(elements.size());
        } else {
            // The first match wins, so a later element with the same name can be reached by index
            // alone.
            for (const ScriptableObjectPtr &element : elements) {
                if (element && element->valueForKey(QStringLiteral("name")).toString() == step.name) {
                    next = element;
                    break;
                }
            }
            if (!next)
                why = QStringLiteral("no element has that name");
        }
        // why is still empty when the index was in range but the entry there was null.
        if (!next) {
            if (why.isEmpty())
                why = QStringLiteral("the element is missing");
            // The message quotes the path up to the step that failed: when the second of three
            // fails, i is 1 and two steps are shown.
            throw ScriptException(ScriptErrorNumber::NoSuchObject,
                                  QStringLiteral("Can't get %1: %2.").arg(specifier.prefix(i + 1).toString(), why));
        }
        current = next;
    }
    return current;
}

std::optional<ScriptObjectPath> ScriptingEngine::objectSpecifier(const ScriptableObjectPtr &object) const
{
    if (!object)
        return std::nullopt;
    QList<ScriptObjectPath::Step> reversed;
    ScriptableObjectPtr current = object;
    for (int depth = 0; !isApplication(current); ++depth) {
        // An object 256 steps below the application still gets its path, because the loop
        // condition is tested again before this line; one more level gives none.
        if (depth >= MaxContainerDepth)
            return std::nullopt;
        const ScriptableObjectPtr parent = current->scriptingContainer();
        const ScriptableObjectPtr container = parent ? parent : mApplication;
        std::optional<ScriptObjectPath::Step> step;
        const QStringList keys = container->elementKeys();
        for (const QString &key : keys) {
            const QList<ScriptableObjectPtr> elements = container->elementsForKey(key);
            for (qsizetype i = 0; i < elements.size(); ++i) {
                // Compared by identity rather than by pointer, so two handles with one identity
                // match. An object listed twice under a key gets the lower index.
                if (elements.at(i) && elements.at(i)->scriptingIdentity() == current->scriptingIdentity()) {
                    step = ScriptObjectPath::indexStep(key, int(i));
                    break;
                }
            }
            if (step)
                break;
        }
        if (!step)
            return std::nullopt;
        reversed.append(*step);
        current = container;
    }
    // Steps were gathered from the object upwards, but a specifier reads from the application
    // down, so orderedFonts[0], orderedSets[1], orderedSetCatagories[2] is turned round.
    std::reverse(reversed.begin(), reversed.end());
    return ScriptObjectPath(reversed);
}

QVariant ScriptingEngine::propertyValue(const ScriptableObjectPtr &object, const QString &property) const
{
    if (property == ClassKey)
        return object->className();
    if (property == ScriptObjectPathKey) {
        const std::optional<ScriptObjectPath> own = objectSpecifier(object);
        return own ? QVariant(own->toString()) : QVariant();
    }
    if (!object->propertyKeys().contains(property))
        throw ScriptException(ScriptErrorNumber::DoesNotUnderstand,
                              QStringLiteral("A %1 doesn't understand the property \"%2\".")
                                  .arg(object->className(), property));
    return object->valueForKey(property);
}

// An undeclared key is an error, but a declared key without elements gives an empty list, so count
// answers 0 for it.
QList<ScriptableObjectPtr> ScriptingEngine::elementsOf(const ScriptableObjectPtr &object, const QString &key) const
{
    if (!object->elementKeys().contains(key))
        throw ScriptException(ScriptErrorNumber::DoesNotUnderstand,
                              QStringLiteral("A %1 doesn't understand the elements \"%2\".")
                                  .arg(object->className(), key));
    return object->elementsForKey(key);
}

bool ScriptingEngine::isApplication(const ScriptableObjectPtr &object) const
{
    return object->scriptingIdentity() == mApplication->scriptingIdentity();
}
