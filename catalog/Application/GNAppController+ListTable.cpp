// The font list: showing a set, following the selection, search, drops,
// the size, colour and face controls, and autoscroll.

#include "GNAppController.h"

#include "platform/Foundation/UndoManager.h"
#include "catalog/UI/GNFontFacesView.h"
#include "catalog/UI/GNFontInfoView.h"
#include "catalog/UI/GNFontListFilter.h"
#include "catalog/UI/GNFontListModel.h"
#include "catalog/UI/GNFontListTable.h"
#include "catalog/UI/GNSetDetailsView.h"
#include "catalog/UI/GNSetTreeModel.h"
#include "core/Misc/Utilities.h"
#include "core/Preferences/GNPreferences.h"
#include "core/Sets/GNSetEntry.h"
#include "core/Sets/GNSetEntryData_Font.h"
#include "core/Sets/GNSetsManager.h"
#include "platform/Foundation/NotificationCenter.h"
#include "platform/Foundation/PlatformException.h"
#include "platform/Foundation/TextLimits.h"
#include "ui_GN_MainWindow.h"

#include <QDebug>
#include <QFileInfo>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <utility>

// Wires the list in both directions: the table's signals drive the controls and the faces view,
// while posted notifications drive the table. The handlers test the tree model, stepper and colour
// wells for null when they run, not here, so those may be set up after this call.
void GNAppController::setupFontList()
{
    mFontListTable = mUi->mFontListTable;
    mFontFacesView = mUi->mFontFacesView;
    mFontInfoView = mUi->mFontInfoView;
    mSetsDetailView = mUi->mSetsDetailView;
    mFontListTable->setUndoManager(mUndoManager.get());
    GNFontListModel *model = mFontListTable->fontListModel();
    model->setDropHandler([this](const QStringList &paths) { acceptDropOnFontList(paths); });
    connect(model, &GNFontListModel::setFontsChanged, this, [this](const std::shared_ptr<GNSetEntry> &set) {
        if (mSetTreeModel)
            mSetTreeModel->entryChanged(set);
        if (mSetsDetailView)
            mSetsDetailView->update();
    });
    // Every change of the selection counts, by mouse or by keyboard.
    connect(mFontListTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &GNAppController::fontListSelectionDidChange);
    // Qt changes the selection before it moves the current index, so during selectionChanged the
    // handler can still see the former current row. This second connection runs it again once both
    // have settled; one click may therefore post FontChanged twice.
    connect(mFontListTable->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &GNAppController::fontListSelectionDidChange);
    connect(mFontListTable, &QAbstractItemView::doubleClicked, this, &GNAppController::fontsTableDoubleClick);
    // Fonts a search keeps once their PostScript names are in: the
    // selection stays, and where the search had kept none, the first font
    // is selected as a search selects it.
    connect(mFontListTable, &GNFontListTable::filteredAgainForNames, this, [this] {
        if (!mFontListTable->selectionModel()->hasSelection() && mFontListTable->model()->rowCount() > 0)
            selectFirstRowItself();
    });
    // Undo of a size or colour brings the controls along.
    connect(mFontListTable, &GNFontListTable::fontSizeChanged, this, [this](int size) {
        // The comparison keeps a change that began at the stepper from being written back to it.
        if (mFontListFontSizeStepper && mFontListFontSizeStepper->value() != size)
            syncFontSizeControls(size);
        if (GNPreferences::boolForKey(QStringLiteral("FontFaceDisplay_FontFaceUseFontListFaceSize")))
            giveFacesViewFontSize();
    });
    connect(mFontListTable, &GNFontListTable::foreColorChanged, this, [this](const QColor &color) {
        if (mFontListForecolorColorWell)
            mFontListForecolorColorWell->setColor(color);
        if (mFontFacesView)
            mFontFacesView->setForegroundColor(color);
    });
    connect(mFontListTable, &GNFontListTable::backColorChanged, this, [this](const QColor &color) {
        if (mFontListBackcolorColorWell)
            mFontListBackcolorColorWell->setColor(color);
        if (mFontFacesView)
            mFontFacesView->setBackgroundColor(color);
    });

    NotificationCenter &center = NotificationCenter::defaultCenter();
    // Posted, for one, after fonts dropped on a set have been loaded. The object is the set's
    // entry, and the whole display moves to that set.
    mObservers.push_back(center.addObserver(QStringLiteral("UpdateViewsForEntry"), [this](const Notification &n) {
        updateViewsForSelectedSet(n.objectAs<GNSetEntry>());
    }));
    mObservers.push_back(center.addObserver(QStringLiteral("FontInSetSelected"), [this](const Notification &n) {
        updateFontListTableSelection(n.objectAs<GNSetEntry>());
    }));
    mObservers.push_back(center.addObserver(QStringLiteral("FontInfoChanged"),
                                            [this](const Notification &) { updateFontListTableData(); }));

    // The search: as the text changes; Down and Up move through the list
    // without leaving the field.
    mSearchFieldOutlet = mUi->mSearchFieldOutlet;
    mSearchFieldOutlet->setMaxLength(int(TextLimits::kMaxSearchLength));
    mSearchFieldOutlet->installEventFilter(this);
}

