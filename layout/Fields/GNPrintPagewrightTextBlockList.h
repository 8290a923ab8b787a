#pragma once

#include "layout/Fields/GNFieldTextDrawers.h"
#include "layout/Fields/GNPrinterLayoutField.h"

// A list of text blocks, one per font of the printed set, each in the font's
// own face, laid out in the field's columns over as many pages as needed.
// The lines of a block are one text size plus leading apart, as in the
// text block, so the item height holds them all.
class GNPrintPagewrightTextBlockList : public GNPrinterLayoutField
{
    GN_LAYOUT_FIELD_KIND(GNPrintPagewrightTextBlockList)

public:
    void init() override;
    // A rectangle of the bounds, stroked in black while the field is made.
    QPainterPath bezierPath() const override;
    void drawCreationBorder(QPainter &painter) override;
    void calculateSingleItemHeight() override;
    void drawNextItemPrint(QPainter &painter, int childIndex, const QRectF &itemBounds,
                           const std::shared_ptr<GNSetEntry> &selectedFontList, int faceIndex) override;
    void drawNextItemView(QPainter &painter, const QRectF &itemBounds) override;
    // Taller where the face's lines need more room than text size and
    // leading give them, or where a line breaks at the column's width.
    int printedItemHeightForFace(const std::shared_ptr<GNSetEntry> &set, int childIndex, int faceIndex) const override;

private:
    // The face's fit for the block, with the lines it breaks into.
    GNFieldTextDrawers::FaceFit faceFit(const std::shared_ptr<GNFont> &font, int faceIndex) const;
    // The item's rectangle cut to the height of the block's lines.
    QRectF blockRect(const QRectF &itemBounds, const GNFieldTextDrawers::FaceFit &fit = {}) const;
};
