#pragma once

#include "layout/Fields/GNPrintPagewrightSingleFontField.h"

// The PostScript name of the font (or face) being printed with the field's
// sample text (the three-line alphabet at first) under it, in the same
// face; in single-family paging, one such item per face in columns.
class GNPrintPagewrightFontNameWithAlphabet : public GNPrintPagewrightSingleFontField
{
    GN_LAYOUT_FIELD_KIND(GNPrintPagewrightFontNameWithAlphabet)

public:
    void init() override;
    // The name line, the space after it, the sample, margins and the space
    // between items, and 3 points more.
    void calculateSingleItemHeight() override;

protected:
    void drawFont(QPainter &painter, const PrintedFont &printed, const QRectF &rect) override;
    void drawPreview(QPainter &painter, const QRectF &rect) override;
    bool drawsListItems() const override { return true; }
};
