#pragma once

#include <QSortFilterProxyModel>

// The font list's search: keeps the fonts whose name begins with the search
// text, compared without regard to case. The text is matched as it stands:
// quotes and pattern characters are text like any other.
class GNFontListFilter : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit GNFontListFilter(QObject *parent = nullptr);

    const QString &searchText() const { return mSearchText; }
    // Empty text keeps every font.
    void setSearchText(const QString &text);
    static bool matches(const QString &name, const QString &searchText);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QString mSearchText;
};
