#pragma once

#include "layout/Fields/GNPrintPagewrightSingleLineField.h"

// The kind of the font printed on the page ("True Type", "Open Type",
// "Postscript"), one line in the font-name style. The editor shows
// "Font Type".
class GNPrintPagewrightFontType : public GNPrintPagewrightSingleLineField
{
    GN_LAYOUT_FIELD_KIND(GNPrintPagewrightFontType)

public:
    void init() override;
    // The margins and the space between items; no text size enters it.
    void calculateSingleItemHeight() override;

protected:
    void drawFont(QPainter &painter, const PrintedFont &printed, const QRectF &rect) override;
    void drawPreview(QPainter &painter, const QRectF &rect) override;
};
