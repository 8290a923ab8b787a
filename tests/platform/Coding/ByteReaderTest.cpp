/*
 * Checks that big-endian reads advance through the bytes and stop at the end, and that range
 * checks hold for offsets and lengths near the 64-bit limit.
 */
#include "platform/Coding/ByteReader.h"

#include <gtest/gtest.h>

TEST(ByteReader, ReadsBigEndianFieldsAndStopsAtTheEnd)
{
    const QByteArray bytes = QByteArray::fromHex("0102 0304 05 00010000 ff");
    ByteReader r(bytes);
    EXPECT_EQ(r.readU16(), 0x0102);
    EXPECT_EQ(r.readU24(), 0x030405u);
    EXPECT_EQ(r.readFixed(), 1.0);
    EXPECT_EQ(r.readI8(), -1);
    EXPECT_TRUE(r.atEnd());
    EXPECT_FALSE(r.readU8());
    // Reads by offset, so it works with the cursor at the end: bytes 00 01 00 00 from offset 5,
    // lowest first, give 256.
    EXPECT_EQ(r.u32LEAt(5), 0x00000100u);
}

TEST(ByteReader, RefusesRangesThatOverflowOrPassTheEnd)
{
    const QByteArray bytes(16, '\0');
    ByteReader r(bytes);
    struct Case { quint64 offset, length; bool ok; };
    // In 64 bits 1 + 0xFFFFFFFFFFFFFFFF wraps to 0, which a plain sum check would accept.
    const Case cases[] = {
        {0, 16, true}, {16, 0, true}, {15, 1, true}, {15, 2, false}, {17, 0, false},
        {0xFFFFFFFFull, 1, false}, {1, 0xFFFFFFFFFFFFFFFFull, false}, {0xFFFFFFFFFFFFFFFFull, 2, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(r.subReader(c.offset, c.length).has_value(), c.ok) << c.offset << "+" << c.length;
    }
    EXPECT_TRUE(r.fitsRecords(4, 4));
    EXPECT_FALSE(r.fitsRecords(0xFFFF, 12));
    EXPECT_FALSE(r.fitsRecords(0xFFFFFFFFFFFFFFFFull, 2));
}
