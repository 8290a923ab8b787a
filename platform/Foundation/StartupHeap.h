#pragma once

#include <cstddef>

// The memory the program's start-up allocates, taken in large pages.
//
// Starting allocates tens of megabytes a few bytes at a time: Qt's font
// database, the window, the catalog's sets, the font list's rows. Each page of it costs a fault of its own the first
// time it is written, and on a virtual machine a fault costs more than the
// work that wrote it. So before anything else in main (before any thread is
// started), the heap is grown once by kReserve and the kernel is asked to
// back that room with large pages; until finish(), the heap keeps that much
// room at its top (nothing is given back to the system) and each thread's
// heap is made writable whole when it is made, not a page at a time.
// finish() puts the C library's usual trimming back once the window has
// painted. Where the C library or the kernel offers none of this, both do
// nothing.
class StartupHeap
{
public:
    static constexpr std::size_t kReserve = std::size_t(64) << 20;

    static void prepare();
    static void finish();
    // The room prepare() advised, empty when it advised none.
    static const char *reserveBegin();
    static const char *reserveEnd();
};
