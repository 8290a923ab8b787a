#pragma once

#include "core/Sets/GNSetEntry.h"
#include "platform/KeyValueCoding.h"

// A font in a set. Its "name", "typeIndex" and "classificationIndex" are
// what smart-set rules compare.
class GNSetEntrySetFont : public GNSetEntry, public KeyValueCoding
{
public:
    QVariant valueForKey(const QString &key) const override;

    static std::shared_ptr<GNSetEntrySetFont> initWithData(const std::shared_ptr<GNSetEntryData> &data,
                                                           const std::shared_ptr<GNSetEntry> &parent);
    bool isValid() const override { return true; }
    QString xmlElementName() const override { return QStringLiteral("GNSetEntrySetFont"); }
    QString className() const override { return QStringLiteral("GNSetEntrySetFont"); }
};
