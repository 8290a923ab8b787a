#include "core/Files/GNPrinterLayoutFileIteratorFilter.h"

#include "core/Files/GNFileRef.h"

GNPrinterLayoutFileIteratorFilter::GNPrinterLayoutFileIteratorFilter()
    : mAllowableTypes{QStringLiteral("gnly")}
{
}

bool GNPrinterLayoutFileIteratorFilter::isValid(GNFileRef &file) const
{
    // A folder whose name ends in the extension is no layout document.
    return mAllowableTypes.contains(file.fileExtension()) && !file.isDirectory();
}
