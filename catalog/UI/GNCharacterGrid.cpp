/*
 * Holds the page arithmetic and cell states of a character grid. The page number and cell count
 * give the first code point of the page, from which cells, counts and block frames are derived.
 * Moving to another page or setting a map does not update the stored states;
 * refreshCharactersDisplayed has to be called afterwards. Searching goes through changePage, which
 * moves the page and then counts its drawable characters.
 */
#include "catalog/UI/GNCharacterGrid.h"

#include "platform/Fonts/FaceCharacterMap.h"

#include <algorithm>

GNCharacterGrid::GNCharacterGrid()
{
    resizeCells();
}

void GNCharacterGrid::resizeCells()
{
    // A new grid size starts with unmapped cells and no borders, and a selection whose cell no
    // longer exists is dropped.
    mStates = QList<CellState>(mNumberVisibleCharacters, CellState::Unmapped);
    mBorders = QList<int>(mNumberVisibleCharacters, 0);
    if (mSelectedTag >= mNumberVisibleCharacters)
        mSelectedTag = -1;
}

void GNCharacterGrid::setCharacterMap(std::shared_ptr<const FaceCharacterMap> map)
{
    mMap = std::move(map);
}

bool GNCharacterGrid::isIllegal(char32_t codePoint)
{
    if (codePoint > 0x10FFFF)
        return true;
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF)
        return true;
    if (codePoint >= 0xFDD0 && codePoint <= 0xFDEF)
        return true;
    // This catches the last two code points of every plane: 0x1FFFF & 0xFFFE is 0xFFFE, as is
    // 0x1FFFE & 0xFFFE.
    return (codePoint & 0xFFFE) == 0xFFFE;
}

GNCharacterGrid::CellState GNCharacterGrid::stateOf(char32_t codePoint) const
{
    if (!mMap || isIllegal(codePoint) || !mMap->covers(codePoint))
        return CellState::Unmapped;
    // A code point the face maps but cannot render stays distinct from one it does not map at all.
    return mMap->isRenderable(codePoint) ? CellState::Character : CellState::Unrenderable;
}

bool GNCharacterGrid::refreshCharactersDisplayed(char32_t *firstDrawable)
{
    if (!mMap)
        return false;
    bool found = false;
    const char32_t start = pageStart();
    for (int tag = 0; tag < mNumberVisibleCharacters; ++tag) {
        const CellState state = stateOf(start + char32_t(tag));
        mStates[tag] = state;
        if (state == CellState::Character && !found) {
            found = true;
            // The caller's variable is written only when a drawable character is found, so it
            // keeps its old value when the answer is false.
            if (firstDrawable)
                *firstDrawable = start + char32_t(tag);
        }
    }
    return found;
}

void GNCharacterGrid::setNumberRowsColumnsDisplayed(int n)
{
    if (n < 1)
        n = 1;
    const int oldPage = mDisplayedPage;
    const int oldCount = mNumberVisibleCharacters;
    mNumberRowsColumns = n;
    mNumberVisibleCharacters = n * n;
    resizeCells();
    const qint64 page = qint64(oldPage) * oldCount / mNumberVisibleCharacters;
    // The quotient can be 0: page 1 of 4 cells turned into pages of 256 gives 1 * 4 / 256 = 0,
    // which is raised to page 1.
    mDisplayedPage = int(std::clamp<qint64>(page, 1, pageCount()));
}

void GNCharacterGrid::goToNextPage()
{
    mDisplayedPage = std::min(mDisplayedPage + 1, pageCount());
}

void GNCharacterGrid::goToPreviousPage()
{
    mDisplayedPage = std::max(mDisplayedPage - 1, 1);
}

void GNCharacterGrid::goToPage(int page)
{
    mDisplayedPage = std::clamp(page, 1, pageCount());
}

bool GNCharacterGrid::pageChangedTo(int page)
{
    if (page < 1 || page > pageCount())
        return false;
    mDisplayedPage = page;
    return true;
}

