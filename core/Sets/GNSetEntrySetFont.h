#pragma once

#include "core/Sets/GNSetEntry.h"
#include "platform/Coding/KeyValueCoding.h"

// A font in a set. Its "name", "typeIndex" and "classificationIndex" are
// what smart-set rules compare; scripts also read its "type" and
// "classification".
class GNSetEntrySetFont : public GNSetEntry, public KeyValueCoding
{
public:
    // Serves the rules and scripts alike.
    QVariant valueForKey(const QString &key) const override;

    static std::shared_ptr<GNSetEntrySetFont> initWithData(const std::shared_ptr<GNSetEntryData> &data,
                                                           const std::shared_ptr<GNSetEntry> &parent);
    bool isValid() const override { return true; }
    QString xmlElementName() const override { return QStringLiteral("GNSetEntrySetFont"); }
    QString className() const override { return QStringLiteral("GNSetEntrySetFont"); }

    // Scripting (GNSetEntrySetFont+Scripting.cpp). Without a font each is
    // nil. typeIndex: 0 TrueType, 1 PostScript, 2 OpenType, 3 unknown. type:
    // "True Type", "Postscript", "Open Type" (activates the font's file).
    // classification: the name of classification number index + 1.
    QVariant typeIndex() const;
    QString type() const;
    QVariant classificationIndex() const;
    QString classification() const;
    QStringList propertyKeys() const override;
    QStringList elementKeys() const override { return {}; }
};
