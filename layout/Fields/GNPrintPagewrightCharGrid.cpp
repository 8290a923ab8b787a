/*
 * Prints a table of consecutive code points in one face, with grid lines or boxes and decimal code
 * labels as options. drawFont and drawPreview find which characters the face covers and call
 * drawGrid, which paints the lines or boxes, then the characters, then the labels. These passes
 * share the cell geometry worked out from the rect and the row and column counts, so they line up.
 * Laid-out characters are kept between drawings in mKeptCells and made anew when the rect, the
 * characters, the font, the face or one of the generation counters differs.
 */
#include "layout/Fields/GNPrintPagewrightCharGrid.h"

#include "core/Fonts/GNFont.h"
#include "core/Misc/GNDrawSingleLineSystem.h"
#include "core/Misc/GNLaidOutLine.h"
#include "layout/Fields/GNFieldTextDrawers.h"
#include "layout/Fields/LayoutPropertyListValues.h"
#include "platform/Fonts/FaceCharacterMap.h"
#include "platform/Fonts/FontResolver.h"
#include "platform/Foundation/PaintSteps.h"
#include "platform/Foundation/PlatformException.h"

#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <vector>

using namespace LayoutPropertyListValues;

namespace {
// The end of the Unicode range. Cells past it get no character.
constexpr qint64 kLastCodePoint = 0x10FFFF;

// The code labels' font and size.
const QString kLabelFontName = QStringLiteral("Helvetica");
constexpr int kLabelFontSize = 10;

// The share of a cell's height the code labels (with the room round them)
// may take at most, so the character keeps most of the cell.
constexpr qreal kLabelShareOfCell = 0.45;
// The room round a label: 3 points, less in cells under 20 points high.
constexpr qreal kLabelInset = 3;
constexpr qreal kLabelInsetShareOfCell = 0.15;
// The width of a digit of the labels' font, in ems (a little more than
// Helvetica's).
constexpr qreal kLabelDigitWidth = 0.6;

// The most characters of a grid whose laid-out lines are kept between
// drawings (about a kilobyte each): the grids of a usual page, not the
// largest a layout may ask for.
constexpr qsizetype kKeptLinesAtMost = 1024;

// A single-line drawer set up for the code labels.
void setUpLabelDrawer(GNDrawSingleLineSystem &drawer, const QColor &color, int placement,
                      int size = kLabelFontSize)
{
    drawer.setContents(QStringLiteral("0"));
    drawer.setFontName(kLabelFontName);
    drawer.setFontSize(size);
    drawer.setForegroundColor(color);
    drawer.setTextJustification(2);
    drawer.setVerticalJustification(placement);
}

// The start character as a layout stores it ("%ld"): any integer, kept
// within 32 unsigned bits.
std::optional<quint32> readStartCharacter(const QVariantMap &plist, const char *key)
{
    const auto it = plist.constFind(QString::fromLatin1(key));
    if (it == plist.cend())
        return std::nullopt;
    qint64 value = 0;
    if (isNumber(*it)) {
        const double real = it->toDouble();
        // NaN or infinity counts as no entry, since neither can be turned into an integer.
        if (!std::isfinite(real))
            return std::nullopt;
        // Limited before the conversion, because converting a double beyond the range of qint64 is
        // undefined. Any negative number ends as 0 in the last step.
        value = qint64(std::clamp(real, -1.0, 4294967295.0));
    } else if (it->typeId() == QMetaType::QString) {
        // Takes a leading number and ignores what follows, so " 300abc" gives 300. Twelve digits
        // at most always fit 64 bits, and text without a leading number gives 0.
        static const QRegularExpression leading(QStringLiteral("^\\s*([+-]?\\d{1,12})"));
        const auto match = leading.match(it->toString());
        value = match.hasMatch() ? match.captured(1).toLongLong() : 0;
    } else {
        return std::nullopt;
    }
    // Text can still be out of range here: "-5" becomes 0 and "5000000000" becomes 4294967295.
    return quint32(std::clamp<qint64>(value, 0, 0xFFFFFFFFLL));
}
} // namespace

