#pragma once

#include <QWidget>
#include <memory>

class GNFont;

// The character chosen in the grid, enlarged in the face, between light
// lines at its advance and at the baseline, descender, ascender and x-height.
// It follows "GridViewCharChanged" from any grid.
class GNFontProperties_GridViewCharDetailView : public QWidget
{
    Q_OBJECT
public:
    explicit GNFontProperties_GridViewCharDetailView(QWidget *parent = nullptr);

    std::shared_ptr<GNFont> selectedFont() const { return mSelectedFont.lock(); }
    void setSelectedFont(const std::shared_ptr<GNFont> &font) { mSelectedFont = font; }
    int fontSize() const { return mFontSize; }
    void setFontSize(int size);
    int faceIndex() const { return mFaceIndex; }
    void setFaceIndex(int index);
    QString selectedChar() const { return mSelectedChar; }
    void setSelectedChar(const QString &character);

    // Where the lines and the character go in a view of that size; empty
    // when nothing but the frame is drawn.
    struct Layout
    {
        bool drawsCharacter = false;
        qreal advanceLeft = 0, advanceRight = 0;
        qreal baseline = 0, descender = 0, ascender = 0, xHeight = 0;
    };
    Layout layoutForSize(const QSizeF &size) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int mFontSize = 12;
    int mFaceIndex = 0;
    QString mSelectedChar;
    std::weak_ptr<GNFont> mSelectedFont;
};
