/*
 * Derives a layout's title from its display name and points the reference at a file, with aliases
 * going through the same path handling.
 */
#include "layout/Printing/GNSetsPrinterLayoutRef.h"

#include "core/Files/GNFileRef.h"
#include "platform/Files/AliasRecord.h"

#include <QUrl>

QString GNSetsPrinterLayoutRef::title() const
{
    static const QString extension = QStringLiteral(".gnly");
    // A name that is only ".gnly" stays whole, so the title is not empty.
    if (mDisplayName.size() > extension.size() && mDisplayName.endsWith(extension))
        return mDisplayName.chopped(extension.size());
    return mDisplayName;
}

QString GNSetsPrinterLayoutRef::getPath() const
{
    return mLayoutFileRef ? mLayoutFileRef->fullFilePath() : QString();
}

void GNSetsPrinterLayoutRef::setPath(const QString &path)
{
    if (path.isEmpty())
        return;
    mRequestedPath = path;
    const QUrl url = QUrl::fromLocalFile(path);
    if (!url.isValid() || !url.isLocalFile())
        return;
    // A new object each time, so whoever shares the earlier file reference keeps it unchanged.
    mLayoutFileRef = std::make_shared<GNFileRef>();
    mLayoutFileRef->setFromFullFilePath(url.toLocalFile());
    if (mLayoutFileRef->isSet())
        mDisplayName = url.fileName();
}

void GNSetsPrinterLayoutRef::setAlias(const AliasRecord &alias) { setPath(alias.path()); }
