#pragma once

#include "layout/Fields/GNPrintPagewrightSampleFontList.h"

#include <QColor>

// The font lists that print each name inside a band with a border, the
// sample text below the band. The band is as wide as the item and as tall
// as the name plus twice the border width and 3 points; its border is a
// filled and stroked frame, or a line along its top edge, its bottom edge
// or both. Not a kind of its own: the alphabet and text-block kinds are.
class GNPrintPagewrightBorderedFontList : public GNPrintPagewrightSampleFontList
{
public:
    // A border wider than this, read from a layout, is taken as this.
    static constexpr int kLargestBorderWidth = 144;

    void init() override;
    std::shared_ptr<GNPrinterLayoutField> copy() const override;
    QVariantMap propertyListRepresentation() const override;
    void loadPropertyListRepresentation(const QVariantMap &plist) override;
    ItemRects itemRects(const QRectF &item, const GNFieldTextDrawers::FaceFit &fit = {}) const override;

    // The band of an item.
    QRectF calculateBorderBounds(const QRectF &item) const;
    // Draws the band's frame or lines (nothing for a width of 0 or less).
    void drawFontNameBorder(QPainter &painter, const QRectF &band) const;

    bool topLineBorder() const { return mTopLineBorder; }
    void setTopLineBorder(bool flag);
    bool bottomLineBorder() const { return mBottomLineBorder; }
    void setBottomLineBorder(bool flag);
    // A frame around the band instead of lines.
    bool frameBorder() const { return mFrameBorder; }
    void setFrameBorder(bool flag);
    QColor borderStrokeColor() const { return mBorderStrokeColor; }
    void setBorderStrokeColor(const QColor &color);
    QColor borderFillColor() const { return mBorderFillColor; }
    void setBorderFillColor(const QColor &color);
    // Also enlarges the band; accepts any width.
    int borderStrokeWidth() const { return mBorderStrokeWidth; }
    void setBorderStrokeWidth(int width);

protected:
    ItemStyle itemStyle() const override;
    qint64 itemHeight(const GNFieldTextDrawers::FaceFit &fit = {}) const override;
    void drawBeforeName(QPainter &painter, const ItemRects &rects) override;

private:
    bool mTopLineBorder = false;
    bool mBottomLineBorder = false;
    bool mFrameBorder = true;
    QColor mBorderStrokeColor;
    QColor mBorderFillColor;
    int mBorderStrokeWidth = 1;
};
