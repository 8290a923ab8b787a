#pragma once

#include <QPixmap>
#include <QStyledItemDelegate>

class PW_LayersTableModel;

// Draws one of a layer's flags in the layers table as a 16 × 16 image,
// centred in the cell: type 1 the visibility, 2 the lock, 4 the current
// layer's marker (in its locked form when that layer is locked).
class GNLayerFlagsCell : public QStyledItemDelegate
{
    Q_OBJECT
public:
    enum CellType { VisibilityCell = 1, LockCell = 2, CurrentCell = 4 };

    GNLayerFlagsCell(int cellType, const PW_LayersTableModel *model, QObject *parent = nullptr);

    int cellType() const { return mCellType; }
    // The image name the cell shows for the row ("PW_LayerVisible.pdf"...);
    // empty for none.
    QString imageNameForRow(int row, int selectedRow) const;
    // The image of that name, drawn once.
    static QPixmap image(const QString &name);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int mCellType;
    const PW_LayersTableModel *mModel;
};
