#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

class UndoManager;

// What the quick view and the slide show view share: a sample text drawn at
// a size in two colours, each change undoable in the view's window and
// announced, so the window's controls follow undo and redo.
class GNSampleTextView : public QWidget
{
    Q_OBJECT
public:
    // The three preferences the view starts from.
    struct PreferenceKeys
    {
        QString fontSize, foregroundColor, backgroundColor;
    };
    GNSampleTextView(const PreferenceKeys &keys, QWidget *parent = nullptr);

    int fontSize() const { return mFontSize; }
    void setFontSize(int size);
    QColor foregroundColor() const { return mForegroundColor; }
    void setForegroundColor(const QColor &color);
    QColor backgroundColor() const { return mBackgroundColor; }
    void setBackgroundColor(const QColor &color);

    // Changes are undone through this manager (not owned; none: not
    // undoable).
    void setUndoManager(UndoManager *manager) { mUndoManager = manager; }

Q_SIGNALS:
    // A setting changed (also by undo or redo).
    void settingsChanged();

protected:
    // Registers the undo of a change (under the action name of
    // "UndoStrings"), then redraws and announces it once the caller stored
    // the new value.
    void registerChange(const char *actionKey, std::function<void()> undo);
    void changed();

private:
    UndoManager *mUndoManager = nullptr;
    int mFontSize = 18;
    QColor mForegroundColor;
    QColor mBackgroundColor;
};
