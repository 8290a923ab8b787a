#include "platform/Printing/PrintScratchFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int kRandomLength = 6;
// How deep a leftover folder is walked: the print's own are two deep.
constexpr int kDeepest = 16;

std::atomic<bool> gMade = false;
std::atomic<const char *> gProgram = PrintScratchFolder::kGlyphnest;

bool isFolderName(const char *entry, const QByteArray &prefix)
{
    if (std::strlen(entry) != size_t(prefix.size()) + kRandomLength
        || std::strncmp(entry, prefix.constData(), size_t(prefix.size())) != 0)
        return false;
    for (const char *c = entry + prefix.size(); *c; ++c) {
        if (!((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9')))
            return false;
    }
    return true;
}

// The names in the folder open at fd, read through a descriptor of its own.
QList<QByteArray> entriesOf(int fd)
{
    QList<QByteArray> names;
    const int listing = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return names;
    DIR *dir = ::fdopendir(listing);
    if (!dir) {
        ::close(listing);
        return names;
    }
    while (const dirent *entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.append(QByteArray(entry->d_name));
    }
    ::closedir(dir);
    return names;
}

// Removes all the folder open at fd holds, through fd: a folder inside is
// opened beneath it without following a link, emptied the same way and
// removed; anything else (a link too) is unlinked. The mark goes last, so a
// folder that could not be emptied is still known at the next start. False
// when something stayed.
bool empty(int fd, int depth)
{
    bool emptied = true;
    QList<QByteArray> names = entriesOf(fd);
    std::stable_partition(names.begin(), names.end(),
                          [](const QByteArray &name) { return name != PrintScratchFolder::kMarkName; });
    for (const QByteArray &name : std::as_const(names)) {
        if (!emptied && name == PrintScratchFolder::kMarkName)
            break;
        struct stat entry;
        if (::fstatat(fd, name.constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
            emptied = false;
            continue;
        }
        if (!S_ISDIR(entry.st_mode)) {
            // A directory swapped in meanwhile is refused (EISDIR), a link
            // is removed itself.
            emptied = ::unlinkat(fd, name.constData(), 0) == 0 && emptied;
            continue;
        }
        const int inner = depth < kDeepest
            ? ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)
            : -1;
        struct stat opened;
        const bool same = inner >= 0 && ::fstat(inner, &opened) == 0 && opened.st_dev == entry.st_dev
            && opened.st_ino == entry.st_ino;
        const bool innerEmptied = same && empty(inner, depth + 1);
        if (inner >= 0)
            ::close(inner);
        emptied = innerEmptied && ::unlinkat(fd, name.constData(), AT_REMOVEDIR) == 0 && emptied;
    }
    return emptied;
}

// The folder, held from when it is made until the program ends: the lock
// goes with the descriptor, which no program this one starts inherits.
struct HeldFolder
{
    QTemporaryDir folder{QDir::tempPath() + QLatin1Char('/') + PrintScratchFolder::namePrefix()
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
    ~HeldFolder() { remove(); }
    void remove()
    {
        // The folder goes first (QTemporaryDir removes it), then its lock.
        ready = false;
        folder.remove();
        if (lock >= 0)
            ::close(std::exchange(lock, -1));
    }
};

HeldFolder &heldFolder()
{
    static HeldFolder held;
    return held;
}
} // namespace

QString PrintScratchFolder::path()
{
    HeldFolder &held = heldFolder();
    gMade = true;
    return held.ready ? held.folder.path() : QString();
}

void PrintScratchFolder::remove()
{
    if (gMade)
        heldFolder().remove();
}

bool PrintScratchFolder::made() { return gMade; }

void PrintScratchFolder::setProgram(const char *program) { gProgram = program; }

QString PrintScratchFolder::namePrefix() { return QLatin1String(gProgram.load()) + QLatin1String("-print-"); }

QStringList PrintScratchFolder::removeLeftovers(const QString &temporaryFolder)
{
    const QString parentPath = temporaryFolder.isEmpty() ? QDir::tempPath() : temporaryFolder;
    const QByteArray prefix = QFile::encodeName(namePrefix());
    QStringList removed;
    const int parent =
        ::open(QFile::encodeName(parentPath).constData(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (parent < 0)
        return removed;
    for (const QByteArray &name : entriesOf(parent)) {
        if (!isFolderName(name.constData(), prefix))
            continue;
        // Ours only when it is a folder (not a link) of this user with the
        // mark inside, and no program holds it; it is emptied through the
        // descriptor checked while held, and removed only while the name
        // still names the folder looked at.
        const int fd =
            ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened;
        struct stat named;
        struct stat mark;
        if (::fstat(fd, &opened) == 0 && opened.st_uid == ::geteuid()
            && ::fstatat(fd, kMarkName, &mark, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(mark.st_mode)
            && mark.st_uid == ::geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && empty(fd, 0)
            && ::fstatat(parent, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
            && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino
            && ::unlinkat(parent, name.constData(), AT_REMOVEDIR) == 0)
            removed.append(QDir(parentPath).filePath(QFile::decodeName(name)));
        ::close(fd);
    }
    ::close(parent);
    return removed;
}
