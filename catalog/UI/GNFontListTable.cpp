#include "GNFontListTable.h"

#include "GNFileDrop.h"
#include "GNFontListClassificationDelegate.h"
#include "GNFontListFilter.h"
#include "GNFontListModel.h"
#include "GNFontListNameDelegate.h"
#include "platform/Foundation/UndoManager.h"
#include "core/Fonts/GNFont.h"
#include "core/Sets/GNSetsManager.h"

#include <QHeaderView>
#include <QDropEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>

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
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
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
    // Another set (or the same one read again) takes the height of its own
    // faces seen so far, so a tall face of one set does not keep every
    // later list spread out, and a set opens at the same height each time.
    connect(mModel, &QAbstractItemModel::modelReset, this, &GNFontListTable::measureShownFaces);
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
    QTableView::paintEvent(event);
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

void GNFontListTable::noteFaceMetrics(const std::shared_ptr<GNFont> &font, const GNFaceLineMetrics &metrics)
{
    if (font && font->fontFile()) {
        GNFaceLineMetrics &seen = mSeenFaces[mUseActualFace][font->fontFile()];
        seen = GNFaceLineMetrics(qMax(metrics.ascent(), seen.ascent()), qMax(metrics.descent(), seen.descent()));
    }
    if (metrics.ascent() <= mFaceMetrics.ascent() && metrics.descent() <= mFaceMetrics.descent())
        return;
    mFaceMetrics = GNFaceLineMetrics(qMax(metrics.ascent(), mFaceMetrics.ascent()),
                                     qMax(metrics.descent(), mFaceMetrics.descent()));
    // Not in the middle of a paint: the rows are laid out again afterwards.
    if (mRowHeightPending)
        return;
    mRowHeightPending = true;
    QTimer::singleShot(0, this, [this] {
        mRowHeightPending = false;
        applyRowHeight();
    });
}

void GNFontListTable::measureShownFaces()
{
    const auto &seenFaces = mSeenFaces[mUseActualFace];
    qreal ascent = 0, descent = 0;
    if (!seenFaces.empty()) {
        for (int row = 0; row < mModel->rowCount(); ++row) {
            const auto font = mModel->fontAt(row);
            if (!font || !font->fontFile())
                continue;
            const auto seen = seenFaces.find(font->fontFile());
            if (seen == seenFaces.end())
                continue;
            ascent = qMax(ascent, seen->second.ascent());
            descent = qMax(descent, seen->second.descent());
        }
    }
    mFaceMetrics = GNFaceLineMetrics(ascent, descent);
    applyRowHeight();
}

void GNFontListTable::resetFaceMetrics()
{
    for (auto &seenFaces : mSeenFaces)
        seenFaces.clear();
    measureShownFaces();
}

void GNFontListTable::applyRowHeight()
{
    if (verticalHeader()->defaultSectionSize() != fittedRowHeight()) {
        // Rows that grow once new faces are drawn push the row the user went
        // to (End, Page Down) out of view: it is brought back.
        const QModelIndex current = currentIndex();
        const bool shown = current.isValid() && viewport()->rect().intersects(visualRect(current));
        verticalHeader()->setDefaultSectionSize(fittedRowHeight());
        if (shown) {
            // The scroll range first takes the new height, or the scroll
            // would stop at the old end of the list.
            updateGeometries();
            scrollTo(current);
        }
    }
    viewport()->update();
}

void GNFontListTable::setUseActualFace(bool flag)
{
    if (flag != mUseActualFace) {
        mUseActualFace = flag;
        measureShownFaces();
    }
    viewport()->update();
    GNSetsManager::sharedInstance().setIsDirty(true);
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
