#pragma once

#include "layout/Fields/GNPrintPagewrightSampleFontList.h"

// The font lists that print each font on one row: the name in a column of
// fixed width on the left, the sample text in the rest of the row beyond
// the gap between columns. The row is as tall as the taller of the name
// line and the sample's lines. Not a kind of its own: the alphabet and text
// kinds are.
class GNPrintPagewrightSingleLineFontList : public GNPrintPagewrightSampleFontList
{
public:
    void init() override;
    std::shared_ptr<GNPrinterLayoutField> copy() const override;
    QVariantMap propertyListRepresentation() const override;
    void loadPropertyListRepresentation(const QVariantMap &plist) override;
    ItemRects itemRects(const QRectF &item, const GNFieldTextDrawers::FaceFit &fit = {}) const override;

    // The height of one row, margins and spacing left out.
    int rowHeight(const GNFieldTextDrawers::FaceFit &fit = {}) const;

    // Width of the name column, in points; never wider than the item when
    // drawn.
    int fontNameColumnWidth() const { return mFontNameColumnWidth; }
    void setFontNameColumnWidth(int width);
    // Placement of the name in its column: 0 top, 1 centre, 2 bottom.
    int verticalJustification() const { return mVerticalJustification; }
    void setVerticalJustification(int value);

protected:
    ItemStyle itemStyle() const override;
    qint64 itemHeight(const GNFieldTextDrawers::FaceFit &fit = {}) const override;

private:
    int mFontNameColumnWidth = 100;
    int mVerticalJustification = 0;
};
