#include "layout/Pictures/GNPictureStore.h"

#include "platform/Files/FileIdentity.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QList>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <mutex>
#include <new>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace {
struct Entry
{
    QByteArray data;
    std::optional<GNPictureStore::Facts> facts;
    quint64 lastUse = 0;
};

struct FileVersion
{
    FileIdentity identity;
    QByteArray digest;
};

struct Store
{
    std::mutex mutex;
    // By the digest of the bytes.
    QHash<QByteArray, Entry> entries;
    // The version of each file last read, by path.
    QHash<QString, FileVersion> files;
    quint64 clock = 0;
    quint64 filesRead = 0;
    quint64 digests = 0;
};

Store &store()
{
    static Store instance;
    return instance;
}

// Whether anything besides the store holds the bytes.
bool inUse(const Entry &entry)
{
    return !entry.data.isDetached();
}

// Lets go of the bytes nothing else holds, but for the last few used.
void trim(Store &s)
{
    QList<std::pair<quint64, QByteArray>> unused;
    for (auto it = s.entries.cbegin(); it != s.entries.cend(); ++it)
        if (!inUse(*it))
            unused.append({it->lastUse, it.key()});
    std::sort(unused.begin(), unused.end(), std::greater<>());
    int kept = 0;
    qint64 keptBytes = 0;
    bool dropped = false;
    for (const auto &[use, digest] : unused) {
        const qint64 size = s.entries.value(digest).data.size();
        if (kept < GNPictureStore::kKeptUnusedPictures && keptBytes + size <= GNPictureStore::kKeptUnusedBytes) {
            ++kept;
            keptBytes += size;
            continue;
        }
        s.entries.remove(digest);
        dropped = true;
    }
    if (dropped)
        s.files.removeIf([&s](const QHash<QString, FileVersion>::iterator &it) {
            return !s.entries.contains(it->digest);
        });
}

// An entry for the bytes (the one held already when there is one).
GNPictureStore::Bytes keep(Store &s, const QByteArray &data, const QByteArray &digest)
{
    Entry &entry = s.entries[digest];
    if (entry.data.isNull())
        entry.data = data;
    entry.lastUse = ++s.clock;
    return {entry.data, digest};
}

// Whether the open file is one of the system's own (/proc, /sys and their
// kind), which say they are regular and are empty or a page long whatever
// they hold: none is a picture.
bool systemFile(int fd)
{
    struct statfs volume;
    return ::fstatfs(fd, &volume) == 0
        && (volume.f_type == PROC_SUPER_MAGIC || volume.f_type == SYSFS_MAGIC || volume.f_type == DEBUGFS_MAGIC
            || volume.f_type == TRACEFS_MAGIC || volume.f_type == SECURITYFS_MAGIC || volume.f_type == EFIVARFS_MAGIC
            || volume.f_type == CGROUP_SUPER_MAGIC || volume.f_type == CGROUP2_SUPER_MAGIC);
}

QString outOfMemory(const QString &path)
{
    return QStringLiteral("There is not enough memory to read the picture file \"%1\".").arg(path);
}
} // namespace

std::optional<GNPictureStore::Bytes> GNPictureStore::readFile(const QString &path, qint64 limit, QString *error)
{
    // Opened without waiting (a pipe put in the file's place must not block
    // us), then checked on the open file itself: what is read is what was
    // checked.
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (error)
            *error = errno == ENOENT ? QStringLiteral("The picture file \"%1\" is not there.").arg(path)
                                     : QStringLiteral("The picture file \"%1\" cannot be read: %2")
                                           .arg(path, QString::fromLocal8Bit(strerror(errno)));
        return std::nullopt;
    }
    return readOpenFile(fd, path, limit, error);
}

std::optional<GNPictureStore::Bytes> GNPictureStore::readOpenFile(int fd, const QString &path, qint64 limit, QString *error)
{
    const auto refused = [error](const QString &reason) {
        if (error)
            *error = reason;
        return std::optional<Bytes>();
    };
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return refused(QStringLiteral("The picture file \"%1\" cannot be read: %2").arg(path, file.errorString()));
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || systemFile(fd))
        return refused(QStringLiteral("\"%1\" is not a picture file.").arg(path));
    if (info.st_size == 0)
        return refused(QStringLiteral("The picture file \"%1\" is empty.").arg(path));
    const QString tooLarge = QStringLiteral("The picture file \"%1\" is larger than %2 MB.").arg(path).arg(limit >> 20);
    if (info.st_size > limit)
        return refused(tooLarge);
    const FileIdentity identity = FileIdentity::of(info);
    Store &s = store();
    {
        const std::lock_guard lock(s.mutex);
        const auto known = s.files.constFind(path);
        if (known != s.files.cend() && known->identity == identity && s.entries.contains(known->digest))
            return keep(s, QByteArray(), known->digest);
    }
    try {
        // Read outside the lock: other pictures are served meanwhile. As
        // long as the file is (a buffer of the limit's size for every
        // picture read would cost more than the reading), and should it have
        // grown meanwhile, on to at most one byte past the limit.
        QByteArray data = file.read(info.st_size + 1);
        if (data.size() > info.st_size)
            data += file.read(limit + 1 - data.size());
        if (data.size() > limit)
            return refused(tooLarge);
        if (data.size() != info.st_size && file.error() != QFileDevice::NoError)
            return refused(QStringLiteral("The picture file \"%1\" cannot be read: %2").arg(path, file.errorString()));
        const QByteArray digest = digestOf(data);
        const std::lock_guard lock(s.mutex);
        ++s.filesRead;
        ++s.digests;
        const Bytes bytes = keep(s, data, digest);
        s.files.insert(path, FileVersion{identity, digest});
        trim(s);
        return bytes;
    } catch (const std::bad_alloc &) {
        return refused(outOfMemory(path));
    }
}

GNPictureStore::Bytes GNPictureStore::share(const QByteArray &data, const QByteArray &givenDigest)
{
    Store &s = store();
    const QByteArray digest = givenDigest.isEmpty() ? digestOf(data) : givenDigest;
    const std::lock_guard lock(s.mutex);
    if (givenDigest.isEmpty())
        ++s.digests;
    const Bytes bytes = keep(s, data, digest);
    trim(s);
    return bytes;
}

QByteArray GNPictureStore::digestOf(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256);
}

std::optional<GNPictureStore::Facts> GNPictureStore::facts(const QByteArray &digest)
{
    Store &s = store();
    const std::lock_guard lock(s.mutex);
    const auto it = s.entries.constFind(digest);
    return it == s.entries.cend() ? std::nullopt : it->facts;
}

void GNPictureStore::noteFacts(const QByteArray &digest, const Facts &facts)
{
    Store &s = store();
    const std::lock_guard lock(s.mutex);
    if (const auto it = s.entries.find(digest); it != s.entries.end())
        it->facts = facts;
}

quint64 GNPictureStore::filesRead()
{
    Store &s = store();
    const std::lock_guard lock(s.mutex);
    return s.filesRead;
}

quint64 GNPictureStore::digestsWorkedOut()
{
    Store &s = store();
    const std::lock_guard lock(s.mutex);
    return s.digests;
}

int GNPictureStore::picturesHeld()
{
    Store &s = store();
    const std::lock_guard lock(s.mutex);
    return int(s.entries.size());
}

void GNPictureStore::clear()
{
    Store &s = store();
    const std::lock_guard lock(s.mutex);
    s.entries.clear();
    s.files.clear();
}
