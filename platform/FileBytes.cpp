#include "platform/FileBytes.h"

#include <QFile>
#include <QFileInfo>

namespace {
std::optional<QByteArray> fail(QString *error, const char *reason)
{
    if (error)
        *error = QString::fromLatin1(reason);
    return std::nullopt;
}
} // namespace

std::optional<QByteArray> FileBytes::read(const QString &path, QString *error, qint64 limit)
{
    const QFileInfo info(path);
    if (!info.exists())
        return fail(error, "cannot open file");
    if (!info.isFile())
        return fail(error, "not a regular file");
    if (info.size() > limit)
        return fail(error, "file too large");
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
