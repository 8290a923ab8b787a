#pragma once

#include "layout/Fields/GNPrintPagewrightShape.h"

// A rectangle filling the field's imageable bounds, with the field's fill,
// stroke and dashes.
class GNPrintPagewrightRectangle : public GNPrintPagewrightShape
{
    GN_LAYOUT_FIELD_KIND(GNPrintPagewrightRectangle)

public:
    // Makes the field a square of its smaller side.
    void makeNaturalSize() override { makeSquare(); }

protected:
    QPainterPath shapePath(const QRectF &rect) const override;
};