void GNPrintPagewrightCharGrid::init()
{
    // The base init comes first, so that the values below replace whatever it sets.
    GNPrintPagewrightSingleFontField::init();
    setSingleItemHeight(18);
    mTopMargin = 0;
    mBottomMargin = 0;
    mFontSize = 12;
    mCharacterColor = Qt::black;
    mShowGrid = true;
    mGridColor = QColor::fromRgbF(0.5, 0.5, 0.5);
    mCharCodeDisplay = 0;
    mBoxCharacters = false;
    // The first cell shows the code after the start character, so 0 with 16 rows of 16 shows codes
    // 1 to 256.
    mStartCharacter = 0;
    mRows = 16;
    mColumns = 16;
    mLineWeight = 0.5f;
    mHasFontNameSection = true;
    mHasFaceSection = true;
    mHasTextSection = false;
    mHasFillStrokeSection = false;
    mHasColumnsSection = false;
    mHasMultipleItemsSection = false;
    mControlsPaging = false;
}

std::shared_ptr<GNPrinterLayoutField> GNPrintPagewrightCharGrid::copy() const
{
    auto field = GNPrintPagewrightSingleFontField::copy();
    // The settings are written directly, not through the setters. The kept cells are not handed
    // over here, as they are only a store of finished layouts.
    if (auto grid = std::dynamic_pointer_cast<GNPrintPagewrightCharGrid>(field)) {
        grid->mFontSize = mFontSize;
        grid->mCharacterColor = mCharacterColor;
        grid->mShowGrid = mShowGrid;
        grid->mGridColor = mGridColor;
        grid->mCharCodeDisplay = mCharCodeDisplay;
        grid->mBoxCharacters = mBoxCharacters;
        grid->mStartCharacter = mStartCharacter;
        grid->mRows = mRows;
        grid->mColumns = mColumns;
        grid->mLineWeight = mLineWeight;
    }
    return field;
}

QVariantMap GNPrintPagewrightCharGrid::propertyListRepresentation() const
{
    QVariantMap plist = GNPrintPagewrightSingleFontField::propertyListRepresentation();
    plist.insert(QStringLiteral("CharGridGridFontSize"), integerText(mFontSize));
    // An invalid colour is left out, so a reader of the layout keeps the colour it has.
    if (mCharacterColor.isValid())
        plist.insert(QStringLiteral("CharGridCharColor"), colorData(mCharacterColor));
    if (mGridColor.isValid())
        plist.insert(QStringLiteral("CharGridGridColor"), colorData(mGridColor));
    plist.insert(QStringLiteral("CharGridShowGrid"), flagText(mShowGrid));
    plist.insert(QStringLiteral("CharGridBoxCharacter"), flagText(mBoxCharacters));
    plist.insert(QStringLiteral("CharGridStartCharacter"), integerText(mStartCharacter));
    plist.insert(QStringLiteral("CharGridNumberRows"), integerText(mRows));
    plist.insert(QStringLiteral("CharGridNumberColumns"), integerText(mColumns));
    plist.insert(QStringLiteral("CharGridLineWeight"), realText(mLineWeight));
    plist.insert(QStringLiteral("CharGridCharCodeDisplay"), integerText(mCharCodeDisplay));
    return plist;
}

