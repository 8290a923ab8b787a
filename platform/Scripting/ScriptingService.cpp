/*
 * Lets other programs reach the engine over D-Bus. start() exports the object and then takes a
 * service name; stop() undoes both. A slot unwraps the values that need it, calls the matching
 * engine method, and turns the reply into a bus value or a D-Bus error with the help of
 * answerValue and answerError. unwrap and fromArgument call each other to strip incoming wrappers,
 * and toBus does the outgoing side. Command may instead leave its call open, to be answered later
 * through lateAnswer.
 */
#include "platform/Scripting/ScriptingService.h"

#include "platform/Foundation/PlatformException.h"
#include "platform/Scripting/ScriptCoercion.h"
#include "platform/Scripting/ScriptErrorNumbers.h"
#include "platform/Scripting/ScriptException.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusSignature>
#include <QtDebug>

namespace {

// Values nested deeper than this are refused (a guard against a hostile
// message, far beyond anything a script sends).
constexpr int MaxNesting = 64;

QVariant fromArgument(const QDBusArgument &argument, int depth);

// The depth bounds the recursion. A container still inside a QDBusArgument uses two levels, one
// here and one in fromArgument; a ready list uses one.
QVariant unwrap(const QVariant &value, int depth)
{
    if (depth > MaxNesting)
        throw ScriptException(ScriptErrorNumber::CantCoerce, QStringLiteral("The value is nested too deeply."));
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<QDBusVariant>())
        return unwrap(value.value<QDBusVariant>().variant(), depth + 1);
    if (type == QMetaType::fromType<QDBusArgument>())
        return fromArgument(value.value<QDBusArgument>(), depth + 1);
    if (type == QMetaType::fromType<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    if (type == QMetaType::fromType<QDBusSignature>())
        return value.value<QDBusSignature>().signature();
    if (type == QMetaType::fromType<QVariantList>()) {
        QVariantList list = value.toList();
        for (QVariant &element : list)
            element = unwrap(element, depth + 1);
        return list;
    }
    if (type == QMetaType::fromType<QVariantMap>()) {
        QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            it.value() = unwrap(it.value(), depth + 1);
        return map;
    }
    return value;
}

QVariant fromArgument(const QDBusArgument &argument, int depth)
{
    switch (argument.currentType()) {
    case QDBusArgument::ArrayType:
    case QDBusArgument::StructureType: {
        // Taken before beginArray or beginStructure, after which currentType() tells of the
        // content instead. It picks the matching end call below; both kinds end up as lists.
        const bool array = argument.currentType() == QDBusArgument::ArrayType;
        QVariantList list;
        array ? argument.beginArray() : argument.beginStructure();
        while (!argument.atEnd())
            list.append(unwrap(argument.asVariant(), depth + 1));
        array ? argument.endArray() : argument.endStructure();
        return list;
    }
    case QDBusArgument::MapType: {
        QVariantMap map;
        argument.beginMap();
        while (!argument.atEnd()) {
            argument.beginMapEntry();
            const QVariant key = unwrap(argument.asVariant(), depth + 1);
            const QVariant value = unwrap(argument.asVariant(), depth + 1);
            argument.endMapEntry();
            // Keys of other types become text, so 3 turns into "3"; where two keys give the same
            // text, the later value stays.
            map.insert(key.toString(), value);
        }
        argument.endMap();
        return map;
    }
    default:
        return unwrap(argument.asVariant(), depth + 1);
    }
}

QVariant toBus(const QVariant &value, const ScriptingEngine &engine, int depth)
{
    if (depth > MaxNesting)
        throw ScriptException(ScriptErrorNumber::CantCoerce, QStringLiteral("The result is nested too deeply."));
    if (!value.isValid())
        return QVariantList();
    if (const ScriptableObjectPtr object = ScriptableObject::objectFromValue(value)) {
        const std::optional<ScriptObjectPath> specifier = engine.objectSpecifier(object);
        return specifier ? QVariant(specifier->toString()) : QVariant(QVariantList());
    }
    // An empty pointer gives no object above, so it is known by its type here; it would otherwise
    // end in the error at the bottom.
    if (value.metaType() == QMetaType::fromType<ScriptableObjectPtr>())
        return QVariantList(); // a null object
    if (ScriptCoercion::isNumber(value)) {
        // The integer and real types D-Bus has, as themselves; the rest widened.
        switch (value.metaType().id()) {
        case QMetaType::Float:
            return value.toDouble();
        case QMetaType::Char:
        case QMetaType::SChar:
            return value.toInt();
        case QMetaType::Long:
            return value.toLongLong();
        case QMetaType::ULong:
            return value.toULongLong();
        default:
            return value;
        }
    }
    switch (value.metaType().id()) {
    case QMetaType::QString:
    case QMetaType::QStringList:
    case QMetaType::QByteArray:
    case QMetaType::Bool:
        return value;
    // Objects and nil inside a list are converted too: a list of an object and a nil becomes the
    // object's specifier text and an empty list.
    case QMetaType::QVariantList: {
        QVariantList list = value.toList();
        for (QVariant &element : list)
            element = toBus(element, engine, depth + 1);
        return list;
    }
    case QMetaType::QVariantMap: {
        QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            it.value() = toBus(it.value(), engine, depth + 1);
        return map;
    }
    default:
        break;
    }
    throw ScriptException(ScriptErrorNumber::CantCoerce,
                          QStringLiteral("Can't send %1 to a script.").arg(ScriptCoercion::describe(value)));
}

} // namespace

