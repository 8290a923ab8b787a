#pragma once

#include "core/Files/GNFileIteratorFilter.h"

#include <QStringList>

// Keeps layout documents: files with the extension "gnly". Folders and
// other files are refused.
class GNPrinterLayoutFileIteratorFilter : public GNFileIteratorFilter
{
public:
    GNPrinterLayoutFileIteratorFilter();
    bool isValid(GNFileRef &file) const override;

    const QStringList &allowableTypes() const { return mAllowableTypes; }

private:
    QStringList mAllowableTypes;
};
