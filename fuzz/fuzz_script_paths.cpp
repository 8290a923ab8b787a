// The scripting layer's outside input: object paths as D-Bus callers write
// them, and the values their calls carry. A path that parses prints to a
// text that parses to the same path; a value taken off the bus converts back.
#include "FuzzInput.h"
#include "platform/Scripting/ScriptException.h"
#include "platform/Scripting/ScriptObjectPath.h"
#include "platform/Scripting/ScriptableApplication.h"
#include "platform/Scripting/ScriptingEngine.h"
#include "platform/Scripting/ScriptingService.h"

#include <QCoreApplication>
#include <QDBusObjectPath>
#include <QDBusVariant>

#include <cstdlib>

namespace {
// A value as a D-Bus call may carry it, built from the input's bytes.
QVariant valueFrom(const QByteArray &in, qsizetype &at, int depth)
{
    if (at >= in.size())
        return QVariant();
    const uint8_t kind = uint8_t(in[at++]);
    auto take = [&](qsizetype n) {
        const QByteArray part = in.mid(at, n);
        at += n;
        return part;
    };
    switch (depth > 40 ? kind % 5 : kind % 9) {
    case 0: return QVariant(qint32(quint32(kind) * 16777259u));
    case 1: return QVariant(kind % 2 == 0);
    case 2: return QVariant(double(kind) / 7.0);
    case 3: return QVariant(QString::fromUtf8(take(kind % 13)));
    case 4: return QVariant(take(kind % 11));
    case 5: return QVariant::fromValue(QDBusVariant(valueFrom(in, at, depth + 1)));
    case 6: {
        QVariantList list;
        for (int i = 0; i < kind % 5; ++i)
            list.append(valueFrom(in, at, depth + 1));
        return list;
    }
    case 7: {
        QVariantMap map;
        for (int i = 0; i < kind % 4; ++i)
            map.insert(QString::fromUtf8(take(3)), valueFrom(in, at, depth + 1));
        return map;
    }
    default: return QVariant::fromValue(QDBusObjectPath(QStringLiteral("/Scripting")));
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzzInput(data, size);
    const QString text = QString::fromUtf8(input);
    try {
        const ScriptObjectPath path = ScriptObjectPath::fromString(text);
        const QString printed = path.toString();
        if (!(ScriptObjectPath::fromString(printed) == path))
            std::abort();
    } catch (const ScriptException &) {
    }

    static const ScriptingEngine engine(std::make_shared<ScriptableApplication>());
    (void)engine.get(text, QStringLiteral("name"));
    qsizetype at = 0;
    const QVariant value = valueFrom(input, at, 0);
    try {
        const QVariant unwrapped = ScriptingService::fromDBusValue(value);
        (void)ScriptingService::toDBusValue(unwrapped, engine);
    } catch (const ScriptException &) {
    }
    return 0;
}
