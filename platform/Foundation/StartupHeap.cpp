#include "platform/Foundation/StartupHeap.h"

#include <array>
#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {
constexpr std::uintptr_t kLargePage = std::uintptr_t(2) << 20;
// The C library's own room kept at the top of a heap (mallopt(3)).
constexpr int kUsualTopPad = 128 * 1024;
// Blocks this small come from the heap itself, not from a mapping of their
// own, so the first that does not fit grows the heap.
constexpr std::size_t kGrowingBlock = 96 * 1024;

bool gPrepared = false;
bool gFinished = false;
const char *gReserveBegin = nullptr;
const char *gReserveEnd = nullptr;
} // namespace

void StartupHeap::prepare()
{
#if defined(__GLIBC__)
    if (gPrepared)
        return;
    gPrepared = true;
    if (mallopt(M_TOP_PAD, int(kReserve)) == 0)
        return;
    // The heap grows by the block that did not fit and the room above it;
    // the blocks go back to it at once.
    char *const before = static_cast<char *>(sbrk(0));
    std::array<void *, 8> blocks{};
    std::size_t count = 0;
    while (count < blocks.size() && static_cast<char *>(sbrk(0)) == before) {
        blocks[count] = std::malloc(kGrowingBlock);
        if (!blocks[count])
            break;
        ++count;
    }
    char *const after = static_cast<char *>(sbrk(0));
    for (std::size_t i = count; i > 0; --i)
        std::free(blocks[i - 1]);
    if (before == reinterpret_cast<char *>(-1) || after <= before)
        return;
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(before) + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(after) & ~(kLargePage - 1);
#if defined(MADV_HUGEPAGE)
    if (end > begin && madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE) == 0) {
        gReserveBegin = reinterpret_cast<const char *>(begin);
        gReserveEnd = reinterpret_cast<const char *>(end);
    }
#endif
#endif
}

void StartupHeap::finish()
{
#if defined(__GLIBC__)
    if (!gPrepared || gFinished)
        return;
    gFinished = true;
    mallopt(M_TOP_PAD, kUsualTopPad);
#endif
}

const char *StartupHeap::reserveBegin() { return gReserveBegin; }

const char *StartupHeap::reserveEnd() { return gReserveEnd; }
