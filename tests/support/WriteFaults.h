#pragma once

#include "platform/Files/AtomicFileWriter.h"

#include <cerrno>

// The failures a save meets on a real disk, made through the writer's seam,
// with the start of the system's message each one is told with.
struct WriteFault
{
    AtomicFileWriter::Step step;
    int error;
    const char *said;
};

inline constexpr WriteFault kWriteFaults[] = {{AtomicFileWriter::Step::Write, ENOSPC, "No space left on device"},
                                              {AtomicFileWriter::Step::Sync, EIO, "Input/output error"},
                                              {AtomicFileWriter::Step::Rename, EXDEV, "Invalid cross-device link"}};
