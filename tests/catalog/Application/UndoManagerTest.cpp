/*
 * Drives the undo manager with a plain value and a list, no window involved. Each change registers
 * a closure that reverses it, and a setter run by such a closure registers the opposite change in
 * turn, which is what redo then runs. One test walks single steps both ways; the other checks that
 * a group counts as one step.
 */
#include "GNUndoManager.h"

#include <gtest/gtest.h>

namespace {
// A value whose setter records its inverse, as the window's setters do.
struct UndoableValue
{
    GNUndoManager &undo;
    int value = 0;
    void set(int newValue, const QString &name)
    {
        const int old = value;
        // The old value and the name are captured by copy, so the closure still holds them after
        // the value has moved on.
        undo.registerUndo([this, old, name] { set(old, name); });
        if (!undo.isUndoing())
            undo.setActionName(name);
        value = newValue;
    }
};
} // namespace

TEST(UndoManager, UndoAndRedoWalkTheStepsAndNameThem)
{
    GNUndoManager undo;
    UndoableValue size{undo};
    EXPECT_EQ(undo.undoMenuItemTitle(), QStringLiteral("Undo"));
    EXPECT_FALSE(undo.canUndo());

    size.set(24, QStringLiteral("Set Font Size"));
    size.set(36, QStringLiteral("Set Font Size"));
    EXPECT_EQ(undo.undoMenuItemTitle(), QStringLiteral("Undo Set Font Size"));

    undo.undo();
    EXPECT_EQ(size.value, 24);
    EXPECT_EQ(undo.redoMenuItemTitle(), QStringLiteral("Redo Set Font Size"));
    undo.undo();
    EXPECT_EQ(size.value, 0);
    EXPECT_FALSE(undo.canUndo());
    undo.redo();
    EXPECT_EQ(size.value, 24);
    undo.redo();
    EXPECT_EQ(size.value, 36);
    EXPECT_FALSE(undo.canRedo());
    undo.undo();
    EXPECT_EQ(size.value, 24);

    // A new change forgets what was undone.
    size.set(48, QStringLiteral("Set Font Size"));
    EXPECT_FALSE(undo.canRedo());
    undo.removeAllActions();
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(size.value, 48);
}

TEST(UndoManager, AGroupUndoesInOneStepInReverseOrder)
{
    GNUndoManager undo;
    QList<int> list{0, 1, 2, 3, 4};
    // Deleting indexes 3 then 1, as one step.
    undo.beginUndoGrouping();
    // Each index is the item's place at its own removal. Undone in reverse, 1 goes back at index
    // 1, giving 0, 1, 2, 4, then 3 at index 3. In the order of registration the list would end as
    // 0, 1, 2, 4, 3.
    for (int index : {3, 1}) {
        const int item = list.takeAt(index);
        undo.registerUndo([&list, index, item] { list.insert(index, item); });
    }
    undo.setActionName(QStringLiteral("Delete fonts"));
    undo.endUndoGrouping();
    EXPECT_EQ(list, (QList<int>{0, 2, 4}));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Delete fonts"));

    undo.undo();
    EXPECT_EQ(list, (QList<int>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(undo.canUndo());

    // Two changes outside a group are two steps.
    UndoableValue a{undo}, b{undo};
    a.set(1, QStringLiteral("A"));
    b.set(2, QStringLiteral("B"));
    undo.undo();
    EXPECT_EQ(a.value, 1);
    EXPECT_EQ(b.value, 0);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("A"));
}
