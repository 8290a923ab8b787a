#include "core/Files/GNPrinterLayoutFileIteratorFilter.h"

#include "core/Files/GNFileRef.h"

GNPrinterLayoutFileIteratorFilter::GNPrinterLayoutFileIteratorFilter()
    : mAllowableTypes{QStringLiteral("gnly")}
{
}

bool GNPrinterLayoutFileIteratorFilter::isValid(GNFileRef &file) const
{
    return mAllowableTypes.contains(file.fileExtension());
}
