/*
 * Grows a std::vector through HugePageAllocator from a few bytes to 8 MB and back to nothing,
 * checking its values, the alignment of its storage and whether the process still maps the
 * address.
 */
#include "core/Misc/HugePageAllocator.h"

#include "TestSupport.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {
using Allocator = HugePageAllocator<quint64>;
} // namespace

TEST(HugePageAllocator, AnArrayKeepsItsValuesAsItGrowsOutOfTheHeapAndItsMappingIsGoneOnceReleased)
{
    std::vector<quint64, Allocator> values;
    const quint64 count = 1'000'000; // 8 MB, grown from a few bytes
    for (quint64 i = 0; i < count; ++i)
        values.push_back(i * 7 + 3);
    for (quint64 i = 0; i < count; ++i)
        ASSERT_EQ(values[i], i * 7 + 3) << i;

    const void *const array = values.data();
    EXPECT_EQ(reinterpret_cast<quintptr>(array) % Allocator::HugePageSize, 0u);
    const QList<QByteArray> mapping = TestSupport::mappingOf(array);
    ASSERT_FALSE(mapping.isEmpty());
    if (TestSupport::hugePagesCanBeAsked()) {
        // In the VmFlags line that Linux gives for a mapping, hg marks a range advised to use huge
        // pages.
        const auto flags = std::find_if(mapping.begin(), mapping.end(),
                                        [](const QByteArray &line) { return line.startsWith("VmFlags:"); });
        ASSERT_NE(flags, mapping.end());
        EXPECT_TRUE(flags->split(' ').contains("hg")) << flags->constData();
    }

    // clear() leaves the capacity in place, so shrink_to_fit() has to follow for the storage to go
    // back to the allocator.
    values.clear();
    values.shrink_to_fit();
    EXPECT_TRUE(TestSupport::mappingOf(array).isEmpty()) << "the array's mapping is still there after it was released";

    // A small array comes from the heap.
    std::vector<quint64, Allocator> few(16, 5);
    EXPECT_EQ(few.back(), 5u);
}