bool GNCharacterGrid::pageChangedToPageContainingChar(char32_t codePoint)
{
    if (codePoint >= char32_t(CodeSpaceSize))
        return false;
    // Pages count from 1. With 256 cells, U+20AC is 8364, and 8364 / 256 + 1 is page 33.
    return pageChangedTo(int(codePoint / char32_t(mNumberVisibleCharacters)) + 1);
}

int GNCharacterGrid::countValidCharactersOnPage(bool stopAtFirst) const
{
    if (!mMap)
        return 0;
    const char32_t start = pageStart();
    // A plane in which the face has no members is answered without searching the list.
    if (!mMap->hasMemberInPlane(start >> 16))
        return 0;
    const char32_t last = start + char32_t(mNumberVisibleCharacters) - 1;
    const QList<char32_t> &points = mMap->codePoints();
    // The binary search relies on codePoints() being in ascending order; so does the loop, which
    // stops at the first point beyond the page.
    auto it = std::lower_bound(points.cbegin(), points.cend(), start);
    int count = 0;
    for (; it != points.cend() && *it <= last; ++it) {
        if (isIllegal(*it) || !mMap->isRenderable(*it))
            continue;
        ++count;
        if (stopAtFirst)
            break;
    }
    return count;
}

GNCharacterGrid::StepResult GNCharacterGrid::changePage(int step)
{
    // The sum is made in 64 bits so that a large step cannot overflow before the range check. A
    // refused step leaves the page unchanged, while an accepted one moves it even if the new page
    // is empty.
    const qint64 next = qint64(mDisplayedPage) + step;
    if (next < 1 || next > pageCount())
        return Refused;
    mDisplayedPage = int(next);
    return countValidCharactersOnPage(true) > 0 ? PageWithCharacters : EmptyPage;
}

bool GNCharacterGrid::performSearch(bool forwards)
{
    const int step = forwards ? 1 : -1;
    const int remembered = mDisplayedPage;
    StepResult result = EmptyPage;
    // Each empty page has already been made current, so the next call continues from there. The
    // loop ends at a page with characters or with Refused at the end of the range; without a map
    // every page counts 0, so it always ends there.
    while ((result = changePage(step)) == EmptyPage) {
    }
    if (result == PageWithCharacters)
        return true;
    goToPage(remembered);
    return false;
}

void GNCharacterGrid::clearSelectedUnicodeBlockRange()
{
    std::fill(mBorders.begin(), mBorders.end(), 0);
}

void GNCharacterGrid::selectUnicodeBlockRange(char32_t first, char32_t last)
{
    // Signed 64-bit values keep the comparisons and the subtraction free of unsigned wrap-around.
    const qint64 c = mNumberVisibleCharacters;
    const qint64 n = mNumberRowsColumns;
    const qint64 pageFirst = c * (mDisplayedPage - 1);
    const qint64 pageEnd = c * mDisplayedPage;
    clearSelectedUnicodeBlockRange();
    // A block that does not touch the page has no frame on it.
    if (qint64(last) < pageFirst || qint64(first) >= pageEnd)
        return;
    const bool beginsHere = qint64(first) >= pageFirst;
    const bool endsHere = qint64(last) < pageEnd;
    // A block running past the page is cut to its first or last cell, and the side it runs over
    // gets no left or right edge. On page 1 of a 16 × 16 grid, U+0000 to U+007F gives s = 0 and e
    // = 127, so rows 0 to 7 and columns 0 to 15 are framed.
    const qint64 e = endsHere ? qint64(last) % c : c - 1;
    const qint64 s = beginsHere ? qint64(first) % c : 0;
    const qint64 rs = s / n, cs = s % n, re = e / n, ce = e % n;
    // Bits are combined because a corner cell carries two edges, and in a block one row high a
    // cell has both top and bottom.
    auto add = [&](qint64 row, qint64 column, int bit) { mBorders[int(row * n + column)] |= bit; };
    if (cs <= ce) {
        for (qint64 k = cs; k <= ce; ++k)
            add(rs, k, TopBorder);
        for (qint64 k = cs; k <= ce; ++k)
            add(re, k, BottomBorder);
    }
    for (qint64 r = rs; r <= re; ++r) {
        if (beginsHere)
            add(r, cs, LeftBorder);
        if (endsHere)
            add(r, ce, RightBorder);
    }
}
