#pragma once

#include "platform/Scripting/ScriptableObject.h"

#include <QHash>
#include <functional>

// The root of a program's scripting object model: the object every object
// specifier starts from. The program adds its top-level relations (the
// catalog's "orderedSetCatagories"), its own properties and its commands when
// it starts, as functions that read the live model on each request.
class ScriptableApplication : public ScriptableObject
{
public:
    using ElementsProvider = std::function<QList<ScriptableObjectPtr>()>;
    using Getter = std::function<QVariant()>;
    using Setter = std::function<void(const QVariant &)>;
    using CommandHandler = std::function<QVariant(ScriptCommand &)>;

    explicit ScriptableApplication(QString className = QStringLiteral("application"));

    // A to-many relation under key; adding a key again replaces it.
    void addElements(const QString &key, ElementsProvider provider);
    // A property; without a setter it is read only (-10003 on a change).
    void addProperty(const QString &key, Getter getter, Setter setter = {});
    // A command sent to the application itself.
    void addCommand(const QString &name, CommandHandler handler);

    QString className() const override { return mClassName; }
    QStringList propertyKeys() const override { return mPropertyKeys; }
    QVariant valueForKey(const QString &key) const override;
    void setValueForKey(const QString &key, const QVariant &value) override;
    QStringList elementKeys() const override { return mElementKeys; }
    QList<ScriptableObjectPtr> elementsForKey(const QString &key) const override;
    QVariant handleCommand(ScriptCommand &command) override;

private:
    struct Property
    {
        Getter getter;
        Setter setter;
    };

    QString mClassName;
    QStringList mElementKeys;
    QHash<QString, ElementsProvider> mElements;
    QStringList mPropertyKeys;
    QHash<QString, Property> mProperties;
    QHash<QString, CommandHandler> mCommands;
};
