/*
 * Turns a tree of keyed objects into archive bytes. A KeyedArchiver gathers one object's values in
 * a map without checking their types; archivedDataWithRootObject then hands the finished tree to a
 * KeyedWriter, which walks it recursively and appends a tag and a payload for each value.
 * Unsupported types and excess depth therefore show up only at that last step, where the first
 * failure ends the walk and the partial output is discarded.
 */
#include "platform/Coding/KeyedArchiver.h"

#include "platform/Coding/ArchiveCoding.h"
#include "platform/Coding/FirstError.h"
#include "platform/Coding/KeyedUnarchiver.h"
#include "platform/Coding/PropertyList.h"

#include <QDateTime>

namespace {

// Writes depth first into mOut. Once a function returns false, its callers pass that straight up,
// mError holds the reason, and mOut is incomplete and must not be used.
class KeyedWriter
{
public:
    bool writeObject(const KeyedObject &object, int depth)
    {
        // The reader counts depth in the same way and has the same limit, so both must change
        // together or archives written here could be refused there.
        if (depth > KeyedUnarchiver::kMaxDepth)
            return fail(QStringLiteral("objects nested too deeply"));
        mOut.append(ArchiveCoding::Object);
        ArchiveCoding::appendString(mOut, object.className);
        return writePairs(object.values, depth);
    }

    bool writePairs(const QVariantMap &map, int depth)
    {
        // QVariantMap iterates in ascending key order. The reader insists on that order, and it
        // makes equal maps give equal bytes.
        ArchiveCoding::appendU32(mOut, quint32(map.size()));
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            ArchiveCoding::appendString(mOut, it.key());
            if (!writeValue(it.value(), depth))
                return false;
        }
        return true;
    }

    bool writeValue(const QVariant &value, int depth)
    {
        if (depth > KeyedUnarchiver::kMaxDepth)
            return fail(QStringLiteral("values nested too deeply"));
        // Nested objects are picked out by their exact metatype before the plain kinds are tried.
        // An object directly among the root's values is written at depth 2.
        if (value.metaType() == QMetaType::fromType<KeyedObject>())
            return writeObject(value.value<KeyedObject>(), depth + 1);
        switch (PropertyList::valueKind(value)) {
        case PropertyList::ValueKind::Integer:
            mOut.append(ArchiveCoding::Integer);
            ArchiveCoding::appendInteger(mOut, value.toLongLong());
            return true;
        case PropertyList::ValueKind::Real:
            mOut.append(ArchiveCoding::Real);
            ArchiveCoding::appendReal(mOut, value.toDouble());
            return true;
        case PropertyList::ValueKind::Boolean:
            mOut.append(value.toBool() ? ArchiveCoding::True : ArchiveCoding::False);
            return true;
        case PropertyList::ValueKind::String:
            mOut.append(ArchiveCoding::String);
            ArchiveCoding::appendString(mOut, value.toString());
            return true;
        case PropertyList::ValueKind::Data:
            mOut.append(ArchiveCoding::Data);
            ArchiveCoding::appendBytes(mOut, value.toByteArray());
            return true;
        case PropertyList::ValueKind::Date:
            mOut.append(ArchiveCoding::Date);
            // Only the instant is kept, as milliseconds since the epoch; the time zone is lost,
            // and the reader gives the date back in UTC.
            ArchiveCoding::appendInteger(mOut, value.toDateTime().toMSecsSinceEpoch());
            return true;
        case PropertyList::ValueKind::Array: {
            const QVariantList list = value.toList();
            mOut.append(ArchiveCoding::Array);
            ArchiveCoding::appendU32(mOut, quint32(list.size()));
            for (const QVariant &item : list)
                if (!writeValue(item, depth + 1))
                    return false;
            return true;
        }
        case PropertyList::ValueKind::Dictionary:
            mOut.append(ArchiveCoding::Dictionary);
            return writePairs(value.toMap(), depth + 1);
        case PropertyList::ValueKind::UnsignedInteger:
            // The Integer payload is a signed 64-bit number, so 9223372036854775808 is refused
            // here instead of turning negative.
            return fail(QStringLiteral("integer above the 64-bit signed range"));
        case PropertyList::ValueKind::Invalid:
            break;
        }
        return fail(QStringLiteral("cannot archive a value of type %1").arg(FirstError::typeName(value)));
    }

    bool fail(const QString &reason) { return mError.fail(reason); }

    QByteArray mOut;
    FirstError mError;
};

} // namespace

KeyedArchiver::KeyedArchiver(const QString &className)
{
    mObject.className = className;
}

void KeyedArchiver::encodeInt(qint64 value, const QString &key)
{
    // Inserting replaces, so when a key is encoded twice the last value stays.
    mObject.values.insert(key, QVariant(qlonglong(value)));
}

void KeyedArchiver::encodeBool(bool value, const QString &key)
{
    mObject.values.insert(key, QVariant(value));
}

void KeyedArchiver::encodeDouble(double value, const QString &key)
{
    mObject.values.insert(key, QVariant(value));
}

void KeyedArchiver::encodeObject(const QVariant &value, const QString &key)
{
    // An invalid value inserts nothing; it does not remove a value stored earlier under the same
    // key.
    if (value.isValid())
        mObject.values.insert(key, value);
}

QByteArray KeyedArchiver::archivedDataWithRootObject(const KeyedObject &root, QString *errorString)
{
    KeyedWriter writer;
    // The mark and the version come ahead of the root's tag, in the order in which the reader
    // consumes them. The mark must match the one given to readHeader there.
    writer.mOut.append("GNKA", 4);
    writer.mOut.append(ArchiveCoding::kVersion);
    if (!writer.writeObject(root, 1)) {
        if (errorString)
            *errorString = writer.mError.reason;
        return {};
    }
    return writer.mOut;
}
