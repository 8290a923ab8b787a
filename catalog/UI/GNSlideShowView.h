#pragma once

#include "catalog/UI/GNSlideShowStepper.h"

#include <QColor>
#include <QWidget>
#include <memory>

class GNFont;
class GNSetEntry;
class UndoManager;

// The slide show's view: the alphabet text of the preferences, centred, in
// the font (and face) the show has reached in the set selected in the main
// window, which it takes again at every step.
class GNSlideShowView : public QWidget
{
    Q_OBJECT
public:
    explicit GNSlideShowView(QWidget *parent = nullptr);

    // One timer step; answers true when it stepped past the last font (the
    // show then ends on the last one and showEnded is emitted).
    bool doAnimationStep();
    // Jumps to the font at index (face 0); below 0 or past the end means the
    // last font.
    void setCurrentFont(int index);

    int currentFont() const { return mStepper.currentFont(); }
    int currentFontFace() const { return mStepper.currentFontFace(); }
    std::shared_ptr<GNSetEntry> currentSetEntry() const { return mCurrentSetEntry.lock(); }
    std::shared_ptr<GNFont> currentGNFont() const { return mCurrentGNFont.lock(); }
    QString currentPostscriptFontName() const { return mCurrentPostscriptFontName; }
    void setCurrentPostscriptFontName(const QString &name) { mCurrentPostscriptFontName = name; }

    int fontSize() const { return mFontSize; }
    void setFontSize(int size);
    QColor foregroundColor() const { return mForegroundColor; }
    void setForegroundColor(const QColor &color);
    QColor backgroundColor() const { return mBackgroundColor; }
    void setBackgroundColor(const QColor &color);

    // Changes of size and colours are undone through this manager (not
    // owned; none: not undoable).
    void setUndoManager(UndoManager *manager) { mUndoManager = manager; }

Q_SIGNALS:
    // The size or a colour changed (also by undo).
    void settingsChanged();
    void showEnded();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    UndoManager *mUndoManager = nullptr;
    // The number of fonts of the shown set and the face count of each.
    int fontCount() const;
    GNSlideShowStepper::FaceCount faceCounter() const;
    // Takes the font at the current index, when that child has one, and
    // shows its face's name as the window title.
    void loadCurrentFont();

    std::weak_ptr<GNSetEntry> mCurrentSetEntry;
    std::weak_ptr<GNFont> mCurrentGNFont;
    GNSlideShowStepper mStepper;
    int mFontSize = 18;
    QColor mForegroundColor;
    QColor mBackgroundColor;
    QString mCurrentPostscriptFontName = QStringLiteral("Helvetica");
    unsigned mFontEncoding = 0;
};
