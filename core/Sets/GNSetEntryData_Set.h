#pragma once

#include "core/Sets/GNSetEntryData.h"

// The payload of a category or an ordinary set: a name and, for a set built
// from a folder, that folder's path.
class GNSetEntryData_Set : public GNSetEntryData
{
public:
    GNSetEntryData_Set();
    explicit GNSetEntryData_Set(const QString &name);
    // A category: no folder at all.
    GNSetEntryData_Set(const QString &name, bool isCatagory, int dataType);

    const QString &directory() const { return mDirectory; }
    void setDirectory(const QString &directory) { mDirectory = directory; }

    void writeXMLDataSelf(QDomElement element) override;
    void readXMLData(const XMLElement &element) override;

protected:
    QString mDirectory; // null for a category, empty for a set made by name
};
