/*
 * Shows the set tree as a list where sets take the selection and category headers open, close and
 * offer a menu. Mouse and cursor handling keep the selection off the headers, removal goes to the
 * model, and a request for a set's properties leaves as a signal. Dropped files go to the model
 * with the row under the pointer. While a context menu is open its row is remembered, which the
 * delegate reads to paint the band.
 */
#include "GNSourceListView.h"

#include "GNFileDrop.h"
#include "GNSetTreeModel.h"
#include "GNSourceListDelegate.h"
#include "core/Sets/GNSetEntry.h"
#include "core/Sets/GNSetEntryData.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

GNSourceListView::GNSourceListView(QWidget *parent) : QTreeView(parent)
{
    setObjectName(QStringLiteral("mSetsTable"));
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setIndentation(10);
    setUniformRowHeights(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    setDropIndicatorShown(true);
    setFrameShape(QFrame::NoFrame);
    setItemDelegate(new GNSourceListDelegate(this));
    QPalette colors = palette();
    colors.setColor(QPalette::Base, QColor(228, 237, 246));
    colors.setColor(QPalette::Window, QColor(228, 237, 246));
    setPalette(colors);
    setAutoFillBackground(true);
}

GNSetTreeModel *GNSourceListView::setTreeModel() const { return qobject_cast<GNSetTreeModel *>(model()); }

std::shared_ptr<GNSetEntry> GNSourceListView::selectedEntry() const
{
    const GNSetTreeModel *tree = setTreeModel();
    if (!tree || !selectionModel())
        return nullptr;
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? nullptr : tree->entryForIndex(rows.constFirst());
}

void GNSourceListView::selectEntry(const std::shared_ptr<GNSetEntry> &entry)
{
    const GNSetTreeModel *tree = setTreeModel();
    if (!tree || !selectionModel())
        return;
    const QModelIndex index = tree->indexForEntry(entry);
    // A null entry clears the selection; an entry the tree does not hold, or a header, leaves it
    // as it is.
    if (!index.isValid() || !(index.flags() & Qt::ItemIsSelectable)) {
        if (!entry)
            selectionModel()->clearSelection();
        return;
    }
    // Opened before the scroll, because a row under a closed header has no place to scroll to.
    if (index.parent().isValid())
        expand(index.parent());
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

void GNSourceListView::cutSetEntry()
{
    if (GNSetTreeModel *tree = setTreeModel())
        tree->removeSet(selectedEntry());
}

void GNSourceListView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        cutSetEntry();
        // Accepted even when nothing is selected, so the key does not travel on to the parent
        // widget.
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void GNSourceListView::mousePressEvent(QMouseEvent *event)
{
    // A header is never selected: a click on it leaves the selection alone.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && index.data(GNSetTreeModel::IsCategoryRole).toBool()) {
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

void GNSourceListView::mouseReleaseEvent(QMouseEvent *event)
{
    // A click on a category header opens or closes it.
    const QModelIndex index = indexAt(event->position().toPoint());
    // The press on a header was kept from QTreeView, so its release is too; buttons other than the
    // left do nothing here.
    if (index.isValid() && index.data(GNSetTreeModel::IsCategoryRole).toBool()) {
        if (event->button() == Qt::LeftButton)
            setExpanded(index, !isExpanded(index));
        event->accept();
        return;
    }
    QTreeView::mouseReleaseEvent(event);
}

// MoveHome counts as downward because the first row is a header and the first set lies below it;
// MoveEnd goes upward from the last row.
QModelIndex GNSourceListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex start = currentIndex();
    QModelIndex next = QTreeView::moveCursor(cursorAction, modifiers);
    // Past a header in the direction of travel, up to the first or last row.
    const bool down = cursorAction == MoveDown || cursorAction == MoveNext || cursorAction == MovePageDown ||
                      cursorAction == MoveHome;
    // With rows header, A, header, B, down from A lands on the second header and goes on to B; up
    // from A finds nothing above the first header and stays on A.
    for (int guard = 0; next.isValid() && !(next.flags() & Qt::ItemIsSelectable) && guard < 64; ++guard) {
        const QModelIndex further = down ? indexBelow(next) : indexAbove(next);
        if (!further.isValid())
            return (start.isValid() && (start.flags() & Qt::ItemIsSelectable)) ? start : QModelIndex();
        next = further;
    }
    return next;
}

void GNSourceListView::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    // The row within its parent, not its position in the whole list; -1 for a click below the
    // rows.
    mClickedOnRow = index.isValid() ? index.row() : -1;
    GNSetTreeModel *tree = setTreeModel();
    const auto entry = tree ? tree->entryForIndex(index) : nullptr;
    if (!entry) {
        clearSelection();
        return;
    }
    // A header gets its menu while the selection stays on the set it was on.
    if (index.flags() & Qt::ItemIsSelectable)
        selectEntry(entry);
    QMenu menu(tr("Properties"), this);
    QAction *properties = menu.addAction(tr("Properties..."));
    const int type = entry->setEntryDataType();
    properties->setEnabled(type == GNSetEntryData::SmartSets || type == GNSetEntryData::UserSets);
    mMenuTarget = index;
    viewport()->update(visualRect(index));
    QAction *chosen = menu.exec(event->globalPos());
    // The menu runs its own event loop, in which the tree can change, so the row may be gone by
    // now.
    if (mMenuTarget.isValid())
        viewport()->update(visualRect(mMenuTarget));
    mMenuTarget = QPersistentModelIndex();
    if (chosen == properties)
        Q_EMIT editSetPropertiesRequested(entry);
}

void GNSourceListView::paintEvent(QPaintEvent *event)
{
    QTreeView::paintEvent(event);
    // The thin line that parts the source list from the font list.
    QPainter painter(viewport());
    painter.setPen(QPen(QColor(160, 160, 160), 1));
    const int x = viewport()->width() - 1;
    painter.drawLine(x, 0, x, viewport()->height());
}

void GNSourceListView::dragEnterEvent(QDragEnterEvent *event)
{
    // QTreeView sets up its drag state and gives its own verdict first; acceptCopy comes after it
    // to have the last word.
    QTreeView::dragEnterEvent(event);
    GNFileDrop::acceptCopy(event);
}

void GNSourceListView::dragMoveEvent(QDragMoveEvent *event)
{
    QTreeView::dragMoveEvent(event);
    GNFileDrop::acceptCopy(event);
}

void GNSourceListView::dropEvent(QDropEvent *event)
{
    // Onto the row under the pointer; below the last row, onto nothing.
    const QModelIndex target = indexAt(event->position().toPoint());
    GNFileDrop::dropAsCopy(event, model(), target);
    // QTreeView::dropEvent is not called, so the auto-scroll and drag state it would end are ended
    // here, and the repaint clears the drop indicator.
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
}
