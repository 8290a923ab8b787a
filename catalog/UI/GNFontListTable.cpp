#include "GNFontListTable.h"

#include "GNFileDrop.h"
#include "GNFontListClassificationDelegate.h"
#include "GNFontListFilter.h"
#include "GNFontListModel.h"
#include "GNFontListNameDelegate.h"
#include "platform/Foundation/UndoManager.h"
#include "core/Fonts/GNFont.h"
#include "core/Sets/GNSetsManager.h"
#include "core/Misc/GNTextDrawing.h"

#include <QHeaderView>
#include <QDropEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTimer>
#include <unordered_map>

GNFontListTable::GNFontListTable(QWidget *parent) : QTableView(parent)
{
    setObjectName(QStringLiteral("mFontListTable"));
    mModel = new GNFontListModel(this);
    mFilter = new GNFontListFilter(this);
    mFilter->setSourceModel(mModel);
    setModel(mFilter);
    setItemDelegateForColumn(GNFontListModel::NameColumn, new GNFontListNameDelegate(this));
    setItemDelegateForColumn(GNFontListModel::ClassificationColumn, new GNFontListClassificationDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    // Files dropped join the shown set; rows dragged out carry their
    // indexes (GNFontListModel::RowListType), which no view here takes.
    setDragDropMode(QAbstractItemView::DragDrop);
    setDropIndicatorShown(true);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(GNFontListModel::NameColumn, QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setHighlightSections(false);
    setFontSize(18);
    setFontListBackColor(Qt::white);
    // Rows shown (a set shown, a search changed or cleared) take the heights
    // of the faces they were drawn in before.
    connect(mFilter, &QAbstractItemModel::modelReset, this, [this] { applySeenHeights(0, mFilter->rowCount() - 1); });
    connect(mFilter, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] {
        mSizedViewRowsBefore.clear();
        for (const int row : mSizedSourceRows)
            mSizedViewRowsBefore.push_back(viewRow(row));
    });
    connect(mFilter, &QAbstractItemModel::layoutChanged, this, [this] { applySeenHeightsToSizedRows(); });
    connect(mFilter, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        applySeenHeights(first, last);
        mSizedSourceRowsKnown = false;
    });
    connect(mFilter, &QAbstractItemModel::rowsRemoved, this, [this] { mSizedSourceRowsKnown = false; });
    // The names a search may need are read once the rows have been drawn.
    mModel->setReadNamesAfterPaint([this] { return isVisible(); });
    connect(mModel, &GNFontListModel::postscriptNamesRead, this, &GNFontListTable::filterAgainForNames);
}

void GNFontListTable::filterAgainForNames()
{
    if (mFilter->searchText().isEmpty())
        return;
    const int rowsBefore = mFilter->rowCount();
    // The row held in place, by its font's row in the model.
    const int top = rowAt(0);
    const int bottom = rowAt(viewport()->height() - 1);
    const int current = currentIndex().row();
    const bool currentShows = current >= 0 && top >= 0 && current >= top && (bottom < 0 || current <= bottom);
    const int held = currentShows ? current : top;
    const int heldSource = sourceRow(held);
    const int heldAt = held >= 0 ? rowViewportPosition(held) : 0;
    mFilter->filterAgain();
    if (const int row = viewRow(heldSource); row >= 0) {
        updateGeometries();
        verticalScrollBar()->setValue(verticalScrollBar()->value() + rowViewportPosition(row) - heldAt);
    }
    if (mFilter->rowCount() != rowsBefore)
        Q_EMIT filteredAgainForNames();
}

void GNFontListTable::paintEvent(QPaintEvent *event)
{
    // No row shows before its name is drawn, nor at another height than
    // its face's.
    if (drawShownRows() && event->rect() != viewport()->rect())
        viewport()->update();
    QTableView::paintEvent(event);
    drawRowsAhead();
    // Posted, so that the drawing reaches the screen before the read starts.
    if (mModel->namesAwaitPaint())
        QMetaObject::invokeMethod(mModel, &GNFontListModel::listPainted, Qt::QueuedConnection);
}

