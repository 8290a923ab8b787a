#pragma once

#include "core/Sets/GNSetEntry.h"

// One of the three categories at the top of the set tree.
class GNSetEntrySetCatagory : public GNSetEntry
{
public:
    static std::shared_ptr<GNSetEntrySetCatagory> initWithData(const std::shared_ptr<GNSetEntryData> &data,
                                                               const std::shared_ptr<GNSetEntry> &parent);
    QString xmlElementName() const override { return QStringLiteral("GNSetEntryCatagory"); }
    QString className() const override { return QStringLiteral("GNSetEntrySetCatagory"); }
};
