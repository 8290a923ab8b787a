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
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, "cannot open file");
    // Read at most one byte past the limit, so a file that grew since the
    // size was taken is still caught.
    QByteArray bytes = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError)
        return fail(error, "cannot read file");
    if (bytes.size() > limit)
        return fail(error, "file too large");
    return bytes;
}
