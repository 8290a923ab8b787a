#pragma once

#include <QAbstractItemModel>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class GNSetEntry;
class UndoManager;
class QMimeData;

// The set tree as the source list shows it: the roots of the sets manager
// (the three categories) and the sets under each. Fonts are never rows, and
// only categories have children here.
//
// An index carries no pointer: a category's index is its row among the
// roots, a set's index its row and its category's row. entryForIndex is the
// one way from an index to a set entry, so a removed set can never be
// reached through an index a view kept.
class GNSetTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Role {
        CountRole = Qt::UserRole + 1, // number of children, for the badge
        IsCategoryRole,
        DataTypeRole,
    };

    // What a drop on a row does with the dropped files and folders.
    enum class DropAction {
        Beep,       // between the roots: nothing but a beep
        NewUserSet, // on "User Sets": a new set named after the first item
        IntoSet,    // on an ordinary set: the items join it
        Nothing,    // on a smart set, "Smart Sets" or "System Sets"
    };
    static DropAction dropActionFor(const std::shared_ptr<GNSetEntry> &target);

    // Called with the dropped local paths and the entry dropped on (none
    // between the roots).
    using DropHandler = std::function<void(const QStringList &paths, const std::shared_ptr<GNSetEntry> &target)>;

    explicit GNSetTreeModel(QObject *parent = nullptr);

    // Where the edits record their undo (not owned; none records nothing).
    void setUndoManager(UndoManager *manager);
    void setDropHandler(DropHandler handler) { mDropHandler = std::move(handler); }

    std::shared_ptr<GNSetEntry> entryForIndex(const QModelIndex &index) const;
    QModelIndex indexForEntry(const std::shared_ptr<GNSetEntry> &entry) const;

    // Everything may have changed. Answers whether the rows did (the model
    // was reset) or only what they show.
    bool reload();
    // The set's count (or name) changed.
    void entryChanged(const std::shared_ptr<GNSetEntry> &entry);

    // Undoable edits: the entry goes into, or out of, parent at index; undo
    // acts on the same parent whatever is selected by then.
    void insertSet(const std::shared_ptr<GNSetEntry> &entry, const std::shared_ptr<GNSetEntry> &parent, int index);
    void removeSet(const std::shared_ptr<GNSetEntry> &entry);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    Qt::DropActions supportedDropActions() const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

private:
    // The category at row, or none.
    std::shared_ptr<GNSetEntry> rootAt(int row) const;
    // The rows of a category's children that the tree shows (all of them).
    QModelIndex categoryIndex(const std::shared_ptr<GNSetEntry> &category) const;

    // The catalog's entries in tree order, categories closed by a null, as
    // the views last saw them.
    std::vector<const void *> currentShape() const;

    UndoManager *mUndoManager = nullptr;
    DropHandler mDropHandler;
    std::vector<const void *> mShape;
};
