/*
 * Parses archive bytes into a tree of keyed objects and answers typed lookups on one of them. The
 * constructor taking bytes runs a KeyedReader over the whole archive at once, so damage anywhere
 * is found before a class's decoding constructor sees a value. Objects of classes that are not
 * allowed are still parsed in full, to get past their bytes, and then dropped. The number and
 * boolean lookups work on the finished map and fall back to 0 or false.
 */
#include "platform/Coding/KeyedUnarchiver.h"

#include "platform/Coding/ArchiveCoding.h"
#include "platform/Coding/ByteReader.h"
#include "platform/Coding/PropertyList.h"

#include <QDateTime>

#include <cmath>

namespace {

// A value read from the archive, or "dropped" for an object of a class that
// was not asked for.
struct ReadValue
{
    // Left invalid when dropped is set. Damage is not reported here: the read functions return
    // std::nullopt for it, which ends the whole parse, while a dropped object lets it go on.
    QVariant value;
    bool dropped = false;
};

// A recursive descent over one shared cursor: each successful read leaves mReader just behind what
// it consumed, where the next one starts. After a failure the cursor is at no useful place, so
// parsing is not resumed.
class KeyedReader
{
public:
    KeyedReader(QByteArrayView data, const QStringList &allowedClasses) : mReader(data), mAllowed(allowedClasses) {}

    std::optional<KeyedObject> readRoot()
    {
        if (!ArchiveCoding::readHeader(mReader, "GNKA")) {
            fail(QStringLiteral("not a keyed archive"));
            return std::nullopt;
        }
        const auto tag = mReader.readU8();
        if (!tag || *tag != quint8(ArchiveCoding::Object)) {
            fail(QStringLiteral("the root is not an object"));
            return std::nullopt;
        }
        auto root = readObject(1);
        if (!root)
            return std::nullopt;
        // Nested objects may have set mDroppedClass too, but the root's own class is checked after
        // its values are read, so the name held here is the root's.
        if (root->dropped) {
            fail(QStringLiteral("class %1 is not allowed here").arg(mDroppedClass));
            return std::nullopt;
        }
        if (!mReader.atEnd()) {
            fail(QStringLiteral("data after the root object"));
            return std::nullopt;
        }
        return root->value.value<KeyedObject>();
    }

    // Keeps the first reason, which is the one nearest to the damage; the outer calls only pass
    // the failure on.
    QString mError;

private:
    void fail(const QString &reason)
    {
        if (mError.isEmpty())
            mError = reason;
    }

    // Count and pairs of a dictionary or an object; keys strictly ascending.
    std::optional<QVariantMap> readPairs(int depth)
    {
        // The count is checked against the bytes left before the loop starts: with 20 bytes
        // remaining, at most 20 / 5 = 4 pairs are accepted, so a huge count in a short archive
        // fails at once.
        const auto count = mReader.readU32();
        // Each pair takes at least a key length (4 bytes) and a tag.
        if (!count || !mReader.fitsRecords(*count, 5)) {
            fail(QStringLiteral("count larger than the archive"));
            return std::nullopt;
        }
        QVariantMap map;
        QString previous;
        for (quint32 i = 0; i < *count; ++i) {
            const auto key = ArchiveCoding::readString(mReader);
            if (!key) {
                fail(QStringLiteral("bad key"));
                return std::nullopt;
            }
            // Requiring strictly less rejects duplicate keys as well as unsorted ones. The first
            // key is exempt because previous is still empty then, and an empty first key would
            // fail the comparison.
            if (i > 0 && !(previous < *key)) {
                fail(QStringLiteral("keys out of order"));
                return std::nullopt;
            }
            previous = *key;
            auto value = readValue(depth);
            if (!value)
                return std::nullopt;
            // A dropped object leaves its key out of the map, so containsValueForKey() gives false
            // for it. Its key still took part in the order test.
            if (!value->dropped)
                map.insert(*key, value->value);
        }
        return map;
    }

    // An object whose 'o' tag has been read.
    std::optional<ReadValue> readObject(int depth)
    {
        // This bounds the recursion, so deeply nested input cannot use up the stack.
        if (depth > KeyedUnarchiver::kMaxDepth) {
            fail(QStringLiteral("objects nested too deeply"));
            return std::nullopt;
        }
        const auto className = ArchiveCoding::readString(mReader);
        if (!className) {
            fail(QStringLiteral("bad class name"));
            return std::nullopt;
        }
        // The values are read before the class is checked, because the object carries no length by
        // which to jump over it. Damage inside an unwanted object therefore still fails the whole
        // archive.
        auto values = readPairs(depth);
        if (!values)
            return std::nullopt;
        if (!mAllowed.contains(*className)) {
            mDroppedClass = *className;
            return ReadValue{{}, true};
        }
        return ReadValue{QVariant::fromValue(KeyedObject{*className, *values}), false};
    }

