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

    // Up to length bytes of the regular file at path from offset (fewer
    // where the file ends first), read with one pread: for what a header
    // or a table directory says, without reading the rest. Nothing, with
    // error set as above, when the file cannot be read.
    static std::optional<QByteArray> readAt(const QString &path, qint64 offset, qint64 length,
                                            QString *error = nullptr);

    // How many bytes the reads above have read since the program started.
    static quint64 bytesRead();
};

// A regular file held open for reads at given offsets (pread), for readers
// that take a few parts of a large file: each read counts in
// FileBytes::bytesRead. The size is the file's when it was opened.
class OpenFile
{
public:
    // Nothing, with error set as FileBytes::read sets it, for what is not
    // a regular file that can be opened.
    static std::unique_ptr<OpenFile> open(const QString &path, QString *error = nullptr);
    ~OpenFile();
    OpenFile(const OpenFile &) = delete;
    OpenFile &operator=(const OpenFile &) = delete;

    qint64 size() const { return mSize; }
    // Reads up to length bytes from offset into buffer: how many were read
    // (fewer where the file ends), or -1 when the read fails.
    qint64 readAt(qint64 offset, char *buffer, qint64 length) const;

private:
    OpenFile(int fd, qint64 size) : mFd(fd), mSize(size) {}
    int mFd = -1;
    qint64 mSize = 0;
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
// on, until released: a whole file given by path, or bytes given at the
// start. A file's bytes come through SharedFileBytes, so a file that
// something else holds already is not read again. Shared by everything that
// may need them, so what is handed out stays valid however long its holder
// keeps it.
class LazyFileBytes
{
public:
    static std::shared_ptr<LazyFileBytes> ofFile(const QString &path);
    static std::shared_ptr<LazyFileBytes> ofBytes(const QByteArray &bytes);

    // The bytes (read now on the first request); empty when the file can
    // no longer be read.
    QByteArray bytes() const;
    // Lets go of a file's bytes once its face is no longer in use; a later
    // request reads them again. Bytes given at the start stay.
    void release();

private:
    QString mPath;
    mutable std::optional<QByteArray> mBytes;
};