void GNPrintPagewrightCharGrid::loadPropertyListRepresentation(const QVariantMap &plist)
{
    // Each entry that can be read goes through its setter, so the setters' own limits hold for
    // stored values too: a negative row count is dropped. Entries that are absent leave the
    // setting alone.
    GNPrintPagewrightSingleFontField::loadPropertyListRepresentation(plist);
    if (const auto size = readInteger(plist, "CharGridGridFontSize"))
        setFontSize(*size);
    if (const auto color = readColor(plist, "CharGridCharColor"))
        setCharacterColor(*color);
    if (const auto color = readColor(plist, "CharGridGridColor"))
        setGridColor(*color);
    if (const auto flag = readFlag(plist, "CharGridShowGrid"))
        setShowGrid(*flag);
    if (const auto flag = readFlag(plist, "CharGridBoxCharacter"))
        setBoxCharacters(*flag);
    // Has a reader of its own because a start character may go up to 4294967295, beyond a signed
    // 32-bit integer.
    if (const auto start = readStartCharacter(plist, "CharGridStartCharacter"))
        setStartCharacter(*start);
    if (const auto rows = readInteger(plist, "CharGridNumberRows"))
        setRows(*rows);
    if (const auto columns = readInteger(plist, "CharGridNumberColumns"))
        setColumns(*columns);
    if (const auto weight = readReal(plist, "CharGridLineWeight"))
        setLineWeight(*weight);
    if (const auto display = readInteger(plist, "CharGridCharCodeDisplay"))
        setCharCodeDisplay(*display);
}

// ---- Settings ----

void GNPrintPagewrightCharGrid::setFontSize(int size)
{
    // Any size is taken; characterSize brings it into the drawable range. Like the other settings
    // here it only asks for a redraw, because the cells are sized from the rect when drawing.
    changeSettingAndRedraw(mFontSize, size, "Set Font Size", &GNPrintPagewrightCharGrid::setFontSize);
}

void GNPrintPagewrightCharGrid::setCharacterColor(const QColor &color)
{
    changeSettingAndRedraw(mCharacterColor, color, "Set Character Color", &GNPrintPagewrightCharGrid::setCharacterColor);
}

void GNPrintPagewrightCharGrid::setGridColor(const QColor &color)
{
    changeSettingAndRedraw(mGridColor, color, "Set Grid Color", &GNPrintPagewrightCharGrid::setGridColor);
}

void GNPrintPagewrightCharGrid::setShowGrid(bool flag)
{
    changeSettingAndRedraw(mShowGrid, flag, "Show Grid", &GNPrintPagewrightCharGrid::setShowGrid);
}

void GNPrintPagewrightCharGrid::setCharCodeDisplay(int value)
{
    changeSettingAndRedraw(mCharCodeDisplay, value, "Set Char Code Display", &GNPrintPagewrightCharGrid::setCharCodeDisplay);
}

void GNPrintPagewrightCharGrid::setBoxCharacters(bool flag)
{
    changeSettingAndRedraw(mBoxCharacters, flag, "Set Box Characters", &GNPrintPagewrightCharGrid::setBoxCharacters);
}

void GNPrintPagewrightCharGrid::setStartCharacter(quint32 value)
{
    changeSettingAndRedraw(mStartCharacter, value, "Set Start Character", &GNPrintPagewrightCharGrid::setStartCharacter);
}

void GNPrintPagewrightCharGrid::setLineWeight(float value)
{
    // A negative weight is stored as given, and the pens of the lines and boxes raise it to 0.
    changeSettingAndRedraw(mLineWeight, value, "Set Line Weight", &GNPrintPagewrightCharGrid::setLineWeight);
}

void GNPrintPagewrightCharGrid::setRows(int value)
{
    // Negative counts are ignored. Zero is accepted and gives a grid without cells.
    if (value >= 0)
        changeSettingAndRedraw(mRows, value, "Set Rows", &GNPrintPagewrightCharGrid::setRows);
}

void GNPrintPagewrightCharGrid::setColumns(int value)
{
    if (value >= 0)
        changeSettingAndRedraw(mColumns, value, "Set Columns", &GNPrintPagewrightCharGrid::setColumns);
}

// ---- Geometry ----

int GNPrintPagewrightCharGrid::drawnColumns() const
{
    // Either count at 0 empties the whole grid, and drawnRows relies on this result, so the two
    // are 0 together.
    if (mRows <= 0 || mColumns <= 0)
        return 0;
    return std::min(mColumns, kMaxCells);
}

