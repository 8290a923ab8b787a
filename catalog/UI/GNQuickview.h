#pragma once

#include <QColor>
#include <QWidget>
#include <memory>

class GNSetEntry;
class UndoManager;

// A quick view: the alphabet text of the preferences, centred, in one face of
// a font entry's font, at its own size and colours.
class GNQuickview : public QWidget
{
    Q_OBJECT
public:
    explicit GNQuickview(QWidget *parent = nullptr);

    std::shared_ptr<GNSetEntry> setEntry() const { return mSetEntry.lock(); }
    void setSetEntry(const std::shared_ptr<GNSetEntry> &entry);
    int faceIndex() const { return mFaceIndex; }
    void setFaceIndex(int index);
    int fontSize() const { return mFontSize; }
    void setFontSize(int size);
    QColor foregroundColor() const { return mForegroundColor; }
    void setForegroundColor(const QColor &color);
    QColor backgroundColor() const { return mBackgroundColor; }
    void setBackgroundColor(const QColor &color);

    // Changes of face, size and colours are undone through this manager (not
    // owned; none: not undoable).
    void setUndoManager(UndoManager *manager) { mUndoManager = manager; }

Q_SIGNALS:
    // The face, size or a colour changed (also by undo).
    void settingsChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    UndoManager *mUndoManager = nullptr;
    std::weak_ptr<GNSetEntry> mSetEntry;
    int mFaceIndex = 0;
    QColor mForegroundColor;
    QColor mBackgroundColor;
    int mFontSize = 18;
};
