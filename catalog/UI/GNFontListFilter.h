#pragma once

#include <QSortFilterProxyModel>

// The font list's search: keeps the fonts whose shown name or PostScript
// name holds the search text anywhere, compared without regard to case. The
// text is matched as it stands: quotes and pattern characters are text like
// any other.
class GNFontListFilter : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit GNFontListFilter(QObject *parent = nullptr);

    const QString &searchText() const { return mSearchText; }
    // Empty text keeps every font.
    void setSearchText(const QString &text);
    // The one test of a font against the search text, whatever the names
    // are read from.
    static bool matches(const QString &shownName, const QString &postscriptName, const QString &searchText);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QString mSearchText;
};
