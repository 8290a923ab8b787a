#include "platform/Files/SharedFileBytes.h"

#include "platform/Files/FileIdentity.h"

#include <QHash>
#include <QMutex>

#include <algorithm>
#include <functional>

namespace {
struct Entry
{
    FileIdentity identity;
    QByteArray bytes;
    quint64 lastUse = 0;
};

struct Cache
{
    QMutex mutex;
    QHash<QString, Entry> entries;
    quint64 clock = 0;
    quint64 filesRead = 0;
};

Cache &cache()
{
    static Cache instance;
    return instance;
}

// Whether anything besides the cache holds the bytes.
bool inUse(const Entry &entry) { return !entry.bytes.isDetached(); }

// Drops unused files beyond the few kept; all of them when keepNone.
void trim(Cache &c, bool keepNone)
{
    QList<std::pair<quint64, QString>> unused;
    for (auto it = c.entries.cbegin(); it != c.entries.cend(); ++it)
        if (!inUse(*it))
            unused.append({it->lastUse, it.key()});
    // Newest first: those are kept while they fit.
    std::sort(unused.begin(), unused.end(), std::greater<>());
    int kept = 0;
    qint64 keptBytes = 0;
    for (const auto &[use, path] : unused) {
        const qint64 size = c.entries.value(path).bytes.size();
        if (!keepNone && kept < SharedFileBytes::kKeptUnusedFiles && keptBytes + size <= SharedFileBytes::kKeptUnusedBytes) {
            ++kept;
            keptBytes += size;
            continue;
        }
        c.entries.remove(path);
    }
}
} // namespace

std::optional<QByteArray> SharedFileBytes::read(const QString &path, QString *error, qint64 limit)
{
    // The file is opened first: what is held is compared with the file
    // opened, which is the one read when it is not held.
    const auto file = OpenFile::open(path, error);
    if (!file)
        return std::nullopt;
    return read(path, *file, error, limit);
}

std::optional<QByteArray> SharedFileBytes::read(const QString &path, const OpenFile &file, QString *error, qint64 limit)
{
    const FileIdentity identity = file.identity();
    Cache &c = cache();
    {
        QMutexLocker lock(&c.mutex);
        const auto it = c.entries.find(path);
        if (it != c.entries.end() && it->identity == identity && it->bytes.size() <= limit) {
            it->lastUse = ++c.clock;
            return it->bytes;
        }
    }
    // Read outside the lock: other files are served meanwhile.
    QByteArray bytes;
    if (!file.readAll(bytes, error, limit))
        return std::nullopt;
    QMutexLocker lock(&c.mutex);
    ++c.filesRead;
    // A file cut short while it was read is not kept as the file.
    if (bytes.size() == file.size()) {
        Entry &entry = c.entries[path];
        entry.identity = identity;
        entry.bytes = bytes;
        entry.lastUse = ++c.clock;
    }
    trim(c, false);
    return bytes;
}

void SharedFileBytes::releaseUnused()
{
    Cache &c = cache();
    QMutexLocker lock(&c.mutex);
    trim(c, true);
}

quint64 SharedFileBytes::filesRead()
{
    Cache &c = cache();
    QMutexLocker lock(&c.mutex);
    return c.filesRead;
}

bool SharedFileBytes::holds(const QString &path)
{
    Cache &c = cache();
    QMutexLocker lock(&c.mutex);
    return c.entries.contains(path);
}

int SharedFileBytes::filesHeld()
{
    Cache &c = cache();
    QMutexLocker lock(&c.mutex);
    return int(c.entries.size());
}

qint64 SharedFileBytes::bytesHeld()
{
    Cache &c = cache();
    QMutexLocker lock(&c.mutex);
    qint64 total = 0;
    for (const Entry &entry : std::as_const(c.entries))
        total += entry.bytes.size();
    return total;
}
