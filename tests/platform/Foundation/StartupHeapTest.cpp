#include "platform/Foundation/StartupHeap.h"

#include <QFile>
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define GN_OTHER_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define GN_OTHER_ALLOCATOR 1
#endif

namespace {
// Whether the kernel gives large pages to memory that asks for them.
bool largePagesOffered()
{
    QFile file(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray setting = file.readAll();
    return setting.contains("[always]") || setting.contains("[madvise]");
}

// The flags of the mapping that holds address, from /proc/self/smaps.
QByteArray mappingFlags(const void *address)
{
    QFile file(QStringLiteral("/proc/self/smaps"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    bool inside = false;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const int dash = line.indexOf('-');
        const int space = line.indexOf(' ');
        if (dash > 0 && space > dash && !line.startsWith("VmFlags")) {
            bool ok1 = false, ok2 = false;
            const auto begin = line.left(dash).toULongLong(&ok1, 16);
            const auto end = line.mid(dash + 1, space - dash - 1).toULongLong(&ok2, 16);
            inside = ok1 && ok2 && at >= begin && at < end;
        } else if (inside && line.startsWith("VmFlags:")) {
            return line.mid(8).trimmed();
        }
    }
    return {};
}

char *heapEnd() { return static_cast<char *>(sbrk(0)); }
} // namespace

// The start-up's room is taken in large pages and kept while the start
// allocates; afterwards the heap gives back what it no longer uses, as
// before.
TEST(StartupHeap, TheStartsRoomIsInLargePagesAndTrimmingComesBackAfter)
{
#if defined(GN_OTHER_ALLOCATOR)
    GTEST_SKIP() << "the sanitizers bring an allocator of their own";
#else
    StartupHeap::prepare();
    if (!largePagesOffered()) {
        EXPECT_EQ(StartupHeap::reserveBegin(), nullptr);
        GTEST_SKIP() << "this kernel gives no large pages";
    }
    const char *begin = StartupHeap::reserveBegin();
    const char *end = StartupHeap::reserveEnd();
    ASSERT_NE(begin, nullptr);
    EXPECT_GE(std::size_t(end - begin), StartupHeap::kReserve - (std::size_t(4) << 20));
    EXPECT_TRUE(mappingFlags(begin).split(' ').contains("hg")) << mappingFlags(begin).constData();
    EXPECT_TRUE(mappingFlags(end - 1).split(' ').contains("hg"));

    // What the start allocates lands in that room (past the heap's last
    // part-filled large page), and freeing it keeps the room.
    std::vector<void *> blocks;
    for (int i = 0; i < 16384; ++i)
        blocks.push_back(std::malloc(200));
    EXPECT_GE(static_cast<const char *>(blocks.back()), begin);
    EXPECT_LT(static_cast<const char *>(blocks.back()), end);
    const char *kept = heapEnd();
    for (int i = 0; i < 160; ++i)
        blocks.push_back(std::malloc(64 * 1024));
    for (void *block : blocks)
        std::free(block);
    blocks.clear();
    EXPECT_GE(heapEnd(), kept);

    // Once finished, memory freed at the heap's top goes back to the system.
    StartupHeap::finish();
    for (int i = 0; i < 2048; ++i)
        blocks.push_back(std::malloc(64 * 1024));
    const char *grown = heapEnd();
    EXPECT_GT(grown, end);
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
        std::free(*it);
    EXPECT_LT(heapEnd(), grown - (std::size_t(64) << 20));
#endif
}
