/*
 * Shows a page of characters as a square grid of cells and lets the user pick one with the mouse.
 * The grid model holds the page, the cell states, the selection and the block borders; the widget
 * paints from it and turns clicks into cell numbers for it. Changes of page, grid dimension, face
 * or size end in updateUI, which must refresh the cells before it checks the selection and frames
 * the block. The selection goes out as a notification. The face and its character map are cached
 * and replaced only in setFontSize, so a new font or face index reaches the cells with the next
 * call of that.
 */
#include "catalog/UI/GNFontProperties_GridViewMatrix.h"

#include "catalog/UI/GNFontPropertiesController.h"
#include "catalog/UI/GNFontWindowSupport.h"
#include "core/Fonts/GNFont.h"
#include "core/Misc/UnicodeStringAdditions.h"
#include "platform/Fonts/FaceCharacterMap.h"
#include "platform/Fonts/FaceRenderer.h"
#include "platform/Foundation/NotificationCenter.h"

#include <QMouseEvent>
#include <QPainter>

GNFontProperties_GridViewMatrix::GNFontProperties_GridViewMatrix(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(160, 160);
}

GNFontPropertiesController *GNFontProperties_GridViewMatrix::fontPropertiesController() const
{
    return mFontPropertiesController;
}

void GNFontProperties_GridViewMatrix::setFontPropertiesController(GNFontPropertiesController *controller)
{
    mFontPropertiesController = controller;
}

void GNFontProperties_GridViewMatrix::setFaceIndex(int index)
{
    if (index != mFaceIndex) {
        mFaceIndex = index;
        update();
    }
    // Runs for an unchanged index too, so the labels, the block frame and the listeners are
    // brought up to date on every call.
    updateUI();
}

void GNFontProperties_GridViewMatrix::setFontSize(int size)
{
    mFontSize = size;
    const auto font = mSelectedFont.lock();
    auto face = font ? GNFontWindowSupport::faceOf(*font, mFaceIndex) : nullptr;
    // Reading a character map is limited to a changed face or to a map and face that disagree
    // about being present. The two negations compare presence: a face without a map gives true
    // against false and forces a read, while no face and no map gives true on both sides and skips
    // it.
    if (face != mSelectedFace || !mGrid.characterMap() != !face) {
        mSelectedFace = face;
        mGrid.setCharacterMap(face ? std::make_shared<const FaceCharacterMap>(FaceCharacterMap::read(*face)) : nullptr);
    }
    updateUI();
}

void GNFontProperties_GridViewMatrix::setForegroundColor(const QColor &color)
{
    if (color == mForegroundColor)
        return;
    mForegroundColor = color;
    update();
}

void GNFontProperties_GridViewMatrix::setBackgroundColor(const QColor &color)
{
    if (color == mBackgroundColor)
        return;
    mBackgroundColor = color;
    update();
}

void GNFontProperties_GridViewMatrix::setNumberRowsColumnsDisplayed(int n)
{
    mGrid.setNumberRowsColumnsDisplayed(n);
    updateUI();
}

void GNFontProperties_GridViewMatrix::goToNextPage()
{
    mGrid.goToNextPage();
    updateUI();
}

void GNFontProperties_GridViewMatrix::goToPreviousPage()
{
    mGrid.goToPreviousPage();
    updateUI();
}

void GNFontProperties_GridViewMatrix::goToPage(int page)
{
    mGrid.goToPage(page);
    updateUI();
}

bool GNFontProperties_GridViewMatrix::pageChangedTo(int page)
{
    // A refused page change leaves the cells, the labels and the selection as they are, and
    // nothing is posted.
    if (!mGrid.pageChangedTo(page))
        return false;
    updateUI();
    return true;
}

bool GNFontProperties_GridViewMatrix::pageChangedToPageContainingChar(char32_t codePoint)
{
    if (!mGrid.pageChangedToPageContainingChar(codePoint))
        return false;
    updateUI();
    return true;
}

void GNFontProperties_GridViewMatrix::selectUnicodeBlockRange(char32_t first, char32_t last)
{
    mGrid.selectUnicodeBlockRange(first, last);
    // Only a repaint is requested, because updateUI would drop this range and choose one again
    // from the first character of the page.
    update();
}

