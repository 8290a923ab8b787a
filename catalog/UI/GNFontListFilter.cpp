#include "GNFontListFilter.h"

#include "GNFontListModel.h"

GNFontListFilter::GNFontListFilter(QObject *parent) : QSortFilterProxyModel(parent) {}

bool GNFontListFilter::matches(const QString &shownName, const QString &postscriptName, const QString &searchText)
{
    return searchText.isEmpty() || shownName.contains(searchText, Qt::CaseInsensitive)
        || postscriptName.contains(searchText, Qt::CaseInsensitive);
}

void GNFontListFilter::setSearchText(const QString &text)
{
    if (text == mSearchText)
        return;
    mSearchText = text;
    invalidateRowsFilter();
}

bool GNFontListFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (mSearchText.isEmpty())
        return true;
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    return matches(index.data(GNFontListModel::SearchNameRole).toString(),
                   index.data(GNFontListModel::PostScriptNameRole).toString(), mSearchText);
}
