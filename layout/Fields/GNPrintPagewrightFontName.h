#pragma once

#include "layout/Fields/GNPrintPagewrightSingleFontField.h"

// The name of the font being printed, one per page: its family name in its
// first face, or, one face per page when the field lists all faces, the
// face's PostScript name in that face; in the field's font-name font when
// names are not drawn in the actual face.
class GNPrintPagewrightFontName : public GNPrintPagewrightSingleFontField
{
    GN_LAYOUT_FIELD_KIND(GNPrintPagewrightFontName)

public:
    void init() override;

protected:
    void drawFont(QPainter &painter, const PrintedFont &printed, const QRectF &rect) override;
    void drawPreview(QPainter &painter, const QRectF &rect) override;
};
