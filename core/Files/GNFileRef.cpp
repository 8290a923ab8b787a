/*
 * Holds a reference to an item and works out its path, name and extension when first asked. Both
 * ways of setting a reference end in the one-argument setFileRef, which decides whether the cached
 * texts still hold.
 */
#include "core/Files/GNFileRef.h"

#include "platform/Files/ItemInformation.h"

GNFileRef::GNFileRef(const QString &path)
{
    setFromFullFilePath(path);
}

void GNFileRef::setFromFullFilePath(const QString &path)
{
    FileReference::ItemFacts facts;
    const FileReference ref = FileReference::fromPath(path, &facts);
    if (ref.isSet())
        setFileRef(ref, facts);
}

void GNFileRef::setFileRef(const FileReference &ref)
{
    // The cached facts belong to the previous item.
    if (!(ref == mFileRef))
        clearCaches();
    mFileRef = ref;
    // Dropped even when the reference is equal, since the facts date from an earlier look at the
    // item.
    mFacts.reset();
}

void GNFileRef::setFileRef(const FileReference &ref, const FileReference::ItemFacts &facts)
{
    // Has to come first, as it resets mFacts.
    setFileRef(ref);
    mFacts = facts;
}

void GNFileRef::clearCaches()
{
    mFileExtension.reset();
    mFullPath.reset();
    mFileName.reset();
}

QString GNFileRef::fullFilePath()
{
    if (mFullPath)
        return *mFullPath;
    if (!mFileRef.isSet())
        return QString();
    mFullPath = mFileRef.path();
    return *mFullPath;
}

QString GNFileRef::fileName()
{
    if (mFileName)
        return *mFileName;
    if (fullFilePath().isNull())
        return QString();
    mFileName = mFileRef.name();
    return *mFileName;
}

QString GNFileRef::fileExtension()
{
    // An unset reference caches "" as well; setting a different one clears it.
    if (!mFileExtension)
        mFileExtension = mFileRef.isSet() ? ItemInformation::extension(mFileRef) : QString(QLatin1String(""));
    return *mFileExtension;
}

uint32_t GNFileRef::fileOSType() const
{
    return ItemInformation::typeCode(mFileRef);
}

bool GNFileRef::isDirectory() const
{
    return ItemInformation::isFolder(mFileRef);
}
