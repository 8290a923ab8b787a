// The binary form of property lists ("bplist00"). Layout:
//
//   header    "bplist00"
//   objects   each starts with a marker byte: high nibble the type, low
//             nibble a size or count (0xF: the count follows as an integer
//             object)
//   offsets   one offset per object, offsetIntSize bytes each, big-endian
//   trailer   the last 32 bytes:
//               5 unused, 1 sort version,
//               1 offsetIntSize, 1 objectRefSize,
//               8 numObjects, 8 topObject, 8 offsetTableOffset
//
// Marker types: 0x08 false, 0x09 true, 0x1n integer of 2^n bytes (1, 2 and 4
// unsigned, 8 signed, 16 only as the 64-bit range written wide), 0x2n real
// of 2^n bytes (4 or 8), 0x33 date (8-byte real, seconds since 2001-01-01
// UTC), 0x4n data, 0x5n ASCII string (n bytes), 0x6n UTF-16BE string (n code
// units), 0xAn array (n object references), 0xDn dictionary (n key references,
// then n value references). Null, fill, UIDs and sets have no QVariant
// counterpart here and are refused.
//
// Every read goes through ByteReader; an object lies between the header and
// the offset table, so no read can reach the table or the trailer.
#include "platform/Coding/ByteReader.h"
#include "platform/Coding/PropertyList.h"

#include <QDateTime>
#include <QHash>

#include <bit>
#include <cmath>

namespace {

// Turns the bytes of a binary property list into a tree of QVariants. parseAll checks the numbers
// in the trailer against the file size and cuts out two windows, one over the objects and one over
// the offset table. From the top object, object() and decode() then call each other down the
// references: object() deals with depth, cache, cycles and size, while decode() finds the bytes
// and builds the value. A failure leaves its reason in mError and travels up as an empty result
// that ends the whole parse. Cache and error are not reset, so a parser serves one call.
constexpr quint64 kBinaryHeaderSize = 8;
constexpr quint64 kTrailerSize = 32;

// Sticks at the largest value instead of wrapping, so an overflowing sum cannot come out small and
// slip under the limit in addWeight.
quint64 saturatingAdd(quint64 a, quint64 b)
{
    return a > std::numeric_limits<quint64>::max() - b ? std::numeric_limits<quint64>::max() : a + b;
}

// An unsigned big-endian number of 1 to 8 bytes.
std::optional<quint64> readUInt(ByteReader &reader, unsigned width)
{
    quint64 value = 0;
    for (unsigned i = 0; i < width; ++i) {
        const auto byte = reader.readU8();
        if (!byte)
            return std::nullopt;
        // The bytes read so far move up by eight bits: 0x01 followed by 0x2C gives 1 * 256 + 44 =
        // 300.
        value = (value << 8) | *byte;
    }
    return value;
}

class BinaryParser
{
public:
    explicit BinaryParser(QByteArrayView data) : mFile(data) {}

    QVariant parse(QString *errorString)
    {
        QVariant result = parseAll();
        if (!result.isValid() && errorString)
            *errorString = QStringLiteral("binary: ") + (mError.isEmpty() ? QStringLiteral("unknown error") : mError);
        return result;
    }

private:
    // The state of one object in mCache. An entry with done still false belongs to an object whose
    // decoding is under way, which is how object() recognises a cycle. The weight is the object's
    // full expanded size, children included.
    struct Entry
    {
        bool done = false;
        QVariant value;
        quint64 weight = 0;
    };

    QVariant fail(const QString &reason)
    {
        // The first reason is kept, since it comes from the place nearest to the cause.
        if (mError.isEmpty())
            mError = reason;
        return {};
    }

