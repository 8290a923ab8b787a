#pragma once

#include "layout/Fields/GNPrintPagewrightSingleFontField.h"

#include <memory>

class FaceCharacterMap;

// A table of consecutive code points in the printed face: rows and columns
// of equal cells, each holding one character centred in it, with grid lines
// between the cells or a box around each, and optionally each cell's code
// point as a small decimal label at its top or bottom. A label has a band of
// the cell to itself and the character the rest, so however small the cells
// the two never cover each other.
//
// Which cells show their character comes from the face's own character map,
// never from a font standing in for it: a code point the face lacks, one
// that is not a character, or one the face has no real glyph for leaves its
// cell empty but still labelled. A page without a font, and the editor,
// show the coverage of the layout's preference font (none when that font is
// not installed) in the field's font-name font.
//
// A layout cannot make the grid endless: rows and columns are never
// negative, and only the first kMaxCells cells (whole rows of them) are
// drawn.
//
// The characters' cells are laid out once (their face found, each character
// shaped and placed in the field's own units) and drawn from that at every
// paint and zoom (in grids of up to 1,024 characters), until the field's drawing changes, the cells' rectangle or
// characters do, the face the font gives is another, or the font names'
// answers are forgotten.
class GNPrintPagewrightCharGrid : public GNPrintPagewrightSingleFontField
{
    GN_LAYOUT_FIELD_KIND(GNPrintPagewrightCharGrid)

public:
    static constexpr int kMaxCells = 4096;

    void init() override;
    std::shared_ptr<GNPrinterLayoutField> copy() const override;
    QVariantMap propertyListRepresentation() const override;
    void loadPropertyListRepresentation(const QVariantMap &plist) override;

    int fontSize() const { return mFontSize; }
    void setFontSize(int size);
    QColor characterColor() const { return mCharacterColor; }
    void setCharacterColor(const QColor &color);
    QColor gridColor() const { return mGridColor; }
    void setGridColor(const QColor &color);
    bool showGrid() const { return mShowGrid; }
    void setShowGrid(bool flag);
    // 0 no labels, 1 at the top of each cell, anything else at the bottom.
    int charCodeDisplay() const { return mCharCodeDisplay; }
    void setCharCodeDisplay(int value);
    bool boxCharacters() const { return mBoxCharacters; }
    void setBoxCharacters(bool flag);
    // The code point before the first cell.
    quint32 startCharacter() const { return mStartCharacter; }
    void setStartCharacter(quint32 value);
    int rows() const { return mRows; }
    // A negative count is refused.
    void setRows(int value);
    int columns() const { return mColumns; }
    void setColumns(int value);
    float lineWeight() const { return mLineWeight; }
    void setLineWeight(float value);

    // ---- Geometry of a grid drawn into rect ----
    // The columns and rows drawn: all of them up to kMaxCells cells, else
    // the first rows that fit in it (the first kMaxCells columns of a
    // single row when one row holds more).
    int drawnColumns() const;
    int drawnRows() const;
    int drawnCellCount() const { return drawnColumns() * drawnRows(); }
    qreal cellWidth(const QRectF &rect) const;
    qreal cellHeight(const QRectF &rect) const;
    // Cell k counts row by row from the top left.
    QRectF cellRect(const QRectF &rect, int cell) const;
    // The code point cell k shows: one past the start character, plus k.
    qint64 codePointOfCell(int cell) const { return qint64(mStartCharacter) + 1 + cell; }
    // The cell inset by half the line weight, 2 points narrower and shorter.
    QRectF boxRect(const QRectF &rect, int cell) const;
    // Where the cell's code label goes: without labels, the cell inset by
    // labelInset() on every side; with them, the band one label line high
    // at the top or bottom of that inset cell.
    QRectF labelRect(const QRectF &rect, int cell) const;
    // Half the line weight plus 3, or plus less in cells under 20 points
    // high (15% of the cell's height).
    qreal labelInset(const QRectF &rect) const;
    // Where the cell's character is drawn (and clipped): the whole cell, or
    // with labels the part of it beside their band.
    QRectF characterRect(const QRectF &rect, int cell) const;
    // The height of one line of code labels of that size.
    static qreal labelLineHeight(int size = 10);
    // The size of the code labels in cells of a grid drawn into rect: 10
    // points, less in cells too small for them beside their character.
    int labelFontSize(const QRectF &rect) const;
    // The lines between and around the drawn cells, as one path.
    QPainterPath gridLinesPath(const QRectF &rect) const;

    // Whether a code point can stand in a text: a Unicode scalar value that
    // is assigned and is not a surrogate or a noncharacter.
    static bool isLegalCharacter(qint64 codePoint);
    // The code points of the drawn cells whose characters the map lets the
    // face draw, in cell order.
    QList<char32_t> charactersToDraw(const FaceCharacterMap &coverage) const;
    // The character map of face faceIndex of the font; without a font, that
    // of the installed font of that PostScript name. Empty when there is no
    // such face.
    static FaceCharacterMap coverage(const std::shared_ptr<GNFont> &font, int faceIndex, const QString &fontName);

    // The three layers of the grid. The characters' cells, as laid out,
    // are kept for the next drawing.
    void drawGridLines(QPainter &painter, const QRectF &rect) const;
    void drawBoxes(QPainter &painter, const QRectF &rect) const;
    void drawCharacters(QPainter &painter, const QRectF &rect, const FaceCharacterMap &coverage,
                        const std::shared_ptr<GNFont> &font, int faceIndex) const;
    void drawCharCodes(QPainter &painter, const QRectF &rect) const;

protected:
    void drawFont(QPainter &painter, const PrintedFont &printed, const QRectF &rect) override;
    void drawPreview(QPainter &painter, const QRectF &rect) override;
    bool drawsPreviewInSteps() const override { return true; }
    bool drawsWithoutFont() const override { return true; }

private:
    struct KeptCells;
    // The kept cells of those characters drawn into rect in face faceIndex of
    // font (or without one), made afresh (none laid out yet) unless they are
    // still current.
    std::shared_ptr<KeptCells> keptCells(const QRectF &rect, const QList<char32_t> &characters,
                                         const std::shared_ptr<GNFont> &font, int faceIndex) const;
    // The size the characters are drawn at: the field's font size, smaller
    // beside a label band too tall to leave room for their line.
    int characterSize(const QRectF &rect, char32_t first, const std::shared_ptr<GNFont> &font, int faceIndex) const;
    void drawGrid(QPainter &painter, const QRectF &rect, const FaceCharacterMap &coverage,
                  const std::shared_ptr<GNFont> &font, int faceIndex) const;

    int mFontSize = 12;
    QColor mCharacterColor;
    bool mShowGrid = true;
    QColor mGridColor;
    int mCharCodeDisplay = 0;
    bool mBoxCharacters = false;
    quint32 mStartCharacter = 0;
    int mRows = 16;
    int mColumns = 16;
    float mLineWeight = 0.5f;
    // Replaced, never changed, when no longer current: a copy holding the
    // same cells draws the same until one of the two changes.
    mutable std::shared_ptr<KeptCells> mKeptCells;
};
