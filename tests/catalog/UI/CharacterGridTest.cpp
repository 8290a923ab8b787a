// The character grid: pages and cell states from the face's own character
// map (checked against fontconfig's reading of the same file), page steps,
// grid sizes, the block frame and the page search.
#include "FontWindowsTestSupport.h"
#include "catalog/UI/GNCharacterGrid.h"
#include "catalog/UI/GNFontPropertiesController.h"
#include "catalog/UI/GNFontProperties_GridViewMatrix.h"
#include "core/Misc/UnicodeStringAdditions.h"
#include "platform/Fonts/FaceCharacterMap.h"
#include "platform/Fonts/FaceRenderer.h"
#include "platform/Foundation/NotificationCenter.h"

#include <QComboBox>
#include <QLabel>
#include <QSet>

using namespace FontWindowsTest;
using CellState = GNCharacterGrid::CellState;

namespace {

// fontconfig's character set of a file ("20-7e a0-a3 ..."), an outside
// reading of the same character map.
QSet<char32_t> fontconfigCharset(const QString &path)
{
    // Each space-separated item is a hexadecimal range or a single code point. An item without a
    // dash splits into one part, so first() and last() are the same string and the loop below adds
    // one character: "20-7e" gives 95 characters, "a0" gives one. No output gives an empty set,
    // which the caller must rule out.
    const QString text = TestSupport::runTool(QStringLiteral("fc-query"), {QStringLiteral("--format=%{charset}"), path});
    QSet<char32_t> set;
    for (const QString &range : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList ends = range.split(QLatin1Char('-'));
        const char32_t first = ends.first().toUInt(nullptr, 16);
        const char32_t last = ends.last().toUInt(nullptr, 16);
        for (char32_t c = first; c <= last; ++c)
            set.insert(c);
    }
    return set;
}

// Reads face 0 of the file into a map the grid can share. A file that gives no face yields a null
// pointer, which the caller passes on as it is.
std::shared_ptr<const FaceCharacterMap> mapOf(const QString &path)
{
    const auto face = FaceRenderer::fromFile(path, 0);
    return face ? std::make_shared<const FaceCharacterMap>(FaceCharacterMap::read(*face)) : nullptr;
}

class CharacterGrid : public FontWindowsTestBase
{
};

} // namespace

// Walks the grid page by page and collects the code points whose cells are mapped, then compares
// that set with fontconfig's. Since whole sets are compared, a character the grid misses and one
// it invents both fail the test.
TEST_F(CharacterGrid, CellStatesOfEveryPageMatchTheFilesCharacterSet)
{
    ASSERT_TRUE(TestSupport::haveTool(QStringLiteral("fc-query")));
    for (const QString &path : {fixture(QStringLiteral("GnfixSans.ttf")), fixture(QStringLiteral("GnfixSerif.otf")),
                                SymbolFont, DejaVuSans}) {
        SCOPED_TRACE(path.toStdString());
        const QSet<char32_t> expected = fontconfigCharset(path);
        ASSERT_FALSE(expected.isEmpty());
        GNCharacterGrid grid;
        grid.setCharacterMap(mapOf(path));
        QSet<char32_t> shown;
        int pagesWithCharacters = 0;
        // Page numbers start at 1, and pageCount() is itself a valid page.
        for (int page = 1; page <= grid.pageCount(); ++page) {
            ASSERT_TRUE(grid.pageChangedTo(page));
            char32_t first = 0;
            const bool found = grid.refreshCharactersDisplayed(&first);
            pagesWithCharacters += found;
            // With true the count has to be exactly 1 on a page where something was found, however
            // many characters that page holds, so here it answers yes or no rather than giving a
            // total.
            EXPECT_EQ(found, grid.countValidCharactersOnPage(true) == 1) << "page " << page;
            for (int tag = 0; tag < grid.numberVisibleCharacters(); ++tag) {
                // Unrenderable cells are collected too: fontconfig lists what the file maps,
                // whether or not it can be drawn.
                if (grid.cellState(tag) != CellState::Unmapped)
                    shown.insert(grid.codePointOfCell(tag));
            }
        }
        EXPECT_EQ(shown, expected);
        EXPECT_GT(pagesWithCharacters, 0);
    }
}

