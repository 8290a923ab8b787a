// The set tree: its model, its selection, drops on it, and keeping it in
// line with the catalog when sets come and go.

#include "GNAppController.h"

#include "platform/Foundation/UndoManager.h"
#include "catalog/UI/GNFontListModel.h"
#include "catalog/UI/GNSetTreeModel.h"
#include "catalog/UI/GNSourceListView.h"
#include "core/Sets/GNSetEntry.h"
#include "core/Sets/GNSetEntryData.h"
#include "core/Sets/GNSetsManager.h"
#include "platform/Foundation/NotificationCenter.h"
#include "platform/Foundation/PlatformException.h"
#include "platform/Interface/UserInteraction.h"
#include "ui_GN_MainWindow.h"

#include <QDebug>
#include <QFileInfo>

namespace {
// Keeps a flag set for as long as it lives.
class FlagGuard
{
public:
    // Remembers the value the flag had instead of assuming false. When guards nest, the inner one
    // puts back true and only the outer one returns the flag to false, so the outer scope stays
    // covered to its end.
    explicit FlagGuard(bool &flag) : mFlag(flag), mOld(flag) { mFlag = true; }
    ~FlagGuard() { mFlag = mOld; }
    // A copy would restore the flag a second time, at a moment of its own, so copying is ruled
    // out.
    FlagGuard(const FlagGuard &) = delete;
    FlagGuard &operator=(const FlagGuard &) = delete;

private:
    // Held by reference, so the flag must outlive the guard.
    bool &mFlag;
    bool mOld;
};
} // namespace

void GNAppController::setupSetTable()
{
    mSetsTable = mUi->mSetsTable;
    mSetTreeModel = new GNSetTreeModel(this);
    mSetTreeModel->setUndoManager(mUndoManager.get());
    mSetTreeModel->setDropHandler([this](const QStringList &paths, const std::shared_ptr<GNSetEntry> &target) {
        acceptDropOnSetTree(paths, target);
    });
    mSetsTable->setModel(mSetTreeModel);
    // The view gets its selection model from setModel, so this connection has to come after it; a
    // later setModel would bring a new selection model without this connection.
    connect(mSetsTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &GNAppController::setsTableSelectionDidChange);
    connect(mSetsTable, &GNSourceListView::editSetPropertiesRequested, this, &GNAppController::showSetProperties);
    connect(mSetTreeModel, &QAbstractItemModel::rowsRemoved, this, [this] { validateUserInterfaceItems(); });
    // A set or category renamed anywhere (its window, the rule sheet, a
    // script) shows its new name at once.
    mObservers.push_back(NotificationCenter::defaultCenter().addObserver(
        GNSetEntry::SetEntryChangedNotification, [this](const Notification &notification) {
            if (mSetTreeModel)
                mSetTreeModel->entryChanged(notification.objectAs<GNSetEntry>());
        }));
    mObservers.push_back(NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("FontInFontNameTableSelected"),
        [this](const Notification &notification) { updateSetsTableSelection(notification.objectAs<GNSetEntry>()); }));
}

// Refreshes the tree from the sets manager, then puts back expansion and selection. Does nothing
// until setupSetTable has run.
void GNAppController::reloadSetsTable()
{
    if (!mSetTreeModel || !mSetsTable)
        return;
    // A reload must keep what the user sees: the open categories and the
    // selected set.
    QList<std::shared_ptr<GNSetEntry>> expanded;
    // The entries are remembered rather than their indexes, because a reload can invalidate an
    // index; each is looked up again afterwards.
    for (const auto &root : GNSetsManager::sharedInstance().sets())
        if (mSetsTable->isExpanded(mSetTreeModel->indexForEntry(root)))
            expanded.append(root);
    // Holds to the end of the function, so selection changes made by the reload or by selectEntry
    // return early from setsTableSelectionDidChange and post no notifications.
    const FlagGuard syncing(mSyncingSelection);
    if (mSetTreeModel->reload())
        for (const auto &root : expanded)
            mSetsTable->expand(mSetTreeModel->indexForEntry(root));
    const auto selected = GNSetsManager::sharedInstance().selectedSetEntry();
    if (mSetsTable->selectedEntry() != selected)
        mSetsTable->selectEntry(selected);
    // The set the list showed is gone (its category was emptied): every view
    // lets go of it.
    if (mFontListTable && !mFontListTable->fontListModel()->set() && mFontListTable->fontListModel()->rowCount() > 0)
        updateViewsForSelectedSet(nullptr);
}