int GNPrintPagewrightCharGrid::drawnRows() const
{
    const int columns = drawnColumns();
    // Whole-number division keeps rows times columns within the limit. Were kMaxCells 1000, a grid
    // of 300 columns would draw at most 3 rows. The test for 0 also avoids dividing by it.
    return columns == 0 ? 0 : std::min(mRows, kMaxCells / columns);
}

qreal GNPrintPagewrightCharGrid::cellWidth(const QRectF &rect) const
{
    // Divides by the columns asked for, not those drawn. When the cell limit cuts the grid short,
    // the cells keep their size and cover only part of the rect.
    return mColumns > 0 ? rect.width() / mColumns : 0;
}

qreal GNPrintPagewrightCharGrid::cellHeight(const QRectF &rect) const
{
    return mRows > 0 ? rect.height() / mRows : 0;
}

QRectF GNPrintPagewrightCharGrid::cellRect(const QRectF &rect, int cell) const
{
    // At least 1, so that the remainder and division below never divide by 0 in an empty grid.
    const int columns = std::max(drawnColumns(), 1);
    const qreal width = cellWidth(rect);
    const qreal height = cellHeight(rect);
    // Cells run along each row, then down: with 16 columns, cell 35 is in column 3 of row 2, both
    // counted from 0.
    return QRectF(rect.x() + (cell % columns) * width, rect.y() + (cell / columns) * height, width, height);
}

QRectF GNPrintPagewrightCharGrid::boxRect(const QRectF &rect, int cell) const
{
    const QRectF box = cellRect(rect, cell);
    const qreal inset = mLineWeight / 2.0;
    // The 2 points taken off the width and height part neighbouring boxes. The inset of half a
    // line keeps the stroke within what is left: a cell of 20 by 20 with a 0.5-point line gives a
    // rect of 17.5 by 17.5, and its stroke reaches out to 18 by 18.
    return QRectF(box.x(), box.y(), box.width() - 2, box.height() - 2).adjusted(inset, inset, -inset, -inset);
}

QRectF GNPrintPagewrightCharGrid::labelRect(const QRectF &rect, int cell) const
{
    const qreal inset = labelInset(rect);
    const QRectF inner = cellRect(rect, cell).adjusted(inset, inset, -inset, -inset);
    if (mCharCodeDisplay == 0)
        return inner;
    // The upper bound is raised to 0 first, since a very small cell can leave a negative inner
    // height and std::clamp needs its bounds in order.
    const qreal band = std::clamp(labelLineHeight(labelFontSize(rect)), 0.0, std::max(0.0, inner.height()));
    if (mCharCodeDisplay == 1)
        return QRectF(inner.x(), inner.y(), inner.width(), band);
    // Any display value other than 0 and 1 puts the label at the bottom; characterRect and
    // drawCharCodes choose in the same way and must be changed together with this.
    return QRectF(inner.x(), inner.bottom() - band, inner.width(), band);
}

QRectF GNPrintPagewrightCharGrid::characterRect(const QRectF &rect, int cell) const
{
    QRectF box = cellRect(rect, cell);
    if (mCharCodeDisplay == 0)
        return box;
    // The character gets what the label band leaves, from the band to the far edge of the cell.
    // The limits against the cell's own edge keep the height from turning negative when the label
    // fills the cell.
    const QRectF label = labelRect(rect, cell);
    if (mCharCodeDisplay == 1)
        box.setTop(std::min(label.bottom(), box.bottom()));
    else
        box.setBottom(std::max(label.top(), box.top()));
    return box;
}

qreal GNPrintPagewrightCharGrid::labelLineHeight(int size)
{
    // Also keeps the index within the array, which has a place for each size up to 10.
    size = std::clamp(size, 1, kLabelFontSize);
    // Measured once a size: the labels' font never changes.
    static std::array<std::atomic<qreal>, kLabelFontSize + 1> heights{};
    // 0 stands for not measured yet. The entries are atomic, so threads drawing at the same time
    // may read and fill them; at worst a size is measured twice.
    qreal height = heights[size].load();
    if (height <= 0) {
        GNDrawSingleLineSystem drawer;
        setUpLabelDrawer(drawer, Qt::black, 0, size);
        drawer.setContents(QStringLiteral("0123456789"));
        // The width is far more than ten digits need, so the text stays on one line. One point is
        // added as slack, which labelFontSize takes off again when scaling.
        height = qreal(drawer.desiredHeightForWidth(10000) + 1);
        heights[size].store(height);
    }
    return height;
}

