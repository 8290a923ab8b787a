#pragma once

#include "platform/Files/FileIdentity.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

// Whole-file reads for the binary readers and the documents. Each file is
// opened once, without waiting (a named pipe, a device or a socket under a
// file's name is never waited on), and what was opened is checked before
// anything is read: only a regular file within the size allowed is read,
// anything else is refused with a reason.
class FileBytes
{
public:
    // Larger than any font file or suitcase seen in practice.
    static constexpr qint64 DefaultLimit = qint64(256) * 1024 * 1024;

    // The bytes of the regular file at path (links followed), or nothing
    // with error set to "cannot open file", "not a regular file",
    // "file too large" or "cannot read file". The bytes are the file as
    // long as it was when it was opened.
    static std::optional<QByteArray> read(const QString &path, QString *error = nullptr,
                                          qint64 limit = DefaultLimit);

    // The same checks and reasons, the bytes read into buffer, which keeps
    // its memory from one call to the next: for reading many files one
    // after the other with one open and one read each.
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
// that take a few parts of a large file, or the whole of it: each read
// counts in FileBytes::bytesRead. The one place where files from outside
// are opened: with O_NONBLOCK, O_CLOEXEC and O_NOCTTY (and O_NOFOLLOW when
// a link is refused), then checked through that descriptor with fstat, so
// nothing is looked up by its path twice and no open waits for a writer.
// The size is the file's when it was opened.
class OpenFile
{
public:
    enum class Links { Follow, Refuse };

    // Nothing, with error set as FileBytes::read sets it, for what is not
    // a regular file that can be opened (a link, too, when links are
    // refused). Where the open itself failed ("cannot open file"), errno
    // is as the open left it.
    static std::unique_ptr<OpenFile> open(const QString &path, QString *error = nullptr,
                                          Links links = Links::Follow);
    // The file named name (one name, no '/') in the folder open at folder
    // (a descriptor, O_PATH will do), opened beneath it, never through a
    // link: the folder is not looked up again. Errors as open() gives them.
    static std::unique_ptr<OpenFile> openIn(int folder, const QString &name, QString *error = nullptr);
    ~OpenFile();
    OpenFile(const OpenFile &) = delete;
    OpenFile &operator=(const OpenFile &) = delete;

    qint64 size() const { return mSize; }
    // The file as it was when it was opened.
    const FileIdentity &identity() const { return mIdentity; }
    // Whether the file is still as it was when it was opened: its size and
    // its modification and change times (another program writing it in
    // place changes them).
    bool unchanged() const;
    // Whether other, opened at another time, is the same version of the
    // same file: the same file, size and times when each was opened.
    bool sameVersionAs(const OpenFile &other) const
    {
        return mIdentity == other.mIdentity && mChangedNs == other.mChangedNs;
    }

    // Reads up to length bytes from offset into buffer: how many were read
    // (fewer where the file ends), or -1 when the read fails.
    qint64 readAt(qint64 offset, char *buffer, qint64 length) const;
    // Up to length bytes from offset (fewer where the file ends first), or
    // nothing with error set to "cannot read file".
    std::optional<QByteArray> bytesAt(qint64 offset, qint64 length, QString *error = nullptr) const;
    // The whole file as long as it was when opened (fewer bytes where it
    // was cut short since), read into buffer, which keeps its memory; false,
    // with error set to "file too large" or "cannot read file", else.
    bool readAll(QByteArray &buffer, QString *error = nullptr, qint64 limit = FileBytes::DefaultLimit) const;

private:
    OpenFile(int fd, const struct stat &info);
    // The file open at fd (taken over) once checked, or nothing with error
    // set for an fd of -1 (errno telling why) or what is no regular file.
    static std::unique_ptr<OpenFile> opened(int fd, QString *error);
    int mFd = -1;
    qint64 mSize = 0;
    FileIdentity mIdentity;
    qint64 mChangedNs = 0;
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
