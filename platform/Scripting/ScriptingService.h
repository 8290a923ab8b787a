#pragma once

#include "platform/Scripting/ScriptingEngine.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <memory>

// Serves a ScriptingEngine on the user's session D-Bus, so the program can be
// scripted with the desktop's own tools (gdbus, qdbus, or any D-Bus
// binding). It listens on the session bus only: no other bus, socket or
// network transport.
//
//   service name   org.glyphnest.Glyphnest (catalog), org.glyphnest.Pagewright (editor)
//   object path    /Scripting
//   interface      org.glyphnest.Scripting
//     Get(s specifier, s property) -> v
//     Set(s specifier, s property, v value)
//     Count(s specifier, s key) -> i
//     Elements(s specifier, s key) -> as      the elements' specifier texts
//     Command(s specifier, s command, a{sv} arguments) -> v
//
// specifier is the text form of ScriptObjectPath ("" is the application):
//
//     gdbus call --session --dest org.glyphnest.Glyphnest --object-path /Scripting
//         --method org.glyphnest.Scripting.Command
//         'orderedSetCatagories[2]/orderedSets["My Set"]/orderedFonts[0]' select '{}'
//
// (one command line, broken here for width). gdbus takes a specifier as plain
// text; a value for Set is written as a GVariant: "<'New name'>", "<3>".
//
// Values: texts, numbers, booleans, lists (av) and records (a{sv}) pass as
// themselves; an object is answered as the text of its own specifier; nil
// (no value, or an object without specifier) is the empty list (@av []).
//
// A failed request is a D-Bus error named org.glyphnest.Scripting.Error whose
// message starts with the script error number ("-1728: Can't get
// orderedSetCatagories[9]: there are 3 elements.").
//
// A command whose handler suspends it (a long print) is answered when the
// work ends, however long after: the call's reply is sent then, and the
// program's event loop turns meanwhile. The caller waits as long as its own
// timeout lets it (gdbus call --timeout SECONDS; D-Bus clients wait 25
// seconds unless told otherwise).
class ScriptingService : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.glyphnest.Scripting")

public:
    static inline const QString CatalogServiceName = QStringLiteral("org.glyphnest.Glyphnest");
    static inline const QString EditorServiceName = QStringLiteral("org.glyphnest.Pagewright");
    static inline const QString ObjectPath = QStringLiteral("/Scripting");
    static inline const QString InterfaceName = QStringLiteral("org.glyphnest.Scripting");
    static inline const QString ErrorName = QStringLiteral("org.glyphnest.Scripting.Error");

    explicit ScriptingService(std::shared_ptr<ScriptingEngine> engine, QObject *parent = nullptr);
    ~ScriptingService() override;

    // Exports the object and takes the service name on the connection (the
    // session bus unless a test gives another). False, with a warning, when
    // the bus cannot be reached or another program holds the name; the
    // program then runs without scripting.
    bool start(const QString &serviceName, QDBusConnection connection = QDBusConnection::sessionBus());
    // Gives the name back and withdraws the object.
    void stop();
    bool isRunning() const { return mRunning; }

    const std::shared_ptr<ScriptingEngine> &engine() const { return mEngine; }

    // A result as it goes onto the bus (objects become specifier texts, nil
    // the empty list). Throws ScriptException (-1700) for a value D-Bus cannot
    // carry.
    static QVariant toDBusValue(const QVariant &value, const ScriptingEngine &engine);
    // A value as it came off the bus, with D-Bus wrappers taken off: nested
    // variants unwrapped, arrays made lists, dictionaries records.
    static QVariant fromDBusValue(const QVariant &value);

public Q_SLOTS:
    Q_SCRIPTABLE QDBusVariant Get(const QString &specifier, const QString &property);
    Q_SCRIPTABLE void Set(const QString &specifier, const QString &property, const QDBusVariant &value);
    Q_SCRIPTABLE int Count(const QString &specifier, const QString &key);
    Q_SCRIPTABLE QStringList Elements(const QString &specifier, const QString &key);
    Q_SCRIPTABLE QDBusVariant Command(const QString &specifier, const QString &command, const QVariantMap &arguments);

private:
    // Sends the reply's error to the D-Bus caller; answers whether there was
    // one.
    bool answerError(const ScriptReply &reply);
    QDBusVariant answerValue(const ScriptReply &reply);
    // The reply to a call whose command was suspended, once it is resumed.
    static QDBusMessage lateAnswer(const QDBusMessage &call, const ScriptReply &reply, const ScriptingEngine &engine);

    std::shared_ptr<ScriptingEngine> mEngine;
    QDBusConnection mConnection;
    QString mServiceName;
    bool mRunning = false;
};
