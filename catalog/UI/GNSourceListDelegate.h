#pragma once

#include <QStyledItemDelegate>

// Draws the rows of the source list: a category as a header in bold
// capitals, embossed; a set with its icon, its name and, when the
// preference "FontSetsTable_ShowSetEntryCount" is on, a rounded badge with
// its number of fonts. Selected rows get a blue band while the list has the
// focus, a grey one otherwise.
class GNSourceListDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The badge rectangle for a count drawn at the right of a row.
    static QRect badgeRect(const QRect &row, const QString &text, const QFont &font);
};
