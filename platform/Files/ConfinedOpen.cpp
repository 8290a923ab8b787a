#include "platform/Files/ConfinedOpen.h"

#include <QList>

#include <cerrno>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// A rename or mount elsewhere while openat2 walks a ".." makes it give up
// with EAGAIN; it is asked again this many times at most.
constexpr int kMaxRetries = 8;
// The longest link text read (PATH_MAX).
constexpr int kMaxLinkBytes = 4096;

int openHow(int folder, const QByteArray &path, int flags, quint64 resolve)
{
    struct open_how how = {};
    how.flags = quint64(flags) | O_CLOEXEC;
    how.resolve = resolve;
    long fd = -1;
    for (int attempt = 0; attempt <= kMaxRetries; ++attempt) {
        fd = ::syscall(SYS_openat2, folder, path.constData(), &how, sizeof how);
        if (fd >= 0 || errno != EAGAIN)
            break;
    }
    return int(fd);
}

// The names of a path, left to right; "." and empty names left out.
QList<QByteArray> namesOf(const QByteArray &path)
{
    QList<QByteArray> names;
    for (const QByteArray &name : path.split('/')) {
        if (!name.isEmpty() && name != ".")
            names.append(name);
    }
    return names;
}

// Reads the text of the link named name in the folder at: 1 when it is a
// link (text set), 0 when it is none, -1 when it cannot be read (errno set).
int linkText(int at, const QByteArray &name, QByteArray *text)
{
    // The link itself, not what it leads to: O_PATH | O_NOFOLLOW.
    const int link = ::openat(at, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (link < 0)
        return -1;
    struct stat info;
    int found = 0;
    if (::fstat(link, &info) != 0) {
        found = -1;
    } else if (S_ISLNK(info.st_mode)) {
        QByteArray buffer(kMaxLinkBytes, Qt::Uninitialized);
        const ssize_t size = ::readlinkat(link, "", buffer.data(), buffer.size());
        if (size > 0 && size < buffer.size()) {
            *text = buffer.left(size);
            found = 1;
        } else {
            found = -1;
            if (size >= 0)
                errno = ENAMETOOLONG;
        }
    }
    const int saved = errno;
    ::close(link);
    errno = saved;
    return found;
}

// Walks names from folder one at a time, each opened with O_NOFOLLOW from
// the descriptor of the folder before it. followInside: a link met is read
// and its names walked in turn, as long as they stay inside folder (an
// absolute link, or a ".." above it, is EXDEV); unset, a link is ELOOP.
int walk(int folder, const QByteArray &path, int flags, bool followInside)
{
    QList<QByteArray> left = namesOf(path);
    if (left.isEmpty()) {
        errno = EISDIR;
        return -1;
    }
    // The folders walked into, deepest last; folder itself is not among
    // them (it is the caller's).
    QList<int> down;
    const auto current = [&down, folder] { return down.isEmpty() ? folder : down.last(); };
    const auto fail = [&down](int error) {
        for (const int fd : std::as_const(down))
            ::close(fd);
        errno = error;
        return -1;
    };
    int links = 0;
    while (!left.isEmpty()) {
        const QByteArray name = left.takeFirst();
        if (name == "..") {
            if (down.isEmpty())
                return fail(EXDEV);
            ::close(down.takeLast());
            continue;
        }
        const bool last = left.isEmpty();
        const int opened = last ? ::openat(current(), name.constData(), flags | O_NOFOLLOW | O_CLOEXEC)
                                : ::openat(current(), name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (opened >= 0) {
            if (last) {
                for (const int fd : std::as_const(down))
                    ::close(fd);
                return opened;
            }
            down.append(opened);
            continue;
        }
        // O_NOFOLLOW meets a link as ELOOP at the end of the path, as
        // ENOTDIR on the way.
        const int error = errno;
        if (error != ELOOP && error != ENOTDIR)
            return fail(error);
        QByteArray text;
        const int link = linkText(current(), name, &text);
        if (link < 0)
            return fail(errno);
        // No link (a file on the way, or something else in the link's place
        // since): what the open met stands.
        if (link == 0)
            return fail(error);
        if (!followInside)
            return fail(ELOOP);
        if (++links > ConfinedOpen::kMaxLinks)
            return fail(ELOOP);
        if (text.startsWith('/'))
            return fail(EXDEV);
        left = namesOf(text) + left;
        if (left.isEmpty())
            return fail(EISDIR);
    }
    return fail(EISDIR);
}

// Whether absolute is a path as recorded, with links followed: absolute
// (else EINVAL), and with no ".." (else ELOOP, refused as a link is).
bool isRecordedPath(const QByteArray &absolute)
{
    if (!absolute.startsWith('/')) {
        errno = EINVAL;
        return false;
    }
    if (namesOf(absolute).contains("..")) {
        errno = ELOOP;
        return false;
    }
    return true;
}

} // namespace

int ConfinedOpen::openBeneath(int folder, const QByteArray &relative, int flags)
{
    const int fd = openHow(folder, relative, flags, RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS);
    if (fd < 0 && errno == ENOSYS)
        return walkBeneath(folder, relative, flags);
    return fd;
}

int ConfinedOpen::walkBeneath(int folder, const QByteArray &relative, int flags)
{
    if (relative.startsWith('/')) {
        errno = EXDEV;
        return -1;
    }
    return walk(folder, relative, flags, true);
}

int ConfinedOpen::openWithoutLinks(const QByteArray &absolute, int flags)
{
    if (!isRecordedPath(absolute))
        return -1;
    const int fd = openHow(AT_FDCWD, absolute, flags, RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS);
    if (fd < 0 && errno == ENOSYS)
        return walkWithoutLinks(absolute, flags);
    return fd;
}

int ConfinedOpen::walkWithoutLinks(const QByteArray &absolute, int flags)
{
    if (!isRecordedPath(absolute))
        return -1;
    const int root = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (root < 0)
        return -1;
    const int fd = walk(root, absolute, flags, false);
    const int saved = errno;
    ::close(root);
    errno = saved;
    return fd;
}
