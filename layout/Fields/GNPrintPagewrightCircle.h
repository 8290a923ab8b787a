#pragma once

#include "layout/Fields/GNPrintPagewrightShape.h"

// An oval filling the field's imageable bounds, with the field's fill,
// stroke and dashes.
class GNPrintPagewrightCircle : public GNPrintPagewrightShape
{
    GN_LAYOUT_FIELD_KIND(GNPrintPagewrightCircle)

public:
    // Makes the field a circle: a square of its smaller side.
    void makeNaturalSize() override { makeSquare(); }

protected:
    QPainterPath shapePath(const QRectF &rect) const override;
};
