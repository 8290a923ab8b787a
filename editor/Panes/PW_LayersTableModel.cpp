/*
 * Serves the layers table live from whatever document the getter returns at each call. No layer is
 * cached, so views learn of a change through reload(). A drag travels as a row number in text:
 * mimeData() writes it, and dropMimeData() parses it, turns the drop position into a final row and
 * calls the mover. The rows are never reordered here.
 */
#include "editor/Panes/PW_LayersTableModel.h"

#include "editor/Documents/GNPrintPagewrightDocument.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"

#include <QMimeData>

PW_LayersTableModel::PW_LayersTableModel(DocumentGetter document, Mover mover, QObject *parent)
    : QAbstractTableModel(parent), mDocument(std::move(document)), mMover(std::move(mover))
{
}

std::shared_ptr<GNPrinterLayoutLayoutLayer> PW_LayersTableModel::layerAt(int row) const
{
    // An empty getter and a getter that returns null both count as having no document.
    const auto document = mDocument ? mDocument() : nullptr;
    if (!document || row < 0 || row >= document->numberLayers())
        return nullptr;
    return document->layoutLayers().at(row);
}

void PW_LayersTableModel::reload()
{
    // Nothing happens between the two calls because rows are read live; the reset alone makes
    // attached views ask again, and it invalidates their indexes and selection.
    beginResetModel();
    endResetModel();
}

int PW_LayersTableModel::rowCount(const QModelIndex &parent) const
{
    // A table is flat, so a valid parent has no children.
    if (parent.isValid())
        return 0;
    const auto document = mDocument ? mDocument() : nullptr;
    return document ? document->numberLayers() : 0;
}

int PW_LayersTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PW_LayersTableModel::data(const QModelIndex &index, int role) const
{
    const auto layer = layerAt(index.row());
    if (!layer)
        return {};
    switch (index.column()) {
    case VisibleColumn:
        if (role == Qt::ToolTipRole)
            return layer->visible() ? tr("Visible") : tr("Hidden");
        break;
    case LockColumn:
        if (role == Qt::ToolTipRole)
            return layer->locked() ? tr("Locked") : tr("Unlocked");
        break;
    case NameColumn:
        if (role == Qt::DisplayRole)
            return layer->layerName();
        if (role == Qt::DecorationRole)
            return layer->layerColor();
        break;
    default:
        break;
    }
    return {};
}

QVariant PW_LayersTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == NameColumn ? tr("Layer") : QString();
}

Qt::ItemFlags PW_LayersTableModel::flags(const QModelIndex &index) const
{
    // The invalid index stands for the space between and below the rows; without drops there, a
    // row could not be dropped between two others.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

QMimeData *PW_LayersTableModel::mimeData(const QModelIndexList &indexes) const
{
    if (indexes.isEmpty())
        return nullptr;
    auto *data = new QMimeData;
    // Only the first index's row is carried, so one drag moves one layer.
    data->setData(kRowMimeType, QByteArray::number(indexes.first().row()));
    return data;
}

bool PW_LayersTableModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int,
                                       const QModelIndex &parent)
{
    if (!data || action != Qt::MoveAction || !data->hasFormat(kRowMimeType))
        return false;
    bool ok = false;
    const int from = data->data(kRowMimeType).toInt(&ok);
    if (!ok || from < 0 || from >= rowCount())
        return false;
    // A drop between rows gives row, a drop on a row gives only parent, and a drop on empty space
    // gives neither and means the end. With 4 rows, dragging row 0 to the gap before row 3 gives
    // 3, then 2 after the adjustment below; dropping it on empty space gives 4, then 3.
    int to = row >= 0 ? row : (parent.isValid() ? parent.row() : rowCount());
    // A place counted before the move, as the document's rows stand.
    if (to > from)
        --to;
    to = qBound(0, to, rowCount() - 1);
    if (to != from && mMover)
        mMover(from, to);
    // The mover has reordered the rows; the view must not remove any.
    return false;
}