    QVariant parseAll()
    {
        if (!mFile.data().startsWith("bplist"))
            return fail(QStringLiteral("not a binary property list"));
        if (!mFile.data().startsWith("bplist00"))
            return fail(QStringLiteral("unsupported version"));
        // The smallest file accepted has 8 + 32 + 1 = 41 bytes, the one being a marker. This check
        // also guarantees that the trailer reads below find their bytes.
        if (!mFile.contains(0, kBinaryHeaderSize + kTrailerSize + 1))
            return fail(QStringLiteral("file too short"));
        ByteReader trailer = *mFile.subReader(quint64(mFile.size()) - kTrailerSize, kTrailerSize);
        trailer.skip(6); // unused bytes and sort version
        mOffsetSize = *trailer.readU8();
        mRefSize = *trailer.readU8();
        const quint64 numObjects = *trailer.readU64();
        const quint64 topObject = *trailer.readU64();
        const quint64 tableOffset = *trailer.readU64();
        if (mOffsetSize < 1 || mOffsetSize > 8)
            return fail(QStringLiteral("bad offset size"));
        if (mRefSize < 1 || mRefSize > 8)
            return fail(QStringLiteral("bad object reference size"));
        if (numObjects == 0)
            return fail(QStringLiteral("no objects"));
        // Together with the same test in readRefs, this keeps every ref that reaches object()
        // below mNumObjects.
        if (topObject >= numObjects)
            return fail(QStringLiteral("top object outside the object table"));
        // The offset table lies after the first object and before the
        // trailer; its size is checked as a division, so no product overflows.
        const quint64 tableEnd = quint64(mFile.size()) - kTrailerSize;
        if (tableOffset <= kBinaryHeaderSize || tableOffset > tableEnd)
            return fail(QStringLiteral("offset table outside the file"));
        // With the table starting at 60, ending at 68 and 2 bytes per offset, at most (68 - 60) /
        // 2 = 4 objects are accepted.
        if (numObjects > (tableEnd - tableOffset) / mOffsetSize)
            return fail(QStringLiteral("offset table outside the file"));
        mNumObjects = numObjects;
        mTable = *mFile.subReader(tableOffset, numObjects * mOffsetSize);
        // The window starts at byte 0, not after the header, because the stored offsets count from
        // the start of the file.
        mObjects = *mFile.subReader(0, tableOffset);

        quint64 weight = 0;
        // The top object is at depth 1. The final weight is not used here; the limit is enforced
        // while it grows.
        auto value = object(topObject, 1, weight);
        if (!value)
            return {};
        return *value;
    }

    // Needed where the result is an optional: returning fail() directly would give an optional
    // that holds an invalid QVariant, and callers would take that for success.
    std::optional<QVariant> failed(const QString &reason)
    {
        fail(reason);
        return std::nullopt;
    }

    std::optional<quint64> readCount(ByteReader &reader, uint8_t marker)
    {
        // Counts 0 to 14 sit in the marker itself. With 0xF an integer object follows: the bytes
        // 5F 10 14 announce a string of 20 characters.
        const uint8_t low = marker & 0x0F;
        if (low != 0x0F)
            return low;
        const auto intMarker = reader.readU8();
        // The low nibble is a power of two, so 0 to 3 allow counts of 1, 2, 4 or 8 bytes; wider
        // ones would not fit readUInt.
        if (!intMarker || (*intMarker & 0xF0) != 0x10 || (*intMarker & 0x0F) > 3) {
            fail(QStringLiteral("bad count"));
            return std::nullopt;
        }
        auto count = readUInt(reader, 1u << (*intMarker & 0x0F));
        if (!count)
            fail(QStringLiteral("count outside the object area"));
        return count;
    }

    // Reads count object references at the reader, after checking they fit.
    std::optional<QList<quint64>> readRefs(ByteReader &reader, quint64 count)
    {
        // Must come before the reserve, or a huge count in a tiny file would ask for a huge
        // allocation. It also means that the reads in the loop have their bytes.
        if (!reader.fitsRecords(count, mRefSize)) {
            fail(QStringLiteral("references outside the object area"));
            return std::nullopt;
        }
        QList<quint64> refs;
        refs.reserve(qsizetype(count));
        for (quint64 i = 0; i < count; ++i) {
            const quint64 ref = *readUInt(reader, mRefSize);
            if (ref >= mNumObjects) {
                fail(QStringLiteral("object reference outside the object table"));
                return std::nullopt;
            }
            refs.append(ref);
        }
        return refs;
    }

    // Adds to an expanded size and fails once it passes the limit. Shared objects count once per
    // use, because a small file whose arrays refer to each other repeatedly can expand to an
    // enormous value.
    bool addWeight(quint64 &total, quint64 more)
    {
        total = saturatingAdd(total, more);
        if (total > PropertyList::kMaxExpandedSize) {
            fail(QStringLiteral("expands to too large a value"));
            return false;
        }
        return true;
    }

