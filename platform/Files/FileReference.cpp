/*
 * Turns path strings into references, checking with one lstat that the item exists, and cuts an
 * item's name out of the stored path.
 */
#include "platform/Files/FileReference.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

FileReference FileReference::fromPath(const QString &path, ItemFacts *facts)
{
    FileReference ref;
    if (path.isEmpty())
        return ref;
    // cleanPath works on the text alone, so "/a/link/../b" becomes "/a/b" even where link points
    // elsewhere.
    const QString absolute = QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
    struct stat info;
    if (::lstat(QFile::encodeName(absolute).constData(), &info) != 0)
        return ref;
    ref.mPath = absolute;
    if (facts)
        *facts = ItemFacts{quint32(info.st_mode), quint64(info.st_dev), quint64(info.st_ino)};
    return ref;
}

FileReference FileReference::fromFoundPath(const QString &path)
{
    FileReference ref;
    ref.mPath = path;
    return ref;
}

QString FileReference::name() const
{
    if (mPath.isEmpty())
        return QString();
    // The root has nothing after its slash, so it is its own name.
    if (mPath == QLatin1String("/"))
        return mPath;
    return mPath.mid(mPath.lastIndexOf(QLatin1Char('/')) + 1);
}
