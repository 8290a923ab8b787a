/*
 * Shows the sets manager's entries as a tree of two levels, categories and their sets, and edits
 * it with undo. An index stores no pointer: its internal id tells the level and the category, and
 * entryForIndex() looks the entry up again on each use. insertSet() and removeSet() announce their
 * rows to the views and register each other as undo. Both also renew mShape, the remembered list
 * of entries, so that a later reload() finds nothing moved and the views keep their selection.
 * Drops are resolved to an entry and handed to mDropHandler.
 */
#include "GNSetTreeModel.h"

#include "GNFileDrop.h"
#include "platform/Foundation/UndoManager.h"
#include "core/Sets/GNSetEntry.h"
#include "core/Sets/GNSetEntryData.h"
#include "core/Sets/GNSetsManager.h"
#include "platform/Foundation/NotificationCenter.h"

#include <algorithm>
#include <QMimeData>

namespace {
// The internal id of a category's index; a set's is its category's row + 1.
constexpr quintptr kRootId = 0;

bool isCategory(const std::shared_ptr<GNSetEntry> &entry)
{
    return entry && entry->setEntryData() && entry->setEntryData()->isCatagory();
}
} // namespace

GNSetTreeModel::GNSetTreeModel(QObject *parent) : QAbstractItemModel(parent) {}

void GNSetTreeModel::setUndoManager(UndoManager *manager) { mUndoManager = manager; }

GNSetTreeModel::DropAction GNSetTreeModel::dropActionFor(const std::shared_ptr<GNSetEntry> &target)
{
    if (!target)
        return DropAction::Beep;
    // Only entries of the user set type take fonts: the category asks for a new set, a set takes
    // them itself.
    if (isCategory(target))
        return target->setEntryDataType() == GNSetEntryData::UserSets ? DropAction::NewUserSet : DropAction::Nothing;
    return target->setEntryDataType() == GNSetEntryData::UserSets ? DropAction::IntoSet : DropAction::Nothing;
}

std::shared_ptr<GNSetEntry> GNSetTreeModel::rootAt(int row) const
{
    const auto &roots = GNSetsManager::sharedInstance().sets();
    // The row can come from an index made before the list shrank, so it is checked before at(),
    // which requires a valid position.
    return row >= 0 && row < roots.size() ? roots.at(row) : nullptr;
}

std::shared_ptr<GNSetEntry> GNSetTreeModel::entryForIndex(const QModelIndex &index) const
{
    // An internal id has meaning only in the model that made it, so indexes of other models are
    // turned away.
    if (!index.isValid() || index.model() != this)
        return nullptr;
    if (index.internalId() == kRootId)
        return rootAt(index.row());
    // An id of 3 stands for the category at row 2; the index's own row is then the set's place in
    // that category.
    const auto category = rootAt(int(index.internalId() - 1));
    return category ? category->setEntryAtIndex(index.row()) : nullptr;
}

QModelIndex GNSetTreeModel::categoryIndex(const std::shared_ptr<GNSetEntry> &category) const
{
    // Compares pointers, and gives -1 for an entry that is not a root, null included.
    const int row = int(GNSetsManager::sharedInstance().sets().indexOf(category));
    return row < 0 ? QModelIndex() : createIndex(row, 0, kRootId);
}

QModelIndex GNSetTreeModel::indexForEntry(const std::shared_ptr<GNSetEntry> &entry) const
{
    if (!entry)
        return {};
    const QModelIndex asRoot = categoryIndex(entry);
    if (asRoot.isValid())
        return asRoot;
    const auto parent = entry->nodeParent();
    // Also covers an entry without a parent: a null parent is not among the roots, so the return
    // below comes before parent is used.
    const QModelIndex parentIndex = categoryIndex(parent);
    if (!parentIndex.isValid())
        return {};
    const int row = parent->setEntryIndexOfChild(entry);
    return row == GNSetEntry::NotFound ? QModelIndex() : createIndex(row, 0, quintptr(parentIndex.row() + 1));
}

