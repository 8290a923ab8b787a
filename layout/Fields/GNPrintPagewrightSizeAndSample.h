#pragma once

#include "layout/Fields/GNPrintPagewrightSizeSampleField.h"

// One font at the field's text size: the size label ("12") and, on the same
// row and with the same top, one line of the sample text at that size.
class GNPrintPagewrightSizeAndSample : public GNPrintPagewrightSizeSampleField
{
    GN_LAYOUT_FIELD_KIND(GNPrintPagewrightSizeAndSample)

public:
    void init() override;
    // Margins, the name line (font-name size + 3), the sample line in the
    // font-name font at the text size and the space between items.
    void calculateSingleItemHeight() override;

protected:
    void drawFont(QPainter &painter, const PrintedFont &printed, const QRectF &rect) override;
    void drawPreview(QPainter &painter, const QRectF &rect) override;
};
