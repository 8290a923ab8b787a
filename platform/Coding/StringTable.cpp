/*
 * Turns a table name and a key into display text: the first request for a table parses its
 * resource into a map held for the life of the process, and later requests look the key up there.
 */
#include "platform/Coding/StringTable.h"

#include "platform/Coding/PropertyList.h"

#include <QFile>
#include <QHash>
#include <QVariantMap>

static void initStringTableResources()
{
    // The tables live in the shared static library: name the initialiser so
    // that the linker keeps them.
    static const bool done = [] {
        Q_INIT_RESOURCE(GNStringTables);
        return true;
    }();
    Q_UNUSED(done);
}

static QVariantMap readTable(const QString &table)
{
    initStringTableResources();
    QFile file(QStringLiteral(":/strings/%1.strings").arg(table));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString error;
    const QVariant value = PropertyList::read(file.readAll(), &error);
    if (value.typeId() != QMetaType::QVariantMap) {
        qWarning().noquote() << QStringLiteral("String table %1 does not read: %2").arg(table, error);
        return {};
    }
    return value.toMap();
}

QString StringTable::localizedString(const QString &table, const QString &key)
{
    static QHash<QString, QVariantMap> tables;
    auto it = tables.find(table);
    // A table that failed to load is stored as an empty map, so its warning is not repeated with
    // each lookup.
    if (it == tables.end())
        it = tables.insert(table, readTable(table));
    const QVariant text = it->value(key);
    // An entry that is a list or dictionary instead of text also answers the key.
    return text.typeId() == QMetaType::QString ? text.toString() : key;
}
