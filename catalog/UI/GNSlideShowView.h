#pragma once

#include "catalog/UI/GNSampleTextView.h"
#include "catalog/UI/GNSlideShowStepper.h"

#include <memory>

class GNFont;
class GNSetEntry;

// The slide show's view: the alphabet text of the preferences, centred, in
// the font (and face) the show has reached in the set selected in the main
// window, which it takes again at every step.
class GNSlideShowView : public GNSampleTextView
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

Q_SIGNALS:
    void showEnded();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The number of fonts of the shown set and the face count of each.
    int fontCount() const;
    GNSlideShowStepper::FaceCount faceCounter() const;
    // Takes the font at the current index, when that child has one, and
    // shows its face's name as the window title.
    void loadCurrentFont();

    std::weak_ptr<GNSetEntry> mCurrentSetEntry;
    std::weak_ptr<GNFont> mCurrentGNFont;
    GNSlideShowStepper mStepper;
    QString mCurrentPostscriptFontName = QStringLiteral("Helvetica");
    unsigned mFontEncoding = 0;
};
