/*
 * Paints the alphabet text of the preferences in the font the slide show has reached. A timer step
 * or a jump takes the selected set, moves the stepper by that set's counts, loads the font at the
 * new position and asks for a repaint. Set and font are held weakly, so one that is gone reads as
 * an empty set or a blank view.
 */
#include "catalog/UI/GNSlideShowView.h"

#include "catalog/UI/GNFontWindowSupport.h"
#include "core/Fonts/GNFont.h"
#include "core/Misc/GNTextDrawing.h"
#include "core/Preferences/GNPreferences.h"
#include "core/Sets/GNSetEntry.h"
#include "core/Sets/GNSetsManager.h"
#include "platform/Foundation/PlatformException.h"

#include <QPainter>

GNSlideShowView::GNSlideShowView(QWidget *parent)
    : GNSampleTextView({QStringLiteral("SlideShow_FontSize"), QStringLiteral("SlideShow_ForegroundColor"),
                        QStringLiteral("SlideShow_BackgroundColor")},
                       parent)
{
}

int GNSlideShowView::fontCount() const
{
    const auto set = mCurrentSetEntry.lock();
    return set ? set->numberOfSetEntries() : 0;
}

GNSlideShowStepper::FaceCount GNSlideShowView::faceCounter() const
{
    // The returned function shares ownership of the set, which therefore outlives the stepper's
    // use of it.
    const auto set = mCurrentSetEntry.lock();
    return [set](int index) {
        const auto font = set ? GNFontWindowSupport::fontOfEntry(set->setEntryAtIndex(index)) : nullptr;
        return font ? font->numberFaces() : 0;
    };
}

void GNSlideShowView::loadCurrentFont()
{
    const auto set = mCurrentSetEntry.lock();
    const auto font = set ? GNFontWindowSupport::fontOfEntry(set->setEntryAtIndex(currentFont())) : nullptr;
    // A child without a font leaves the previous font, encoding and name in place, so the title
    // and text stay those of the last font loaded.
    if (font) {
        mCurrentGNFont = font;
        mFontEncoding = font->fontEncoding();
        setCurrentPostscriptFontName(font->postscriptName(currentFontFace()));
    }
    if (window())
        window()->setWindowTitle(mCurrentPostscriptFontName);
}

bool GNSlideShowView::doAnimationStep()
{
    bool ended = false;
    try {
        mCurrentSetEntry = GNSetsManager::sharedInstance().selectedSetEntry();
        if (mCurrentSetEntry.lock()) {
            const bool showAllFaces = GNPreferences::integerForKey(QStringLiteral("SlideShow_ShowAllFaces")) != 0;
            ended = mStepper.step(fontCount(), showAllFaces, faceCounter());
        }
        loadCurrentFont();
    } catch (const PlatformException &) {
        // A step that fails leaves the font on screen as it was.
    }
    update();
    // Sent after the stepper has settled on the last font, so the receiver finds that one as the
    // current font.
    if (ended)
        Q_EMIT showEnded();
    return ended;
}

void GNSlideShowView::setCurrentFont(int index)
{
    try {
        mCurrentSetEntry = GNSetsManager::sharedInstance().selectedSetEntry();
        // Without a selected set the count is 0, which takes the stepper to font 0, and
        // loadCurrentFont keeps the old font.
        mStepper.setCurrentFont(index, fontCount(), faceCounter());
        loadCurrentFont();
    } catch (const PlatformException &) {
    }
    update();
}

void GNSlideShowView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), backgroundColor());
    const auto font = mCurrentGNFont.lock();
    if (!font)
        return;
    try {
        const QString text = GNPreferences::objectForKey(QStringLiteral("SlideShow_AlphabetText")).toString();
        GNFontWindowSupport::drawCentredText(&painter, QRectF(rect()),
                                             GNTextDrawing::mappedForEncoding(text, mFontEncoding), font,
                                             currentFontFace(), fontSize(), foregroundColor(), backgroundColor());
    } catch (const PlatformException &) {
    }
}