void GNFontListTable::setUndoManager(UndoManager *manager)
{
    mUndoManager = manager;
    mModel->setUndoManager(manager);
}

void GNFontListTable::registerUndo(std::function<void()> inverse, const QString &name)
{
    if (!mUndoManager)
        return;
    const UndoGroup step(mUndoManager);
    mUndoManager->registerCall(this, std::move(inverse));
    mUndoManager->setActionName(name);
}

void GNFontListTable::setFontSize(int size)
{
    if (size == mFontSize || size <= 0)
        return;
    const int old = mFontSize;
    if (old > 0)
        registerUndo([this, old] { setFontSize(old); }, tr("Set Font Size"));
    mFontSize = size;
    applyRowHeight();
    setColumnWidth(GNFontListModel::NameColumn, nameColumnWidthForSize(size));
    viewport()->update();
    GNSetsManager::sharedInstance().setIsDirty(true);
    Q_EMIT fontSizeChanged(size);
}

void GNFontListTable::setFontListForeColor(const QColor &color)
{
    if (color == mForeColor)
        return;
    const QColor old = mForeColor;
    registerUndo([this, old] { setFontListForeColor(old); }, tr("Set Foreground Color"));
    mForeColor = color;
    viewport()->update();
    GNSetsManager::sharedInstance().setIsDirty(true);
    Q_EMIT foreColorChanged(color);
}

void GNFontListTable::setFontListBackColor(const QColor &color)
{
    if (color == mBackColor && palette().color(QPalette::Base) == color)
        return;
    const QColor old = mBackColor;
    if (color != mBackColor)
        registerUndo([this, old] { setFontListBackColor(old); }, tr("Set Background Color"));
    mBackColor = color;
    QPalette colors = palette();
    colors.setColor(QPalette::Base, color);
    // Every other row a shade off the background, so long lists read well.
    colors.setColor(QPalette::AlternateBase, color.lightness() > 128 ? color.darker(104) : color.lighter(115));
    setPalette(colors);
    setAlternatingRowColors(true);
    viewport()->update();
    GNSetsManager::sharedInstance().setIsDirty(true);
    Q_EMIT backColorChanged(color);
}

int GNFontListTable::rowHeightForMetrics(int size, const GNFaceLineMetrics &metrics)
{
    const int pad = qMax(1, size / 12);
    return qMax(rowHeightForSize(size), metrics.lineHeightAt(size) + 2 * pad);
}

int GNFontListTable::baselineForMetrics(int size, const GNFaceLineMetrics &metrics)
{
    // The line of text, centred in the row.
    return (rowHeightForMetrics(size, metrics) - metrics.lineHeightAt(size)) / 2 + metrics.ascentAt(size);
}

int GNFontListTable::undrawnRowHeight() const
{
    return rowHeightForMetrics(mFontSize, GNFaceLineMetrics::of(GNTextDrawing::standardFont(mFontSize)));
}

void GNFontListTable::faceDrawn(const QModelIndex &index, const GNFaceLineMetrics &metrics)
{
    if (!index.isValid() || index.model() != mFilter)
        return;
    const int source = sourceRow(index.row());
    if (const auto font = mModel->fontAt(source); font && font->fontFile()) {
        mSeenFaces[mUseActualFace][font->fontFile()] = metrics;
        if (mSizedSourceRowsKnown)
            mSizedSourceRows.insert(source);
    }
    setRowHeightKeepingView(index.row(), rowHeightForMetrics(mFontSize, metrics));
}

void GNFontListTable::setRowHeightKeepingView(int row, int height)
{
    const int old = rowHeight(row);
    if (old == height || row < 0)
        return;
    // A row above the view moves every row on view: the view follows them.
    const int top = rowAt(0);
    verticalHeader()->resizeSection(row, height);
    if (top >= 0 && row < top) {
        updateGeometries();
        const QScopedValueRollback following(mFollowingRows, true);
        verticalScrollBar()->setValue(verticalScrollBar()->value() + height - old);
    }
}