qreal GNPrintPagewrightCharGrid::labelInset(const QRectF &rect) const
{
    // Half the grid line plus the room round the label. With a 0.5-point line, a cell 40 points
    // high gives 0.25 + 3 = 3.25, and one 10 points high gives 0.25 + 1.5 = 1.75.
    return mLineWeight * 0.5 + std::clamp(kLabelInsetShareOfCell * cellHeight(rect), 0.0, kLabelInset);
}

int GNPrintPagewrightCharGrid::labelFontSize(const QRectF &rect) const
{
    // 10 points in roomy cells; in small ones the labels shrink with the
    // cell, taking at most kLabelShareOfCell of its height and the widest
    // code fitting its width.
    const qreal inset = labelInset(rect);
    // Room for the label's line after the inset. With a 0.5-point line, a 20-point cell leaves 9 -
    // 3.25 = 5.75 points. If the 10-point line measured 13, the size would be 10 * 4.75 / 12,
    // about 3.96, and 3 after rounding down.
    const qreal tallest = kLabelShareOfCell * cellHeight(rect) - inset;
    const qreal lineAtMost = labelLineHeight(kLabelFontSize);
    qreal size = kLabelFontSize;
    if (tallest < lineAtMost)
        size = kLabelFontSize * std::max<qreal>(0, tallest - 1) / std::max<qreal>(1, lineAtMost - 1);
    const int cells = drawnCellCount();
    // Codes rise from cell to cell, so the last one has the most digits, and one size then fits
    // every label. Codes up to 256 need 3 digits, or 1.8 ems.
    const int digits = int(QString::number(codePointOfCell(std::max(0, cells - 1))).size());
    const qreal inner = cellWidth(rect) - 2 * inset;
    size = std::min(size, inner / (digits * kLabelDigitWidth));
    // Rounded down so that the label still fits. Very narrow cells can give 0 or a negative size,
    // which is raised to 1.
    return std::clamp(int(std::floor(size)), 1, kLabelFontSize);
}

QPainterPath GNPrintPagewrightCharGrid::gridLinesPath(const QRectF &rect) const
{
    // One path for all the lines, ending at the last cell drawn rather than at the rect's edge.
    // Both loops include the closing line, so 16 rows and 16 columns give 17 + 17 lines.
    QPainterPath path;
    const int rows = drawnRows();
    const int columns = drawnColumns();
    if (rows == 0 || columns == 0)
        return path;
    const qreal width = cellWidth(rect);
    const qreal height = cellHeight(rect);
    const qreal right = rect.x() + columns * width;
    const qreal bottom = rect.y() + rows * height;
    for (int i = 0; i <= rows; ++i) {
        path.moveTo(rect.x(), rect.y() + i * height);
        path.lineTo(right, rect.y() + i * height);
    }
    for (int j = 0; j <= columns; ++j) {
        path.moveTo(rect.x() + j * width, rect.y());
        path.lineTo(rect.x() + j * width, bottom);
    }
    return path;
}

bool GNPrintPagewrightCharGrid::isLegalCharacter(qint64 codePoint)
{
    // Tested in 64 bits, before the value is narrowed to a character.
    if (codePoint < 0 || codePoint > kLastCodePoint)
        return false;
    const char32_t c = char32_t(codePoint);
    if (QChar::isSurrogate(c) || QChar::isNonCharacter(c))
        return false;
    // Unassigned means unassigned in Qt's own Unicode tables. Control characters pass here, and
    // the face's coverage then decides about them.
    return QChar::category(c) != QChar::Other_NotAssigned;
}

