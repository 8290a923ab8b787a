/*
 * Draws the icon cells of the layers table, one flag per delegate. On each paint the cell type and
 * the row's layer select an image name, the name selects a pixmap, and the pixmap goes over the
 * normal item background. The names are plain keys: the pictures are drawn with QPainter rather
 * than read from files, and kept in a cache shared by all instances.
 */
#include "editor/Panes/GNLayerFlagsCell.h"

#include "editor/Panes/PW_LayersTableModel.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"

#include <QAbstractItemView>
#include <QHash>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPainterPath>

namespace {

// Coordinates are those of the 16 by 16 image. The curves reach only halfway to their control
// points: with ends at y 8 and controls at 1.5 and 14.5, the eye spans y 4.75 to 11.25.
void drawEye(QPainter &p, bool open)
{
    QPainterPath outline;
    outline.moveTo(1.5, 8);
    outline.quadTo(8, 1.5, 14.5, 8);
    outline.quadTo(8, 14.5, 1.5, 8);
    p.setPen(QPen(open ? QColor(40, 40, 40) : QColor(150, 150, 150), 1.2));
    p.setBrush(Qt::white);
    p.drawPath(outline);
    if (open) {
        p.setBrush(QColor(40, 40, 40));
        p.drawEllipse(QPointF(8, 8), 2.4, 2.4);
    } else {
        p.drawLine(QPointF(3, 13), QPointF(13, 3));
    }
}

// Proportions follow the box: at 3, 2 with size 10 by 12, the body starts at y 6.8, and unlocking
// moves the shackle 2 right and 0.96 up. drawArc counts in sixteenths of a degree, so 180 * 16 is
// the upper half.
void drawLock(QPainter &p, bool locked, const QRectF &box)
{
    const QColor ink = locked ? QColor(40, 40, 40) : QColor(150, 150, 150);
    p.setPen(QPen(ink, 1.4));
    p.setBrush(Qt::NoBrush);
    const qreal w = box.width();
    QRectF shackle(box.x() + w * 0.25, box.y(), w * 0.5, box.height() * 0.6);
    if (locked)
        p.drawArc(shackle, 0, 180 * 16);
    else
        p.drawArc(shackle.translated(w * 0.2, -box.height() * 0.08), 0, 180 * 16);
    p.setBrush(ink);
    p.drawRoundedRect(QRectF(box.x(), box.y() + box.height() * 0.4, w, box.height() * 0.6), 1, 1);
}

void drawMarker(QPainter &p, bool locked)
{
    QPainterPath triangle;
    triangle.moveTo(3, 3);
    triangle.lineTo(13, 8);
    triangle.lineTo(3, 13);
    triangle.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 90, 200));
    p.drawPath(triangle);
    if (locked)
        drawLock(p, true, QRectF(9, 8, 6, 7));
}

} // namespace

GNLayerFlagsCell::GNLayerFlagsCell(int cellType, const PW_LayersTableModel *model, QObject *parent)
    : QStyledItemDelegate(parent), mCellType(cellType), mModel(model)
{
}

QPixmap GNLayerFlagsCell::image(const QString &name)
{
    static QHash<QString, QPixmap> images;
    if (name.isEmpty())
        return {};
    auto it = images.find(name);
    if (it != images.end())
        return *it;
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (name == QLatin1String("PW_LayerVisible.pdf"))
        drawEye(p, true);
    else if (name == QLatin1String("PW_LayerHidden.pdf"))
        drawEye(p, false);
    else if (name == QLatin1String("PW_LockedLock.pdf"))
        drawLock(p, true, QRectF(3, 2, 10, 12));
    else if (name == QLatin1String("PW_UnlockedLock.pdf"))
        drawLock(p, false, QRectF(3, 2, 10, 12));
    else if (name == QLatin1String("PW_LayerActive.pdf"))
        drawMarker(p, false);
    else if (name == QLatin1String("PW_LayerActiveLocked.pdf"))
        drawMarker(p, true);
    // Painting ends before the copy into the cache, since Qt copies a pixmap in full while a
    // painter is active on it. A name that matched no branch, such as PW_LayerInactive.pdf, is
    // cached fully transparent.
    p.end();
    return *images.insert(name, pixmap);
}

QString GNLayerFlagsCell::imageNameForRow(int row, int selectedRow) const
{
    // No model or no layer at the row gives an empty name, which image turns into a null pixmap,
    // so paint stops after the background.
    const auto layer = mModel ? mModel->layerAt(row) : nullptr;
    if (!layer)
        return {};
    switch (mCellType) {
    case VisibilityCell:
        return layer->visible() ? QStringLiteral("PW_LayerVisible.pdf") : QStringLiteral("PW_LayerHidden.pdf");
    case LockCell:
        return layer->locked() ? QStringLiteral("PW_LockedLock.pdf") : QStringLiteral("PW_UnlockedLock.pdf");
    case CurrentCell:
        if (row != selectedRow)
            return QStringLiteral("PW_LayerInactive.pdf");
        return layer->locked() ? QStringLiteral("PW_LayerActiveLocked.pdf") : QStringLiteral("PW_LayerActive.pdf");
    default:
        return {};
    }
}

void GNLayerFlagsCell::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    QStyledItemDelegate::paint(painter, background, index);
    // The marker follows the view's current index, not the set of selected rows. Without one, -1
    // matches no row and none is marked.
    int selectedRow = -1;
    if (const auto *view = qobject_cast<const QAbstractItemView *>(option.widget))
        if (view->selectionModel() && view->selectionModel()->currentIndex().isValid())
            selectedRow = view->selectionModel()->currentIndex().row();
    const QPixmap pixmap = image(imageNameForRow(index.row(), selectedRow));
    if (pixmap.isNull())
        return;
    const QRect frame = option.rect;
    painter->drawPixmap(frame.x() + (frame.width() - 16) / 2, frame.y() + (frame.height() - 16) / 2, pixmap);
}

QSize GNLayerFlagsCell::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return QSize(22, 20);
}