// Checks the three cell states on chosen code points. The unmapped ones include a surrogate
// (0xD800), a noncharacter (0xFFFF) and the ideograph 0x4E00, so code points that can have no
// character and ones this face merely lacks must end in the same state.
TEST_F(CharacterGrid, DrawableMappedAndUnmappedCells)
{
    GNCharacterGrid grid;
    grid.setCharacterMap(mapOf(DejaVuSans));
    const auto face = FaceRenderer::fromFile(DejaVuSans, 0);
    const QRawFont raw = face->rawFont(18);
    struct Case
    {
        char32_t codePoint;
        CellState state;
    };
    // A combining accent is mapped but has no advance of its own: "!!".
    const Case cases[] = {{U'A', CellState::Character},       {0x00E9, CellState::Character},
                          {0x0301, CellState::Unrenderable},  {0x0000, CellState::Unmapped},
                          {0xD800, CellState::Unmapped},      {0xFFFF, CellState::Unmapped},
                          {0x4E00, CellState::Unmapped},      {0x10FFFD, CellState::Unmapped}};
    for (const Case &c : cases) {
        // The states are compared as int so that a failure prints a number, and the code point is
        // streamed in hexadecimal.
        EXPECT_EQ(int(grid.stateOf(c.codePoint)), int(c.state)) << std::hex << uint32_t(c.codePoint);
        // The same verdict as the text drawers' test through Qt's reading of
        // the face.
        if (c.state != CellState::Unmapped)
            EXPECT_EQ(c.state == CellState::Character,
                      UnicodeStringAdditions::UTF32CharIsRenderable(raw, c.codePoint));
    }
}

TEST_F(CharacterGrid, PagesCellsAndGridSizes)
{
    GNCharacterGrid grid;
    // A new grid has 16 × 16 cells, and the code space holds 0x110000 = 1114112 code points:
    // 1114112 / 256 = 4352 pages.
    EXPECT_EQ(grid.pageCount(), 4352);
    EXPECT_EQ(grid.codePointOfCell(65), char32_t(U'A'));
    // Tags run row by row, so the row is the quotient and the column the remainder: 65 = 4 × 16 +
    // 1.
    EXPECT_EQ(65 / grid.numberRowsColumns(), 4);
    EXPECT_EQ(65 % grid.numberRowsColumns(), 1);

    // From 16 × 16 to 8 × 8 page 1 becomes page 4, and back again page 1.
    struct Step
    {
        int n, pageBefore, pageAfter;
    };
    // The steps run on one grid, so each starts from the size the step before it left; reordering
    // them changes the expected pages. The new page is the old page times the old cell count,
    // divided by the new one, with the remainder dropped: from 8 × 8, page 10 gives 10 × 64 / 256
    // = 2, and from 16 × 16, page 2 gives 2 × 256 / 64 = 8.
    const Step steps[] = {{8, 1, 4}, {16, 4, 1}, {16, 3, 3}, {8, 2, 8}, {16, 10, 2}, {1, 2, 512}, {16, 512, 2}};
    for (const Step &s : steps) {
        grid.goToPage(s.pageBefore);
        grid.setNumberRowsColumnsDisplayed(s.n);
        EXPECT_EQ(grid.displayedPageNumber(), s.pageAfter) << s.n << " from page " << s.pageBefore;
    }
    grid.setNumberRowsColumnsDisplayed(1);
    // With one cell a page, the page number is the code point plus 1, so U+10FFFF is on page
    // 1114112, the last one. Page 0 and page 1114113 lie just outside the range and are turned
    // down.
    EXPECT_EQ(grid.pageCount(), 1114112);
    EXPECT_FALSE(grid.pageChangedTo(0));
    EXPECT_FALSE(grid.pageChangedTo(1114113));
    EXPECT_TRUE(grid.pageChangedToPageContainingChar(0x10FFFF));
    EXPECT_EQ(grid.displayedPageNumber(), 1114112);
    // Stepping past either end leaves the page where it is. changePage() also reports the refusal,
    // which goToNextPage() and goToPreviousPage() are not asked for here.
    grid.goToNextPage();
    EXPECT_EQ(grid.displayedPageNumber(), 1114112);
    EXPECT_EQ(grid.changePage(1), GNCharacterGrid::Refused);
    grid.goToPage(1);
    grid.goToPreviousPage();
    EXPECT_EQ(grid.displayedPageNumber(), 1);
    EXPECT_EQ(grid.changePage(-1), GNCharacterGrid::Refused);
    EXPECT_EQ(grid.displayedPageNumber(), 1);
}