    std::optional<ReadValue> readValue(int depth)
    {
        if (depth > KeyedUnarchiver::kMaxDepth) {
            fail(QStringLiteral("values nested too deeply"));
            return std::nullopt;
        }
        const auto tag = mReader.readU8();
        if (!tag) {
            fail(QStringLiteral("archive ends early"));
            return std::nullopt;
        }
        // A case that breaks out of the switch had a payload that could not be read and gets the
        // general reason at the end; the others return directly.
        switch (char(*tag)) {
        case ArchiveCoding::Integer:
            if (auto v = ArchiveCoding::readInteger(mReader))
                return ReadValue{QVariant(qlonglong(*v))};
            break;
        case ArchiveCoding::Real:
            if (auto v = ArchiveCoding::readReal(mReader))
                return ReadValue{QVariant(*v)};
            break;
        case ArchiveCoding::True:
        case ArchiveCoding::False:
            return ReadValue{QVariant(char(*tag) == ArchiveCoding::True)};
        case ArchiveCoding::String:
            if (auto v = ArchiveCoding::readString(mReader))
                return ReadValue{QVariant(*v)};
            break;
        case ArchiveCoding::Data:
            if (auto v = ArchiveCoding::readBytes(mReader))
                return ReadValue{QVariant(*v)};
            break;
        case ArchiveCoding::Date:
            if (auto v = ArchiveCoding::readInteger(mReader)) {
                // The stored number is taken as UTC, whatever zone the date had when it was
                // written.
                const QDateTime date = QDateTime::fromMSecsSinceEpoch(*v, Qt::UTC);
                if (!date.isValid()) {
                    fail(QStringLiteral("date out of range"));
                    return std::nullopt;
                }
                return ReadValue{QVariant(date)};
            }
            break;
        case ArchiveCoding::Array: {
            const auto count = mReader.readU32();
            // Each element takes at least its tag.
            if (!count || !mReader.fitsRecords(*count, 1)) {
                fail(QStringLiteral("count larger than the archive"));
                return std::nullopt;
            }
            QVariantList list;
            for (quint32 i = 0; i < *count; ++i) {
                auto item = readValue(depth + 1);
                if (!item)
                    return std::nullopt;
                // Dropped elements close up: three objects of which the second is dropped give a
                // list of two, so positions can differ from those written.
                if (!item->dropped)
                    list.append(item->value);
            }
            return ReadValue{QVariant(list)};
        }
        case ArchiveCoding::Dictionary:
            if (auto map = readPairs(depth + 1))
                return ReadValue{QVariant(*map)};
            // readPairs has already recorded its own, more exact reason.
            return std::nullopt;
        case ArchiveCoding::Object:
            return readObject(depth + 1);
        default:
            fail(QStringLiteral("unknown tag 0x%1").arg(*tag, 2, 16, QLatin1Char('0')));
            return std::nullopt;
        }
        fail(QStringLiteral("archive ends early"));
        return std::nullopt;
    }

    ByteReader mReader;
    // Only a reference, so the list handed to the constructor must outlive the reader.
    const QStringList &mAllowed;
    QString mDroppedClass;
};

// Lets decodeBool and decodeDouble agree on what counts as a number. A string such as "12" does
// not, although QVariant could convert it.
double numberOf(const QVariant &value, bool *ok)
{
    *ok = PropertyList::isIntegerValue(value) || PropertyList::isRealValue(value) || value.typeId() == QMetaType::Bool;
    return *ok ? value.toDouble() : 0.0;
}

} // namespace

KeyedUnarchiver::KeyedUnarchiver(const QByteArray &data, const QStringList &allowedClasses)
    : mAllowedClasses(allowedClasses)
{
    // The reader refers to the member, which the initializer list has already filled.
    KeyedReader reader(data, mAllowedClasses);
    // isValid() looks only at whether mError is empty, so a failure must leave some text there;
    // hence the fallback message.
    if (auto root = reader.readRoot())
        mObject = *root;
    else
        mError = reader.mError.isEmpty() ? QStringLiteral("unknown error") : reader.mError;
}

// Nothing is parsed or checked here, so mError stays empty and the coder is valid. objectFromValue
// tests the class before it comes this way.
KeyedUnarchiver::KeyedUnarchiver(const KeyedObject &object, const QStringList &allowedClasses)
    : mObject(object), mAllowedClasses(allowedClasses)
{
}

qint64 KeyedUnarchiver::decodeInt(const QString &key) const
{
    const QVariant value = decodeObject(key);
    if (PropertyList::isIntegerValue(value) || value.typeId() == QMetaType::Bool)
        return value.toLongLong();
    if (PropertyList::isRealValue(value)) {
        // The limit lies a little below 2^63 (about 9.223e18), so the cast further down cannot
        // overflow: 1e19 gives the largest qint64, -2.9 gives -2. The test is negated so that NaN,
        // which fails every such comparison, is caught as well.
        const double v = value.toDouble();
        // Truncated, and held inside the qint64 range (NaN gives 0).
        if (!(std::fabs(v) < 9.2e18))
            return std::isnan(v) ? 0 : (v < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max());
        return qint64(v);
    }
    return 0;
}

bool KeyedUnarchiver::decodeBool(const QString &key) const
{
    bool ok = false;
    const double v = numberOf(decodeObject(key), &ok);
    // NaN differs from 0.0 and so counts as true.
    return ok && v != 0.0;
}

double KeyedUnarchiver::decodeDouble(const QString &key) const
{
    bool ok = false;
    // The flag can be ignored because numberOf already gives 0.0 for anything but a number.
    // Integers beyond 2^53 may be rounded: 9007199254740993 comes back as 9007199254740992.
    return numberOf(decodeObject(key), &ok);
}
