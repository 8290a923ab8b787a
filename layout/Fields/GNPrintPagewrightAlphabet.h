#pragma once

#include "layout/Fields/GNPrintPagewrightSingleFontField.h"

// A specimen text (the three-line alphabet at first) in the font being
// printed, with no name: one font, or one face, per page; when it lists all
// faces, every face of the first selected font as a column list, also when
// read from a stored layout.
class GNPrintPagewrightAlphabet : public GNPrintPagewrightSingleFontField
{
    GN_LAYOUT_FIELD_KIND(GNPrintPagewrightAlphabet)

public:
    void init() override;
    // The sample's lines, the margins and the space between items.
    void calculateSingleItemHeight() override;
    // Listing all faces, a stored field pages over the faces of one font,
    // as the editor puts it when list-all-faces is turned on.
    void loadPropertyListRepresentation(const QVariantMap &plist) override;

protected:
    void drawFont(QPainter &painter, const PrintedFont &printed, const QRectF &rect) override;
    void drawPreview(QPainter &painter, const QRectF &rect) override;
    bool drawsListItems() const override { return true; }
};
