/*
 * Moves a font index and a face index through a set, taking the face count again after each move
 * so the face index stays in range.
 */
#include "catalog/UI/GNSlideShowStepper.h"

#include <algorithm>

void GNSlideShowStepper::load(const FaceCount &faceCount)
{
    mMaxFontFaceForCurrentFont = std::max(1, faceCount ? faceCount(mCurrentFont) : 1);
    mCurrentFontFace = std::clamp(mCurrentFontFace, 0, mMaxFontFaceForCurrentFont - 1);
}

bool GNSlideShowStepper::step(int fontCount, bool showAllFaces, const FaceCount &faceCount)
{
    if (showAllFaces) {
        ++mCurrentFontFace;
        // With 2 faces, face 1 steps to 2, which is not below the count, so face 0 of the next
        // font follows.
        if (mCurrentFontFace >= mMaxFontFaceForCurrentFont) {
            mCurrentFontFace = 0;
            ++mCurrentFont;
        }
    } else {
        mCurrentFontFace = 0;
        ++mCurrentFont;
    }
    bool ended = false;
    if (mCurrentFont >= fontCount) {
        ended = true;
        // An empty set lands on font 0 rather than -1.
        mCurrentFont = std::max(0, fontCount - 1);
        load(faceCount);
        mCurrentFontFace = showAllFaces ? mMaxFontFaceForCurrentFont - 1 : 0;
        return ended;
    }
    load(faceCount);
    return ended;
}

void GNSlideShowStepper::setCurrentFont(int index, int fontCount, const FaceCount &faceCount)
{
    mCurrentFontFace = 0;
    if (index < 0 || index >= fontCount)
        index = std::max(0, fontCount - 1);
    mCurrentFont = index;
    load(faceCount);
}
