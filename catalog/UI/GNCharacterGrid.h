#pragma once

#include <QList>
#include <memory>

class FaceCharacterMap;

// What the character grid shows, without a window: the Unicode code space
// cut into pages of n × n code points, the state of each cell of the current
// page from the face's own character map, the page steps and searches, and
// the frame drawn around a Unicode block.
class GNCharacterGrid
{
public:
    enum class CellState { Character, Unrenderable, Unmapped };
    enum Border { TopBorder = 1, RightBorder = 2, BottomBorder = 4, LeftBorder = 8 };
    // What changePage answers.
    enum StepResult { EmptyPage = 0, PageWithCharacters = 1, Refused = 2 };

    static constexpr int CodeSpaceSize = 0x110000;

    GNCharacterGrid();

    // The face's map; null stands for no font, whose pages all count 0 and
    // whose cells keep the states they had.
    void setCharacterMap(std::shared_ptr<const FaceCharacterMap> map);
    const std::shared_ptr<const FaceCharacterMap> &characterMap() const { return mMap; }

    int numberRowsColumns() const { return mNumberRowsColumns; }
    int numberVisibleCharacters() const { return mNumberVisibleCharacters; }
    int displayedPageNumber() const { return mDisplayedPage; }
    int pageCount() const { return CodeSpaceSize / mNumberVisibleCharacters; }
    // The first code point of the current page.
    char32_t pageStart() const { return char32_t(mNumberVisibleCharacters) * char32_t(mDisplayedPage - 1); }
    char32_t codePointOfCell(int tag) const { return pageStart() + char32_t(tag); }

    // Code points that are no characters: surrogates and noncharacters.
    static bool isIllegal(char32_t codePoint);
    CellState stateOf(char32_t codePoint) const;

    // Puts every cell of the page into its state; answers the first code
    // point of a character cell, or nothing. Without a map the cells stay.
    bool refreshCharactersDisplayed(char32_t *firstDrawable);
    CellState cellState(int tag) const { return mStates.value(tag, CellState::Unmapped); }
    const QList<CellState> &cellStates() const { return mStates; }

    // n rows and columns (1, 2, 4, 8, 16); the page becomes the one holding
    // the old page's first code points (at least page 1).
    void setNumberRowsColumnsDisplayed(int n);

    void goToNextPage();
    void goToPreviousPage();
    void goToPage(int page);
    // Refuses a page outside 1 to pageCount().
    bool pageChangedTo(int page);
    bool pageChangedToPageContainingChar(char32_t codePoint);

    // The page's drawable characters; with stopAtFirst, 1 as soon as one is
    // found.
    int countValidCharactersOnPage(bool stopAtFirst) const;
    StepResult changePage(int step);
    // Steps page by page in the direction until a page with a drawable
    // character; answers false and goes back to the page it started from
    // when it reaches the end of the range first.
    bool performSearch(bool forwards);

    // The block frame.
    void clearSelectedUnicodeBlockRange();
    void selectUnicodeBlockRange(char32_t first, char32_t last);
    int borders(int tag) const { return mBorders.value(tag, 0); }
    bool isDrawingHighlightBorder(int tag) const { return borders(tag) != 0; }

    // The selected cell, -1 for none.
    int selectedTag() const { return mSelectedTag; }
    void setSelectedTag(int tag) { mSelectedTag = tag; }

private:
    void resizeCells();

    int mNumberRowsColumns = 16;
    int mNumberVisibleCharacters = 256;
    int mDisplayedPage = 1;
    int mSelectedTag = -1;
    std::shared_ptr<const FaceCharacterMap> mMap;
    QList<CellState> mStates;
    QList<int> mBorders;
};
