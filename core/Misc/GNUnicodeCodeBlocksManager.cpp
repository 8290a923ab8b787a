/*
 * Turns tab-separated text into a list of blocks, kept in the order of the lines and read by
 * position. The shared manager does not load by itself, so a load has to come before the first
 * lookup. A load replaces the list, which ends the use of references taken from it earlier.
 */
#include "core/Misc/GNUnicodeCodeBlocksManager.h"

#include "core/Misc/GNTextTables.h"
#include "platform/Foundation/PlatformException.h"

GNUnicodeCodeBlocksManager &GNUnicodeCodeBlocksManager::sharedInstance()
{
    // Never destroyed: the table is used until the program ends.
    static auto *manager = new GNUnicodeCodeBlocksManager;
    return *manager;
}

void GNUnicodeCodeBlocksManager::loadUnicodeBlocksTableFromFile()
{
    const std::optional<QString> text =
        GNTextTables::readTextResource(QString::fromLatin1(ResourceName), QStringLiteral("txt"));
    if (!text)
        return;
    loadUnicodeBlocksTableFromText(*text);
}

void GNUnicodeCodeBlocksManager::loadUnicodeBlocksTableFromText(const QString &text)
{
    mCodeBlocks.clear();
    const QList<QStringView> lines = QStringView(text).split(u'\n');
    for (QStringView line : lines) {
        const QList<QStringView> fields = line.split(u'\t');
        // Skips lines without three fields, such as the empty piece after a final line feed;
        // fields after the third are ignored.
        if (fields.size() < 3)
            continue;
        mCodeBlocks.append(GNUnicodeBlockInfo(fields[2].toString(), GNTextTables::hexadecimalValue(fields[0]),
                                              GNTextTables::hexadecimalValue(fields[1])));
    }
}

const GNUnicodeBlockInfo &GNUnicodeCodeBlocksManager::blockInfoAtIndex(qint32 index) const
{
    // An empty list refuses every index, and its message then shows -1 as the upper bound.
    if (index < 0 || index >= mCodeBlocks.size())
        PlatformException::raise(PlatformException::RangeException,
                                 QStringLiteral("Unicode block index %1 beyond bounds [0 .. %2]")
                                     .arg(index)
                                     .arg(mCodeBlocks.size() - 1));
    return mCodeBlocks.at(index);
}
