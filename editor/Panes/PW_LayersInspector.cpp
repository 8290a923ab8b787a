/*
 * Shows the layers of the manager's current document in a table and turns clicks, drags and
 * buttons into changes of that document. Each action looks the document up again through
 * document(), so none works on one remembered from another window. Actions that alter the layers
 * or choose another one then usually call updateInspectorUI(), which reloads the model and selects
 * the current layer's row again. mReloading marks that reselection, so it is not taken for a
 * choice by the user. Adding, deleting, moving and flag changes are each grouped as one undo step.
 */
#include "editor/Panes/PW_LayersInspector.h"

#include "editor/Documents/GNPrintPagewrightDocument.h"
#include "editor/Panes/GNLayerFlagsCell.h"
#include "editor/Panes/GNLayerNameCell.h"
#include "editor/Panes/GNPrintLayoutEditLayerInfoController.h"
#include "editor/Panes/PW_LayersTableModel.h"
#include "layout/Layers/GNPrinterLayoutFieldViewServices.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"
#include "layout/Layers/GNSelectedLayoutFieldManager.h"
#include "platform/Foundation/NotificationCenter.h"
#include "platform/Coding/StringTable.h"
#include "platform/Foundation/UndoManager.h"
#include "ui_PW_LayersInspector.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <algorithm>

namespace {

void nameStep(UndoManager *undo, const char *key)
{
    if (undo)
        undo->setActionName(StringTable::undoActionName(QString::fromLatin1(key)));
}

using LayerPtr = std::shared_ptr<GNPrinterLayoutLayoutLayer>;

// One flag of a layer as an undo step whose undo does the same the other
// way, so redo works too.
void setLayerFlag(const LayerPtr &layer, bool locked, bool flag)
{
    // The argument locked picks the flag, and flag is its new value. A layer that is gone or
    // already has the value is left alone, so no empty undo step appears. Locking an unlocked
    // layer registers the call (locked, false); undo runs it, finds the layer locked, and
    // registers (locked, true) for redo.
    if (!layer || (locked ? layer->locked() : layer->visible()) == flag)
        return;
    const auto document = layer->document();
    UndoManager *undo = document ? document->undoManager() : nullptr;
    {
        const UndoGroup group(undo);
        if (undo) {
            // Held weakly, so the undo stack does not keep a removed layer alive. Once the layer
            // is freed, lock() gives null and the call returns at the first test.
            std::weak_ptr<GNPrinterLayoutLayoutLayer> weak = layer;
            undo->registerCall(layer.get(), [weak, locked, flag] { setLayerFlag(weak.lock(), locked, !flag); });
            nameStep(undo, locked ? (flag ? "Lock Layer" : "Unlock Layer") : (flag ? "Show Layer" : "Hide Layer"));
        }
    }
    if (locked)
        layer->setIsLocked(flag);
    else
        layer->setIsVisible(flag);
}

} // namespace

PW_LayersInspector::PW_LayersInspector() = default;

PW_LayersInspector::~PW_LayersInspector()
{
    // The handlers capture this, so they are removed first. A view without a parent is deleted
    // here, ahead of the model, which is a child of this object and goes later with the QObject
    // base.
    NotificationCenter::defaultCenter().removeObserver(this);
    if (mContentView && !mContentView->parent())
        delete mContentView.data();
}

// Null when there is no document or it is of another type, so callers have to test the result.
std::shared_ptr<GNPrintPagewrightDocument> PW_LayersInspector::document()
{
    return std::dynamic_pointer_cast<GNPrintPagewrightDocument>(
        GNSelectedLayoutFieldManager::defaultManager().layoutFieldsDocument());
}

