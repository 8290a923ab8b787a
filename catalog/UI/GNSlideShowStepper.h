#pragma once

#include <functional>

// Which font of a set, and which of its faces, the slide show shows, and how
// a timer step or a jump moves it. The set is seen only through its number
// of fonts and the number of faces of each (0 for a child without a font).
class GNSlideShowStepper
{
public:
    using FaceCount = std::function<int(int fontIndex)>;

    int currentFont() const { return mCurrentFont; }
    int currentFontFace() const { return mCurrentFontFace; }
    int maxFontFaceForCurrentFont() const { return mMaxFontFaceForCurrentFont; }

    // One timer step through a set of fontCount fonts: the next face when
    // showAllFaces (past a font's last face, or past a font without faces,
    // to the next font), else the next font. Past the last font it stays on
    // the last font's last face and answers true: the show ends.
    bool step(int fontCount, bool showAllFaces, const FaceCount &faceCount);
    // Jumps to the font at index (face 0): below 0 means the last font, as
    // does an index past the end.
    void setCurrentFont(int index, int fontCount, const FaceCount &faceCount);

private:
    // Takes the face count of the font now shown; a font without faces keeps
    // the count at 1 so face 0 stays the only face.
    void load(const FaceCount &faceCount);

    int mCurrentFont = 0;
    int mCurrentFontFace = 0;
    int mMaxFontFaceForCurrentFont = 1;
};
