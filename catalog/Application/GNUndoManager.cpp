/*
 * Keeps two stacks of steps and moves work between them by running a step's inverses. registerUndo
 * feeds the undo stack in normal use, but while run() is at work it fills a collecting step that
 * ends up on the opposite stack. Callers hear of each outcome through changed().
 */
#include "GNUndoManager.h"

#include <utility>

GNUndoManager::GNUndoManager(QObject *parent) : QObject(parent) {}

void GNUndoManager::registerUndo(Action inverse)
{
    if (!inverse)
        return;
    // This path leaves the redo stack alone, so redoing one step keeps the others redoable. run()
    // emits changed() once at its end.
    if (mCollecting) {
        mCollecting->actions.push_back(std::move(inverse));
        return;
    }
    // A new change makes the steps undone so far unreachable.
    if (mState == State::Normal)
        mRedoStack.clear();
    // In a group only the first registration opens a step: three registrations give one step with
    // three actions, and without a group they give three steps.
    if (mGroupDepth == 0 || !mGroupHasStep) {
        mUndoStack.push_back(Step{});
        mGroupHasStep = mGroupDepth > 0;
    }
    mUndoStack.back().actions.push_back(std::move(inverse));
    Q_EMIT changed();
}

void GNUndoManager::setActionName(const QString &name)
{
    if (mCollecting)
        mCollecting->name = name;
    else if (!mUndoStack.empty())
        mUndoStack.back().name = name;
    Q_EMIT changed();
}

void GNUndoManager::beginUndoGrouping()
{
    // Nested groups join the outermost one, and a group that registers nothing leaves no step.
    if (mGroupDepth++ == 0)
        mGroupHasStep = false;
}

void GNUndoManager::endUndoGrouping()
{
    if (mGroupDepth > 0 && --mGroupDepth == 0)
        mGroupHasStep = false;
}

QString GNUndoManager::undoActionName() const { return canUndo() ? mUndoStack.back().name : QString(); }
QString GNUndoManager::redoActionName() const { return canRedo() ? mRedoStack.back().name : QString(); }

QString GNUndoManager::undoMenuItemTitle() const
{
    const QString name = undoActionName();
    return name.isEmpty() ? tr("Undo") : tr("Undo %1").arg(name);
}

QString GNUndoManager::redoMenuItemTitle() const
{
    const QString name = redoActionName();
    return name.isEmpty() ? tr("Redo") : tr("Redo %1").arg(name);
}

void GNUndoManager::run(std::vector<Step> &from, State state)
{
    // An undo or redo called from within a running action does nothing.
    if (from.empty() || mState != State::Normal)
        return;
    Step step = std::move(from.back());
    from.pop_back();
    mState = state;
    // The name is carried over, so "Undo Delete set" becomes "Redo Delete set".
    mCollected = Step{step.name, {}};
    mCollecting = &mCollected;
    // The inverses run last registered first.
    for (auto it = step.actions.rbegin(); it != step.actions.rend(); ++it)
        (*it)();
    mCollecting = nullptr;
    // A step whose inverses registered nothing cannot be reversed again, so no empty step is
    // pushed.
    if (!mCollected.actions.empty())
        (state == State::Undoing ? mRedoStack : mUndoStack).push_back(std::move(mCollected));
    mCollected = Step{};
    mState = State::Normal;
    Q_EMIT changed();
}

void GNUndoManager::undo() { run(mUndoStack, State::Undoing); }
void GNUndoManager::redo() { run(mRedoStack, State::Redoing); }

void GNUndoManager::removeAllActions()
{
    mUndoStack.clear();
    mRedoStack.clear();
    Q_EMIT changed();
}
