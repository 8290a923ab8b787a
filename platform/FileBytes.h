#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <memory>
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

    // The same checks and reasons, the bytes read into buffer, which keeps
    // its memory from one call to the next: for reading many files one
    // after the other with one stat, one open and one read each. The bytes
    // are the file as long as it was when it was opened.
    static bool readInto(const QString &path, QByteArray &buffer, QString *error = nullptr,
                         qint64 limit = DefaultLimit);
};

// A read-only view of a regular file's bytes for reading them once: the
// file mapped into memory where it can be, else read as FileBytes::read
// does, with the same checks and reasons. The view (bytes()) does not own
// its memory and is valid only while this object lives; whatever has to
// outlive it must be copied.
class MappedFileBytes
{
public:
    static std::unique_ptr<MappedFileBytes> open(const QString &path, QString *error = nullptr,
                                                 qint64 limit = FileBytes::DefaultLimit);
    ~MappedFileBytes();
    MappedFileBytes(const MappedFileBytes &) = delete;
    MappedFileBytes &operator=(const MappedFileBytes &) = delete;

    const QByteArray &bytes() const { return mBytes; }

private:
    MappedFileBytes() = default;
    QFile mFile;
    uchar *mMapped = nullptr;
    QByteArray mBytes;
};

// Font bytes that are read only when first asked for and kept from then
// on: a whole file given by path, or bytes given at the start. Shared by
// everything that may need them, so what is handed out stays valid however
// long its holder keeps it.
class LazyFileBytes
{
public:
    static std::shared_ptr<LazyFileBytes> ofFile(const QString &path);
    static std::shared_ptr<LazyFileBytes> ofBytes(const QByteArray &bytes);

    // The bytes (read now on the first request); empty when the file can
    // no longer be read.
    QByteArray bytes() const;

private:
    QString mPath;
    mutable std::optional<QByteArray> mBytes;
};