QList<char32_t> GNPrintPagewrightCharGrid::charactersToDraw(const FaceCharacterMap &coverage) const
{
    QList<char32_t> characters;
    if (coverage.isEmpty())
        return characters;
    const int cells = drawnCellCount();
    for (int cell = 0; cell < cells; ++cell) {
        const qint64 codePoint = codePointOfCell(cell);
        // Codes only rise, so no later cell can hold a character either.
        if (codePoint > kLastCodePoint)
            break;
        // A character left out does not move the others: drawCharacters finds each cell again from
        // the code point, so the gap stays empty.
        if (isLegalCharacter(codePoint) && coverage.isRenderable(char32_t(codePoint)))
            characters.append(char32_t(codePoint));
    }
    return characters;
}

FaceCharacterMap GNPrintPagewrightCharGrid::coverage(const std::shared_ptr<GNFont> &font, int faceIndex,
                                                     const QString &fontName)
{
    // A font handed in is used and the name ignored; the name is looked up only without a font. If
    // no face is found the map is empty, and charactersToDraw then returns nothing.
    std::shared_ptr<FaceRenderer> face;
    if (font) {
        // Activated first, as naming a face would.
        if (!font->isActive())
            font->activate();
        face = font->faceRenderer(faceIndex);
    }
    else if (!fontName.isEmpty())
        face = FontResolver::sharedInstance().faceForName(fontName);
    return face ? FaceCharacterMap::read(*face) : FaceCharacterMap();
}

// ---- Drawing ----

void GNPrintPagewrightCharGrid::drawGridLines(QPainter &painter, const QRectF &rect) const
{
    if (!mShowGrid)
        return;
    // The whole set of lines is a single step, tested before the painter is touched.
    const PaintSteps::Step step;
    if (!step.draw())
        return;
    painter.save();
    // One stroke of the whole path, so a translucent colour is even.
    painter.setPen(QPen(mGridColor, std::max(0.0f, mLineWeight)));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(gridLinesPath(rect));
    painter.restore();
}

void GNPrintPagewrightCharGrid::drawBoxes(QPainter &painter, const QRectF &rect) const
{
    if (!mBoxCharacters)
        return;
    const int cells = drawnCellCount();
    painter.save();
    // Negative weights become 0, which Qt draws as a line one pixel wide.
    painter.setPen(QPen(mGridColor, std::max(0.0f, mLineWeight)));
    painter.setBrush(Qt::NoBrush);
    for (int cell = 0; cell < cells; ++cell) {
        // Each box is a step of its own, so a long grid can stop between boxes. Leaving the loop
        // with break still reaches the restore below.
        const PaintSteps::Step step;
        if (step.stop())
            break;
        if (step.draw())
            painter.drawRect(boxRect(rect, cell));
    }
    painter.restore();
}

// The layouts of one grid together with everything they depend on. keptCells compares these values
// and builds a new set when one differs; drawCharacters fills in the lines as it reaches them.
struct GNPrintPagewrightCharGrid::KeptCells
{
    // What the cells were laid out for.
    quint64 generation = 0;
    QRectF rect;
    QList<char32_t> characters;
    // Weak, like the face below, so that stored layouts do not keep a font alive after its owners
    // let it go.
    std::weak_ptr<GNFont> font;
    int faceIndex = 0;
    std::weak_ptr<FaceRenderer> face;
    // The font resolver's counter when the cells were made. A changed count discards them, as a
    // font found by name may now be another one.
    quint64 fontAnswers = 0;

    // One size for all the characters of the grid, from characterSize.
    int size = 0;
    // Set up once, at the first cell laid out: only its character changes.
    std::unique_ptr<GNSingleLineDrawer> drawer;
    // Each character's line once laid out, in the order of characters; none
    // for grids of more than kKeptLinesAtMost characters, laid out at each
    // drawing.
    std::vector<std::optional<GNLaidOutLine>> lines;
};

