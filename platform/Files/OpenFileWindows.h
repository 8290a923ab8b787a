#pragma once

#include "platform/Files/FileBytes.h"

// Reads of an open file through a few windows of its bytes held in memory:
// a read that lies inside a window is copied from it; any other short read
// fills the window used least recently with the bytes from its offset on,
// one pread. For readers that ask for many small parts lying near one
// another (FreeType opening a face asks for its table directory and each
// table's header, some forty reads): a few preads instead of one a part.
// The windows live inside the object: reading allocates nothing.
class OpenFileWindows
{
public:
    static constexpr int Count = 4;
    static constexpr qint64 Size = 8 * 1024;

    explicit OpenFileWindows(const OpenFile &file) : mFile(file) {}
    OpenFileWindows(const OpenFileWindows &) = delete;
    OpenFileWindows &operator=(const OpenFileWindows &) = delete;

    const OpenFile &file() const { return mFile; }
    qint64 size() const { return mFile.size(); }
    // As OpenFile::readAt: up to length bytes from offset into buffer, how
    // many were read (fewer where the file ends), -1 when the read fails.
    qint64 readAt(qint64 offset, char *buffer, qint64 length);

private:
    struct Window
    {
        qint64 start = 0;
        qint64 length = 0; // 0: holds nothing
        quint64 lastUse = 0;
        char bytes[Size];
    };
    const OpenFile &mFile;
    Window mWindows[Count];
    quint64 mUses = 0;
};
