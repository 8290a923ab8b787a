/*
 * Turns folder entries or given paths into file references and passes each through the filter. A
 * folder is read in batches, and what the listing found out about an entry travels with its
 * reference.
 */
#include "core/Files/GNFileIterator.h"

#include "core/Files/GNFileIteratorFilter.h"
#include "core/Files/GNFileRef.h"
#include "platform/Files/FolderListing.h"

bool GNFileIterator::keeps(GNFileRef &file) const
{
    // The lock keeps the filter alive for the length of the call.
    const auto filter = mFileFilter.lock();
    return !filter || filter->isValid(file);
}

GNFileIterator::FileRefList GNFileIterator::iterateDirectory(const std::shared_ptr<GNFileRef> &folder) const
{
    FileRefList result;
    FolderListing listing(folder ? folder->fileRef() : FileReference());
    QList<FileReference::ItemFacts> facts;
    while (!listing.atEnd()) {
        const QList<FileReference> batch = listing.nextBatch(FolderListing::DefaultBatchSize, &facts);
        for (qsizetype i = 0; i < batch.size(); ++i) {
            auto ref = std::make_shared<GNFileRef>();
            // The two lists run in parallel: facts[i] describes batch[i].
            ref->setFileRef(batch.at(i), facts.at(i));
            if (keeps(*ref))
                result.append(ref);
        }
    }
    return result;
}

GNFileIterator::FileRefList GNFileIterator::iterateDirectoryFromPath(const QString &path) const
{
    return iterateDirectory(GNFileRef::initWithPath(path));
}

GNFileIterator::FileRefList GNFileIterator::iterateDirectoryArray(const QStringList &paths) const
{
    FileRefList result;
    for (const QString &path : paths) {
        auto ref = std::make_shared<GNFileRef>();
        ref->setFromFullFilePath(path);
        // An unset reference goes through the filter too, and without a filter it stays in the
        // result.
        if (keeps(*ref))
            result.append(ref);
    }
    return result;
}