QModelIndex GNSetTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    // rowCount() does the checking of the parent too: it is 0 for a set, so no index is ever made
    // beneath one.
    if (column != 0 || row < 0 || row >= rowCount(parent))
        return {};
    if (!parent.isValid())
        return createIndex(row, 0, kRootId);
    // The + 1 keeps the sets of the category at row 0 apart from kRootId, which is 0.
    return createIndex(row, 0, quintptr(parent.row() + 1));
}

QModelIndex GNSetTreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == kRootId)
        return {};
    // The id is enough to name the parent: 3 leads back to the category at row 2, without looking
    // up any entry.
    return createIndex(int(child.internalId() - 1), 0, kRootId);
}

int GNSetTreeModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(GNSetsManager::sharedInstance().sets().size());
    if (parent.column() != 0 || parent.internalId() != kRootId)
        return 0; // sets never expand: their fonts are the font list's
    const auto category = rootAt(parent.row());
    return isCategory(category) ? category->numberOfSetEntries() : 0;
}

int GNSetTreeModel::columnCount(const QModelIndex &) const { return 1; }

QVariant GNSetTreeModel::data(const QModelIndex &index, int role) const
{
    const auto entry = entryForIndex(index);
    if (!entry || !entry->setEntryData())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return entry->setEntryData()->name();
    case Qt::DecorationRole:
        return entry->setEntryData()->iconRep().isEmpty() ? QVariant() : QVariant(entry->setEntryData()->iconRep());
    case CountRole:
        return entry->numberOfSetEntries();
    case IsCategoryRole:
        return isCategory(entry);
    case DataTypeRole:
        return entry->setEntryDataType();
    default:
        return {};
    }
}

Qt::ItemFlags GNSetTreeModel::flags(const QModelIndex &index) const
{
    const auto entry = entryForIndex(index);
    // No entry means the empty area of the tree, which views ask about with an invalid index; the
    // flag lets a drop arrive there.
    if (!entry)
        return Qt::ItemIsDropEnabled;
    // Categories are headers: they take drops but are never selected.
    if (isCategory(entry))
        return Qt::ItemIsEnabled | Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
}

// Lists the addresses of the entries in row order, with a null closing each root. A category A
// with sets x and y, followed by an empty B, gives A, x, y, null, B, null.
std::vector<const void *> GNSetTreeModel::currentShape() const
{
    std::vector<const void *> shape;
    for (const auto &root : GNSetsManager::sharedInstance().sets()) {
        shape.push_back(root.get());
        if (isCategory(root))
            for (const auto &set : root->setEntries())
                shape.push_back(set.get());
        shape.push_back(nullptr);
    }
    return shape;
}

bool GNSetTreeModel::reload()
{
    // The same rows as before (the usual case: a set was selected, a count
    // changed): the views keep their selection and only repaint. The shape
    // is compared, never followed.
    std::vector<const void *> shape = currentShape();
    if (shape == mShape) {
        for (int row = 0; row < rowCount(); ++row) {
            const QModelIndex category = index(row, 0);
            Q_EMIT dataChanged(category, category);
            // dataChanged() needs both corners under one parent, so the sets are announced apart
            // from their category. An empty category is skipped, as row -1 has no index.
            if (const int sets = rowCount(category))
                Q_EMIT dataChanged(index(0, 0, category), index(sets - 1, 0, category));
        }
        return false;
    }
    beginResetModel();
    mShape = std::move(shape);
    endResetModel();
    return true;
}

void GNSetTreeModel::entryChanged(const std::shared_ptr<GNSetEntry> &entry)
{
    const QModelIndex index = indexForEntry(entry);
    if (index.isValid())
        Q_EMIT dataChanged(index, index, {Qt::DisplayRole, CountRole});
}