// QDBusConnection has no default constructor, so a placeholder handle stands in until start()
// succeeds.
ScriptingService::ScriptingService(std::shared_ptr<ScriptingEngine> engine, QObject *parent)
    : QObject(parent), mEngine(std::move(engine)), mConnection(QString())
{
    GN_PARAMETER_ASSERT(mEngine);
}

ScriptingService::~ScriptingService()
{
    stop();
}

bool ScriptingService::start(const QString &serviceName, QDBusConnection connection)
{
    stop();
    if (!connection.isConnected()) {
        qWarning().noquote() << "Scripting is off: the session bus cannot be reached:"
                             << connection.lastError().message();
        return false;
    }
    // Exported before the name is taken, so a program that sees the name finds the object in
    // place. Slots not marked Q_SCRIPTABLE stay off the bus.
    if (!connection.registerObject(ObjectPath, this, QDBusConnection::ExportScriptableSlots)) {
        qWarning().noquote() << "Scripting is off: the object path" << ObjectPath << "is taken.";
        return false;
    }
    QDBusConnectionInterface *bus = connection.interface();
    // A name already held fails at once instead of queueing, and once taken it can't be replaced
    // by another program.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        bus ? bus->registerService(serviceName, QDBusConnectionInterface::DontQueueService,
                                   QDBusConnectionInterface::DontAllowReplacement)
            : QDBusReply<QDBusConnectionInterface::RegisterServiceReply>();
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        qWarning().noquote() << "Scripting is off: the name" << serviceName
                             << "is held by another program on the session bus.";
        // mRunning is still false, so stop() would not undo the export; it is withdrawn here.
        connection.unregisterObject(ObjectPath);
        return false;
    }
    // Set only when both registrations hold, so mRunning means that there is a name and an object
    // to withdraw.
    mConnection = connection;
    mServiceName = serviceName;
    mRunning = true;
    return true;
}

// Gives up the name first, so new callers stop finding the program before the object goes. Does
// nothing when not running, so start() and the destructor can call it at any time.
void ScriptingService::stop()
{
    if (!mRunning)
        return;
    mConnection.unregisterService(mServiceName);
    mConnection.unregisterObject(ObjectPath);
    mConnection = QDBusConnection(QString());
    mServiceName.clear();
    mRunning = false;
}

QVariant ScriptingService::toDBusValue(const QVariant &value, const ScriptingEngine &engine)
{
    return toBus(value, engine, 0);
}