void GNAppController::pushControlValuesToFontList()
{
    if (!mFontListTable) {
        // With no table to take the values, the sets are only marked as changed.
        GNSetsManager::sharedInstance().setIsDirty(true);
        return;
    }
    if (mFontListFontSizeStepper)
        mFontListTable->setFontSize(mFontListFontSizeStepper->value());
    if (mFontListForecolorColorWell)
        mFontListTable->setFontListForeColor(mFontListForecolorColorWell->color());
    if (mFontListBackcolorColorWell)
        mFontListTable->setFontListBackColor(mFontListBackcolorColorWell->color());
    if (mUseActualFaceCheckBox)
        mFontListTable->setUseActualFace(mUseActualFaceCheckBox->isChecked());
    if (mFontFacesView) {
        // The colours are read back from the table rather than from the wells, so list and faces
        // view agree even when a well is absent. The table must therefore have been given its
        // values first.
        mFontFacesView->setForegroundColor(mFontListTable->fontListForeColor());
        mFontFacesView->setBackgroundColor(mFontListTable->fontListBackColor());
    }
    giveFacesViewFontSize();
}

void GNAppController::giveFacesViewFontSize()
{
    // The size is either the list's own or the separate preference for faces, and it is remembered
    // even while there is no faces view to give it to.
    mFontFacesViewSize = GNPreferences::boolForKey(QStringLiteral("FontFaceDisplay_FontFaceUseFontListFaceSize"))
                             ? fontListFontSize()
                             : GNPreferences::integerForKey(QStringLiteral("FontFaceDisplay_FontFaceFaceFontSize"));
    if (mFontFacesView) {
        mFontFacesView->setFontSize(mFontFacesViewSize);
        mFontFacesView->update();
    }
}

void GNAppController::reloadFontListTable()
{
    // A set selected from elsewhere (a script) is shown as a click shows it.
    const auto selected = GNSetsManager::sharedInstance().selectedSetEntry();
    // mShowingSet is up for the whole run of updateViewsForSelectedSet, so a reload asked for by
    // something it notifies only refreshes the rows. Without that test, showing a set could start
    // showing it again from within.
    if (!mShowingSet && mFontListTable && selected && mFontListTable->fontListModel()->set() != selected) {
        updateViewsForSelectedSet(selected);
        return;
    }
    reloadFontListTableKeepingSelection();
}

void GNAppController::reloadFontListTableKeepingSelection()
{
    if (!mFontListTable)
        return;
    // Entries are remembered instead of row numbers, because a reload may put the same font on
    // another row.
    const auto selected = mFontListTable->selectedEntries();
    {
        const bool old = mSyncingSelection;
        mSyncingSelection = true;
        mFontListTable->fontListModel()->reload();
        for (const auto &entry : selected)
            mFontListTable->selectEntry(entry);
        // The former value is put back, not false: a caller may have raised the flag itself and
        // still rely on it.
        mSyncingSelection = old;
    }
}