int GNPrintPagewrightCharGrid::characterSize(const QRectF &rect, char32_t first, const std::shared_ptr<GNFont> &font,
                                             int faceIndex) const
{
    // Beside a label band the characters are made smaller where their line
    // would not fit the room left, so they show whole.
    int size = GNFieldTextDrawers::drawableSize(mFontSize);
    if (mCharCodeDisplay != 0) {
        // All cells have the same height, so the first one stands for the rest.
        const qreal room = characterRect(rect, 0).height();
        try {
            const auto probe = GNFieldTextDrawers::singleLine(QString::fromUcs4(&first, 1), bool(font), font,
                                                              faceIndex, mFontNameFont, false);
            probe->setFontSize(size);
            // Only the first character is measured, and the result is used for the whole grid. A
            // size of 24 whose line takes 30 points, in a room of 20, becomes 24 * 20 / 30 = 16.
            const qreal line = probe->desiredHeightForWidth(10000) + 1;
            if (line > room && line > 0)
                size = std::max(1, int(std::floor(size * room / line)));
        } catch (const PlatformException &) {
            // Measured as drawn: at the size asked for.
        }
    }
    return size;
}

std::shared_ptr<GNPrintPagewrightCharGrid::KeptCells>
GNPrintPagewrightCharGrid::keptCells(const QRectF &rect, const QList<char32_t> &characters,
                                     const std::shared_ptr<GNFont> &font, int faceIndex) const
{
    const std::shared_ptr<FaceRenderer> face = font ? font->faceRenderer(faceIndex) : nullptr;
    const quint64 fontAnswers = FontResolver::sharedInstance().answersGeneration();
    const KeptCells *kept = mKeptCells.get();
    // Every value must match. The cheap counter comes first, and the comparison of the character
    // lists is reached only when the counter and the rect agree.
    if (kept && kept->generation == drawingGeneration() && kept->rect == rect && kept->characters == characters
        && kept->font.lock() == font && kept->faceIndex == faceIndex && kept->face.lock() == face
        && kept->fontAnswers == fontAnswers)
        return mKeptCells;
    auto cells = std::make_shared<KeptCells>();
    cells->generation = drawingGeneration();
    cells->rect = rect;
    cells->characters = characters;
    cells->font = font;
    cells->faceIndex = faceIndex;
    cells->face = face;
    cells->fontAnswers = fontAnswers;
    // Needs at least one character; drawCharacters returns before this call when there are none.
    cells->size = characterSize(rect, characters.first(), font, faceIndex);
    // In a larger grid the list stays empty, which tells drawCharacters to lay out each line
    // afresh. The size and the drawer are still kept.
    if (characters.size() <= kKeptLinesAtMost)
        cells->lines.resize(size_t(characters.size()));
    mKeptCells = cells;
    return cells;
}

