#pragma once

#include <QtGlobal>
#include <sys/stat.h>

// What tells one version of a file from another: a file replaced (another
// inode or device), or rewritten (another size or modification time), is
// another version to be read anew.
struct FileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 modifiedNs = 0;

    static FileIdentity of(const struct stat &info)
    {
        return {info.st_dev, info.st_ino, info.st_size, qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
    }
    bool operator==(const FileIdentity &) const = default;
};
