#pragma once

#include <QPersistentModelIndex>
#include <QTreeView>
#include <memory>

class GNSetEntry;
class GNSetTreeModel;

// The set tree at the left of the main window, styled as a source list:
// category headers in capitals, the sets under them with their count
// badges. Delete and Backspace delete the selected set (undoably, through
// the model); the context menu asks for a set's properties.
class GNSourceListView : public QTreeView
{
    Q_OBJECT
public:
    explicit GNSourceListView(QWidget *parent = nullptr);

    GNSetTreeModel *setTreeModel() const;
    // The selected set, or none.
    std::shared_ptr<GNSetEntry> selectedEntry() const;
    // Selects the entry's row when the tree shows it (none clears).
    void selectEntry(const std::shared_ptr<GNSetEntry> &entry);

    // Deletes the selected set.
    void cutSetEntry();
    // The row under the last context click, -1 for none.
    int clickedOnRow() const { return mClickedOnRow; }
    // The row whose context menu is open (invalid while none is): it is
    // drawn selected, a category header too, so the user sees what the
    // menu acts on.
    QModelIndex menuTarget() const { return mMenuTarget; }

Q_SIGNALS:
    // "Properties..." of the context menu, on a set or category of data
    // type 2 or 3.
    void editSetPropertiesRequested(const std::shared_ptr<GNSetEntry> &entry);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // The arrow keys pass over the category headers.
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    int mClickedOnRow = -1;
    QPersistentModelIndex mMenuTarget;
};
