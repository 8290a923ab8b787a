/*
 * Checks how undo steps are grouped, named, reversed and dropped, and how the string tables fall
 * back to the key. Most undo tests drive a small counter whose setter registers its own inverse.
 * Undoing runs that setter again, which registers the opposite change, and this is how a redo step
 * comes about.
 */
#include "platform/Coding/StringTable.h"
#include "platform/Foundation/UndoManager.h"

#include <QList>
#include <QString>
#include <stdexcept>

#include <gtest/gtest.h>

namespace {

// A value with an undoable setter, as the model's setters are written.
struct Counter : std::enable_shared_from_this<Counter>
{
    // The manager is held as a plain pointer and must outlive every call to set; null means
    // changes are not recorded.
    explicit Counter(UndoManager *m) : manager(m) {}
    void set(int v, const QString &name = QStringLiteral("Set Value"))
    {
        // Leaves before a group is opened, so setting the present value creates no step.
        if (v == value)
            return;
        if (manager) {
            // Keeps registration and name in one step, since a name given with no step open is
            // ignored. Inside an outer group it joins that group's step.
            UndoGroup group(manager);
            const int old = value;
            // shared_from_this needs the counter to be owned by a shared_ptr. The closure holds
            // only the old value and the name; the object comes back as its argument.
            manager->registerUndo(shared_from_this(), [old, name](Counter &c) { c.set(old, name); });
            manager->setActionName(name);
        }
        value = v;
    }
    UndoManager *manager;
    int value = 0;
};

} // namespace

TEST(UndoManagerTest, OneGestureIsOneStepAndUndoRunsItsCallsLastFirst)
{
    UndoManager manager;
    auto a = std::make_shared<Counter>(&manager);
    auto b = std::make_shared<Counter>(&manager);
    QList<QString> order;

    manager.beginUndoGrouping();
    // a goes from 0 to 1 and then to 3, so its recorded old values are 0 and 1. Undone last first
    // it passes through 1 and ends at 0; in the order of registration it would end at 1.
    a->set(1);
    b->set(2);
    a->set(3);
    manager.registerCall(nullptr, [&order] { order.append(QStringLiteral("last registered")); });
    manager.endUndoGrouping();
    EXPECT_EQ(manager.undoCount(), 1);

    manager.undo();
    EXPECT_EQ(order, QList<QString>{QStringLiteral("last registered")});
    EXPECT_EQ(a->value, 0);
    EXPECT_EQ(b->value, 0);
    EXPECT_FALSE(manager.canUndo());
    EXPECT_TRUE(manager.canRedo());

    // The undo recorded the old values 3, 2 and 1 for a, b and a. Run last first, they set a to 1,
    // b to 2 and a to 3.
    manager.redo();
    EXPECT_EQ(a->value, 3);
    EXPECT_EQ(b->value, 2);
}

TEST(UndoManagerTest, EmptyGroupsAreDroppedAndLoneRegistrationsAreStepsOfTheirOwn)
{
    UndoManager manager;
    auto a = std::make_shared<Counter>(&manager);
    manager.beginUndoGrouping();
    // A name alone does not make a group worth keeping.
    manager.setActionName(QStringLiteral("Nothing"));
    manager.endUndoGrouping();
    EXPECT_FALSE(manager.canUndo());

    a->set(1);
    a->set(2);
    EXPECT_EQ(manager.undoCount(), 2);
    manager.undo();
    EXPECT_EQ(a->value, 1);
}

TEST(UndoManagerTest, TheLastNameGivenToAnOpenStepWinsAndNamingWithNoStepOpenRenamesNothing)
{
    UndoManager manager;
    auto a = std::make_shared<Counter>(&manager);
    manager.beginUndoGrouping();
    a->set(1, QStringLiteral("Set Bounds"));
    a->set(2, QStringLiteral("Fill Color"));
    manager.setActionName(QStringLiteral("Move"));
    manager.endUndoGrouping();
    EXPECT_EQ(manager.undoActionName(), QStringLiteral("Move"));
    EXPECT_EQ(manager.undoMenuItemTitle(), QStringLiteral("Undo Move"));

    // The group is closed by now, so the finished step must keep its name.
    manager.setActionName(QStringLiteral("Renamed"));
    EXPECT_EQ(manager.undoActionName(), QStringLiteral("Move"));

    // The redo step keeps the name, whatever the undone calls name.
    manager.undo();
    // The undone setters name "Fill Color" and then "Set Bounds" on their way.
    EXPECT_EQ(manager.redoActionName(), QStringLiteral("Move"));
    EXPECT_EQ(manager.redoMenuItemTitle(), QStringLiteral("Redo Move"));
    EXPECT_EQ(manager.undoMenuItemTitle(), QStringLiteral("Undo"));
    manager.redo();
    EXPECT_EQ(manager.undoActionName(), QStringLiteral("Move"));
}

