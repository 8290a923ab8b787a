#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>

#include <sys/mman.h>

// An allocator for a large array that is filled at once and soon dropped,
// such as the nodes of a document being read. An array of 2 MB or more is
// mapped on its own, on a 2 MB boundary, and the kernel is asked to back it
// with huge pages where it lets a program ask: filling it then costs one
// page fault for each 2 MB rather than one for each 4 KB. Where the kernel
// gives no huge pages, it is an ordinary mapping. A smaller array comes
// from the heap as with the standard allocator.
template<class T>
class HugePageAllocator
{
public:
    using value_type = T;

    static constexpr size_t HugePageSize = size_t(2) << 20;

    HugePageAllocator() = default;
    template<class U>
    HugePageAllocator(const HugePageAllocator<U> &) noexcept
    {
    }

    T *allocate(size_t count)
    {
        if (count > (std::numeric_limits<size_t>::max() - HugePageSize * 2) / sizeof(T))
            throw std::bad_array_new_length();
        const size_t bytes = count * sizeof(T);
        if (bytes < HugePageSize)
            return std::allocator<T>().allocate(count);
        // Mapped with a huge page to spare, so a run on a boundary can be
        // cut out of it.
        const size_t kept = roundUp(bytes);
        const size_t mapped = kept + HugePageSize;
        void *const start = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (start == MAP_FAILED)
            throw std::bad_alloc();
        const auto first = reinterpret_cast<uintptr_t>(start);
        const uintptr_t aligned = roundUp(first);
        if (aligned > first)
            ::munmap(start, aligned - first);
        if (first + mapped > aligned + kept)
            ::munmap(reinterpret_cast<void *>(aligned + kept), first + mapped - aligned - kept);
        // Only a request: refused (no huge pages here), the mapping stays
        // as it is.
        ::madvise(reinterpret_cast<void *>(aligned), kept, MADV_HUGEPAGE);
        return reinterpret_cast<T *>(aligned);
    }

    void deallocate(T *array, size_t count) noexcept
    {
        const size_t bytes = count * sizeof(T);
        if (bytes < HugePageSize)
            std::allocator<T>().deallocate(array, count);
        else
            ::munmap(array, roundUp(bytes));
    }

    template<class U>
    friend bool operator==(const HugePageAllocator &, const HugePageAllocator<U> &) noexcept
    {
        return true;
    }

private:
    static size_t roundUp(size_t bytes) { return (bytes + HugePageSize - 1) & ~(HugePageSize - 1); }
};