void GNSetTreeModel::insertSet(const std::shared_ptr<GNSetEntry> &entry, const std::shared_ptr<GNSetEntry> &parent,
                               int index)
{
    if (!entry || !parent)
        return;
    // An undo can bring back a position the category no longer has: with 3 sets left, index 7
    // becomes 3 and the set goes to the end.
    index = std::clamp(index, 0, parent->numberOfSetEntries());
    if (mUndoManager) {
        const UndoGroup step(mUndoManager);
        // The captured entry is a shared pointer, so the set stays alive for as long as the undo
        // step does.
        mUndoManager->registerCall(this, [this, entry] { removeSet(entry); });
        mUndoManager->setActionName(tr("Insert set"));
    }
    const QModelIndex parentIndex = categoryIndex(parent);
    // Qt needs the begin call before the list changes and the end call after it. A parent that is
    // not a root has no rows here, so the list then changes without them.
    if (parentIndex.isValid())
        beginInsertRows(parentIndex, index, index);
    parent->insertSetEntry(entry, index);
    entry->setNodeParent(parent);
    if (parentIndex.isValid())
        endInsertRows();
    // Without this the next reload() would see a difference and reset the model, losing selection
    // and expansion.
    mShape = currentShape();
    entryChanged(parent);
    GNSetsManager::sharedInstance().setIsDirty(true);
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.postNotification(QStringLiteral("FontChanged"));
    center.postNotification(QStringLiteral("UpdateViewsForEntry"), entry);
}

void GNSetTreeModel::removeSet(const std::shared_ptr<GNSetEntry> &entry)
{
    const auto parent = entry ? entry->nodeParent() : nullptr;
    // Categories are fixed: a root, or an entry without a parent, cannot be removed.
    if (!parent || isCategory(entry))
        return;
    const int index = parent->setEntryIndexOfChild(entry);
    if (index == GNSetEntry::NotFound)
        return;
    if (mUndoManager) {
        const UndoGroup step(mUndoManager);
        // Keeps the set, its parent and its old position, which is all insertSet() needs to put it
        // back where it was.
        mUndoManager->registerCall(this, [this, entry, parent, index] { insertSet(entry, parent, index); });
        mUndoManager->setActionName(tr("Delete set"));
    }
    GNSetsManager &manager = GNSetsManager::sharedInstance();
    // Read while the set is still in the tree; the answer decides at the end whether the views
    // must drop what they show.
    const bool wasSelected = manager.selectedSetEntry() == entry;
    const QModelIndex parentIndex = categoryIndex(parent);
    if (parentIndex.isValid())
        beginRemoveRows(parentIndex, index, index);
    parent->takeSetEntryAtIndex(index);
    if (parentIndex.isValid())
        endRemoveRows();
    mShape = currentShape();
    entryChanged(parent);
    manager.setIsDirty(true);
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.postNotification(QStringLiteral("FontChanged"));
    // Removing a set that was not selected leaves the current views alone, unless nothing is
    // selected any more.
    if (wasSelected || !manager.selectedSetEntry())
        center.postNotification(QStringLiteral("UpdateViewsForEntry"));
}

QStringList GNSetTreeModel::mimeTypes() const { return {QStringLiteral("text/uri-list")}; }

Qt::DropActions GNSetTreeModel::supportedDropActions() const { return Qt::CopyAction | Qt::LinkAction; }

bool GNSetTreeModel::canDropMimeData(const QMimeData *data, Qt::DropAction, int, int, const QModelIndex &) const
{
    return !GNFileDrop::localPaths(data).isEmpty();
}

bool GNSetTreeModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int, const QModelIndex &parent)
{
    // By Qt's convention an ignored drop counts as handled without any data being taken.
    if (action == Qt::IgnoreAction)
        return true;
    const QStringList paths = GNFileDrop::localPaths(data);
    if (paths.isEmpty())
        return false;
    // A drop between two rows goes to the row's parent: between the sets of
    // a category is onto that category, between the roots onto nothing.
    const auto target = entryForIndex(parent);
    Q_UNUSED(row);
    // The target is null for a drop on the empty area or between categories, so the handler must
    // accept null; dropActionFor() answers that case with Beep.
    if (mDropHandler)
        mDropHandler(paths, target);
    return true;
}