void GNFontListTable::scrollContentsBy(int dx, int dy)
{
    if (mFollowingRows && dx == 0) {
        // What the view shows has not moved: only where it lies in the list.
        verticalHeader()->setOffset(verticalScrollBar()->value());
        return;
    }
    // The rows scrolled into view are drawn first; sized then, they may
    // move rows the scroll would keep, so the whole view is painted anew.
    bool resized = false;
    if (dy != 0 && isVisible()) {
        verticalHeader()->setOffset(verticalScrollBar()->value());
        resized = drawShownRows();
    }
    QTableView::scrollContentsBy(dx, dy);
    if (resized)
        viewport()->update();
}

void GNFontListTable::applySeenHeights(int first, int last)
{
    QHeaderView *rows = verticalHeader();
    const auto &seenFaces = mSeenFaces[mUseActualFace];
    const bool everyRow = first <= 0 && last >= mFilter->rowCount() - 1;
    if (everyRow) {
        mSizedSourceRows.clear();
        mSizedSourceRowsKnown = true;
    }
    if (seenFaces.empty() || first > last)
        return;
    // The heights of the faces seen, found once for every row: a pass over
    // thousands of rows looks each row's font file up by its address
    // alone, and measures the undrawn height once.
    const int undrawn = undrawnRowHeight();
    const auto seenHeights = seenFaceHeights();
    // One row at a time, without the header placing each on screen.
    const bool updates = rows->updatesEnabled();
    rows->setUpdatesEnabled(false);
    for (int row = qMax(0, first); row <= last; ++row) {
        const int source = sourceRow(row);
        const auto font = mModel->fontAt(source);
        if (!font || !font->fontFile())
            continue;
        const auto seen = seenHeights.find(font->fontFile().get());
        const int height = seen == seenHeights.end() ? undrawn : seen->second;
        if (seen != seenHeights.end() && everyRow)
            mSizedSourceRows.insert(source);
        if (rows->sectionSize(row) != height)
            rows->resizeSection(row, height);
    }
    rows->setUpdatesEnabled(updates);
    updateGeometries();
    viewport()->update();
}

std::unordered_map<const GNFontFile *, int> GNFontListTable::seenFaceHeights() const
{
    const auto &seenFaces = mSeenFaces[mUseActualFace];
    std::unordered_map<const GNFontFile *, int> heights;
    heights.reserve(seenFaces.size());
    for (const auto &[file, metrics] : seenFaces) {
        if (const auto held = file.lock())
            heights.emplace(held.get(), rowHeightForMetrics(mFontSize, metrics));
    }
    return heights;
}

void GNFontListTable::applySeenHeightsToSizedRows()
{
    if (!mSizedSourceRowsKnown) {
        applySeenHeights(0, mFilter->rowCount() - 1);
        return;
    }
    // Only rows given a seen face's height differ from the undrawn height
    // (the header's default): where they stood before may now show other
    // rows, and where they stand now takes their heights again.
    QHeaderView *rows = verticalHeader();
    const int undrawn = undrawnRowHeight();
    const auto seenHeights = seenFaceHeights();
    const int count = mFilter->rowCount();
    const bool updates = rows->updatesEnabled();
    rows->setUpdatesEnabled(false);
    for (const int row : mSizedViewRowsBefore) {
        if (row >= 0 && row < count && rows->sectionSize(row) != undrawn)
            rows->resizeSection(row, undrawn);
    }
    for (const int source : mSizedSourceRows) {
        const int row = viewRow(source);
        const auto font = mModel->fontAt(source);
        if (row < 0 || !font || !font->fontFile())
            continue;
        const auto seen = seenHeights.find(font->fontFile().get());
        const int height = seen == seenHeights.end() ? undrawn : seen->second;
        if (rows->sectionSize(row) != height)
            rows->resizeSection(row, height);
    }
    mSizedViewRowsBefore.clear();
    rows->setUpdatesEnabled(updates);
    updateGeometries();
    viewport()->update();
}

void GNFontListTable::resetFaceMetrics()
{
    for (auto &seenFaces : mSeenFaces)
        seenFaces.clear();
    // The names drawn are drawn anew, sizing their rows again.
    nameDelegate()->clearCache();
    verticalHeader()->reset();
    applyRowHeight();
}

