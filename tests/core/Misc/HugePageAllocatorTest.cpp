#include "core/Misc/HugePageAllocator.h"

#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {
using Allocator = HugePageAllocator<quint64>;

// The lines /proc/self/smaps gives for the mapping that holds address;
// empty when none does.
QList<QByteArray> mappingOf(const void *address)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return {};
    const auto at = reinterpret_cast<quintptr>(address);
    QList<QByteArray> lines;
    bool inside = false;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        const qsizetype dash = line.indexOf('-');
        const qsizetype space = line.indexOf(' ');
        bool isRange = false;
        if (dash > 0 && space > dash) {
            bool startRead = false;
            bool endRead = false;
            const quintptr start = line.left(dash).toULongLong(&startRead, 16);
            const quintptr end = line.mid(dash + 1, space - dash - 1).toULongLong(&endRead, 16);
            isRange = startRead && endRead;
            if (isRange)
                inside = start <= at && at < end;
        }
        if (inside && !isRange)
            lines.append(line);
    }
    return lines;
}

// Whether this kernel lets a program ask for huge pages for a mapping.
bool hugePagesCanBeAsked()
{
    QFile setting(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
    return setting.open(QIODevice::ReadOnly) && !setting.readAll().contains("[never]");
}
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
    const QList<QByteArray> mapping = mappingOf(array);
    ASSERT_FALSE(mapping.isEmpty());
    if (hugePagesCanBeAsked()) {
        const auto flags = std::find_if(mapping.begin(), mapping.end(),
                                        [](const QByteArray &line) { return line.startsWith("VmFlags:"); });
        ASSERT_NE(flags, mapping.end());
        EXPECT_TRUE(flags->split(' ').contains("hg")) << flags->constData();
    }

    values.clear();
    values.shrink_to_fit();
    EXPECT_TRUE(mappingOf(array).isEmpty()) << "the array's mapping is still there after it was released";

    // A small array comes from the heap.
    std::vector<quint64, Allocator> few(16, 5);
    EXPECT_EQ(few.back(), 5u);
}
