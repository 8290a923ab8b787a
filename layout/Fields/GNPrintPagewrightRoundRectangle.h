#pragma once

#include "layout/Fields/GNPrintPagewrightShape.h"

// A rectangle with rounded corners of one radius (18 points at first), in
// the field's imageable bounds. A radius beyond half the shorter side draws
// as half that side. Stored as "CornerRadius", a "%f" text.
class GNPrintPagewrightRoundRectangle : public GNPrintPagewrightShape
{
    GN_LAYOUT_FIELD_KIND(GNPrintPagewrightRoundRectangle)

public:
    void init() override;
    std::shared_ptr<GNPrinterLayoutField> copy() const override;
    void makeNaturalSize() override { makeSquare(); }
    QVariantMap propertyListRepresentation() const override;
    void loadPropertyListRepresentation(const QVariantMap &plist) override;

    float radius() const { return mRadius; }
    // Undoable ("Set Radius").
    void setRadius(float radius);

protected:
    QPainterPath shapePath(const QRectF &rect) const override;

private:
    float mRadius = 18.0f;
};