void GNAppController::updateViewsForSelectedSet(const std::shared_ptr<GNSetEntry> &entry)
{
    const QScopedValueRollback showing(mShowingSet, true);
    NotificationCenter &center = NotificationCenter::defaultCenter();
    // This goes out before the manager's selection moves, so the set to show is the one the
    // notification carries. A null entry is valid and leaves the views with no set.
    center.postNotification(QStringLiteral("SetChanged"), entry);
    GNSetsManager::sharedInstance().setSelectedSetEntry(entry);
    if (mSetsTable && mSetTreeModel) {
        const bool old = mSyncingSelection;
        mSyncingSelection = true;
        updateSetsTableSelection(entry);
        if (!entry)
            mSetsTable->clearSelection();
        mSyncingSelection = old;
    }
    std::shared_ptr<GNSetEntry> first;
    if (mFontListTable) {
        const bool old = mSyncingSelection;
        // Changing the set also disturbs the table's selection. With the flag up,
        // fontListSelectionDidChange ignores that, and the first font is announced explicitly
        // further down.
        mSyncingSelection = true;
        mFontListTable->fontListModel()->setSet(entry);
        mSyncingSelection = old;
        first = mFontListTable->fontListModel()->entryAt(0);
    }
    if (first)
        center.postNotification(QStringLiteral("FontChanged"), first);
    else
        center.postNotification(QStringLiteral("FontChanged"));
    // The first row is the program's pick, not the user's choice.
    const QScopedValueRollback pick(mRowSelection, RowSelection::FirstRowItself);
    // The observer set up in setupFontList selects this row, which leads to
    // fontListSelectionDidChange. That must happen while the rollback above is in scope, so that
    // the row is recorded as not chosen by the user.
    if (first)
        center.postNotification(QStringLiteral("FontInSetSelected"), first);
    else
        center.postNotification(QStringLiteral("FontInSetSelected"));
    validateUserInterfaceItems();
}

// Turns the table's selection into notifications for the other views and into the index set kept
// by the sets manager. How the selection came about is read from mRowSelection, which callers set
// for the duration of their own change.
void GNAppController::fontListSelectionDidChange()
{
    if (mSyncingSelection || !mFontListTable)
        return;
    GNFontListModel *model = mFontListTable->fontListModel();
    // The font of the current row when it is selected, else of the first
    // selected row.
    std::shared_ptr<GNSetEntry> entry;
    const QModelIndex current = mFontListTable->currentIndex();
    const QList<int> rows = mFontListTable->selectedSourceRows();
    // The current row need not be selected: with rows 2 and 5 selected, a Ctrl-click on 5 leaves
    // it current but deselected, and the font of row 2 is taken. current.row() counts rows as
    // shown, so it is converted before the model is asked.
    if (current.isValid() && mFontListTable->selectionModel()->isRowSelected(current.row(), QModelIndex()))
        entry = model->entryAt(mFontListTable->sourceRow(current.row()));
    else if (!rows.isEmpty())
        entry = model->entryAt(rows.constFirst());
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.postNotification(QStringLiteral("FontChanged"), entry);
    center.postNotification(QStringLiteral("FontInFontNameTableSelected"), entry);
    // The rows printing uses are the entries' places in the set, whatever
    // the search shows.
    IndexSet indexes;
    for (int row : rows) {
        // A negative index means the row has no place in the set, and it is left out.
        const int index = model->setIndexForRow(row);
        if (index >= 0)
            indexes.insert(index);
    }
    GNSetsManager &sets = GNSetsManager::sharedInstance();
    // A user's selection counts as chosen and the program's first row does not. A selection kept
    // through a search retains the earlier answer, which has to be read before
    // setSelectedEntryFonts replaces it.
    const bool chosen = mRowSelection == RowSelection::ByUser
        || (mRowSelection == RowSelection::KeptItself && sets.selectedFontsChosen());
    sets.setSelectedEntryFonts(indexes, chosen);
    validateUserInterfaceItems();
}

void GNAppController::updateFontListTableSelection(const std::shared_ptr<GNSetEntry> &entry)
{
    // A notification without a font leaves the present selection alone.
    if (!entry || !mFontListTable)
        return;
    mFontListTable->selectEntry(entry);
}

void GNAppController::updateFontListTableData() { reloadFontListTableKeepingSelection(); }

void GNAppController::acceptDropOnFontList(const QStringList &paths)
{
    // Files dropped with no set shown go to a new set, as chosen files do.
    const ImportReport report(*this);
    const QStringList files = addDroppedItems(paths, GNSetsManager::sharedInstance().selectedSetEntry());
    // The test matters because openFontDidEnd reloads both tables even for an empty list.
    if (!files.isEmpty())
        openFontDidEnd(files);
}

