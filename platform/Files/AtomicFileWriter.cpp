#include "platform/Files/AtomicFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
struct Fault
{
    AtomicFileWriter::Step step = AtomicFileWriter::Step::Create;
    int error = 0;
};
Fault gFault;

// The errno a test makes the step fail with, or 0.
int injected(AtomicFileWriter::Step step)
{
    return gFault.error != 0 && gFault.step == step ? gFault.error : 0;
}

// Runs the step unless a test makes it fail: the errno it failed with, or 0.
template<typename Action>
int run(AtomicFileWriter::Step step, Action action)
{
    if (const int code = injected(step))
        return code;
    errno = 0;
    return action() ? 0 : (errno != 0 ? errno : EIO);
}

QString stepName(AtomicFileWriter::Step step)
{
    switch (step) {
    case AtomicFileWriter::Step::Create:
        return QStringLiteral("creating the temporary file");
    case AtomicFileWriter::Step::Write:
        return QStringLiteral("writing");
    case AtomicFileWriter::Step::Sync:
        return QStringLiteral("flushing to the disk");
    case AtomicFileWriter::Step::Close:
        return QStringLiteral("closing");
    case AtomicFileWriter::Step::Rename:
        return QStringLiteral("putting the new file in place");
    }
    return QString();
}

bool failed(QString *error, AtomicFileWriter::Step step, int code)
{
    if (error)
        *error = QStringLiteral("%1 (while %2)").arg(QString::fromLocal8Bit(std::strerror(code)), stepName(step));
    return false;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}
} // namespace

bool AtomicFileWriter::write(const QString &given, const QByteArray &bytes, QString *error)
{
    // A link to a file is written through: the file it points to is
    // replaced and the link stays.
    const QFileInfo info(given);
    const QString path = info.isSymLink() && info.exists() ? info.canonicalFilePath() : given;
    // A device or a pipe is never replaced by a file: the bytes go into it.
    struct stat existing;
    if (::stat(QFile::encodeName(path).constData(), &existing) == 0 && !S_ISREG(existing.st_mode)
        && !S_ISDIR(existing.st_mode))
        return writeInto(path, bytes, error);
    QByteArray name = QFile::encodeName(path) + ".XXXXXX";
    int fd = -1;
    if (const int code = run(Step::Create, [&] { return (fd = ::mkostemp(name.data(), O_CLOEXEC)) >= 0; }))
        return failed(error, Step::Create, code);
    // The new file keeps the permissions of the one it replaces.
    struct stat old;
    if (::stat(QFile::encodeName(path).constData(), &old) == 0)
        ::fchmod(fd, old.st_mode & 07777);
    auto abandon = [&](Step step, int code) {
        ::close(fd);
        ::unlink(name.constData());
        return failed(error, step, code);
    };
    if (const int code = run(Step::Write, [&] { return writeAll(fd, bytes); }))
        return abandon(Step::Write, code);
    if (const int code = run(Step::Sync, [&] { return ::fdatasync(fd) == 0; }))
        return abandon(Step::Sync, code);
    if (const int code = run(Step::Close, [&] { return ::close(fd) == 0; })) {
        if (injected(Step::Close))
            ::close(fd);
        ::unlink(name.constData());
        return failed(error, Step::Close, code);
    }
    const QByteArray target = QFile::encodeName(path);
    if (const int code = run(Step::Rename, [&] { return ::rename(name.constData(), target.constData()) == 0; })) {
        ::unlink(name.constData());
        return failed(error, Step::Rename, code);
    }
    // The rename itself reaches the disk with its folder.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

bool AtomicFileWriter::writeInto(const QString &path, const QByteArray &bytes, QString *error)
{
    // Opened without waiting: a pipe nobody reads is refused at once.
    int fd = -1;
    const QByteArray name = QFile::encodeName(path);
    if (const int code = run(Step::Create, [&] { return (fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0; }))
        return failed(error, Step::Create, code);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (const int code = run(Step::Write, [&] { return writeAll(fd, bytes); })) {
        ::close(fd);
        return failed(error, Step::Write, code);
    }
    if (const int code = run(Step::Close, [&] { return ::close(fd) == 0; }))
        return failed(error, Step::Close, code);
    return true;
}

int AtomicFileWriter::removeLeftovers(const QString &path)
{
    const QFileInfo info(path);
    const QDir folder = info.absoluteDir();
    // The folder is read at every start: only names of the right length
    // that begin with the file's are looked at closely.
    const QByteArray prefix = QFile::encodeName(info.fileName()) + '.';
    QStringList candidates;
    if (DIR *listing = ::opendir(QFile::encodeName(folder.path()).constData())) {
        while (const dirent *entry = ::readdir(listing)) {
            if (std::strlen(entry->d_name) == size_t(prefix.size()) + 6 &&
                std::memcmp(entry->d_name, prefix.constData(), size_t(prefix.size())) == 0)
                candidates.append(QFile::decodeName(entry->d_name));
        }
        ::closedir(listing);
    }
    if (candidates.isEmpty())
        return 0;
    // A name of six small letters ("backup") is someone's own file, not one
    // of ours.
    const QRegularExpression pattern(QStringLiteral("^%1\\.(?![a-z]{6}$)[A-Za-z0-9]{6}$")
                                         .arg(QRegularExpression::escape(info.fileName())));
    int removed = 0;
    for (const QString &entry : std::as_const(candidates)) {
        const QString full = folder.filePath(entry);
        const QFileInfo candidate(full);
        if (pattern.match(entry).hasMatch() && !candidate.isSymLink() && !candidate.isDir() && QFile::remove(full))
            ++removed;
    }
    return removed;
}

void AtomicFileWriter::setFailingStep(Step step, int error)
{
    gFault = {step, error};
}
