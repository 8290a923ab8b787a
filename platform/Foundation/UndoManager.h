#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

// A document's undo manager. An undo step is a list of inverse calls, each
// recorded with the object it works on; the call holds that object strongly,
// so a removed field or guide lives on inside the step that can put it back.
//
// Grouping: everything registered between beginUndoGrouping() and the
// matching endUndoGrouping() (groups nest; the outermost one counts) is one
// step; a step in which nothing was registered is dropped. A registration
// made while no group is open is a step of its own.
//
// Naming: setActionName() names the open step, and the last name given wins;
// with no step open it renames nothing. Names given while undoing or redoing
// are ignored: the step made then takes the name of the step being undone
// or redone.
//
// Undo runs the calls of the last step last-first; what they register is the
// redo step, under the same name. Redo does the same the other way round. A
// registration outside undo and redo clears the redo steps.
//
//   manager.beginUndoGrouping();
//   manager.registerUndo(field, [old](GNPrinterLayoutField &f) { f.setNumberColumns(old); });
//   manager.setActionName(StringTable::undoActionName("Set Number Columns"));
//   manager.endUndoGrouping();
//
// Code that may run without a document registers through a pointer that is
// then null, so with no manager every registration does nothing.
class UndoManager
{
public:
    UndoManager();
    ~UndoManager();
    UndoManager(const UndoManager &) = delete;
    UndoManager &operator=(const UndoManager &) = delete;

    // Records call(*target) as the inverse of what is being done; target is
    // held until the step is gone.
    template<class T, class F>
    void registerUndo(const std::shared_ptr<T> &target, F &&call)
    {
        if (!target)
            return;
        registerCall(target.get(), [target, call = std::forward<F>(call)]() { call(*target); });
    }
    // The same with a call that holds what it needs itself; target only names
    // the object (for removeAllActionsWithTarget) and may be null.
    void registerCall(const void *target, std::function<void()> call);

    void beginUndoGrouping();
    void endUndoGrouping();
    int groupingLevel() const { return mGroupingLevel; }

    // While disabled (calls nest), registrations are dropped.
    void disableUndoRegistration();
    void enableUndoRegistration();
    bool isUndoRegistrationEnabled() const { return mDisabled == 0; }

    void setActionName(const QString &name);

    bool canUndo() const;
    bool canRedo() const;
    void undo();
    void redo();
    bool isUndoing() const { return mUndoing; }
    bool isRedoing() const { return mRedoing; }

    // The names of the steps undo() and redo() would run; empty when none.
    QString undoActionName() const;
    QString redoActionName() const;
    // "Undo <name>" and "Redo <name>" ("Undo" and "Redo" without a name).
    QString undoMenuItemTitle() const;
    QString redoMenuItemTitle() const;
    static QString undoMenuTitleForUndoActionName(const QString &name);
    static QString redoMenuTitleForUndoActionName(const QString &name);

    int undoCount() const { return int(mUndoStack.size()); }
    int redoCount() const { return int(mRedoStack.size()); }

    void removeAllActions();
    // Drops every call on that object (and steps left empty by it).
    void removeAllActionsWithTarget(const void *target);

    // Called after every change of the stacks (menus refresh from it).
    void setChangeHandler(std::function<void()> handler) { mChanged = std::move(handler); }

private:
    struct Call
    {
        const void *target;
        std::function<void()> run;
    };
    struct Step
    {
        QString name;
        std::vector<Call> calls;
    };
    void closeOpenStep();
    void run(std::vector<Step> &from, bool undoing);
    void notify();

    std::vector<Step> mUndoStack;
    std::vector<Step> mRedoStack;
    std::unique_ptr<Step> mOpenStep;
    int mGroupingLevel = 0;
    int mDisabled = 0;
    bool mUndoing = false;
    bool mRedoing = false;
    std::function<void()> mChanged;
};

// One undo group for as long as the object lives (a gesture, a command);
// a null manager makes it do nothing.
class UndoGroup
{
public:
    explicit UndoGroup(UndoManager *manager);
    ~UndoGroup();
    UndoGroup(const UndoGroup &) = delete;
    UndoGroup &operator=(const UndoGroup &) = delete;

private:
    UndoManager *mManager;
};
