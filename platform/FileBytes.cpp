#include "platform/FileBytes.h"
#include "platform/ParseFailure.h"

#include <QDebug>
#include <QFileInfo>

namespace {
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
    if (bytes.size() > limit)
        return fail(error, "file too large");
    return bytes;
}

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
        mBytes = FileBytes::read(mPath, &error).value_or(QByteArray());
        if (mBytes->isEmpty())
            qWarning().noquote() << "Font bytes of" << mPath << "could not be read:" << error;
    }
    return *mBytes;
}
