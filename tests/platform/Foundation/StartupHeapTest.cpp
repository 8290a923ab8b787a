#include "platform/Foundation/StartupHeap.h"

#include "TestSupport.h"

#include <QByteArray>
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
// The flags of the mapping that holds address ("VmFlags:" in smaps).
QByteArray mappingFlags(const void *address)
{
    for (const QByteArray &line : TestSupport::mappingOf(address))
        if (line.startsWith("VmFlags:"))
            return line.mid(8).trimmed();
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
    if (!TestSupport::hugePagesCanBeAsked()) {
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
