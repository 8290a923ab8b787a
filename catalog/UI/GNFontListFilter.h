#pragma once

#include <QPointer>
#include <QSortFilterProxyModel>

class GNFontListModel;

// The font list's search: keeps the fonts whose shown name or PostScript
// name holds the search text anywhere, compared without regard to case. The
// text is matched as it stands: quotes and pattern characters are text like
// any other.
//
// The search never reads a file or activates a font: a font whose
// PostScript name is not known yet (read in the background once the list
// is drawn) is matched on its shown name, and the list is filtered again
// when the names are in (filterAgain).
class GNFontListFilter : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit GNFontListFilter(QObject *parent = nullptr);

    void setSourceModel(QAbstractItemModel *model) override;

    const QString &searchText() const { return mSearchText; }
    // Empty text keeps every font.
    void setSearchText(const QString &text);
    // Tests every font again, as names known since may match now.
    void filterAgain();

    // Dragged rows are the rows as the list shows them, search and all.
    QMimeData *mimeData(const QModelIndexList &indexes) const override;

    // The one test of a font against the search text, whatever the names
    // are read from.
    static bool matches(const QString &shownName, const QString &postscriptName, const QString &searchText);
    // A name as the search compares it: each character folded as a
    // comparison without regard to case folds it, so that one name folded
    // once holds the folded text exactly where the name holds the text
    // without regard to case.
    static QString foldedForSearch(QStringView name);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QString mSearchText;
    QString mFoldedSearchText;
    bool mChangingText = false;
    QPointer<GNFontListModel> mList;
};
