#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <optional>

// The one reader under every binary parser: a cursor over a borrowed range of
// bytes. Every read returns a value or nothing and never reads outside the
// range; sub-views are cut only when they lie wholly inside it. The bounds
// test is always written as "offset <= size && length <= size - offset", so
// no sum can overflow.
class ByteReader
{
public:
    ByteReader() = default;
    explicit ByteReader(QByteArrayView bytes) : mData(bytes) {}
    explicit ByteReader(const QByteArray &bytes) : mData(bytes) {}

    qsizetype size() const { return mData.size(); }
    qsizetype offset() const { return mPos; }
    qsizetype remaining() const { return mData.size() - mPos; }
    bool atEnd() const { return mPos >= mData.size(); }
    QByteArrayView data() const { return mData; }

    // Whether [offset, offset + length) lies inside the range.
    bool contains(quint64 offset, quint64 length) const
    {
        const quint64 size = quint64(mData.size());
        return offset <= size && length <= size - offset;
    }

    bool seek(quint64 offset)
    {
        if (offset > quint64(mData.size()))
            return false;
        mPos = qsizetype(offset);
        return true;
    }
    bool skip(quint64 count) { return contains(quint64(mPos), count) && seek(quint64(mPos) + count); }

    // Big-endian reads at the cursor; the cursor moves only on success.
    std::optional<uint8_t> readU8();
    std::optional<int8_t> readI8();
    std::optional<uint16_t> readU16();
    std::optional<int16_t> readI16();
    std::optional<uint32_t> readU24();
    std::optional<uint32_t> readU32();
    std::optional<int32_t> readI32();
    std::optional<uint64_t> readU64();
    // A 16.16 fixed-point number.
    std::optional<double> readFixed();
    std::optional<uint32_t> readU32LE();
    std::optional<uint16_t> readU16LE();
    std::optional<QByteArrayView> readBytes(quint64 count);

    // Reads at an absolute offset without moving the cursor.
    std::optional<uint8_t> u8At(quint64 offset) const;
    std::optional<uint16_t> u16At(quint64 offset) const;
    std::optional<int16_t> i16At(quint64 offset) const;
    std::optional<uint32_t> u24At(quint64 offset) const;
    std::optional<uint32_t> u32At(quint64 offset) const;
    std::optional<uint32_t> u32LEAt(quint64 offset) const;

    // A reader over [offset, offset + length), or nothing when out of range.
    std::optional<ByteReader> subReader(quint64 offset, quint64 length) const;
    std::optional<QByteArrayView> bytesAt(quint64 offset, quint64 length) const;

    // Whether count records of recordSize bytes fit in the remaining bytes
    // (the product is computed in 64 bits).
    bool fitsRecords(quint64 count, quint64 recordSize) const
    {
        return recordSize == 0 || count <= quint64(remaining()) / recordSize;
    }

private:
    QByteArrayView mData;
    qsizetype mPos = 0;
};
