/*
 * Serves small reads from buffered stretches of the file, refilling the least recently used one
 * when none holds the whole range asked for.
 */
#include "platform/Files/OpenFileWindows.h"

#include <algorithm>
#include <cstring>

qint64 OpenFileWindows::readAt(qint64 offset, char *buffer, qint64 length)
{
    if (offset < 0 || length < 0)
        return -1;
    if (length == 0)
        return 0;
    // Compared by subtraction, so a huge offset or length cannot overflow. With 8192 bytes held
    // from 1000, a read of 200 at 9000 finds only 192 left and misses.
    for (Window &window : mWindows)
        if (window.length > 0 && offset >= window.start && offset - window.start <= window.length
            && length <= window.length - (offset - window.start)) {
            std::memcpy(buffer, window.bytes + (offset - window.start), size_t(length));
            window.lastUse = ++mUses;
            return length;
        }
    // A long read would only be copied twice.
    if (length >= Size)
        return mFile.readAt(offset, buffer, length);
    Window *oldest = &mWindows[0];
    for (Window &window : mWindows)
        if (window.lastUse < oldest->lastUse)
            oldest = &window;
    const qint64 got = mFile.readAt(offset, oldest->bytes, Size);
    if (got < 0) {
        // The failed read may have overwritten the bytes, so the window must not match again.
        oldest->length = 0;
        return -1;
    }
    oldest->start = offset;
    oldest->length = got;
    oldest->lastUse = ++mUses;
    const qint64 copied = std::min(got, length);
    std::memcpy(buffer, oldest->bytes, size_t(copied));
    return copied;
}