void GNAppController::searchUsingToolbarSearchField()
{
    if (!mFontListTable || !mSearchFieldOutlet)
        return;
    // Taken before the filter changes, since filtering can hide selected rows. If A, B and C were
    // selected and the search keeps B and C, A has no view row, B is selected and the loop ends
    // there.
    const auto selected = mFontListTable->selectedEntries();
    mFontListTable->filter()->setSearchText(mSearchFieldOutlet->text());
    // The first font that is still listed stays selected, chosen as it was;
    // else the first row, the program's own pick.
    for (const auto &entry : selected)
        if (mFontListTable->viewRow(mFontListTable->fontListModel()->rowForEntry(entry)) >= 0) {
            const QScopedValueRollback kept(mRowSelection, RowSelection::KeptItself);
            mFontListTable->selectEntry(entry);
            return;
        }
    selectFirstRowItself();
}

// Callers make sure the table exists. With no rows there is nothing to select and perhaps no
// signal, so the handler is called directly; it then announces a null font and stores an empty
// index set.
void GNAppController::selectFirstRowItself()
{
    const QScopedValueRollback pick(mRowSelection, RowSelection::FirstRowItself);
    if (mFontListTable->model()->rowCount() > 0)
        mFontListTable->selectRow(0);
    else
        fontListSelectionDidChange();
}

void GNAppController::foreColorWellAction()
{
    if (mFontListTable && mFontListForecolorColorWell)
        mFontListTable->setFontListForeColor(mFontListForecolorColorWell->color());
}

void GNAppController::backgroundColorWellAction()
{
    if (mFontListTable && mFontListBackcolorColorWell)
        mFontListTable->setFontListBackColor(mFontListBackcolorColorWell->color());
}

void GNAppController::fontListTableFontSizeStepperAction()
{
    if (!mFontListFontSizeStepper)
        return;
    syncFontSizeControls(mFontListFontSizeStepper->value());
    // This sends every control's value, not just the size, so the stepper and its companion
    // controls are brought into line first.
    pushControlValuesToFontList();
}

void GNAppController::fontListTableFontSizeTextFieldAction()
{
    // Raising the field's own signal runs whatever is connected to it, just as pressing Return in
    // the field would.
    if (mFontListFontSizeTextField)
        Q_EMIT mFontListFontSizeTextField->editingFinished();
}

void GNAppController::fontListTableUseActualFaceCheckbox()
{
    if (!mUseActualFaceCheckBox)
        return;
    // The choice is remembered even when there is no table to apply it to.
    mFontListInActualFace = mUseActualFaceCheckBox->isChecked();
    if (mFontListTable)
        mFontListTable->setUseActualFace(mFontListInActualFace);
}


void GNAppController::toggleAutoscroll()
{
    if (mIsAutoscrolling) {
        if (mAutoscrollTimer)
            mAutoscrollTimer->stop();
        mIsAutoscrolling = false;
        validateUserInterfaceItems();
        return;
    }
    if (!mFontListTable)
        return;
    mIsAutoscrolling = true;
    mAutoscrollPosition = mFontListTable->verticalScrollBar()->value();
    // The timer is made once and reused, so its timeout is connected only once however often
    // scrolling is toggled.
    if (!mAutoscrollTimer) {
        mAutoscrollTimer = new QTimer(this);
        connect(mAutoscrollTimer, &QTimer::timeout, this, &GNAppController::doAutoscrollStep);
    }
    // The interval is in seconds and QTimer takes milliseconds: 0.5 becomes 500. A value such as
    // 0.0004 would truncate to 0, which fires on every turn of the event loop, so 1 is the least.
    mAutoscrollTimer->start(qMax(1, int(mAutoscrollInterval * 1000)));
    validateUserInterfaceItems();
}

void GNAppController::doAutoscrollStep()
{
    if (!mFontListTable)
        return;
    QScrollBar *bar = mFontListTable->verticalScrollBar();
    // The bar gets the position from before the advance. With a step of 20, a start at 0 and a
    // maximum of 50, the ticks set 0, 20, 40 and then 60, which the bar limits to 50; that last
    // tick also stops the timer. The position is kept apart from the bar, so scrolling by hand in
    // between is overridden at the next tick.
    const int target = mAutoscrollPosition;
    // The scroll bar's maximum is the list's height less the visible part.
    if (bar->maximum() > mAutoscrollPosition) {
        mAutoscrollPosition += mAutoscrollNumberRows * GNFontListTable::rowHeightForSize(mFontListTable->fontSize());
    } else {
        if (mAutoscrollTimer)
            mAutoscrollTimer->stop();
        mIsAutoscrolling = false;
        validateUserInterfaceItems();
    }
    bar->setValue(target);
}

// Being a toggle, a second notification stops the scrolling that the first one started.
void GNAppController::handleAutoscrollNotification() { toggleAutoscroll(); }