QWidget *PW_LayersInspector::propertyPaneView()
{
    if (mContentView)
        return mContentView;
    mContentView = new QWidget;
    mUi = std::make_unique<Ui::PW_LayersInspector>();
    mUi->setupUi(mContentView);

    auto &center = NotificationCenter::defaultCenter();
    for (const char *name : {"LayoutWindowDidBecomeMainNotification", "GNPrintLayoutLayersChanged",
                             "GNPrintLayoutFieldViewInfoDidChangeNotification"})
        center.addObserver(this, QString::fromLatin1(name), [this](const Notification &) { updateInspectorUI(); });

    // The model is given the lookup function and not a document, so it is not tied to the one in
    // front when the view was built. A row dragged in the table comes back through moveLayer().
    mModel = new PW_LayersTableModel(&PW_LayersInspector::document,
                                     [this](int from, int to) { moveLayer(from, to); }, this);
    QTableView *table = mUi->mLayersTable;
    table->setModel(mModel);
    // A view does not take ownership of its delegates, so the table is made their parent and they
    // are deleted with it.
    table->setItemDelegateForColumn(PW_LayersTableModel::VisibleColumn,
                                    new GNLayerFlagsCell(GNLayerFlagsCell::VisibilityCell, mModel, table));
    table->setItemDelegateForColumn(PW_LayersTableModel::LockColumn,
                                    new GNLayerFlagsCell(GNLayerFlagsCell::LockCell, mModel, table));
    table->setItemDelegateForColumn(PW_LayersTableModel::NameColumn, new GNLayerNameCell(table));
    table->setItemDelegateForColumn(PW_LayersTableModel::CurrentColumn,
                                    new GNLayerFlagsCell(GNLayerFlagsCell::CurrentCell, mModel, table));
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setDragDropMode(QAbstractItemView::InternalMove);
    table->setDragEnabled(true);
    table->setAcceptDrops(true);
    table->setDropIndicatorShown(true);
    table->verticalHeader()->hide();
    // The call for the whole header sets every section's mode, so it must come before the one that
    // stretches the name column. Both follow setModel(), which gives the header its sections.
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setSectionResizeMode(PW_LayersTableModel::NameColumn, QHeaderView::Stretch);
    table->verticalHeader()->setDefaultSectionSize(20);

    // setModel() installs a new selection model, so this connection has to come after it. Moving
    // with the arrow keys changes the current row too, and so picks the current layer just as a
    // click does.
    connect(table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (!mReloading && current.isValid())
                    selectRow(current.row());
            });
    connect(table, &QTableView::clicked, this, &PW_LayersInspector::layersTableClick);
    connect(table, &QTableView::doubleClicked, this, [this] { layersTableDoubleClick(); });
    connect(mUi->mAddLayerButton, &QPushButton::clicked, this, &PW_LayersInspector::addLayer);
    connect(mUi->mDeleteLayerButton, &QPushButton::clicked, this, &PW_LayersInspector::deleteLayer);
    connect(mUi->mToggleLayerVisibilityButton, &QPushButton::clicked, this, &PW_LayersInspector::toggleLayerVisibility);
    connect(mUi->mToggleLayerLockButton, &QPushButton::clicked, this, &PW_LayersInspector::toggleLayerLock);
    updateInspectorUI();
    return mContentView;
}