    // Returns the value of one object, decoding it on first use only, and adds its expanded weight
    // to the caller's total. An array that holds the same 5-character string twice weighs 1 + 6 +
    // 6 = 13, although the string is decoded once.
    std::optional<QVariant> object(quint64 ref, int depth, quint64 &weight)
    {
        if (depth > PropertyList::kMaxDepth)
            return failed(QStringLiteral("nested too deeply"));
        auto cached = mCache.find(ref);
        if (cached != mCache.end()) {
            if (!cached->done)
                return failed(QStringLiteral("object reference cycle"));
            if (!addWeight(weight, cached->weight))
                return std::nullopt;
            return cached->value;
        }
        // The unfinished entry must exist before decode() runs, so that a reference back to this
        // object is caught instead of recursing. After a failure it stays unfinished, which does
        // no harm because the whole parse stops.
        mCache.insert(ref, Entry{});
        quint64 own = 0;
        auto value = decode(ref, depth, own);
        if (!value || !addWeight(weight, own))
            return std::nullopt;
        // Looked up afresh, since decoding the children may have inserted entries and rehashed the
        // table, which invalidates earlier references and iterators.
        Entry &entry = mCache[ref];
        entry.done = true;
        entry.value = *value;
        entry.weight = own;
        return value;
    }

    std::optional<QVariant> decode(quint64 ref, int depth, quint64 &weight)
    {
        // Works on copies of the readers, so nested calls do not disturb each other's position.
        // The product below stays inside the table because ref is less than mNumObjects.
        ByteReader table = mTable;
        table.seek(ref * mOffsetSize);
        const quint64 offset = *readUInt(table, mOffsetSize);
        if (offset < kBinaryHeaderSize || !mObjects.contains(offset, 1))
            return failed(QStringLiteral("object offset outside the object area"));
        ByteReader reader = mObjects;
        reader.seek(offset);
        const uint8_t marker = *reader.readU8();
        // Each object costs at least 1, so empty strings and containers count towards the limit
        // too.
        if (!addWeight(weight, 1))
            return std::nullopt;

        switch (marker >> 4) {
        case 0x0:
            if (marker == 0x08 || marker == 0x09)
                return QVariant(marker == 0x09);
            return failed(QStringLiteral("unsupported object type 0x%1").arg(marker, 2, 16, QLatin1Char('0')));
        case 0x1:
            return integer(reader, marker & 0x0F);
        case 0x2: {
            const unsigned n = marker & 0x0F;
            if (n != 2 && n != 3)
                return failed(QStringLiteral("bad real size"));
            auto bits = readUInt(reader, 1u << n);
            if (!bits)
                return failed(QStringLiteral("real outside the object area"));
            // The four bytes are the bit pattern of a float, not a number to convert: 3F C0 00 00
            // gives 1.5.
            if (n == 2)
                return QVariant(double(std::bit_cast<float>(quint32(*bits))));
            return QVariant(std::bit_cast<double>(*bits));
        }
        case 0x3: {
            if (marker != 0x33)
                return failed(QStringLiteral("bad date"));
            auto bits = readUInt(reader, 8);
            if (!bits)
                return failed(QStringLiteral("date outside the object area"));
            // The finite test below is needed for NaN, which compares false with any limit and
            // would otherwise reach the rounding.
            const double seconds = std::bit_cast<double>(*bits);
            // About 31,000 years either way: far beyond any real date and
            // well inside what QDateTime and qint64 milliseconds hold.
            if (!std::isfinite(seconds) || std::fabs(seconds) > 1e12)
                return failed(QStringLiteral("date out of range"));
            const qint64 msecs = qint64(std::llround(seconds * 1000.0)) + PropertyList::kReferenceDateOffset * 1000;
            return QVariant(QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC));
        }
        case 0x4:
        case 0x5: {
            auto count = readCount(reader, marker);
            if (!count)
                return std::nullopt;
            auto bytes = reader.readBytes(*count);
            if (!bytes)
                return failed(QStringLiteral("%1 outside the object area").arg((marker >> 4) == 4 ? u"data" : u"string"));
            // Charged before the bytes are copied into a value, so an oversized object is refused
            // first.
            if (!addWeight(weight, *count))
                return std::nullopt;
            if ((marker >> 4) == 0x4)
                return QVariant(bytes->toByteArray());
            // Bytes above 127 are not refused; each becomes the character with the same code, such
            // as E9 for U+00E9.
            return QVariant(QString::fromLatin1(*bytes));
        }
        case 0x6: {
            auto count = readCount(reader, marker);
            if (!count)
                return std::nullopt;
            // The count is in code units of two bytes. Checking the fit first keeps the
            // multiplication below from overflowing.
            if (!reader.fitsRecords(*count, 2))
                return failed(QStringLiteral("string outside the object area"));
            if (!addWeight(weight, *count * 2))
                return std::nullopt;
            QString text(qsizetype(*count), Qt::Uninitialized);
            for (quint64 i = 0; i < *count; ++i)
                text[qsizetype(i)] = QChar(*reader.readU16());
            return QVariant(text);
        }
        case 0xA: {
            auto count = readCount(reader, marker);
            if (!count)
                return std::nullopt;
            auto refs = readRefs(reader, *count);
            if (!refs)
                return std::nullopt;
            QVariantList list;
            list.reserve(refs->size());
            for (quint64 child : *refs) {
                auto value = object(child, depth + 1, weight);
                if (!value)
                    return std::nullopt;
                list.append(*value);
            }
            return QVariant(list);
        }
        case 0xD: {
            auto count = readCount(reader, marker);
            if (!count)
                return std::nullopt;
            // Checks keys and values together, so a dictionary with room for its keys alone is
            // refused before either list is built.
            if (!reader.fitsRecords(*count, 2 * quint64(mRefSize)))
                return failed(QStringLiteral("references outside the object area"));
            auto keys = readRefs(reader, *count);
            if (!keys)
                return std::nullopt;
            auto values = readRefs(reader, *count);
            if (!values)
                return std::nullopt;
            QVariantMap map;
            for (qsizetype i = 0; i < keys->size(); ++i) {
                auto key = object(keys->at(i), depth + 1, weight);
                if (!key)
                    return std::nullopt;
                if (key->typeId() != QMetaType::QString)
                    return failed(QStringLiteral("dictionary key is not a string"));
                auto value = object(values->at(i), depth + 1, weight);
                if (!value)
                    return std::nullopt;
                // A repeated key replaces the earlier value, so the last one wins.
                map.insert(key->toString(), *value);
            }
            return QVariant(map);
        }
        default:
            return failed(QStringLiteral("unsupported object type 0x%1").arg(marker, 2, 16, QLatin1Char('0')));
        }
    }