// Frames a block on a page and checks both the border bits of chosen cells and the number of
// framed cells. The count catches stray or missing borders on cells the list doesn't name.
TEST_F(CharacterGrid, BlockFrames)
{
    struct Frame
    {
        int n, page;
        char32_t first, last;
        QList<std::pair<int, int>> borders; // tag, border bits
        // The number of cells with at least one border. A corner has two bits but counts once:
        // Greek fills 9 rows, so its top and bottom rows give 16 each and the 7 rows between them
        // one cell at either side, 46 in all.
        int framedCells;
    };
    using G = GNCharacterGrid;
    const Frame frames[] = {
        // Greek on page 4 of a 16 × 16 grid: rows 7 to 15, the whole width.
        {16, 4, 0x0370, 0x03FF,
         {{7 * 16, G::TopBorder | G::LeftBorder}, {7 * 16 + 15, G::TopBorder | G::RightBorder},
          {8 * 16, G::LeftBorder}, {8 * 16 + 5, 0}, {15 * 16, G::BottomBorder | G::LeftBorder},
          {15 * 16 + 15, G::BottomBorder | G::RightBorder}, {6 * 16, 0}},
         16 + 16 + 7 + 7},
        // Begun on an earlier page: no left edge; runs past: no right edge,
        // the bottom edge on the page's last row.
        {16, 79, 0x4E00, 0x9FFF,
         {{0, G::TopBorder | G::LeftBorder}, {15, G::TopBorder}, {16, G::LeftBorder}, {255, G::BottomBorder}},
         16 + 16 + 14},
        {16, 80, 0x4E00, 0x9FFF, {{0, G::TopBorder}, {240, G::BottomBorder}, {17, 0}}, 32},
        // A block that does not touch the page leaves it unframed.
        {16, 1, 0x0370, 0x03FF, {{0, 0}, {255, 0}}, 0},
    };
    for (const Frame &f : frames) {
        SCOPED_TRACE(f.page);
        GNCharacterGrid grid;
        grid.setNumberRowsColumnsDisplayed(f.n);
        grid.goToPage(f.page);
        // The range is given in code points and the grid works out which tags it covers. Page 4
        // begins at U+0300, so U+0370 is tag 0x70 = 112, the start of row 7. Page 79 begins at 78
        // × 256 = 0x4E00, exactly where the ideographs start, which is why its first cell has a
        // left edge and that of page 80 has none.
        grid.selectUnicodeBlockRange(f.first, f.last);
        for (const auto &[tag, bits] : f.borders)
            EXPECT_EQ(grid.borders(tag), bits) << "tag " << tag;
        int framed = 0;
        for (int tag = 0; tag < grid.numberVisibleCharacters(); ++tag)
            framed += grid.isDrawingHighlightBorder(tag);
        EXPECT_EQ(framed, f.framedCells);
        // Once the range is cleared no cell may keep a border bit, including on the page that had
        // no frame to begin with.
        grid.clearSelectedUnicodeBlockRange();
        for (int tag = 0; tag < grid.numberVisibleCharacters(); ++tag)
            EXPECT_EQ(grid.borders(tag), 0);
    }
}

// The argument of performSearch() is the direction, true for forward. It returns false when no
// further page in that direction has a character, and the page on display then has to stay
// unchanged.
TEST_F(CharacterGrid, SearchStopsAtPagesWithCharactersAndKeepsThePageAtTheEnds)
{
    GNCharacterGrid grid;
    grid.setCharacterMap(mapOf(fixture(QStringLiteral("GnfixSans.ttf"))));
    // Page 1 (U+0000-00FF), then U+0100-01FF (U+0131), ... up to U+FB01.
    EXPECT_FALSE(grid.performSearch(false));
    EXPECT_EQ(grid.displayedPageNumber(), 1);
    EXPECT_TRUE(grid.performSearch(true));
    EXPECT_EQ(grid.displayedPageNumber(), 2);
    // U+FB01 is on page 0xFB + 1 = 252, the last page with characters in this font. Searching back
    // from there skips the empty pages in between and stops at the page of U+25CA, 0x25 + 1 = 38.
    EXPECT_TRUE(grid.pageChangedToPageContainingChar(0xFB01));
    EXPECT_FALSE(grid.performSearch(true));
    EXPECT_EQ(grid.displayedPageNumber(), 0xFB01 / 256 + 1);
    EXPECT_TRUE(grid.performSearch(false));
    EXPECT_EQ(grid.displayedPageNumber(), 0x25CA / 256 + 1);

    // A 1 × 1 grid walks the whole code space without leaving it.
    grid.setNumberRowsColumnsDisplayed(1);
    // In a 1 × 1 grid this page shows U+FB02. Nothing follows it in the font, so the search has to
    // go through more than a million pages and still come back to where it began.
    grid.goToPage(0xFB02 + 1);
    EXPECT_FALSE(grid.performSearch(true));
    EXPECT_EQ(grid.displayedPageNumber(), 0xFB02 + 1);

    // Without a font every page counts 0 and a search runs to the end.
    GNCharacterGrid empty;
    EXPECT_EQ(empty.countValidCharactersOnPage(false), 0);
    EXPECT_FALSE(empty.performSearch(true));
    EXPECT_EQ(empty.displayedPageNumber(), 1);
}

