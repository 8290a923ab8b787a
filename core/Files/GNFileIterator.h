#pragma once

#include <QList>
#include <QStringList>
#include <memory>

class GNFileIteratorFilter;
class GNFileRef;

// Lists one level of a folder through a filter: a new reference for each
// entry the filter keeps, in the order the file system gives, hidden
// entries included, AppleDouble companions left out. Folders are returned
// as entries, not entered.
class GNFileIterator
{
public:
    using FileRefList = QList<std::shared_ptr<GNFileRef>>;

    // Not owned: the iterator forgets a filter that its owner has let go,
    // and then keeps every entry, as it does without one.
    std::shared_ptr<GNFileIteratorFilter> fileFilter() const { return mFileFilter.lock(); }
    void setFileFilter(const std::shared_ptr<GNFileIteratorFilter> &filter) { mFileFilter = filter; }
    std::shared_ptr<GNFileRef> parentDirectory() const { return mParentDirectory.lock(); }
    void setParentDirectory(const std::shared_ptr<GNFileRef> &folder) { mParentDirectory = folder; }

    // The kept entries of the folder; empty for none, an unset reference or
    // anything that is not a folder.
    FileRefList iterateDirectory(const std::shared_ptr<GNFileRef> &folder) const;
    FileRefList iterateDirectoryFromPath(const QString &path) const;
    // One reference per path, in order, kept when the filter keeps it.
    // Paths are not checked: one that names nothing gives an unset reference.
    FileRefList iterateDirectoryArray(const QStringList &paths) const;

private:
    bool keeps(GNFileRef &file) const;

    std::weak_ptr<GNFileIteratorFilter> mFileFilter;
    std::weak_ptr<GNFileRef> mParentDirectory;
};
