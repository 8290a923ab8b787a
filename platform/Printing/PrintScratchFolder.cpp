#include "platform/Printing/PrintScratchFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int kRandomLength = 6;

std::atomic<bool> gMade = false;

bool isFolderName(const char *entry)
{
    const size_t prefix = std::strlen(PrintScratchFolder::kNamePrefix);
    if (std::strlen(entry) != prefix + kRandomLength || std::strncmp(entry, PrintScratchFolder::kNamePrefix, prefix) != 0)
        return false;
    for (const char *c = entry + prefix; *c; ++c) {
        if (!((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9')))
            return false;
    }
    return true;
}

// The folder, held from when it is made until the program ends: the lock
// goes with the descriptor, which no program this one starts inherits.
struct HeldFolder
{
    QTemporaryDir folder{QDir::tempPath() + QLatin1Char('/') + QLatin1String(PrintScratchFolder::kNamePrefix)
                         + QString(kRandomLength, QLatin1Char('X'))};
    int lock = -1;
    bool ready = false;

    HeldFolder()
    {
        if (!folder.isValid())
            return;
        const QByteArray path = QFile::encodeName(folder.path());
        lock = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (lock < 0 || ::flock(lock, LOCK_EX | LOCK_NB) != 0)
            return;
        // The mark is written only once the folder is held, so a folder
        // being made is never taken for a leftover.
        const int mark = ::openat(lock, PrintScratchFolder::kMarkName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (mark < 0)
            return;
        ::close(mark);
        ready = true;
    }
    ~HeldFolder()
    {
        // The folder goes first (QTemporaryDir removes it), then its lock.
        folder.remove();
        if (lock >= 0)
            ::close(lock);
    }
};
} // namespace

QString PrintScratchFolder::path()
{
    static HeldFolder held;
    gMade = true;
    return held.ready ? held.folder.path() : QString();
}

bool PrintScratchFolder::made() { return gMade; }

QStringList PrintScratchFolder::removeLeftovers(const QString &temporaryFolder)
{
    const QString parent = temporaryFolder.isEmpty() ? QDir::tempPath() : temporaryFolder;
    const QByteArray parentPath = QFile::encodeName(parent) + '/';
    QList<QByteArray> candidates;
    if (DIR *listing = ::opendir(parentPath.constData())) {
        while (const dirent *entry = ::readdir(listing)) {
            if (isFolderName(entry->d_name))
                candidates.append(QByteArray(entry->d_name));
        }
        ::closedir(listing);
    }
    QStringList removed;
    for (const QByteArray &name : std::as_const(candidates)) {
        const QByteArray full = parentPath + name;
        // Ours only when it is a folder (not a link) of this user with the
        // mark inside, and no program holds it; it is removed while held,
        // and only while the name still names the folder looked at.
        const int fd = ::open(full.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened;
        struct stat named;
        struct stat mark;
        if (::fstat(fd, &opened) == 0 && opened.st_uid == ::geteuid()
            && ::fstatat(fd, kMarkName, &mark, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(mark.st_mode)
            && mark.st_uid == ::geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && ::lstat(full.constData(), &named) == 0 && named.st_dev == opened.st_dev
            && named.st_ino == opened.st_ino) {
            // Links inside are removed, never followed.
            const QString folder = QFile::decodeName(full);
            if (QDir(folder).removeRecursively())
                removed.append(folder);
        }
        ::close(fd);
    }
    return removed;
}