// Drives the window's controls together: the block popup, the page and range labels, the matrix
// and the notification it posts must agree after each action. The later steps depend on the
// earlier ones, as the clicks are made on the page that choosing Greek has brought up.
TEST_F(CharacterGrid, WindowGridFollowsBlocksPagesAndClicks)
{
    auto *controller = GNFontPropertiesController::openFontProperties(entry(DejaVuSans));
    QWidget *window = controller->window();
    auto *matrix = window->findChild<GNFontProperties_GridViewMatrix *>(QStringLiteral("mFontPropertiesGridView_CharMatrix"));
    auto *blocks = window->findChild<QComboBox *>(QStringLiteral("mCodePagePopup"));
    auto *pageLabel = window->findChild<QLabel *>(QStringLiteral("mPageNumberLabel"));
    auto *rangeLabel = window->findChild<QLabel *>(QStringLiteral("mBlockRangeLabel"));
    ASSERT_TRUE(matrix && blocks && pageLabel && rangeLabel);

    // Page 1 frames the block of its first drawable character.
    EXPECT_EQ(blocks->currentText(), QStringLiteral("Basic Latin"));
    EXPECT_EQ(matrix->grid().borders(0), GNCharacterGrid::TopBorder | GNCharacterGrid::LeftBorder);
    EXPECT_EQ(pageLabel->text(), QStringLiteral("Page 1"));
    EXPECT_EQ(rangeLabel->text(), QStringLiteral("0 - 255"));

    // Choosing Greek goes to page 4 and frames rows 7 to 15.
    const int greek = blocks->findText(QStringLiteral("Greek and Coptic"));
    ASSERT_GE(greek, 0);
    blocks->setCurrentIndex(greek);
    // The handler is called directly after the popup's index is set, so the test doesn't rest on
    // which of the combo box's signals leads to it.
    controller->codeBlockSelected(greek);
    EXPECT_EQ(matrix->displayedPageNumber(), 4);
    EXPECT_EQ(pageLabel->text(), QStringLiteral("Page 4"));
    // The label shows the page's code points in decimal: 3 × 256 = 768 up to 4 × 256 - 1 = 1023.
    EXPECT_EQ(rangeLabel->text(), QStringLiteral("768 - 1023"));
    EXPECT_EQ(matrix->grid().borders(7 * 16), GNCharacterGrid::TopBorder | GNCharacterGrid::LeftBorder);
    EXPECT_EQ(blocks->currentText(), QStringLiteral("Greek and Coptic"));

    // Clicks post the character, or nothing outside a character cell.
    QList<QVariant> posted;
    // The callback writes to posted by reference. posted is declared before observer and so is
    // destroyed after it.
    auto observer = NotificationCenter::defaultCenter().addObserver(
        GNFontProperties_GridViewMatrix::GridViewCharChanged, [&](const Notification &n) {
            // The pointer form of any_cast gives null instead of throwing when the notification
            // carries no QString. An invalid QVariant then stands for "no character", so such a
            // post still appears in the list.
            const QString *c = std::any_cast<QString>(&n.object);
            posted.append(c ? QVariant(*c) : QVariant());
        });
    // The argument is a tag on the page, not a code point. Page 4 begins at U+0300, and 0x300 +
    // 0xB1 = U+03B1.
    matrix->cellClicked(0xB1); // U+03B1
    matrix->cellClicked(0x01); // U+0301, mapped but not drawable
    EXPECT_EQ(posted, (QList<QVariant>{QStringLiteral("α"), QVariant()}));
    // After the click on the cell that can't be drawn, no cell is selected.
    EXPECT_EQ(matrix->grid().selectedTag(), -1);

    // The grid-size popup's first item gives one cell.
    controller->numberRowsColumnsPopupAction(0);
    // Going from 256 cells to one turns page 4 into 4 × 256 / 1 = 1024, the page of U+03FF, which
    // was the last character on display.
    EXPECT_EQ(matrix->numberVisibleCharacters(), 1);
    EXPECT_EQ(matrix->displayedPageNumber(), 4 * 256);
}

