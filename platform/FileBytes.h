#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Whole-file reads for the binary readers. The size is checked before any
// buffer is allocated, so a huge or endless file (a device, a FIFO) is
// refused with a reason instead of being read.
class FileBytes
{
public:
    // Larger than any font file or suitcase seen in practice.
    static constexpr qint64 DefaultLimit = qint64(256) * 1024 * 1024;

    // The bytes of the regular file at path (links followed), or nothing
    // with error set to "cannot open file", "not a regular file",
    // "file too large" or "cannot read file".
    static std::optional<QByteArray> read(const QString &path, QString *error = nullptr,
                                          qint64 limit = DefaultLimit);
};
