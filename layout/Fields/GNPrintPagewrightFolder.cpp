/*
 * Turns the folder of the printed set into one line of text and hands it to the line drawer
 * inherited from the base class; the preview draws a fixed sample line instead. Both read the same
 * flag, which picks the whole path or its last component. The remaining methods carry that flag
 * through set-up, copying, saving and loading, each on top of what the base class does.
 */
#include "layout/Fields/GNPrintPagewrightFolder.h"

#include "core/Fonts/GNFont.h"
#include "core/Sets/GNSetEntry.h"
#include "core/Sets/GNSetEntryData_Set.h"
#include "layout/Fields/GNFieldTextDrawers.h"
#include "layout/Fields/LayoutPropertyListValues.h"

using namespace LayoutPropertyListValues;

void GNPrintPagewrightFolder::init()
{
    mShowFullPath = true;
    GNPrintPagewrightSingleLineField::init();
    mHasFontNameSection = true;
    mHasFaceSection = true;
    mHasTextSection = false;
    mFontNameInActualFace = false;
    setSingleItemHeight(mFontNameFontSize + 3);
}

std::shared_ptr<GNPrinterLayoutField> GNPrintPagewrightFolder::copy() const
{
    auto field = GNPrintPagewrightSingleLineField::copy();
    // Written straight to the member, so copying sets off none of the setter's change handling.
    if (auto folder = std::dynamic_pointer_cast<GNPrintPagewrightFolder>(field))
        folder->mShowFullPath = mShowFullPath;
    return field;
}

QVariantMap GNPrintPagewrightFolder::propertyListRepresentation() const
{
    QVariantMap plist = GNPrintPagewrightSingleLineField::propertyListRepresentation();
    plist.insert(QStringLiteral("FolderShowFullPath"), flagText(mShowFullPath));
    return plist;
}

void GNPrintPagewrightFolder::loadPropertyListRepresentation(const QVariantMap &plist)
{
    GNPrintPagewrightSingleLineField::loadPropertyListRepresentation(plist);
    // When no flag can be read, the current value stays.
    if (const auto flag = readFlag(plist, "FolderShowFullPath"))
        setShowFullPath(*flag);
}

void GNPrintPagewrightFolder::setShowFullPath(bool flag)
{
    changeSettingAndRedraw(mShowFullPath, flag, "Set Show Full Path", &GNPrintPagewrightFolder::setShowFullPath);
}

QString GNPrintPagewrightFolder::folderText(const std::shared_ptr<GNSetEntry> &set) const
{
    // A null set, a payload of another kind and an empty directory all give an empty string, which
    // drawFont takes as nothing to draw.
    const auto payload = set ? std::dynamic_pointer_cast<GNSetEntryData_Set>(set->setEntryData()) : nullptr;
    if (!payload || payload->directory().isEmpty())
        return {};
    const QString &directory = payload->directory();
    if (mShowFullPath)
        return directory;
    // The last component of a POSIX path: trailing slashes do not count.
    qsizetype end = directory.size();
    // Stopping at one character keeps the root: "///" shrinks to "/", not to nothing.
    while (end > 1 && directory.at(end - 1) == QLatin1Char('/'))
        --end;
    const QString trimmed = directory.left(end);
    if (trimmed == QLatin1String("/"))
        return trimmed;
    // "/Data/Fonts//" has become "/Data/Fonts" here and gives "Fonts". Without a slash lastIndexOf
    // returns -1, so mid(0) keeps the whole name.
    return trimmed.mid(trimmed.lastIndexOf(QLatin1Char('/')) + 1);
}

void GNPrintPagewrightFolder::drawFont(QPainter &painter, const PrintedFont &printed, const QRectF &rect)
{
    // Drawn in the face itself, a symbol font's path is mapped to the
    // characters its glyphs show; in any other font it stays as it is.
    const QString text = folderText(printed.set);
    if (!text.isEmpty())
        drawLine(painter, printed, rect, text, true);
}

void GNPrintPagewrightFolder::drawPreview(QPainter &painter, const QRectF &rect)
{
    drawPreviewLine(painter, rect,
                    mShowFullPath ? QStringLiteral("/Volume/Folder path") : QStringLiteral("Folder name"),
                    previewNameFont());
}
