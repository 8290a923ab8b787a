#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <memory>

class GNQuickview;
class GNSetEntry;
class QComboBox;
class QSpinBox;
class QWidget;
class ColorWell;
class UndoManager;
namespace Ui {
class GN_QuickViewWindow;
}

// One quick view window ("GN_QuickViewWindow") over one font entry, with its
// own size, face and colour controls. Nothing it changes is saved.
class GNQuickViewController : public QObject
{
    Q_OBJECT
public:
    GNQuickViewController();
    ~GNQuickViewController() override;

    // Opens one window for each font entry, in order, and tiles the new
    // windows over the screen; answers their controllers, which live until
    // their windows close. The main window passes the entries of its
    // selected rows as it lists them (through any search filter).
    static QList<GNQuickViewController *> showQuickViews(const QList<std::shared_ptr<GNSetEntry>> &entries);
    // Moves the windows to their tiled places on the primary screen.
    static void tileQuickViewWindows(const QList<GNQuickViewController *> &controllers);

    QWidget *window() const;
    GNQuickview *quickView() const;
    void showWindow();

    std::shared_ptr<GNSetEntry> setEntry() const { return mSetEntry.lock(); }
    void setSetEntry(const std::shared_ptr<GNSetEntry> &entry);
    void updateFacesPopup(const std::shared_ptr<GNSetEntry> &entry);
    void updateWindowTitle(const std::shared_ptr<GNSetEntry> &entry);

    int faceIndex() const { return mFaceIndex; }
    void setFaceIndex(int index) { mFaceIndex = index; }
    QColor foregroundColor() const { return mForegroundColor; }
    void setForegroundColor(const QColor &color) { mForegroundColor = color; }
    QColor backgroundColor() const { return mBackgroundColor; }
    void setBackgroundColor(const QColor &color) { mBackgroundColor = color; }

    // The actions of the window's controls.
    void quickViewFontSize(int size);
    void fontFaceSelected(int index);
    void foregroundColorWellAction(const QColor &color);
    void backgroundColorWellAction(const QColor &color);

    // The window's own undo steps: face, size and colour changes.
    UndoManager &undoManager() { return *mUndoManager; }

private:
    // Shows the view's settings in the controls (after an undo or redo).
    void syncControls();

    std::unique_ptr<Ui::GN_QuickViewWindow> mUi;
    std::unique_ptr<UndoManager> mUndoManager;
    QPointer<QWidget> mQuickViewWindow;
    std::weak_ptr<GNSetEntry> mSetEntry;
    int mQuickViewTextSize = 18;
    int mFaceIndex = 0;
    QColor mForegroundColor;
    QColor mBackgroundColor;
};