QVariant ScriptingService::fromDBusValue(const QVariant &value)
{
    return unwrap(value, 0);
}

// True tells the slot to return at once; Qt ignores what a slot returns after sendErrorReply. A
// direct call has no message to answer, so nothing is sent.
bool ScriptingService::answerError(const ScriptReply &reply)
{
    if (reply.ok())
        return false;
    if (calledFromDBus())
        sendErrorReply(ErrorName, reply.errorText());
    return true;
}

// An error can come from the engine or from the conversion of its result, which is why answerError
// is asked twice.
QDBusVariant ScriptingService::answerValue(const ScriptReply &reply)
{
    if (answerError(reply))
        return QDBusVariant(QVariantList());
    const ScriptReply converted = ScriptingEngine::perform([&] { return toDBusValue(reply.result, *mEngine); });
    if (answerError(converted))
        return QDBusVariant(QVariantList());
    return QDBusVariant(converted.result);
}

QDBusVariant ScriptingService::Get(const QString &specifier, const QString &property)
{
    return answerValue(mEngine->get(specifier, property));
}

void ScriptingService::Set(const QString &specifier, const QString &property, const QDBusVariant &value)
{
    // Unwrapped before the engine is called, so a value nested too deeply changes nothing in the
    // model.
    const ScriptReply unwrapped = ScriptingEngine::perform([&] { return fromDBusValue(value.variant()); });
    if (answerError(unwrapped))
        return;
    answerError(mEngine->set(specifier, property, unwrapped.result));
}

int ScriptingService::Count(const QString &specifier, const QString &key)
{
    const ScriptReply reply = mEngine->count(specifier, key);
    return answerError(reply) ? 0 : reply.result.toInt();
}

QStringList ScriptingService::Elements(const QString &specifier, const QString &key)
{
    const ScriptReply reply = mEngine->elements(specifier, key);
    return answerError(reply) ? QStringList() : reply.result.toStringList();
}

QDBusVariant ScriptingService::Command(const QString &specifier, const QString &command,
                                       const QVariantMap &arguments)
{
    const ScriptReply unwrapped = ScriptingEngine::perform([&] { return fromDBusValue(arguments); });
    if (answerError(unwrapped))
        return QDBusVariant(QVariantList());
    // A command may answer later (a long print): its answer is then sent as
    // a reply of its own when it comes, and the event loop turns meanwhile.
    ScriptCommand::Resumption later;
    if (calledFromDBus()) {
        // connection() and message() belong to the call in progress, so copies are kept. The
        // shared pointer holds the engine for the later conversion, and as this is not captured,
        // the answer does not depend on the service still being there.
        later = [bus = connection(), call = message(), engine = mEngine](const ScriptReply &reply) {
            QDBusConnection(bus).send(lateAnswer(call, reply, *engine));
        };
    }
    const ScriptReply reply = mEngine->command(specifier, command, unwrapped.result.toMap(), later);
    if (reply.suspended) {
        // Must be set before the slot returns, or Qt would send the empty list as the answer and
        // the real one would come too late.
        setDelayedReply(true);
        return QDBusVariant(QVariantList());
    }
    return answerValue(reply);
}

// The slot has returned by now, so the reply is built from the saved call instead of the D-Bus
// context. An error skips the conversion, and a result that can't be converted becomes an error
// reply too.
QDBusMessage ScriptingService::lateAnswer(const QDBusMessage &call, const ScriptReply &reply,
                                          const ScriptingEngine &engine)
{
    const ScriptReply converted =
        reply.ok() ? ScriptingEngine::perform([&] { return toDBusValue(reply.result, engine); }) : reply;
    if (!converted.ok())
        return call.createErrorReply(ErrorName, converted.errorText());
    // Wrapped in a QDBusVariant so the reply keeps the signature v that Command declares; a bare
    // text would go out as s.
    return call.createReply(QVariant::fromValue(QDBusVariant(converted.result)));
}
