#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class ScriptCommand;
class ScriptableObject;

using ScriptableObjectPtr = std::shared_ptr<ScriptableObject>;

// An object that scripts can reach: it has a class key, properties read and
// written by key, ordered to-many relations (its elements) and commands. The
// scripting engine (ScriptingEngine) walks object specifiers through these
// calls and serves them, in process and over D-Bus (ScriptingService).
//
// Failures are thrown as ScriptException with a script error number
// (ScriptErrorNumbers.h); anything else a call throws is answered as -10000.
//
// Binding a model
// ---------------
// A model class implements this interface itself (one more base class); its
// objects must be held by std::shared_ptr, since the engine hands elements
// around as ScriptableObjectPtr. A set-tree node, for instance:
//
//     class GNSetEntry : public std::enable_shared_from_this<GNSetEntry>,
//                        public ScriptableObject
//     {
//         // className() is already there: "GNSetEntry", overridden by the
//         // category and font nodes.
//         QStringList propertyKeys() const override { return {"name"}; }
//         QVariant valueForKey(const QString &key) const override
//         {
//             if (key == "name" && mSetEntryData)
//                 return mSetEntryData->name();
//             return {};
//         }
//         void setValueForKey(const QString &key, const QVariant &value) override
//         {
//             if (key != "name")
//                 return ScriptableObject::setValueForKey(key, value);
//             if (value.isValid() && mSetEntryData)       // a nil name is ignored
//                 mSetEntryData->setName(ScriptCoercion::toText(value));
//         }
//         QStringList elementKeys() const override { return {"orderedFonts"}; }
//         QList<ScriptableObjectPtr> elementsForKey(const QString &key) const override
//         {
//             return key == "orderedFonts" ? scriptableList(mSetEntries)
//                                          : QList<ScriptableObjectPtr>{};
//         }
//         ScriptableObjectPtr scriptingContainer() const override { return nodeParent(); }
//         QVariant handleCommand(ScriptCommand &command) override
//         {
//             if (command.name() == "select") {
//                 select(command);                     // moves the selection
//                 return scriptResult(shared_from_this());
//             }
//             return ScriptableObject::handleCommand(command);
//         }
//     };
//
// and the application root, made once at start-up:
//
//     auto application = std::make_shared<ScriptableApplication>();
//     application->addElements("orderedSetCatagories", [] {
//         return ScriptableObject::scriptableList(GNSetsManager::sharedInstance().sets());
//     });
//     auto engine = std::make_shared<ScriptingEngine>(application);
//     auto *service = new ScriptingService(engine, qApp);
//     service->start(ScriptingService::CatalogServiceName);
//
// A class that is also a KeyValueCoding (the smart-set rules read the same
// keys) overrides valueForKey once; the one override serves both bases.
//
// Where a model class cannot take another base, an adapter object can stand
// for it: it answers the wrapped object's pointer from scriptingIdentity(), so
// the engine still finds it among its container's elements (wrappers made
// afresh on each call are then equal for the engine).
class ScriptableObject
{
public:
    virtual ~ScriptableObject();

    // The class key scripts know the object by ("GNSetEntrySetCatagory").
    virtual QString className() const = 0;

    // The property keys valueForKey answers. Asking any other key is
    // -1708 (the engine adds "class" and "objectSpecifier" for every object).
    virtual QStringList propertyKeys() const { return {}; }
    // The value of a property; an invalid QVariant is "no value" (nil). An
    // element object is returned as scriptResult(object).
    virtual QVariant valueForKey(const QString &key) const;
    // Changes a property. value is what the script gave, unconverted: use
    // ScriptCoercion to read it (which throws -1700 for a value of the wrong
    // type). An invalid value is nil. The default answers -10003 for a key
    // of propertyKeys (read only) and -1708 otherwise.
    virtual void setValueForKey(const QString &key, const QVariant &value);

    // The keys of the ordered to-many relations ("orderedSets"), in the order
    // the engine searches them for an object's own specifier.
    virtual QStringList elementKeys() const { return {}; }
    // The elements under a key of elementKeys, in order.
    virtual QList<ScriptableObjectPtr> elementsForKey(const QString &key) const;

    // The object whose elements hold this one (the parent node); none for an
    // object that sits directly under the application or is detached.
    virtual ScriptableObjectPtr scriptingContainer() const { return nullptr; }

    // Carries out a command sent to this object. Answer the result (an
    // invalid QVariant when there is none); fail by throwing ScriptException
    // or by setting the command's script error number. The default answers
    // -1708 (does not understand).
    virtual QVariant handleCommand(ScriptCommand &command);

    // What the engine compares to find this object among its container's
    // elements: the object itself, or the wrapped object for an adapter.
    virtual const void *scriptingIdentity() const { return this; }

    // A list of model objects as elements.
    template<class T>
    static QList<ScriptableObjectPtr> scriptableList(const QList<std::shared_ptr<T>> &objects)
    {
        QList<ScriptableObjectPtr> result;
        result.reserve(objects.size());
        for (const auto &object : objects)
            result.append(object);
        return result;
    }

    // An object (or nil) as a property value or command result; over D-Bus it
    // becomes its object specifier's text.
    static QVariant scriptResult(const ScriptableObjectPtr &object);
    // A list of objects as a result.
    static QVariant scriptResult(const QList<ScriptableObjectPtr> &objects);
    // The object a value holds, or none when it holds no object.
    static ScriptableObjectPtr objectFromValue(const QVariant &value);
};

Q_DECLARE_METATYPE(ScriptableObjectPtr)
