/*
 * Reads regular files through a descriptor that is checked after opening: whole, in part, or on
 * first demand. The reads by path open an OpenFile and let it do the reading. Both ways of opening
 * pass their descriptor to opened(), which refuses anything but a regular file and records the
 * size and times that later reads and comparisons rely on. bytesAt() and readAll() both go through
 * OpenFile::readAt, which adds to one count for the whole process. LazyFileBytes gets a file's
 * bytes through SharedFileBytes instead and keeps them until release().
 */
#include "platform/Files/FileBytes.h"
#include "platform/Coding/ParseFailure.h"
#include "platform/Files/SharedFileBytes.h"

#include <QDebug>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::atomic<quint64> gBytesRead{0};

// Widened to 64 bits before the multiplication, so a 32-bit time_t cannot overflow: 2 s and 5 ns
// give 2000000005.
qint64 nanoseconds(const struct timespec &time) { return qint64(time.tv_sec) * 1000000000 + time.tv_nsec; }
} // namespace

std::optional<QByteArray> FileBytes::read(const QString &path, QString *error, qint64 limit)
{
    QByteArray bytes;
    if (!readInto(path, bytes, error, limit))
        return std::nullopt;
    return bytes;
}

bool FileBytes::readInto(const QString &path, QByteArray &buffer, QString *error, qint64 limit)
{
    buffer.clear();
    const auto file = OpenFile::open(path, error);
    return file && file->readAll(buffer, error, limit);
}

std::optional<QByteArray> FileBytes::readAt(const QString &path, qint64 offset, qint64 length, QString *error)
{
    if (offset < 0 || length < 0)
        return fail(error, "cannot read file");
    const auto file = OpenFile::open(path, error);
    if (!file)
        return std::nullopt;
    return file->bytesAt(offset, length, error);
}

std::unique_ptr<OpenFile> OpenFile::open(const QString &path, QString *error, Links links)
{
    if (path.isEmpty()) {
        fail(error, "cannot open file");
        return nullptr;
    }
    // Opened before anything is known of it, without waiting: a named pipe
    // opens at once with O_NONBLOCK (and is refused below), a terminal
    // does not become the program's.
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (links == Links::Refuse ? O_NOFOLLOW : 0);
    int fd = -1;
    do
        fd = ::open(QFile::encodeName(path).constData(), flags);
    while (fd < 0 && errno == EINTR);
    return opened(fd, error);
}