void GNFontListTable::applyRowHeight()
{
    // Every row to the height of a name not drawn, then the faces seen.
    const QModelIndex current = currentIndex();
    const bool shown = current.isValid() && viewport()->rect().intersects(visualRect(current));
    verticalHeader()->setDefaultSectionSize(undrawnRowHeight());
    applySeenHeights(0, mFilter->rowCount() - 1);
    if (shown) {
        // The scroll range first takes the new heights, or the scroll
        // would stop at the old end of the list.
        updateGeometries();
        scrollTo(current);
    }
    viewport()->update();
}

void GNFontListTable::setUseActualFace(bool flag)
{
    if (flag != mUseActualFace) {
        mUseActualFace = flag;
        applyRowHeight();
    }
    viewport()->update();
    GNSetsManager::sharedInstance().setIsDirty(true);
}

GNFontListNameDelegate *GNFontListTable::nameDelegate() const
{
    return static_cast<GNFontListNameDelegate *>(itemDelegateForColumn(GNFontListModel::NameColumn));
}

int GNFontListTable::rowsInPage() const
{
    return viewport()->height() / qMax(1, rowHeightForSize(mFontSize)) + 1;
}

bool GNFontListTable::drawShownRows()
{
    bool resized = false;
    // Each round draws rows not drawn before: the view holds only so many.
    for (int round = 0; round < 16; ++round) {
        const int rows = mFilter->rowCount();
        const int top = rowAt(0);
        if (top < 0 || rows == 0)
            return resized;
        int bottom = rowAt(viewport()->height() - 1);
        if (bottom < 0)
            bottom = rows - 1;
        QModelIndexList undrawn;
        bool moved = false;
        for (int row = top; row <= bottom; ++row) {
            const QModelIndex index = mFilter->index(row, GNFontListModel::NameColumn);
            const int drawn = nameDelegate()->drawnHeight(index);
            if (drawn < 0) {
                undrawn.append(index);
            } else if (drawn != rowHeight(row)) {
                // Drawn for this font as another row of it (its file read
                // anew since, say): the row takes the name's height.
                setRowHeightKeepingView(row, drawn);
                resized = moved = true;
            }
        }
        if (undrawn.isEmpty()) {
            if (moved)
                continue;
            return resized;
        }
        QList<int> heights;
        for (const QModelIndex &index : std::as_const(undrawn))
            heights.append(rowHeight(index.row()));
        nameDelegate()->drawRowsNow(undrawn);
        for (qsizetype i = 0; i < undrawn.size(); ++i)
            resized = resized || rowHeight(undrawn.at(i).row()) != heights.at(i);
    }
    return resized;
}

void GNFontListTable::drawRowsShownBy(int row, ScrollHint hint)
{
    const int rows = mFilter->rowCount();
    const int height = viewport()->height();
    if (row < 0 || row >= rows || height <= 0)
        return;
    if (hint == EnsureVisible) {
        const QRect shown = visualRect(mFilter->index(row, GNFontListModel::NameColumn));
        if (shown.top() >= 0 && shown.bottom() < height)
            return;
        hint = shown.top() < 0 ? PositionAtTop : PositionAtBottom;
    }
    // How far above and below the row the view will reach.
    const int above = hint == PositionAtBottom ? height : hint == PositionAtCenter ? height / 2 : 0;
    const int below = hint == PositionAtTop ? height : hint == PositionAtCenter ? height / 2 : 0;
    for (int round = 0; round < 16; ++round) {
        QModelIndexList undrawn;
        const auto take = [&](int at) {
            const QModelIndex index = mFilter->index(at, GNFontListModel::NameColumn);
            if (!nameDelegate()->isDrawn(index))
                undrawn.append(index);
        };
        take(row);
        for (int at = row - 1, reach = 0; at >= 0 && reach < above; --at) {
            take(at);
            reach += rowHeight(at);
        }
        for (int at = row + 1, reach = rowHeight(row); at < rows && reach < below; ++at) {
            take(at);
            reach += rowHeight(at);
        }
        if (undrawn.isEmpty())
            return;
        nameDelegate()->drawRowsNow(undrawn);
    }
}