void GNPrintPagewrightCharGrid::drawCharacters(QPainter &painter, const QRectF &rect, const FaceCharacterMap &coverage,
                                               const std::shared_ptr<GNFont> &font, int faceIndex) const
{
    const QList<char32_t> characters = charactersToDraw(coverage);
    if (characters.isEmpty())
        return;
    // Holds its own share, so the cells in use stay alive even if mKeptCells is replaced while
    // they are being drawn.
    const std::shared_ptr<KeptCells> held = keptCells(rect, characters, font, faceIndex);
    KeptCells &cells = *held;
    // One state saved for all the cells: only those whose ink crosses their
    // cell are clipped, each under a state of its own; in a window's image
    // the pixels round them are kept once for all the cells.
    painter.save();
    GNLaidOutLine::KeptPixels kept(rect);
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const PaintSteps::Step step;
        if (step.stop())
            break;
        if (step.skip())
            continue;
        std::optional<GNLaidOutLine> unkept;
        // Refers either to the kept place or to a local one that is gone after this cell, so the
        // code below treats both alike.
        std::optional<GNLaidOutLine> &line = cells.lines.empty() ? unkept : cells.lines[size_t(i)];
        if (!line) {
            const char32_t c = characters[i];
            // Turns the code point back into its cell: with a start of 0, "A" (65) is cell 64, the
            // first of row 4 in a grid of 16 columns.
            const QRectF box = characterRect(rect, int(qint64(c) - qint64(mStartCharacter) - 1));
            const QString character = QString::fromUcs4(&c, 1);
            // Filled with an empty line before the layout is tried. If that fails, the place
            // counts as done and a later drawing does not try it again.
            line.emplace();
            // A drawer of no text draws nothing (and would lose its settings).
            if (!character.isEmpty()) {
                try {
                    if (cells.drawer) {
                        cells.drawer->setContents(character);
                    } else {
                        auto made = GNFieldTextDrawers::singleLine(character, bool(font), font, faceIndex,
                                                                   mFontNameFont, false);
                        made->setFontSize(cells.size);
                        made->setForegroundColor(mCharacterColor);
                        made->setTextJustification(2);
                        made->setVerticalJustification(1);
                        // Stored only once every setting has succeeded, so an exception halfway
                        // leaves no half-prepared drawer for the next cell.
                        cells.drawer = std::move(made);
                    }
                    *line = cells.drawer->layOut(box);
                } catch (const PlatformException &) {
                    // This cell stays empty.
                }
            }
        }
        try {
            line->drawInside(&painter, kept);
        } catch (const PlatformException &) {
            // This cell stays empty.
        }
    }
    // Reached after a stop as well, since the loop is left with break and not with return.
    kept.finish();
    painter.restore();
}

void GNPrintPagewrightCharGrid::drawCharCodes(QPainter &painter, const QRectF &rect) const
{
    const int cells = drawnCellCount();
    GNDrawSingleLineSystem drawer;
    // Set up once for all labels; only the text changes in the loop. The placement follows
    // labelRect: 0 for the band at the top of the cell, 2 for the one at the bottom.
    setUpLabelDrawer(drawer, mCharacterColor, mCharCodeDisplay == 1 ? 0 : 2, labelFontSize(rect));
    for (int cell = 0; cell < cells; ++cell) {
        const PaintSteps::Step step;
        if (step.stop())
            break;
        if (step.skip())
            continue;
        try {
            // Labels go by cell, not by coverage, so a cell whose character the face lacks still
            // shows its code.
            drawer.setContents(QString::number(codePointOfCell(cell)));
            drawer.draw(&painter, labelRect(rect, cell));
        } catch (const PlatformException &) {
            // This label is lost.
        }
    }
}

void GNPrintPagewrightCharGrid::drawGrid(QPainter &painter, const QRectF &rect, const FaceCharacterMap &coverage,
                                         const std::shared_ptr<GNFont> &font, int faceIndex) const
{
    // Boxes take the place of the grid lines, even when both are switched on. The characters come
    // after either, so lines do not cross them.
    if (mBoxCharacters)
        drawBoxes(painter, rect);
    else if (mShowGrid)
        drawGridLines(painter, rect);
    drawCharacters(painter, rect, coverage, font, faceIndex);
    // Not called for 0, where labelRect has no band and would return nearly the whole cell.
    if (mCharCodeDisplay != 0)
        drawCharCodes(painter, rect);
}

void GNPrintPagewrightCharGrid::drawFont(QPainter &painter, const PrintedFont &printed, const QRectF &rect)
{
    // A face page whose entry has no font prints nothing; a page without a
    // font shows the preference font's grid.
    if (!printed.font && printed.source != PrintedFont::Page)
        return;
    // Matters only for a page without a font, since coverage prefers the font it is given.
    const QString name = GNFieldTextDrawers::defaultPreviewFont();
    drawGrid(painter, rect, coverage(printed.font, printed.faceIndex, name), printed.font, printed.faceIndex);
}

void GNPrintPagewrightCharGrid::drawPreview(QPainter &painter, const QRectF &rect)
{
    // No font is passed, so the coverage comes from the preview font's name and the characters are
    // set up without a font object.
    drawGrid(painter, rect, coverage(nullptr, 0, GNFieldTextDrawers::defaultPreviewFont()), nullptr, 0);
}
