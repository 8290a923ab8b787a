#include "platform/Foundation/UndoManager.h"

#include <algorithm>

UndoManager::UndoManager() = default;
UndoManager::~UndoManager() = default;

void UndoManager::registerCall(const void *target, std::function<void()> call)
{
    if (!call || mDisabled > 0)
        return;
    // A registration of its own outside undo and redo starts new history.
    if (!mUndoing && !mRedoing && !mRedoStack.empty())
        mRedoStack.clear();
    const bool implicitGroup = mGroupingLevel == 0;
    if (implicitGroup)
        beginUndoGrouping();
    mOpenStep->calls.push_back(Call{target, std::move(call)});
    if (implicitGroup)
        endUndoGrouping();
}

void UndoManager::beginUndoGrouping()
{
    if (mGroupingLevel++ == 0)
        mOpenStep = std::make_unique<Step>();
}

void UndoManager::endUndoGrouping()
{
    if (mGroupingLevel == 0)
        return;
    if (--mGroupingLevel == 0)
        closeOpenStep();
}

void UndoManager::closeOpenStep()
{
    std::unique_ptr<Step> step = std::move(mOpenStep);
    if (!step || step->calls.empty())
        return;
    // While undoing, what is registered is the redo of the step undone; the
    // step being run has already been taken off its stack.
    if (mUndoing)
        mRedoStack.push_back(std::move(*step));
    else
        mUndoStack.push_back(std::move(*step));
    notify();
}

void UndoManager::disableUndoRegistration()
{
    ++mDisabled;
}

void UndoManager::enableUndoRegistration()
{
    if (mDisabled > 0)
        --mDisabled;
}

void UndoManager::setActionName(const QString &name)
{
    if (mUndoing || mRedoing || !mOpenStep)
        return;
    mOpenStep->name = name;
}

bool UndoManager::canUndo() const
{
    return !mUndoStack.empty();
}

bool UndoManager::canRedo() const
{
    return !mRedoStack.empty();
}

void UndoManager::undo()
{
    run(mUndoStack, true);
}

void UndoManager::redo()
{
    run(mRedoStack, false);
}

void UndoManager::run(std::vector<Step> &from, bool undoing)
{
    // A step still open belongs to the gesture under way; close it first so
    // that undo takes what the user sees as the last step.
    while (mGroupingLevel > 0)
        endUndoGrouping();
    if (from.empty() || mUndoing || mRedoing)
        return;
    Step step = std::move(from.back());
    from.pop_back();
    bool &running = undoing ? mUndoing : mRedoing;
    running = true;
    beginUndoGrouping();
    mOpenStep->name = step.name;
    // Whatever a call raises, the group is closed and the flag cleared, so
    // the manager stays usable; the exception passes on.
    struct Finish
    {
        UndoManager *manager;
        bool &running;
        ~Finish()
        {
            // The new step goes on the other stack: closeOpenStep() looks at
            // mUndoing, so redo's registrations land on the undo stack.
            while (manager->mGroupingLevel > 0)
                manager->endUndoGrouping();
            running = false;
            manager->notify();
        }
    } finish{this, running};
    for (auto it = step.calls.rbegin(); it != step.calls.rend(); ++it)
        it->run();
}

QString UndoManager::undoActionName() const
{
    return mUndoStack.empty() ? QString() : mUndoStack.back().name;
}

QString UndoManager::redoActionName() const
{
    return mRedoStack.empty() ? QString() : mRedoStack.back().name;
}

QString UndoManager::undoMenuTitleForUndoActionName(const QString &name)
{
    return name.isEmpty() ? QStringLiteral("Undo") : QStringLiteral("Undo %1").arg(name);
}

QString UndoManager::redoMenuTitleForUndoActionName(const QString &name)
{
    return name.isEmpty() ? QStringLiteral("Redo") : QStringLiteral("Redo %1").arg(name);
}

QString UndoManager::undoMenuItemTitle() const
{
    return undoMenuTitleForUndoActionName(undoActionName());
}

QString UndoManager::redoMenuItemTitle() const
{
    return redoMenuTitleForUndoActionName(redoActionName());
}

void UndoManager::removeAllActions()
{
    mUndoStack.clear();
    mRedoStack.clear();
    if (mOpenStep)
        mOpenStep->calls.clear();
    notify();
}

void UndoManager::removeAllActionsWithTarget(const void *target)
{
    auto prune = [target](std::vector<Step> &stack) {
        for (Step &step : stack)
            std::erase_if(step.calls, [target](const Call &c) { return c.target == target; });
        std::erase_if(stack, [](const Step &s) { return s.calls.empty(); });
    };
    prune(mUndoStack);
    prune(mRedoStack);
    if (mOpenStep)
        std::erase_if(mOpenStep->calls, [target](const Call &c) { return c.target == target; });
    notify();
}

void UndoManager::notify()
{
    if (mChanged)
        mChanged();
}

UndoGroup::UndoGroup(UndoManager *manager) : mManager(manager)
{
    if (mManager)
        mManager->beginUndoGrouping();
}

UndoGroup::~UndoGroup()
{
    if (mManager)
        mManager->endUndoGrouping();
}