std::unique_ptr<OpenFile> OpenFile::openIn(int folder, const QString &name, QString *error)
{
    const QByteArray encoded = QFile::encodeName(name);
    // "." and ".." pass this test, but they open as folders, so opened() refuses them.
    if (folder < 0 || encoded.isEmpty() || encoded.contains('/')) {
        fail(error, "cannot open file");
        // Set after fail(), so that nothing done there can replace the code the caller reads.
        errno = folder < 0 ? EBADF : EINVAL;
        return nullptr;
    }
    // One name beneath the folder's descriptor, never a link: the folder is
    // not looked up again, and nothing leads out of it.
    int fd = -1;
    do
        fd = ::openat(folder, encoded.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
    while (fd < 0 && errno == EINTR);
    return opened(fd, error);
}

// Owns fd from here on: each refusal closes it, and success hands it to the OpenFile, whose
// destructor closes it.
std::unique_ptr<OpenFile> OpenFile::opened(int fd, QString *error)
{
    if (fd < 0) {
        // A socket cannot be opened, a device may have nothing behind it; a
        // link, where links are refused, is not a file of its own.
        const bool notAFile = errno == ENXIO || errno == ENODEV || errno == EISDIR || errno == ELOOP ||
                              errno == EOPNOTSUPP;
        // errno stays as open left it, for a caller that tells it.
        const int code = errno;
        fail(error, notAFile ? "not a regular file" : "cannot open file");
        errno = code;
        return nullptr;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        fail(error, "cannot open file");
        return nullptr;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        fail(error, "not a regular file");
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<OpenFile>(new OpenFile(fd, info));
}

OpenFile::OpenFile(int fd, const struct stat &info)
    : mFd(fd), mSize(qint64(info.st_size)), mIdentity(FileIdentity::of(info)), mChangedNs(nanoseconds(info.st_ctim))
{
}

OpenFile::~OpenFile() { ::close(mFd); }

bool OpenFile::unchanged() const
{
    struct stat now;
    // The change time is compared as well because it moves even when a program sets the
    // modification time back.
    return ::fstat(mFd, &now) == 0 && FileIdentity::of(now) == mIdentity && nanoseconds(now.st_ctim) == mChangedNs;
}

qint64 OpenFile::readAt(qint64 offset, char *buffer, qint64 length) const
{
    if (offset < 0 || length < 0)
        return -1;
    qint64 got = 0;
    while (got < length) {
        // A short read is continued where it stopped: with 60 of 100 bytes read, the next call
        // asks for 40 at offset + 60. pread leaves the descriptor's position alone, so reads at
        // different offsets do not disturb each other.
        const ssize_t n = ::pread(mFd, buffer + got, size_t(length - got), off_t(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += n;
    }
    // Reached only without an error; bytes read before a failing pread are not counted.
    gBytesRead += quint64(got);
    return got;
}

std::optional<QByteArray> OpenFile::bytesAt(qint64 offset, qint64 length, QString *error) const
{
    if (offset < 0 || length < 0)
        return fail(error, "cannot read file");
    // Sized by what the file held when opened, so a huge length allocates no more than that. In a
    // file of 100 bytes, offset 90 and length 50 give 10; offset 120 gives -20, clamped to 0.
    QByteArray bytes(qsizetype(std::clamp<qint64>(mSize - offset, 0, length)), Qt::Uninitialized);
    const qint64 got = readAt(offset, bytes.data(), bytes.size());
    if (got < 0)
        return fail(error, "cannot read file");
    bytes.truncate(qsizetype(got));
    return bytes;
}

bool OpenFile::readAll(QByteArray &buffer, QString *error, qint64 limit) const
{
    buffer.clear();
    // The size of the file opened, which no look at its path can change.
    if (mSize > limit) {
        fail(error, "file too large");
        return false;
    }
    buffer.resize(qsizetype(mSize));
    const qint64 got = readAt(0, buffer.data(), mSize);
    if (got < 0) {
        buffer.clear();
        fail(error, "cannot read file");
        return false;
    }
    // A file cut from 100 to 70 bytes since it was opened gives 70; bytes added since are not
    // read.
    buffer.truncate(qsizetype(got));
    return true;
}

quint64 FileBytes::bytesRead() { return gBytesRead; }

std::shared_ptr<LazyFileBytes> LazyFileBytes::ofFile(const QString &path)
{
    auto lazy = std::make_shared<LazyFileBytes>();
    lazy->mPath = path;
    return lazy;
}

std::shared_ptr<LazyFileBytes> LazyFileBytes::ofBytes(const QByteArray &bytes)
{
    auto lazy = std::make_shared<LazyFileBytes>();
    lazy->mBytes = bytes;
    return lazy;
}

QByteArray LazyFileBytes::bytes() const
{
    if (!mBytes) {
        QString error;
        // A failed read is stored as an empty array, so later calls do not try again until
        // release() is called.
        mBytes = SharedFileBytes::read(mPath, &error).value_or(QByteArray());
        if (mBytes->isEmpty())
            qWarning().noquote() << "Font bytes of" << mPath << "could not be read:" << error;
    }
    return *mBytes;
}

void LazyFileBytes::release()
{
    // Only ofFile() sets a path; bytes from ofBytes() have no file to be read from again, so they
    // are kept. Arrays already handed out stay valid, as QByteArray shares its data by reference
    // count.
    if (!mPath.isEmpty())
        mBytes.reset();
}
