#pragma once

#include "platform/Coding/KeyedObject.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

// Reads keyed archives written by KeyedArchiver (see there for how a class
// takes part). A decoder is always told which classes it accepts: the root
// object must be one of them, or nothing is decoded; a nested object of any
// other class is treated as missing (its key has no value; in an array the
// element is left out). Damaged archives give nothing and a short reason;
// objects may nest at most kMaxDepth deep.
//
// Inside a class's decoding constructor:
//
//   QBSearchQuery::QBSearchQuery(const KeyedUnarchiver &coder)
//   {
//       mMatchMode = coder.decodeInt("qb_sq_matchmode");
//       mCriteria = coder.decodeArrayOfObjectsOfClass<QBSearchCriterion>("qb_sq_criteria");
//       mAuxiliaryData = coder.decodeObject("qb_sq_auxiliarydata").toMap();
//   }
class KeyedUnarchiver
{
public:
    static constexpr int kMaxDepth = 64;

    // Reads an archive; isValid() tells whether its root is an object of an
    // allowed class.
    KeyedUnarchiver(const QByteArray &data, const QStringList &allowedClasses);
    // A coder over one object already read (as handed to a nested class).
    KeyedUnarchiver(const KeyedObject &object, const QStringList &allowedClasses);

    bool isValid() const { return mError.isEmpty(); }
    QString errorString() const { return mError; }
    QString className() const { return mObject.className; }
    const KeyedObject &object() const { return mObject; }
    const QStringList &allowedClasses() const { return mAllowedClasses; }

    bool containsValueForKey(const QString &key) const { return mObject.values.contains(key); }
    // An integer (a real is truncated, a boolean is 0 or 1); 0 when the key
    // holds anything else or nothing.
    qint64 decodeInt(const QString &key) const;
    // A boolean, or whether a number is non-zero; false otherwise.
    bool decodeBool(const QString &key) const;
    // A number; 0 otherwise.
    double decodeDouble(const QString &key) const;
    // Whatever the key holds (a nested object as a KeyedObject); an invalid
    // QVariant when nothing.
    QVariant decodeObject(const QString &key) const { return mObject.values.value(key); }

    // The nested object under the key, made as a T, when it is of T's class
    // and that class is allowed; null otherwise.
    template<class T>
    std::shared_ptr<T> decodeObjectOfClass(const QString &key) const
    {
        return objectFromValue<T>(decodeObject(key));
    }
    // The objects of T's class in the array under the key; other elements
    // are left out.
    template<class T>
    QList<std::shared_ptr<T>> decodeArrayOfObjectsOfClass(const QString &key) const
    {
        QList<std::shared_ptr<T>> objects;
        for (const QVariant &item : decodeObject(key).toList())
            if (auto object = objectFromValue<T>(item))
                objects.append(object);
        return objects;
    }
    // A value holding an object of T's class, made as a T; null otherwise.
    template<class T>
    std::shared_ptr<T> objectFromValue(const QVariant &value) const
    {
        if (value.metaType() != QMetaType::fromType<KeyedObject>())
            return nullptr;
        const KeyedObject object = value.value<KeyedObject>();
        if (object.className != T::keyedArchiveClassName() || !mAllowedClasses.contains(object.className))
            return nullptr;
        return std::make_shared<T>(KeyedUnarchiver(object, mAllowedClasses));
    }

    // The root object of an archive made as a T, when the root is of T's
    // class; the other classes that may occur inside are listed.
    template<class T>
    static std::shared_ptr<T> unarchivedObjectOfClass(const QByteArray &data, QStringList otherAllowedClasses = {},
                                                      QString *errorString = nullptr)
    {
        otherAllowedClasses.append(T::keyedArchiveClassName());
        KeyedUnarchiver coder(data, otherAllowedClasses);
        if (coder.isValid() && coder.className() != T::keyedArchiveClassName())
            coder.mError = QStringLiteral("the archive holds a %1, not a %2").arg(coder.className(), T::keyedArchiveClassName());
        if (!coder.isValid()) {
            if (errorString)
                *errorString = coder.errorString();
            return nullptr;
        }
        return std::make_shared<T>(coder);
    }

private:
    KeyedObject mObject;
    QStringList mAllowedClasses;
    QString mError;
};