void GNFontProperties_GridViewMatrix::clearSelectedUnicodeBlockRange()
{
    mGrid.clearSelectedUnicodeBlockRange();
    update();
}

void GNFontProperties_GridViewMatrix::updateUI()
{
    char32_t first = 0;
    const bool found = mGrid.refreshCharactersDisplayed(&first);
    // The selection is checked after the refresh because the test reads the state of the selected
    // cell on the page now shown.
    unhighlightCellsIfNeeded();
    if (mFontPropertiesController) {
        mFontPropertiesController->updateGridViewPageDisplayedView();
        mFontPropertiesController->updateGridViewCharacterRangeLabel();
    }
    mGrid.clearSelectedUnicodeBlockRange();
    // A code point of zero counts only when the refresh reports a find; any other value is enough
    // by itself. Without a controller or a matching block the page stays unframed, since the old
    // range has just been cleared.
    if ((found || first != 0) && mFontPropertiesController) {
        if (const auto block = mFontPropertiesController->selectPopupItemForUTF32Char(first))
            mGrid.selectUnicodeBlockRange(block->blockStart(), block->blockEnd());
    }
    update();
}

void GNFontProperties_GridViewMatrix::unhighlightCellsIfNeeded()
{
    // The selection is a cell number, and the character is worked out from it when posting. A cell
    // that remains selected is therefore posted again, so listeners follow whatever it stands for
    // after the refresh.
    const int tag = mGrid.selectedTag();
    if (tag < 0)
        return;
    if (mGrid.cellState(tag) == GNCharacterGrid::CellState::Character) {
        postSelectedCharacter();
    } else {
        // The character chosen is not in this face (another font or face
        // is shown): the details no longer show it either.
        mGrid.setSelectedTag(-1);
        postSelectedCharacter();
    }
}

void GNFontProperties_GridViewMatrix::postSelectedCharacter()
{
    const int tag = mGrid.selectedTag();
    Notification notification{GridViewCharChanged, {}, this, {}};
    if (tag >= 0) {
        const uint32_t codePoint = mGrid.codePointOfCell(tag);
        // The character travels as a string because a code point above U+FFFF takes two UTF-16
        // units in a QString.
        notification.object = UnicodeStringAdditions::stringWithUTF32Characters(&codePoint, 1);
    }
    NotificationCenter::defaultCenter().postNotification(notification);
}

int GNFontProperties_GridViewMatrix::cellUnderPoint(const QPoint &point) const
{
    if (!rect().contains(point))
        return -1;
    const int n = mGrid.numberRowsColumns();
    // Scales the position to a cell in whole numbers. With 16 columns on a width of 200, x 37
    // gives 592 / 200, so column 2, and x 199 gives column 15. Row 3 with column 2 is then cell
    // 50.
    const int column = std::min(n - 1, point.x() * n / std::max(1, width()));
    const int row = std::min(n - 1, point.y() * n / std::max(1, height()));
    return row * n + column;
}

QRectF GNFontProperties_GridViewMatrix::cellFrame(int tag) const
{
    const int n = mGrid.numberRowsColumns();
    const qreal w = qreal(width()) / n;
    const qreal h = qreal(height()) / n;
    // The reverse of cellUnderPoint: with 16 columns on a width of 200, cell 50 is column 2 of row
    // 3 and spans x 25 to 37.5. Fractional sizes let the last column end exactly at the widget's
    // edge.
    return QRectF((tag % n) * w, (tag / n) * h, w, h);
}

void GNFontProperties_GridViewMatrix::cellClicked(int tag)
{
    // The sign is tested first, so the -1 of a click outside the cells is not used to look up a
    // state. Unmapped and undrawable cells clear the selection in the same way.
    if (tag >= 0 && mGrid.cellState(tag) == GNCharacterGrid::CellState::Character)
        mGrid.setSelectedTag(tag);
    else
        mGrid.setSelectedTag(-1);
    postSelectedCharacter();
    update();
}

void GNFontProperties_GridViewMatrix::mousePressEvent(QMouseEvent *event)
{
    // The base class ignores the press, which lets a parent widget handle the other buttons.
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    cellClicked(cellUnderPoint(event->position().toPoint()));
}