    // Reads an integer of 2^n bytes. Sizes of 1, 2 and 4 bytes have no sign: 10 FF is 255, while
    // 13 followed by eight FF bytes is -1.
    std::optional<QVariant> integer(ByteReader &reader, unsigned n)
    {
        if (n > 4)
            return failed(QStringLiteral("bad integer size"));
        if (n == 4) {
            // 128 bits: only the unsigned 64-bit range, or a negative 64-bit
            // value sign-extended, is accepted.
            auto high = readUInt(reader, 8);
            // A missing high half leaves low empty as well, so one test covers both.
            auto low = high ? readUInt(reader, 8) : std::nullopt;
            if (!low)
                return failed(QStringLiteral("integer outside the object area"));
            // Values above the signed range become qulonglong, so 2^63 stays positive; smaller
            // ones are qlonglong like the other integers.
            if (*high == 0)
                return *low > quint64(std::numeric_limits<qint64>::max()) ? QVariant(qulonglong(*low))
                                                                         : QVariant(qlonglong(*low));
            // The top bit of the low half must agree with the sign. Without that test a number
            // below -2^63 would turn into a positive one.
            if (*high == ~quint64(0) && (*low >> 63))
                return QVariant(qlonglong(*low));
            return failed(QStringLiteral("integer wider than 64 bits"));
        }
        auto value = readUInt(reader, 1u << n);
        if (!value)
            return failed(QStringLiteral("integer outside the object area"));
        return QVariant(qlonglong(*value)); // 8 bytes are two's complement
    }

    ByteReader mFile;
    ByteReader mObjects;
    ByteReader mTable;
    quint64 mNumObjects = 0;
    unsigned mOffsetSize = 0;
    unsigned mRefSize = 0;
    QHash<quint64, Entry> mCache;
    QString mError;
};

} // namespace

QVariant PropertyList::readBinary(QByteArrayView data, QString *errorString)
{
    return BinaryParser(data).parse(errorString);
}
