#pragma once

#include <QMetaType>
#include <QString>
#include <QVariantMap>

// One object of a keyed archive: the name of its class and its values by
// key. A value is a qint64, double, bool, QString, QByteArray, QVariantList
// or QVariantMap of such values, or another KeyedObject (held in a QVariant).
struct KeyedObject
{
    QString className;
    QVariantMap values;

    friend bool operator==(const KeyedObject &a, const KeyedObject &b)
    {
        return a.className == b.className && a.values == b.values;
    }
    friend bool operator!=(const KeyedObject &a, const KeyedObject &b) { return !(a == b); }
};

Q_DECLARE_METATYPE(KeyedObject)