void GNFontProperties_GridViewMatrix::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    const auto font = mSelectedFont.lock();
    const int count = mGrid.numberVisibleCharacters();
    const QColor lineColor(0xD8, 0xD8, 0xD8);
    QFont smallFont = this->font();
    smallFont.setPointSizeF(smallFont.pointSizeF() * 0.85);

    for (int tag = 0; tag < count; ++tag) {
        const QRectF frame = cellFrame(tag);
        const GNCharacterGrid::CellState state = mGrid.cellState(tag);
        const bool enabled = state == GNCharacterGrid::CellState::Character;
        const QRectF interior = frame.adjusted(1, 1, -1, -1);
        // Cells without a drawable character get no fill and keep the window colour, which sets
        // them apart from the characters of the face.
        if (enabled)
            painter.fillRect(interior, tag == mGrid.selectedTag() ? palette().color(QPalette::Highlight)
                                                                 : mBackgroundColor);
        if (enabled && font && mSelectedFace) {
            // Drawn straight from the face the cell states were read from,
            // centred on the cell.
            const uint32_t codePoint = mGrid.codePointOfCell(tag);
            const QString text = UnicodeStringAdditions::stringWithUTF32Characters(&codePoint, 1);
            const FaceRenderer::ShapedText shaped = mSelectedFace->shape(text, mFontSize);
            const qreal ascent = mSelectedFace->ascent(mFontSize);
            const qreal descent = mSelectedFace->descent(mFontSize);
            // The origin lies on the baseline. With an ascent of 14 and a descent of 4 it sits 5
            // below the cell's centre, so the text reaches 9 above and 9 below it.
            const QPointF origin(frame.center().x() - shaped.width() / 2,
                                 frame.center().y() + (ascent - descent) / 2);
            painter.save();
            // Clipping keeps a wide or tall glyph out of the neighbouring cells; the restore
            // afterwards lifts the clip before the next cell.
            painter.setClipRect(frame);
            painter.setPen(tag == mGrid.selectedTag() ? palette().color(QPalette::HighlightedText) : mForegroundColor);
            mSelectedFace->drawGlyphs(&painter, origin, shaped, 0, shaped.glyphs.size());
            painter.restore();
        } else if (state == GNCharacterGrid::CellState::Unrenderable) {
            painter.setFont(smallFont);
            painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
            painter.drawText(frame, Qt::AlignCenter, QStringLiteral("!!"));
        }
    }

    // The cell rules, then the block frame over them.
    painter.setPen(QPen(lineColor, 0));
    const int n = mGrid.numberRowsColumns();
    // Starting at 1 draws only the rules between cells, n - 1 in each direction, and none along
    // the widget's edge.
    for (int i = 1; i < n; ++i) {
        const qreal x = qreal(width()) * i / n;
        const qreal y = qreal(height()) * i / n;
        painter.drawLine(QPointF(x, 0), QPointF(x, height()));
        painter.drawLine(QPointF(0, y), QPointF(width(), y));
    }
    QPen framePen(QColor(0x5A, 0x8F, 0xD8), 2);
    // Square caps extend each line by half the pen width, which fills the corner where two borders
    // of a cell meet.
    framePen.setCapStyle(Qt::SquareCap);
    painter.setPen(framePen);
    for (int tag = 0; tag < count; ++tag) {
        // The value is a set of bits, so a cell at the corner of the block can draw two or more
        // sides.
        const int borders = mGrid.borders(tag);
        if (!borders)
            continue;
        // An inset of 1 is half the pen width, so the whole stroke falls inside the cell and not
        // on its neighbour.
        const QRectF f = cellFrame(tag).adjusted(1, 1, -1, -1);
        if (borders & GNCharacterGrid::TopBorder)
            painter.drawLine(f.topLeft(), f.topRight());
        if (borders & GNCharacterGrid::RightBorder)
            painter.drawLine(f.topRight(), f.bottomRight());
        if (borders & GNCharacterGrid::BottomBorder)
            painter.drawLine(f.bottomLeft(), f.bottomRight());
        if (borders & GNCharacterGrid::LeftBorder)
            painter.drawLine(f.topLeft(), f.bottomLeft());
    }
}
