/*
 * Decides which fonts stay listed by looking for the folded search text inside each row's folded
 * names. A new text is folded once, the list is asked to prepare its names, and invalidate() then
 * has the rows tested again. Top-level rows of a GNFontListModel are compared through the folded
 * names it keeps; other rows go through their roles and matches().
 */
#include "GNFontListFilter.h"

#include "GNFontListModel.h"

#include <QScopedValueRollback>

GNFontListFilter::GNFontListFilter(QObject *parent) : QSortFilterProxyModel(parent) {}

void GNFontListFilter::setSourceModel(QAbstractItemModel *model)
{
    // Null for another kind of model, which filterAcceptsRow() allows for. It is set first, so
    // that filtering started by the base class already sees the new list.
    mList = qobject_cast<GNFontListModel *>(model);
    QSortFilterProxyModel::setSourceModel(model);
}

QString GNFontListFilter::foldedForSearch(QStringView name)
{
    // Most names are ASCII: their letters only are lowered.
    bool ascii = true;
    for (const QChar c : name)
        ascii = ascii && c.unicode() < 0x80;
    // Gives what the general path would give for such a name, without its work per character:
    // "Arial-BOLD" becomes "arial-bold".
    if (ascii) {
        QString folded = name.toString();
        for (QChar &c : folded)
            if (c >= u'A' && c <= u'Z')
                c = QChar(c.unicode() + (u'a' - u'A'));
        return folded;
    }
    QString folded;
    folded.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        char32_t c = name.at(i).unicode();
        // A pair is folded as one character: D801 DC00 is U+10400, which folds to U+10428 and is
        // written back as D801 DC28. An unpaired surrogate passes through by itself.
        if (QChar::isHighSurrogate(c) && i + 1 < name.size() && name.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), name.at(++i).unicode());
        c = QChar::toCaseFolded(c);
        if (QChar::requiresSurrogates(c)) {
            folded.append(QChar(QChar::highSurrogate(c)));
            folded.append(QChar(QChar::lowSurrogate(c)));
        } else {
            folded.append(QChar(char16_t(c)));
        }
    }
    return folded;
}

bool GNFontListFilter::matches(const QString &shownName, const QString &postscriptName, const QString &searchText)
{
    if (searchText.isEmpty())
        return true;
    const QString text = foldedForSearch(searchText);
    return foldedForSearch(shownName).contains(text) || foldedForSearch(postscriptName).contains(text);
}

QMimeData *GNFontListFilter::mimeData(const QModelIndexList &indexes) const
{
    // The base class would map the indexes to source rows first; passing them on unmapped keeps
    // the row numbers of the filtered list.
    return GNFontListModel::rowListMimeData(indexes);
}

void GNFontListFilter::setSearchText(const QString &text)
{
    if (text == mSearchText)
        return;
    mSearchText = text;
    mFoldedSearchText = foldedForSearch(text);
    // A search typed before the list's first paint wants the names now;
    // those read before are the rows' at once, and this text's own pass
    // below tests them.
    if (mList && !text.isEmpty()) {
        // The list may announce names during these calls. A filterAgain() arriving then returns at
        // once, since invalidate() below tests every row anyway.
        const QScopedValueRollback changing(mChangingText, true);
        mList->readNamesForSearch();
        mList->prepareForSearch();
    }
    invalidate();
}

void GNFontListFilter::filterAgain()
{
    // With no search text every row is accepted, so new names cannot change the result.
    if (mSearchText.isEmpty() || mChangingText)
        return;
    if (mList)
        mList->prepareForSearch();
    invalidate();
}

bool GNFontListFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (mSearchText.isEmpty())
        return true;
    // A PostScript name not known yet comes back empty and cannot match, as the search text is not
    // empty here.
    if (mList && !sourceParent.isValid())
        return mList->foldedSearchNameAt(sourceRow).contains(mFoldedSearchText)
            || mList->foldedPostscriptNameAt(sourceRow).contains(mFoldedSearchText);
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    return matches(index.data(GNFontListModel::SearchNameRole).toString(),
                   index.data(GNFontListModel::PostScriptNameRole).toString(), mSearchText);
}
