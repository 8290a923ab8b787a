#pragma once

#include "core/Misc/GNUnicodeBlockInfo.h"

#include <QList>

// The blocks of Unicode 5.1.0, read from the program's text resource
// "Unicode_Blocks_5_1_0" ("txt"): one line per block, first and last code
// point in hexadecimal and the name, separated by tabs.
class GNUnicodeCodeBlocksManager
{
public:
    static constexpr const char *ResourceName = "Unicode_Blocks_5_1_0";

    // The one manager of the run, with an empty list until the first load.
    static GNUnicodeCodeBlocksManager &sharedInstance();

    // Makes the list again from the resource; a missing resource leaves the
    // list as it was.
    void loadUnicodeBlocksTableFromFile();
    // Makes the list from a text in the resource's format.
    void loadUnicodeBlocksTableFromText(const QString &text);

    qint32 numberCodeBlocks() const { return qint32(mCodeBlocks.size()); }
    const QList<GNUnicodeBlockInfo> &codeBlocks() const { return mCodeBlocks; }
    // The block at that position; an index outside the list raises the
    // platform's range exception.
    const GNUnicodeBlockInfo &blockInfoAtIndex(qint32 index) const;

private:
    GNUnicodeCodeBlocksManager() = default;
    GNUnicodeCodeBlocksManager(const GNUnicodeCodeBlocksManager &) = delete;
    GNUnicodeCodeBlocksManager &operator=(const GNUnicodeCodeBlocksManager &) = delete;

    QList<GNUnicodeBlockInfo> mCodeBlocks;
};
