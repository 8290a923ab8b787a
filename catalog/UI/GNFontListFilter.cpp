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
    // The PostScript names the search is about to ask for are read together,
    // over several threads, rather than one by one as it asks.
    if (auto *model = qobject_cast<GNFontListModel *>(sourceModel()); model && !text.isEmpty())
        model->readPostScriptNamesForSearch(text);
    invalidateRowsFilter();
}

bool GNFontListFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (mSearchText.isEmpty())
        return true;
    // The shown name is at hand; the PostScript name is asked for only
    // where the shown name does not decide.
    if (const auto *list = qobject_cast<const GNFontListModel *>(sourceModel()); list && !sourceParent.isValid()) {
        return matches(list->searchNameAt(sourceRow), QString(), mSearchText)
            || matches(QString(), list->postscriptNameAt(sourceRow), mSearchText);
    }
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    return matches(index.data(GNFontListModel::SearchNameRole).toString(), QString(), mSearchText)
        || matches(QString(), index.data(GNFontListModel::PostScriptNameRole).toString(), mSearchText);
}
