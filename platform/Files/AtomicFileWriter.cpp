#include "platform/Files/AtomicFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
struct Fault
{
    AtomicFileWriter::Step step = AtomicFileWriter::Step::Create;
    int error = 0;
};
Fault gFault;
std::function<void(AtomicFileWriter::Step)> gBeforeStep;

// The errno a test makes the step fail with, or 0.
int injected(AtomicFileWriter::Step step)
{
    return gFault.error != 0 && gFault.step == step ? gFault.error : 0;
}

// The file being written is "." + name + ".gnsave-" + eight letters or
// digits + ".tmp". A name too long to take the mark is cut, so the mark is
// always whole.
constexpr char kTemporaryMark[] = ".gnsave-";
constexpr char kTemporarySuffix[] = ".tmp";
constexpr int kRandomLength = 8;
constexpr qsizetype kMarkLength =
    1 + qsizetype(sizeof kTemporaryMark - 1) + kRandomLength + qsizetype(sizeof kTemporarySuffix - 1);

QByteArray temporaryPrefix(const QByteArray &fileName)
{
    return '.' + fileName.left(NAME_MAX - kMarkLength) + kTemporaryMark;
}

bool isRandomPart(const char *text)
{
    for (int i = 0; i < kRandomLength; ++i) {
        const char c = text[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// Whether entry is a name the writer gives a file it writes beside one
// whose name gives prefix.
bool isTemporaryName(const char *entry, const QByteArray &prefix)
{
    const size_t length = std::strlen(entry);
    const size_t suffixLength = sizeof kTemporarySuffix - 1;
    return length == size_t(prefix.size()) + kRandomLength + suffixLength
        && std::memcmp(entry, prefix.constData(), size_t(prefix.size())) == 0
        && isRandomPart(entry + prefix.size())
        && std::memcmp(entry + prefix.size() + kRandomLength, kTemporarySuffix, suffixLength) == 0;
}

// Makes the file to write beside path, new, with the mode any new file
// gets (0666 less the umask): its descriptor, or -1 with errno set. name
// takes its path.
int createTemporary(const QByteArray &path, QByteArray *name)
{
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = path.left(slash + 1);
    const QByteArray prefix = temporaryPrefix(path.mid(slash + 1));
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray random(kRandomLength, Qt::Uninitialized);
        for (char &c : random)
            c = kLetters[QRandomGenerator::system()->bounded(int(sizeof kLetters - 1))];
        *name = folder + prefix + random + kTemporarySuffix;
        const int fd = ::open(name->constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

// A lock on the file being written, held through its own descriptor until
// the file is renamed into place or removed (after the written descriptor
// is closed): the clean-up leaves a file it cannot lock to its writer.
class WriterLock
{
public:
    explicit WriterLock(const QByteArray &name) : mFd(::open(name.constData(), O_RDONLY | O_CLOEXEC))
    {
        if (mFd >= 0)
            ::flock(mFd, LOCK_EX | LOCK_NB);
    }
    ~WriterLock()
    {
        if (mFd >= 0)
            ::close(mFd);
    }
    WriterLock(const WriterLock &) = delete;
    WriterLock &operator=(const WriterLock &) = delete;

private:
    int mFd;
};

// Runs the step unless a test makes it fail: the errno it failed with, or 0.
template<typename Action>
int run(AtomicFileWriter::Step step, Action action)
{
    if (gBeforeStep)
        gBeforeStep(step);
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
    const QByteArray target = QFile::encodeName(path);
    // A device or a pipe is never replaced by a file: the bytes go into it.
    struct stat old;
    const bool replacing = ::stat(target.constData(), &old) == 0;
    if (replacing && !S_ISREG(old.st_mode) && !S_ISDIR(old.st_mode))
        return writeInto(path, bytes, error);
    QByteArray name;
    int fd = -1;
    if (const int code = run(Step::Create, [&] { return (fd = createTemporary(target, &name)) >= 0; }))
        return failed(error, Step::Create, code);
    const WriterLock lock(name);
    // The new file keeps the group and permissions of the one it replaces
    // (the group first: giving a group clears the set-group bit). A group
    // the user is not in stays the user's own.
    if (replacing) {
        struct stat made;
        if (::fstat(fd, &made) == 0 && made.st_gid != old.st_gid)
            (void)::fchown(fd, uid_t(-1), old.st_gid);
        ::fchmod(fd, old.st_mode & 07777);
    }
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

QString AtomicFileWriter::temporaryNamePattern(const QString &path)
{
    const QFileInfo info(path);
    return info.dir().filePath(QFile::decodeName(temporaryPrefix(QFile::encodeName(info.fileName())))
                               + QString(kRandomLength, QLatin1Char('X')) + QLatin1String(kTemporarySuffix));
}

QStringList AtomicFileWriter::removeLeftovers(const QString &path)
{
    const QFileInfo info(path);
    const QByteArray folder = QFile::encodeName(info.absolutePath()) + '/';
    const QByteArray prefix = temporaryPrefix(QFile::encodeName(info.fileName()));
    QList<QByteArray> candidates;
    if (DIR *listing = ::opendir(folder.constData())) {
        while (const dirent *entry = ::readdir(listing)) {
            if (isTemporaryName(entry->d_name, prefix))
                candidates.append(QByteArray(entry->d_name));
        }
        ::closedir(listing);
    }
    QStringList removed;
    for (const QByteArray &entry : std::as_const(candidates)) {
        const QByteArray full = folder + entry;
        // Ours only when it is a plain file (not a link), this user's, and
        // no writer holds it; it is removed while locked, and only when the
        // name still names the file that was looked at.
        const int fd = ::open(full.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened;
        struct stat named;
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid()
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(full.constData(), &named) == 0
            && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino && ::unlink(full.constData()) == 0)
            removed.append(QFile::decodeName(entry));
        ::close(fd);
    }
    return removed;
}

void AtomicFileWriter::setFailingStep(Step step, int error)
{
    gFault = {step, error};
}

void AtomicFileWriter::setBeforeStep(std::function<void(Step)> hook)
{
    gBeforeStep = std::move(hook);
}