void GNAppController::expandSetEntry(const std::shared_ptr<GNSetEntry> &entry)
{
    if (mSetTreeModel && mSetsTable)
        mSetsTable->expand(mSetTreeModel->indexForEntry(entry));
}

// Passes a selection change on to the other views. No selection clears them, a smart or user set
// entry is announced to them, and an entry of another type only has the interface items validated
// again.
void GNAppController::setsTableSelectionDidChange()
{
    if (mSyncingSelection)
        return;
    const auto entry = mSetsTable->selectedEntry();
    NotificationCenter &center = NotificationCenter::defaultCenter();
    if (!entry) {
        center.postNotification(QStringLiteral("FontChanged"));
        updateViewsForSelectedSet(nullptr);
    } else if (entry->setEntryDataType() == GNSetEntryData::SmartSets ||
               entry->setEntryDataType() == GNSetEntryData::UserSets) {
        center.postNotification(QStringLiteral("UpdateViewsForEntry"), entry);
    }
    validateUserInterfaceItems();
}

// Selects an entry on behalf of another view. An entry the tree doesn't hold leaves the selection
// alone, and the guard keeps the change from being announced back.
void GNAppController::updateSetsTableSelection(const std::shared_ptr<GNSetEntry> &entry)
{
    if (!mSetTreeModel || !mSetTreeModel->indexForEntry(entry).isValid())
        return;
    const FlagGuard syncing(mSyncingSelection);
    mSetsTable->selectEntry(entry);
}

// Settles which set receives the drop, then adds everything to that one set. Three files dropped
// where the action is NewUserSet make one new set, created from the first path, and all three go
// into it. That case needs a non-empty list, since constFirst requires an element.
void GNAppController::acceptDropOnSetTree(const QStringList &paths, const std::shared_ptr<GNSetEntry> &target)
{
    std::shared_ptr<GNSetEntry> set;
    switch (GNSetTreeModel::dropActionFor(target)) {
    case GNSetTreeModel::DropAction::Beep:
        UserInteraction::current().beep();
        return;
    case GNSetTreeModel::DropAction::Nothing:
        qInfo().noquote() << "Nothing was added: fonts are dropped on a set or on \"User Sets\"";
        return;
    case GNSetTreeModel::DropAction::NewUserSet:
        set = createParentSetEntryForPath(paths.constFirst(), target);
        target->addSetEntry(set);
        break;
    case GNSetTreeModel::DropAction::IntoSet:
        set = target;
        break;
    }
    // Lives until the function returns, so it spans both the adding and the table reload.
    const ImportReport report(*this);
    addDroppedItems(paths, set);
    reloadTablesData();
}

// Returns the files that had no set to go into. With a null set, a folder, a font file and a
// missing path give back just the font file: the folder starts loading and the missing path is
// skipped. Paths that threw are logged, not returned.
QStringList GNAppController::addDroppedItems(const QStringList &paths, const std::shared_ptr<GNSetEntry> &set)
{
    QStringList notAdded;
    for (const QString &path : paths) {
        // Inside the loop, so an item that throws a PlatformException doesn't stop the ones after
        // it.
        try {
            const QFileInfo info(path);
            if (!info.exists())
                continue;
            if (info.isDir()) {
                // The folder loads a moment later, under the progress sheet.
                setDroppedOnSetEntry(set);
                startFontLoading(path);
            } else if (set) {
                addFontsToSetEntry({path}, set, false, nullptr);
                NotificationCenter::defaultCenter().postNotification(QStringLiteral("UpdateViewsForEntry"), set);
            } else {
                notAdded.append(path);
            }
        } catch (const PlatformException &e) {
            qWarning().noquote() << "Dropped item skipped:" << path << e.reason();
        }
    }
    return notAdded;
}
