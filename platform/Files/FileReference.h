#pragma once

#include <QString>
#include <QtGlobal>

// A reference to an item of the file system: an absolute path that named an
// existing item when the reference was made. The item is looked at with
// lstat, so a symbolic link is referenced as itself, not as what it points
// to. A path that does not name an item (or cannot be looked at) leaves the
// reference unset, and an unset reference has no path.
class FileReference
{
public:
    FileReference() = default;

    // What the lstat that made a reference found.
    struct ItemFacts
    {
        quint32 mode = 0; // st_mode: the kind of item (a link as a link) and its permissions
        quint64 device = 0;
        quint64 inode = 0;
    };

    // The reference for path (made absolute against the working folder and
    // cleaned of "." and ".." components), or an unset one. With facts,
    // also what the lstat found.
    static FileReference fromPath(const QString &path, ItemFacts *facts = nullptr);
    // The reference for a clean absolute path that a stat has just found,
    // taken as it is without looking again.
    static FileReference fromFoundPath(const QString &path);

    bool isSet() const { return !mPath.isEmpty(); }
    // The absolute path; a null string for an unset reference.
    const QString &path() const { return mPath; }
    // The last component of the path; null when unset.
    QString name() const;

    friend bool operator==(const FileReference &, const FileReference &) = default;

private:
    QString mPath;
};
