#pragma once

#include <QAbstractTableModel>
#include <functional>
#include <memory>

class GNPrintPagewrightDocument;
class GNPrinterLayoutLayoutLayer;

// The layers of the document the layers pane follows, one row each, in
// four columns: visibility, lock, name (with its colour) and the current
// layer's marker. Rows can be dragged to another place; the drop is handed
// to the mover, which reorders the document itself.
class PW_LayersTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { VisibleColumn, LockColumn, NameColumn, CurrentColumn, ColumnCount };
    static inline const QString kRowMimeType = QStringLiteral("application/x-pagewright-layer-row");

    using DocumentGetter = std::function<std::shared_ptr<GNPrintPagewrightDocument>()>;
    using Mover = std::function<void(int from, int to)>;

    explicit PW_LayersTableModel(DocumentGetter document, Mover mover, QObject *parent = nullptr);

    // The layer of the row; null outside the rows or without a document.
    std::shared_ptr<GNPrinterLayoutLayoutLayer> layerAt(int row) const;
    // Rereads the document.
    void reload();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override { return {kRowMimeType}; }
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

private:
    DocumentGetter mDocument;
    Mover mMover;
};
