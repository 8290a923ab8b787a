#include "layout/Fields/GNPrintPagewrightFolder.h"

#include "core/Fonts/GNFont.h"
#include "core/Misc/GNDrawSingleLineSystem.h"
#include "core/Misc/GNDrawSingleLineUser.h"
#include "core/Sets/GNSetEntry.h"
#include "core/Sets/GNSetEntryData_Set.h"
#include "layout/Fields/GNFieldTextDrawers.h"
#include "layout/Fields/LayoutPropertyListValues.h"

using namespace LayoutPropertyListValues;

void GNPrintPagewrightFolder::init()
{
    mShowFullPath = true;
    GNPrintPagewrightSingleFontField::init();
    mHasFontNameSection = true;
    mHasFaceSection = true;
    mHasTextSection = false;
    mFontNameInActualFace = false;
    setSingleItemHeight(mFontNameFontSize + 3);
}

std::shared_ptr<GNPrinterLayoutField> GNPrintPagewrightFolder::copy() const
{
    auto field = GNPrintPagewrightSingleFontField::copy();
    if (auto folder = std::dynamic_pointer_cast<GNPrintPagewrightFolder>(field))
        folder->mShowFullPath = mShowFullPath;
    return field;
}

QVariantMap GNPrintPagewrightFolder::propertyListRepresentation() const
{
    QVariantMap plist = GNPrintPagewrightSingleFontField::propertyListRepresentation();
    plist.insert(QStringLiteral("FolderShowFullPath"), flagText(mShowFullPath));
    return plist;
}

void GNPrintPagewrightFolder::loadPropertyListRepresentation(const QVariantMap &plist)
{
    GNPrintPagewrightSingleFontField::loadPropertyListRepresentation(plist);
    if (const auto flag = readFlag(plist, "FolderShowFullPath"))
        setShowFullPath(*flag);
}

void GNPrintPagewrightFolder::setShowFullPath(bool flag)
{
    if (changeSetting(mShowFullPath, flag, "Set Show Full Path",
                      [](GNPrinterLayoutField &f, bool v) { static_cast<GNPrintPagewrightFolder &>(f).setShowFullPath(v); }))
        didChange();
}

QString GNPrintPagewrightFolder::folderText(const std::shared_ptr<GNSetEntry> &set) const
{
    const auto payload = set ? std::dynamic_pointer_cast<GNSetEntryData_Set>(set->setEntryData()) : nullptr;
    if (!payload || payload->directory().isEmpty())
        return {};
    const QString &directory = payload->directory();
    if (mShowFullPath)
        return directory;
    // The last component of a POSIX path: trailing slashes do not count.
    qsizetype end = directory.size();
    while (end > 1 && directory.at(end - 1) == QLatin1Char('/'))
        --end;
    const QString trimmed = directory.left(end);
    if (trimmed == QLatin1String("/"))
        return trimmed;
    return trimmed.mid(trimmed.lastIndexOf(QLatin1Char('/')) + 1);
}

void GNPrintPagewrightFolder::drawFont(QPainter &painter, const PrintedFont &printed, const QRectF &rect)
{
    const QString text = folderText(printed.set);
    if (text.isEmpty())
        return;
    std::unique_ptr<GNSingleLineDrawer> drawer;
    if (mFontNameInActualFace) {
        // Drawn in the face itself, a symbol font's path is mapped to the
        // characters its glyphs show; in any other font it stays as it is.
        auto user = std::make_unique<GNDrawSingleLineUser>();
        user->setContents(GNFieldTextDrawers::mappedForFont(text, printed.font));
        user->setGNFont(printed.font, true, printed.faceIndex);
        drawer = std::move(user);
    } else {
        auto system = std::make_unique<GNDrawSingleLineSystem>();
        system->setContents(text);
        system->setFontName(mFontNameFont);
        drawer = std::move(system);
    }
    drawer->setFontSize(GNFieldTextDrawers::drawableSize(mFontNameFontSize));
    drawer->setForegroundColor(mFontNameColor);
    drawer->setTextJustification(mFontNameJustification);
    drawer->draw(&painter, rect);
}

void GNPrintPagewrightFolder::drawPreview(QPainter &painter, const QRectF &rect)
{
    GNDrawSingleLineSystem drawer;
    drawer.setContents(mShowFullPath ? QStringLiteral("/Volume/Folder path") : QStringLiteral("Folder name"));
    drawer.setFontName(previewNameFont());
    drawer.setFontSize(GNFieldTextDrawers::drawableSize(mFontNameFontSize));
    drawer.setForegroundColor(mFontNameColor);
    drawer.setTextJustification(mFontNameJustification);
    drawer.draw(&painter, rect);
}
