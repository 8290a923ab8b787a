#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

// The main window's undo stack: each step is a list of inverse actions with
// a name ("Delete set"). Running an inverse while undoing records, through
// registerUndo, the action that redoes it, as the undo managers of the
// desktop's application framework do. Registrations made outside undo and
// redo join the open group (beginUndoGrouping) or make a step of their own.
class GNUndoManager : public QObject
{
    Q_OBJECT
public:
    using Action = std::function<void()>;

    explicit GNUndoManager(QObject *parent = nullptr);

    void registerUndo(Action inverse);
    // Names the step being recorded (the one last registered).
    void setActionName(const QString &name);

    void beginUndoGrouping();
    void endUndoGrouping();

    bool isUndoing() const { return mState == State::Undoing; }
    bool isRedoing() const { return mState == State::Redoing; }
    bool canUndo() const { return !mUndoStack.empty(); }
    bool canRedo() const { return !mRedoStack.empty(); }
    QString undoActionName() const;
    QString redoActionName() const;
    // "Undo <name>", or "Undo" for a step without a name.
    QString undoMenuItemTitle() const;
    QString redoMenuItemTitle() const;

    void undo();
    void redo();
    void removeAllActions();

Q_SIGNALS:
    // A step was recorded, undone or redone, or the stack was emptied.
    void changed();

private:
    struct Step
    {
        QString name;
        std::vector<Action> actions;
    };
    enum class State { Normal, Undoing, Redoing };

    void run(std::vector<Step> &from, State state);

    std::vector<Step> mUndoStack;
    std::vector<Step> mRedoStack;
    State mState = State::Normal;
    int mGroupDepth = 0;
    bool mGroupHasStep = false;
    // While undoing or redoing: the step that collects the inverses.
    Step *mCollecting = nullptr;
    Step mCollected;
};