TEST(UndoManagerTest, ANewChangeClearsRedoButRedoingDoesNot)
{
    UndoManager manager;
    auto a = std::make_shared<Counter>(&manager);
    a->set(1);
    a->set(2);
    manager.undo();
    manager.undo();
    EXPECT_EQ(manager.redoCount(), 2);
    // Redoing calls the setter, which registers again. Taken for a new change, that would clear
    // the other redo step and leave 0 instead of 1.
    manager.redo();
    EXPECT_EQ(manager.redoCount(), 1);
    EXPECT_EQ(a->value, 1);

    a->set(5);
    EXPECT_FALSE(manager.canRedo());
    manager.undo();
    EXPECT_EQ(a->value, 1);
}

TEST(UndoManagerTest, AStepKeepsItsTargetAliveAndCanBeDroppedByTarget)
{
    UndoManager manager;
    std::weak_ptr<Counter> watch;
    {
        auto a = std::make_shared<Counter>(&manager);
        watch = a;
        // Once the block ends, the recorded step holds the only strong reference.
        a->set(4);
    }
    ASSERT_FALSE(watch.expired());
    manager.undo();
    EXPECT_EQ(watch.lock()->value, 0);

    // The temporary from lock() keeps the counter alive until the call returns; after that nothing
    // owns it, as the redo step is gone.
    manager.removeAllActionsWithTarget(watch.lock().get());
    EXPECT_FALSE(manager.canRedo());
    EXPECT_TRUE(watch.expired());
}

TEST(UndoManagerTest, NoManagerAndDisabledRegistrationRecordNothing)
{
    auto lone = std::make_shared<Counter>(nullptr);
    lone->set(3);
    EXPECT_EQ(lone->value, 3);
    // A group must accept a null manager both here and when it is destroyed at the end of the
    // test.
    UndoGroup nothing(nullptr);

    UndoManager manager;
    auto a = std::make_shared<Counter>(&manager);
    manager.disableUndoRegistration();
    a->set(1);
    manager.enableUndoRegistration();
    EXPECT_FALSE(manager.canUndo());
    EXPECT_EQ(a->value, 1);
}

TEST(UndoManagerTest, UndoClosesAGroupLeftOpen)
{
    UndoManager manager;
    auto a = std::make_shared<Counter>(&manager);
    manager.beginUndoGrouping();
    a->set(1);
    // No endUndoGrouping came before, so undo has to close the group itself to have a step to take
    // back.
    manager.undo();
    EXPECT_EQ(manager.groupingLevel(), 0);
    EXPECT_EQ(a->value, 0);
}

TEST(StringTableTest, LooksUpByKeyWithTheKeyAsFallback)
{
    EXPECT_EQ(StringTable::undoActionName(QStringLiteral("Set Bounds")), QStringLiteral("Set Bounds"));
    EXPECT_EQ(StringTable::undoActionName(QStringLiteral("Set position")), QStringLiteral("Set Position"));
    EXPECT_EQ(StringTable::fieldClassName(QStringLiteral("RoundRectangle")), QStringLiteral("Rounded Rectangle"));
    EXPECT_FALSE(StringTable::errorString(QStringLiteral("LayoutDocumentUnreadable")).isEmpty());
    // A missing key comes back as itself, so a text that differs from the key proves the entry was
    // found.
    EXPECT_NE(StringTable::errorString(QStringLiteral("LayoutDocumentUnreadable")),
              QStringLiteral("LayoutDocumentUnreadable"));
    EXPECT_EQ(StringTable::localizedString(QStringLiteral("UndoStrings"), QStringLiteral("No such key")),
              QStringLiteral("No such key"));
    EXPECT_EQ(StringTable::localizedString(QStringLiteral("NoSuchTable"), QStringLiteral("Key")), QStringLiteral("Key"));
}

TEST(UndoManagerTest, ACallThatRaisesLeavesTheManagerUsable)
{
    UndoManager manager;
    manager.registerCall(nullptr, [] { throw std::runtime_error("broken"); });
    EXPECT_THROW(manager.undo(), std::runtime_error);
    // The exception passes through undo, yet the undoing state and the open group must be cleared,
    // or the ordinary change below would not be recorded as an undo step.
    EXPECT_FALSE(manager.isUndoing());
    EXPECT_EQ(manager.groupingLevel(), 0);
    auto a = std::make_shared<Counter>(&manager);
    a->set(2);
    manager.undo();
    EXPECT_EQ(a->value, 0);
}
