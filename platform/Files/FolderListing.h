#pragma once

#include "platform/Files/FileReference.h"

#include <QList>

// One level of a folder, read in batches, in the order the file system
// gives (never sorted). Hidden entries are included; AppleDouble companions
// ("._Name") are not, since they are part of the file beside them and are
// read through it. Folders are not entered, and a link is an entry like any
// other, so listing a folder that holds a link to itself ends.
class FolderListing
{
public:
    // How many entries one call of nextBatch gives at most, by default.
    static constexpr int DefaultBatchSize = 113;

    // Opens the folder; a reference that is unset or is not a folder (a link
    // to a folder included) gives a listing that is at its end at once.
    explicit FolderListing(const FileReference &folder);
    ~FolderListing();
    FolderListing(const FolderListing &) = delete;
    FolderListing &operator=(const FolderListing &) = delete;

    bool isOpen() const { return mDir != nullptr; }
    // Up to maxCount more entries; an empty list at the end of the folder or
    // after a read error (the entries read until then have been given).
    // With facts, also what was found of each entry when it was listed.
    QList<FileReference> nextBatch(int maxCount = DefaultBatchSize,
                                   QList<FileReference::ItemFacts> *facts = nullptr);
    bool atEnd() const { return mDir == nullptr; }

    // Every entry, batch after batch.
    static QList<FileReference> list(const FileReference &folder);

private:
    void close();

    void *mDir = nullptr; // a DIR *
    QString mPath;
};
