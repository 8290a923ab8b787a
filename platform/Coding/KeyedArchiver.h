#pragma once

#include "platform/Coding/KeyedObject.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

// Keyed archives: a tree of objects, each with a class name and values by
// key, in a small deterministic format of our own (ArchiveCoding.h). Values
// are integers, reals, booleans, strings, data, dates, arrays, dictionaries
// and nested objects. The archive is a tree: an object reached twice is
// written twice, and nothing can refer back to an object that contains it.
//
// A class takes part by providing three members:
//
//   static QString keyedArchiveClassName();            // "QBSearchQuery"
//   void encodeWithCoder(KeyedArchiver &coder) const;   // writes its keys
//   explicit T(const KeyedUnarchiver &coder);           // reads them back
//
// Writing:
//
//   void QBSearchQuery::encodeWithCoder(KeyedArchiver &coder) const
//   {
//       coder.encodeInt(mMatchMode, "qb_sq_matchmode");
//       coder.encodeBool(mWraps, "qb_sq_wraps");
//       coder.encodeObject(coder.arrayValue(mCriteria), "qb_sq_criteria");
//   }
//   QByteArray data = KeyedArchiver::archivedDataWithRootObject(query);
//
// Reading (KeyedUnarchiver.h):
//
//   auto query = KeyedUnarchiver::unarchivedObjectOfClass<QBSearchQuery>(data, {"QBSearchCriterion"});
class KeyedArchiver
{
public:
    explicit KeyedArchiver(const QString &className);

    void encodeInt(qint64 value, const QString &key);
    void encodeBool(bool value, const QString &key);
    void encodeDouble(double value, const QString &key);
    // A plain value (number, boolean, QString, QByteArray, QDateTime,
    // QVariantList, QStringList, QVariantMap, QVariantHash) or a KeyedObject;
    // an invalid QVariant leaves the key out. Values of other types make the
    // archive fail when it is written.
    void encodeObject(const QVariant &value, const QString &key);
    // A nested archived object; a null pointer leaves the key out.
    template<class T>
    void encodeObject(const std::shared_ptr<T> &object, const QString &key)
    {
        if (object)
            encodeObject(objectValue(*object), key);
    }

    // The value of a nested archived object, to put into arrays or
    // dictionaries.
    template<class T>
    static QVariant objectValue(const T &object)
    {
        KeyedArchiver coder(T::keyedArchiveClassName());
        object.encodeWithCoder(coder);
        return QVariant::fromValue(coder.object());
    }
    // An array of archived objects (null pointers are left out).
    template<class T>
    static QVariant arrayValue(const QList<std::shared_ptr<T>> &objects)
    {
        QVariantList list;
        for (const auto &object : objects)
            if (object)
                list.append(objectValue(*object));
        return list;
    }

    // The object encoded so far.
    const KeyedObject &object() const { return mObject; }

    // The archive of a root object; empty, with a reason, when a value
    // cannot be archived or objects nest deeper than
    // KeyedUnarchiver::kMaxDepth.
    static QByteArray archivedDataWithRootObject(const KeyedObject &root, QString *errorString = nullptr);
    template<class T>
    static QByteArray archivedDataWithRootObject(const T &root, QString *errorString = nullptr)
    {
        return archivedDataWithRootObject(objectValue(root).template value<KeyedObject>(), errorString);
    }

private:
    KeyedObject mObject;
};
