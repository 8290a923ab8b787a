/*
 * Holds a block's name and its two bounds as they are given, without checking their order; a start
 * above the end therefore makes a block that contains no code point.
 */
#include "core/Misc/GNUnicodeBlockInfo.h"

GNUnicodeBlockInfo::GNUnicodeBlockInfo(QString name, uint32_t start, uint32_t end)
    : mBlockName(std::move(name)), mUnicodeBlockStart(start), mUnicodeBlockEnd(end)
{
}

GNUnicodeBlockInfo GNUnicodeBlockInfo::blockInfoWithName(const QString &name, uint32_t start, uint32_t end)
{
    return GNUnicodeBlockInfo(name, start, end);
}

bool GNUnicodeBlockInfo::isCharInRange(uint32_t codePoint) const
{
    // Both ends belong to the block: 0x0000 to 0x007F holds 0x7F but not 0x80.
    return mUnicodeBlockStart <= codePoint && codePoint <= mUnicodeBlockEnd;
}

QString GNUnicodeBlockInfo::description() const
{
    // The numbers are printed as the signed decimal that "%d" gives.
    return QStringLiteral("GNUnicodeBlockInfo Name: %1, Start: %2, End: %3")
        .arg(mBlockName)
        .arg(qint32(mUnicodeBlockStart))
        .arg(qint32(mUnicodeBlockEnd));
}
