#pragma once

#include <QLinearGradient>
#include <QStyledItemDelegate>

// Draws the rows of the source list: a category as a header in bold
// capitals, embossed, with a disclosure mark when it holds sets; a set with its icon, its name and, when the
// preference "FontSetsTable_ShowSetEntryCount" is on, a rounded badge with
// its number of fonts. Selected rows get a blue band while the list has the
// focus, a grey one otherwise; the row whose context menu is open, a
// category header too, gets the blue band while the menu is open.
class GNSourceListDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The badge rectangle for a count drawn at the right of a row.
    static QRect badgeRect(const QRect &row, const QString &text, const QFont &font);
    // Where a category header that holds sets shows its disclosure mark.
    static QRect disclosureRect(const QRect &row);

private:
    // The band behind a selected row (and the row whose menu is open).
    static QLinearGradient selectionBand(const QRect &row, bool focused);
};