void GNFontListTable::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (index.isValid() && isVisible()) {
        // Rows a search or a fill has just brought are laid out, so the
        // scroll reaches them.
        executeDelayedItemsLayout();
        drawRowsShownBy(index.row(), hint);
        updateGeometries();
    }
    QTableView::scrollTo(index, hint);
}

bool GNFontListTable::isWantedAhead(int row) const
{
    const int rows = mFilter->rowCount();
    const int page = rowsInPage();
    const int top = rowAt(0);
    int bottom = rowAt(viewport()->height() - 1);
    if (bottom < 0)
        bottom = rows - 1;
    return (top >= 0 && row >= top - 2 * page && row <= bottom + 2 * page) || row >= rows - page;
}

void GNFontListTable::drawRowsAhead()
{
    const int rows = mFilter->rowCount();
    const int top = rowAt(0);
    if (top < 0 || rows == 0)
        return;
    int bottom = rowAt(viewport()->height() - 1);
    if (bottom < 0)
        bottom = rows - 1;
    const int page = rowsInPage();
    QModelIndexList ahead;
    const auto take = [&](int first, int last) {
        for (int row = qMax(0, first); row <= qMin(rows - 1, last); ++row)
            ahead.append(mFilter->index(row, GNFontListModel::NameColumn));
    };
    // The page below, the page above, then the last page, where End goes
    // (the first, where Home goes, was drawn as the list first showed).
    take(bottom + 1, bottom + page);
    for (int row = top - 1; row >= qMax(0, top - page); --row)
        ahead.append(mFilter->index(row, GNFontListModel::NameColumn));
    take(rows - page, rows - 1);
    nameDelegate()->drawRowsAhead(ahead, [table = QPointer<const GNFontListTable>(this)](const QPersistentModelIndex &row) {
        return table && row.model() == table->mFilter && table->isWantedAhead(row.row());
    });
}

int GNFontListTable::sourceRow(int viewRow) const
{
    const QModelIndex index = mFilter->mapToSource(mFilter->index(viewRow, 0));
    return index.isValid() ? index.row() : -1;
}

int GNFontListTable::viewRow(int sourceRow) const
{
    const QModelIndex index = mFilter->mapFromSource(mModel->index(sourceRow, 0));
    return index.isValid() ? index.row() : -1;
}

QList<int> GNFontListTable::selectedSourceRows() const
{
    QList<int> rows;
    if (!selectionModel())
        return rows;
    for (const QModelIndex &index : selectionModel()->selectedRows()) {
        const int row = sourceRow(index.row());
        if (row >= 0)
            rows.append(row);
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

QList<std::shared_ptr<GNSetEntry>> GNFontListTable::selectedEntries() const
{
    QList<std::shared_ptr<GNSetEntry>> entries;
    for (int row : selectedSourceRows())
        if (auto entry = mModel->entryAt(row))
            entries.append(entry);
    return entries;
}

void GNFontListTable::selectEntry(const std::shared_ptr<GNSetEntry> &entry)
{
    const int row = viewRow(mModel->rowForEntry(entry));
    if (row < 0 || !selectionModel())
        return;
    const QModelIndex index = mFilter->index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

void GNFontListTable::cutFontEntry() { mModel->removeRows(selectedSourceRows()); }

void GNFontListTable::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        cutFontEntry();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

QModelIndex GNFontListTable::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const int rows = model()->rowCount();
    if (rows > 0 && (cursorAction == MoveHome || cursorAction == MoveEnd))
        return model()->index(cursorAction == MoveHome ? 0 : rows - 1, qMax(0, currentIndex().column()));
    return QTableView::moveCursor(cursorAction, modifiers);
}

void GNFontListTable::dragEnterEvent(QDragEnterEvent *event)
{
    QTableView::dragEnterEvent(event);
    GNFileDrop::acceptCopy(event);
}

void GNFontListTable::dragMoveEvent(QDragMoveEvent *event)
{
    QTableView::dragMoveEvent(event);
    GNFileDrop::acceptCopy(event);
}

void GNFontListTable::dropEvent(QDropEvent *event)
{
    // Dropped files join the shown set, wherever they land on the list.
    GNFileDrop::dropAsCopy(event, mModel, QModelIndex());
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
}
