#include "platform/Files/FileBytes.h"
#include "platform/Coding/ParseFailure.h"
#include "platform/Files/SharedFileBytes.h"

#include <QDebug>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::atomic<quint64> gBytesRead{0};

// Whether the file at path may be read whole: a regular file within the
// limit. Sets error otherwise.
bool readable(const QFileInfo &info, QString *error, qint64 limit)
{
    const char *reason = !info.exists() ? "cannot open file"
                         : !info.isFile() ? "not a regular file"
                         : info.size() > limit ? "file too large"
                                               : nullptr;
    if (reason)
        fail(error, reason);
    return reason == nullptr;
}
} // namespace

std::optional<QByteArray> FileBytes::read(const QString &path, QString *error, qint64 limit)
{
    const QFileInfo info(path);
    if (!readable(info, error, limit))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return fail(error, "cannot open file");
    // One read of the size taken, into a buffer of that size; then whatever
    // the file grew by since, up to one byte past the limit, so a file that
    // grew too large is still caught. (A read of "limit + 1" bytes at once
    // would allocate a buffer of the limit for every file.)
    const qint64 expected = info.size();
    QByteArray bytes(qsizetype(expected), Qt::Uninitialized);
    const qint64 got = expected > 0 ? file.read(bytes.data(), expected) : 0;
    if (got < 0 || file.error() != QFileDevice::NoError)
        return fail(error, "cannot read file");
    bytes.truncate(qsizetype(got));
    char probe = 0;
    if (got == expected && file.read(&probe, 1) == 1) {
        bytes += probe;
        if (bytes.size() <= limit)
            bytes += file.read(limit + 1 - bytes.size());
    }
    if (file.error() != QFileDevice::NoError)
        return fail(error, "cannot read file");
    gBytesRead += quint64(bytes.size());
    if (bytes.size() > limit)
        return fail(error, "file too large");
    return bytes;
}

bool FileBytes::readInto(const QString &path, QByteArray &buffer, QString *error, qint64 limit)
{
    buffer.clear();
    const auto file = OpenFile::open(path, error);
    if (!file)
        return false;
    // The size of the file opened, which may have changed since it was
    // looked at.
    if (file->size() > limit) {
        fail(error, "file too large");
        return false;
    }
    buffer.resize(qsizetype(file->size()));
    const qint64 got = file->readAt(0, buffer.data(), file->size());
    if (got < 0) {
        buffer.clear();
        fail(error, "cannot read file");
        return false;
    }
    buffer.truncate(qsizetype(got));
    return true;
}

std::optional<QByteArray> FileBytes::readAt(const QString &path, qint64 offset, qint64 length, QString *error)
{
    if (offset < 0 || length < 0)
        return fail(error, "cannot read file");
    const auto file = OpenFile::open(path, error);
    if (!file)
        return std::nullopt;
    QByteArray bytes(qsizetype(std::clamp<qint64>(file->size() - offset, 0, length)), Qt::Uninitialized);
    const qint64 got = file->readAt(offset, bytes.data(), bytes.size());
    if (got < 0)
        return fail(error, "cannot read file");
    bytes.truncate(qsizetype(got));
    return bytes;
}

std::unique_ptr<OpenFile> OpenFile::open(const QString &path, QString *error)
{
    const QByteArray name = QFile::encodeName(path);
    // The kind of file is known before it is opened: opening a device or a
    // named pipe can wait or do something.
    struct stat info;
    if (::stat(name.constData(), &info) != 0) {
        fail(error, "cannot open file");
        return nullptr;
    }
    if (!S_ISREG(info.st_mode)) {
        fail(error, "not a regular file");
        return nullptr;
    }
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        fail(error, "cannot open file");
        return nullptr;
    }
    struct stat opened;
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        fail(error, "not a regular file");
        return nullptr;
    }
    return std::unique_ptr<OpenFile>(new OpenFile(fd, qint64(opened.st_size)));
}

OpenFile::~OpenFile() { ::close(mFd); }

qint64 OpenFile::readAt(qint64 offset, char *buffer, qint64 length) const
{
    if (offset < 0 || length < 0)
        return -1;
    qint64 got = 0;
    while (got < length) {
        const ssize_t n = ::pread(mFd, buffer + got, size_t(length - got), off_t(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += n;
    }
    gBytesRead += quint64(got);
    return got;
}

quint64 FileBytes::bytesRead() { return gBytesRead; }

std::unique_ptr<MappedFileBytes> MappedFileBytes::open(const QString &path, QString *error, qint64 limit)
{
    const QFileInfo info(path);
    if (!readable(info, error, limit))
        return nullptr;
    std::unique_ptr<MappedFileBytes> mapped(new MappedFileBytes);
    mapped->mFile.setFileName(path);
    if (info.size() > 0 && mapped->mFile.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        // The size mapped is the size the open file has now.
        const qint64 size = mapped->mFile.size();
        if (size > 0 && size <= limit)
            mapped->mMapped = mapped->mFile.map(0, size);
        if (mapped->mMapped) {
            mapped->mBytes = QByteArray::fromRawData(reinterpret_cast<const char *>(mapped->mMapped), qsizetype(size));
            return mapped;
        }
        mapped->mFile.close();
    }
    // Not mappable (empty, or a file system without mappings): read it.
    auto bytes = FileBytes::read(path, error, limit);
    if (!bytes)
        return nullptr;
    mapped->mBytes = *bytes;
    return mapped;
}

MappedFileBytes::~MappedFileBytes()
{
    mBytes = QByteArray();
    if (mMapped)
        mFile.unmap(mMapped);
}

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
        mBytes = SharedFileBytes::read(mPath, &error).value_or(QByteArray());
        if (mBytes->isEmpty())
            qWarning().noquote() << "Font bytes of" << mPath << "could not be read:" << error;
    }
    return *mBytes;
}

void LazyFileBytes::release()
{
    if (!mPath.isEmpty())
        mBytes.reset();
}
