/*
 * Decodes integers, fixed-point numbers and byte ranges from a borrowed buffer, testing the bounds
 * before touching a byte. The functions taking an offset leave the cursor alone; the read
 * functions work at mPos, mostly through them, and advance it only once a value is there. A failed
 * read therefore leaves the cursor where it was. Views and sub-readers share the caller's bytes,
 * which must outlive them.
 */
#include "platform/Coding/ByteReader.h"

namespace {
// Callers must have run contains() first. The cast to uint8_t keeps a byte of 0x80 or above from
// sign-extending when it is shifted and combined.
inline uint8_t byteAt(QByteArrayView d, quint64 i) { return uint8_t(d[qsizetype(i)]); }
} // namespace

std::optional<uint8_t> ByteReader::u8At(quint64 o) const
{
    if (!contains(o, 1))
        return std::nullopt;
    return byteAt(mData, o);
}

std::optional<uint16_t> ByteReader::u16At(quint64 o) const
{
    if (!contains(o, 2))
        return std::nullopt;
    return uint16_t((byteAt(mData, o) << 8) | byteAt(mData, o + 1));
}

std::optional<int16_t> ByteReader::i16At(quint64 o) const
{
    auto v = u16At(o);
    if (!v)
        return std::nullopt;
    // The same 16 bits taken as two's complement: 0xFFFE becomes -2.
    return int16_t(*v);
}

std::optional<uint32_t> ByteReader::u24At(quint64 o) const
{
    if (!contains(o, 3))
        return std::nullopt;
    return (uint32_t(byteAt(mData, o)) << 16) | (uint32_t(byteAt(mData, o + 1)) << 8) | byteAt(mData, o + 2);
}

std::optional<uint32_t> ByteReader::u32At(quint64 o) const
{
    if (!contains(o, 4))
        return std::nullopt;
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return (uint32_t(byteAt(mData, o)) << 24) | (uint32_t(byteAt(mData, o + 1)) << 16)
        | (uint32_t(byteAt(mData, o + 2)) << 8) | byteAt(mData, o + 3);
}

std::optional<uint32_t> ByteReader::u32LEAt(quint64 o) const
{
    if (!contains(o, 4))
        return std::nullopt;
    return (uint32_t(byteAt(mData, o + 3)) << 24) | (uint32_t(byteAt(mData, o + 2)) << 16)
        | (uint32_t(byteAt(mData, o + 1)) << 8) | byteAt(mData, o);
}

// Expands to a whole function body. The width must equal the number of bytes the getter tests for,
// or the cursor would drift from the data.
#define GN_READ_AT_CURSOR(type, getter, width) \
    auto v = getter(quint64(mPos));             \
    if (v)                                      \
        mPos += width;                          \
    return v;

std::optional<uint8_t> ByteReader::readU8() { GN_READ_AT_CURSOR(uint8_t, u8At, 1) }
std::optional<uint16_t> ByteReader::readU16() { GN_READ_AT_CURSOR(uint16_t, u16At, 2) }
std::optional<int16_t> ByteReader::readI16() { GN_READ_AT_CURSOR(int16_t, i16At, 2) }
std::optional<uint32_t> ByteReader::readU24() { GN_READ_AT_CURSOR(uint32_t, u24At, 3) }
std::optional<uint32_t> ByteReader::readU32() { GN_READ_AT_CURSOR(uint32_t, u32At, 4) }
std::optional<uint32_t> ByteReader::readU32LE() { GN_READ_AT_CURSOR(uint32_t, u32LEAt, 4) }

#undef GN_READ_AT_CURSOR

std::optional<int8_t> ByteReader::readI8()
{
    auto v = readU8();
    if (!v)
        return std::nullopt;
    return int8_t(*v);
}

std::optional<int32_t> ByteReader::readI32()
{
    auto v = readU32();
    if (!v)
        return std::nullopt;
    return int32_t(*v);
}

std::optional<uint64_t> ByteReader::readU64()
{
    // Testing all 8 bytes at once lets both halves be dereferenced unchecked, and a value cut off
    // after 4 bytes does not move the cursor.
    if (!contains(quint64(mPos), 8))
        return std::nullopt;
    const uint64_t hi = *u32At(quint64(mPos));
    const uint64_t lo = *u32At(quint64(mPos) + 4);
    mPos += 8;
    return (hi << 32) | lo;
}

std::optional<double> ByteReader::readFixed()
{
    auto v = readI32();
    if (!v)
        return std::nullopt;
    // The raw value counts 65536ths: 0x00018000 is 98304 and gives 1.5, 0xFFFF8000 is -32768 and
    // gives -0.5.
    return double(*v) / 65536.0;
}

std::optional<uint16_t> ByteReader::readU16LE()
{
    if (!contains(quint64(mPos), 2))
        return std::nullopt;
    const uint16_t v = uint16_t(byteAt(mData, quint64(mPos)) | (byteAt(mData, quint64(mPos) + 1) << 8));
    mPos += 2;
    return v;
}

std::optional<QByteArrayView> ByteReader::readBytes(quint64 count)
{
    auto v = bytesAt(quint64(mPos), count);
    if (v)
        mPos += qsizetype(count);
    return v;
}

std::optional<QByteArrayView> ByteReader::bytesAt(quint64 offset, quint64 length) const
{
    if (!contains(offset, length))
        return std::nullopt;
    return mData.sliced(qsizetype(offset), qsizetype(length));
}

std::optional<ByteReader> ByteReader::subReader(quint64 offset, quint64 length) const
{
    auto v = bytesAt(offset, length);
    if (!v)
        return std::nullopt;
    // The new reader starts with its cursor at 0, and its offsets count from the start of the cut
    // range.
    return ByteReader(*v);
}
