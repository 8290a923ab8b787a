#pragma once

#include <QStyledItemDelegate>

// Draws a layer's name in the layers table after a swatch of its colour.
class GNLayerNameCell : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kNameCell = 3;

    explicit GNLayerNameCell(QObject *parent = nullptr);
    int cellType() const { return kNameCell; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