void PW_LayersInspector::updateInspectorUI()
{
    // Notifications can ask for an update at any time; before the view is built there is nothing
    // to fill.
    if (!mModel)
        return;
    // setCurrentIndex() sends currentRowChanged, which would call selectRow() and, through it,
    // this method again. Afterwards the current layer's row is the one selected, so a selection of
    // several rows does not survive a refresh.
    mReloading = true;
    mModel->reload();
    if (const auto doc = document()) {
        const QModelIndex current = mModel->index(doc->currentLayer(), 0);
        mUi->mLayersTable->selectionModel()->setCurrentIndex(
            current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    mReloading = false;
}

void PW_LayersInspector::redisplay()
{
    if (const auto doc = document())
        if (auto *view = doc->layoutView())
            view->setNeedsDisplay();
}

void PW_LayersInspector::selectRow(int row)
{
    const auto doc = document();
    // With three layers, rows 0 to 2 are accepted.
    if (!doc || row < 0 || row >= doc->numberLayers())
        return;
    doc->setCurrentLayer(row);
    updateInspectorUI();
    redisplay();
}

void PW_LayersInspector::layersTableClick(const QModelIndex &index)
{
    const auto layer = mModel ? mModel->layerAt(index.row()) : nullptr;
    if (!layer || !index.isValid())
        return;
    // Just the two flag columns act on a click. The choice of the current layer has already come
    // through currentRowChanged, and clicks in other columns change nothing here.
    if (index.column() == PW_LayersTableModel::VisibleColumn)
        setLayerVisible(layer, !layer->visible());
    else if (index.column() == PW_LayersTableModel::LockColumn)
        setLayerLocked(layer, !layer->locked());
}

void PW_LayersInspector::layersTableDoubleClick()
{
    if (!mUi)
        return;
    // All the rows are collected before the first dialog opens, because the update after each
    // dialog reduces the selection to the current row. Sorting puts the dialogs in table order:
    // rows 2 and 0 are handled as 0, then 2.
    QList<int> rows;
    for (const QModelIndex &index : mUi->mLayersTable->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    for (int row : rows) {
        if (const auto layer = mModel->layerAt(row)) {
            GNPrintLayoutEditLayerInfoController::sharedtLayerInfoController().doLayerPropertiesDialog(layer);
            updateInspectorUI();
            redisplay();
        }
    }
}

void PW_LayersInspector::addLayer()
{
    const auto doc = document();
    // Without a document there is nothing to add to, but the table is still refreshed.
    if (!doc) {
        updateInspectorUI();
        return;
    }
    const auto layer = doc->makeNewLayer();
    // The new layer takes the colour at its place in the list: with two layers present n is 3, and
    // colors.at(2) is used. When there are more layers than colours, it keeps the colour it was
    // made with.
    const int n = doc->numberLayers() + 1;
    const auto &colors = GNPrintLayoutEditLayerInfoController::layerColors();
    if (n <= colors.size()) {
        layer->setLayerColor(colors.at(n - 1).color);
        layer->setLayerColorName(colors.at(n - 1).name);
    }
    // The dialog runs before the layer joins the document and before the undo group opens, so the
    // undo step holds the addition and not the edits made in the dialog.
    GNPrintLayoutEditLayerInfoController::sharedtLayerInfoController().doLayerPropertiesDialog(layer);
    {
        // Added whichever button closed the dialog.
        const UndoGroup group(doc->undoManager());
        doc->addLayoutLayer(layer);
        nameStep(doc->undoManager(), "Add Layer");
    }
    updateInspectorUI();
}

void PW_LayersInspector::deleteLayer()
{
    const auto doc = document();
    if (!doc || !mUi)
        return;
    QList<int> rows;
    for (const QModelIndex &index : mUi->mLayersTable->selectionModel()->selectedRows())
        rows.append(index.row());
    // With rows 1 and 3 selected, removing 1 first would move the other layer to row 2, and row 3
    // would then name a different layer or none. In descending order 3 goes first and row 1 stays
    // where it was.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    {
        const UndoGroup group(doc->undoManager());
        // From the highest row down, so exactly the selected layers go; the
        // document refuses to remove its last layer.
        for (int row : rows)
            doc->removeLayoutLayerAtIndex(row);
        nameStep(doc->undoManager(), rows.size() > 1 ? "Delete Layers" : "Delete Layer");
    }
    updateInspectorUI();
    redisplay();
}

void PW_LayersInspector::moveLayer(int from, int to)
{
    const auto doc = document();
    // Two different indexes in range mean at least two layers, so the removal below never meets
    // the document's refusal to give up its last one.
    if (!doc || from == to || from < 0 || to < 0 || from >= doc->numberLayers() || to >= doc->numberLayers())
        return;
    // This shared pointer keeps the layer alive between its removal and its insertion.
    const auto layer = doc->layoutLayers().at(from);
    {
        const UndoGroup group(doc->undoManager());
        // The target index counts the list without the moved layer, which makes it the final
        // position. With layers A, B, C, D, moving 0 to 2 leaves B, C, D and then gives B, C, A,
        // D, so the same index serves to make the layer current. One group holds both halves, so a
        // single undo puts the layer back.
        doc->removeLayoutLayerAtIndex(from);
        doc->insertLayoutLayer(layer, to);
        nameStep(doc->undoManager(), "Move Layer");
    }
    doc->setCurrentLayer(to);
    updateInspectorUI();
    redisplay();
}

// Acts on the document's current layer alone, even when several rows are selected. The layout view
// is asked to redraw because a hidden or shown layer changes what it displays.
void PW_LayersInspector::toggleLayerVisibility()
{
    if (const auto doc = document()) {
        const auto layer = doc->currentLayoutLayer();
        if (layer)
            setLayerVisible(layer, !layer->visible());
        redisplay();
    }
    updateInspectorUI();
}

// Works like toggleLayerVisibility() but asks for no redraw of the layout view; the table refresh
// shows the new lock state.
void PW_LayersInspector::toggleLayerLock()
{
    if (const auto doc = document()) {
        if (const auto layer = doc->currentLayoutLayer())
            setLayerLocked(layer, !layer->locked());
    }
    updateInspectorUI();
}

// Both setters share setLayerFlag(), where false stands for the visible flag and true for the
// lock. Setting a value the layer already has does nothing and adds no undo step.
void PW_LayersInspector::setLayerVisible(const std::shared_ptr<GNPrinterLayoutLayoutLayer> &layer, bool visible)
{
    setLayerFlag(layer, false, visible);
}

void PW_LayersInspector::setLayerLocked(const std::shared_ptr<GNPrinterLayoutLayoutLayer> &layer, bool locked)
{
    setLayerFlag(layer, true, locked);
}
