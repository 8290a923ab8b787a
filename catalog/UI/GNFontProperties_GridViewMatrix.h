#pragma once

#include "catalog/UI/GNCharacterGrid.h"

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <memory>

class FaceRenderer;
class GNFont;
class GNFontPropertiesController;

// The character grid of the font properties window: the current page of the
// code space as n × n cells, each drawing its character in the face (or "!!"
// for a character the face maps but cannot draw, nothing for one it does not
// map), the Unicode block of the page framed. A click on a character cell
// selects it and posts "GridViewCharChanged" with the character; a click
// anywhere else posts it with no character.
class GNFontProperties_GridViewMatrix : public QWidget
{
    Q_OBJECT
public:
    static inline const QString GridViewCharChanged = QStringLiteral("GridViewCharChanged");

    explicit GNFontProperties_GridViewMatrix(QWidget *parent = nullptr);

    GNCharacterGrid &grid() { return mGrid; }
    const GNCharacterGrid &grid() const { return mGrid; }

    std::shared_ptr<GNFont> selectedFont() const { return mSelectedFont.lock(); }
    // Plain setter; the next setFontSize reads the face.
    void setSelectedFont(const std::shared_ptr<GNFont> &font) { mSelectedFont = font; }
    int faceIndex() const { return mFaceIndex; }
    void setFaceIndex(int index);
    int fontSize() const { return mFontSize; }
    // Takes the face of the font at the size (and its character map, once
    // per face) and refreshes the page.
    void setFontSize(int size);

    QColor foregroundColor() const { return mForegroundColor; }
    void setForegroundColor(const QColor &color);
    QColor backgroundColor() const { return mBackgroundColor; }
    void setBackgroundColor(const QColor &color);

    GNFontPropertiesController *fontPropertiesController() const;
    void setFontPropertiesController(GNFontPropertiesController *controller);

    int numberVisibleCharacters() const { return mGrid.numberVisibleCharacters(); }
    int displayedPageNumber() const { return mGrid.displayedPageNumber(); }
    void setNumberRowsColumnsDisplayed(int n);
    void goToNextPage();
    void goToPreviousPage();
    void goToPage(int page);
    bool pageChangedTo(int page);
    bool pageChangedToPageContainingChar(char32_t codePoint);
    void selectUnicodeBlockRange(char32_t first, char32_t last);
    void clearSelectedUnicodeBlockRange();

    // Refreshes the cells of the page, the selection, the window's labels
    // and the block popup and frame, and redraws.
    void updateUI();

    // The cell at a point of the widget, -1 for none; and a cell's frame.
    int cellUnderPoint(const QPoint &point) const;
    QRectF cellFrame(int tag) const;
    // What a click on the cell does (-1: outside every cell).
    void cellClicked(int tag);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void unhighlightCellsIfNeeded();
    void postSelectedCharacter();

    GNCharacterGrid mGrid;
    std::weak_ptr<GNFont> mSelectedFont;
    std::shared_ptr<FaceRenderer> mSelectedFace;
    int mFontSize = 18;
    int mFaceIndex = 0;
    QColor mForegroundColor = Qt::black;
    QColor mBackgroundColor = Qt::white;
    QPointer<GNFontPropertiesController> mFontPropertiesController;
};