// The window's page buttons run the search: going back from page 1 finds nothing and raises an
// alert, while going forward reaches page 2 without one.
TEST_F(CharacterGrid, SearchWithoutMoreCharactersTellsTheUserAndStays)
{
    auto *controller = GNFontPropertiesController::openFontProperties(entry(fixture(QStringLiteral("GnfixSans.ttf"))));
    auto *matrix = controller->window()->findChild<GNFontProperties_GridViewMatrix *>();
    // The answer has to be set up before the button action, because the alert is asked for during
    // that call.
    mResponder->answerAlert(QStringLiteral("OK"), QStringLiteral("No more characters found."));
    controller->previousPageButtonAction();
    mResponder->verify();
    EXPECT_EQ(matrix->displayedPageNumber(), 1);
    ASSERT_EQ(mResponder->asked().size(), 1);
    EXPECT_TRUE(mResponder->asked().first().text.contains(
        QStringLiteral("There are no more characters defined in this font in this direction.")));

    controller->nextPageButtonAction();
    EXPECT_EQ(matrix->displayedPageNumber(), 2);
    // Still one question in total, so the successful step asked nothing.
    EXPECT_EQ(mResponder->asked().size(), 1);
}

TEST_F(CharacterGrid, AFontNotReadYetIsReadForItsCells)
{
    // A font whose file nothing has read yet (no name asked for).
    auto inactive = font(fixture(QStringLiteral("GnfixSerif.otf")));
    // This is the precondition of the test: with a font that is already active, the checks below
    // would pass without showing that the matrix has the file read.
    ASSERT_FALSE(inactive->isActive());
    GNFontProperties_GridViewMatrix matrix;
    matrix.setSelectedFont(inactive);
    matrix.setFaceIndex(0);
    matrix.setFontSize(18);
    // The matrix stands alone, without a controller or window, on its first page, where the tag
    // equals the code point.
    EXPECT_EQ(int(matrix.grid().cellState(U'A')), int(CellState::Character));
    EXPECT_EQ(int(matrix.grid().cellState(0x7F)), int(CellState::Unmapped));
}

// A face of colour bitmaps (Noto Color Emoji) shows every character it maps
// in its grid: its emoji in colour, and its "#", digits and "©", whose
// pictures are grey.
TEST_F(CharacterGrid, AColorFaceShowsEveryCharacterItMapsInColor)
{
    const QString path = QStringLiteral("/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf");
    ASSERT_TRUE(QFile::exists(path)) << "(scripts/install-deps.sh installs fonts-noto-color-emoji)";
    auto *controller = GNFontPropertiesController::openFontProperties(entry(path));
    auto *matrix = controller->window()->findChild<GNFontProperties_GridViewMatrix *>(
        QStringLiteral("mFontPropertiesGridView_CharMatrix"));
    ASSERT_NE(matrix, nullptr);
    // The thresholds below are numbers of pixels, so the view gets a fixed size before it is
    // drawn.
    matrix->resize(512, 512);
    // The spread between the strongest and weakest channel tells colour from grey: a grey pixel
    // has a spread of 0, while (255, 200, 50) has 205.
    const auto colored = [](QRgb pixel) {
        return std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) - std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)})
            > 80;
    };
    const auto dark = [](QRgb pixel) { return qGray(pixel) < 160; };
    // Brings up the character's page, draws the matrix into an image and counts the pixels of the
    // character's cell that pass the test. It returns a value, so it uses EXPECT, as ASSERT can't
    // be used there.
    const auto pixelsOfCell = [&](char32_t codePoint, const std::function<bool(QRgb)> &test) {
        // The second condition accepts a page already on display. U+1F600 and U+1F680 share page
        // 0x1F6 + 1 = 503, at tags 0 and 128. Dividing by 256 holds for the 16 × 16 grid.
        EXPECT_TRUE(matrix->pageChangedToPageContainingChar(codePoint) || matrix->displayedPageNumber() == int(codePoint / 256) + 1);
        const int tag = int(codePoint % 256);
        EXPECT_EQ(int(matrix->grid().cellState(tag)), int(CellState::Character)) << uint(codePoint);
        const QImage shown = matrix->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // toAlignedRect() rounds outwards and may reach beyond the image, so the cell is cut to
        // the image before its pixels are read. QRect's bottom() and right() are the last row and
        // column inside it, hence <= in the loops.
        const QRect cell = matrix->cellFrame(tag).toAlignedRect() & shown.rect();
        int count = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                count += test(shown.pixel(x, y)) ? 1 : 0;
        return count;
    };
    for (const char32_t c : {U'#', U'0', U'5', U'9', U'\u00A9', U'\u00AE'})
        EXPECT_GT(pixelsOfCell(c, dark), 20) << uint(c);
    for (const char32_t c : {U'\U0001F600', U'\U0001F680'})
        EXPECT_GT(pixelsOfCell(c, colored), 40) << uint(c);
}
