#pragma once

#include <QStyledItemDelegate>

// Draws a font's classification in the font list: its name in Helvetica 12
// when the preference "FontListingTable_ClassificationBySize" is on, else an
// 8-point square in the classification's colour, centred in the cell.
class GNFontListClassificationDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // Where the colour square goes in a cell.
    static QRect swatchRect(const QRect &cell);
};
