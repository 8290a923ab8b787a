#pragma once

#include <QString>
#include <cstdint>

// One Unicode block: its name and its first and last code point.
class GNUnicodeBlockInfo
{
public:
    GNUnicodeBlockInfo() = default;
    GNUnicodeBlockInfo(QString name, uint32_t start, uint32_t end);
    static GNUnicodeBlockInfo blockInfoWithName(const QString &name, uint32_t start, uint32_t end);

    const QString &blockName() const { return mBlockName; }
    void setBlockName(const QString &name) { mBlockName = name; }
    uint32_t blockStart() const { return mUnicodeBlockStart; }
    void setBlockStart(uint32_t start) { mUnicodeBlockStart = start; }
    uint32_t blockEnd() const { return mUnicodeBlockEnd; }
    void setBlockEnd(uint32_t end) { mUnicodeBlockEnd = end; }

    // Whether start <= codePoint <= end.
    bool isCharInRange(uint32_t codePoint) const;
    // "GNUnicodeBlockInfo Name: <name>, Start: <start>, End: <end>" (decimal).
    QString description() const;

    bool operator==(const GNUnicodeBlockInfo &) const = default;

private:
    QString mBlockName;
    uint32_t mUnicodeBlockStart = 0;
    uint32_t mUnicodeBlockEnd = 0;
};
