/*
 * Reads one directory stream and turns its entries into references, a batch at a time. The
 * constructor opens the stream, nextBatch reads on from where the last call stopped, and close
 * drops it at the end, on a read error or on destruction. A null stream pointer is the one mark of
 * the end, and list loops until it sees it.
 */
#include "platform/Files/FolderListing.h"

#include "platform/Files/AppleDouble.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

FolderListing::FolderListing(const FileReference &folder)
{
    if (!folder.isSet())
        return;
    const QByteArray path = QFile::encodeName(folder.path());
    // O_NOFOLLOW: the reference names a link as a link, and a link is no folder.
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    // Once fdopendir succeeds the stream owns the descriptor and closedir closes it; only on
    // failure is it closed by hand.
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    mDir = dir;
    mPath = folder.path();
}

FolderListing::~FolderListing()
{
    close();
}

void FolderListing::close()
{
    if (mDir)
        ::closedir(static_cast<DIR *>(mDir));
    // Cleared so that the destructor's later call does nothing and atEnd turns true.
    mDir = nullptr;
}

QList<FileReference> FolderListing::nextBatch(int maxCount, QList<FileReference::ItemFacts> *facts)
{
    QList<FileReference> batch;
    if (facts)
        facts->clear();
    // Only a readdir that gives nothing closes the stream, so a folder with exactly 113 listed
    // entries gives a full batch, then an empty one.
    while (mDir && batch.size() < maxCount) {
        errno = 0;
        const dirent *entry = ::readdir(static_cast<DIR *>(mDir));
        if (!entry) {
            // The end of the folder, or an error: either way nothing more.
            close();
            break;
        }
        const QString name = QFile::decodeName(entry->d_name);
        if (name == QLatin1String(".") || name == QLatin1String("..") || AppleDouble::isCompanionName(name))
            continue;
        const QString path = mPath == QLatin1String("/") ? mPath + name : mPath + QLatin1Char('/') + name;
        // An entry removed since the folder was read is left out.
        FileReference::ItemFacts found;
        const FileReference ref = FileReference::fromPath(path, &found);
        if (!ref.isSet())
            continue;
        batch.append(ref);
        // Filled in step with the batch, so both lists share their indexes.
        if (facts)
            facts->append(found);
    }
    return batch;
}

QList<FileReference> FolderListing::list(const FileReference &folder)
{
    QList<FileReference> all;
    FolderListing listing(folder);
    while (!listing.atEnd())
        all += listing.nextBatch();
    return all;
}
