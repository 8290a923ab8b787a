#pragma once

#include "layout/Fields/GNPrinterLayoutField.h"

// The base of the fields that draw a shape and no font content: the same on
// every page, filled and stroked with the field's fill, stroke and dash
// settings (the only section they offer). The field base draws the path
// bezierPath() answers in the editor and on paper and hit-tests it; a kind
// gives the outline for a rectangle with shapePath().
//
// bezierPath() lays the outline in shapeBounds(), by default the imageable
// bounds inset by half the stroke width, so the stroke stays inside them; the
// field's pen (strokePen()) carries the width, cap, join and dashes. A kind
// whose natural size is a square calls makeSquare() from makeNaturalSize().
class GNPrintPagewrightShape : public GNPrinterLayoutField
{
public:
    void init() override;
    QPainterPath bezierPath() const override;
    void drawCreationBorder(QPainter &painter) override;

    // Where the outline goes: the imageable bounds inset by half the stroke
    // width.
    virtual QRectF shapeBounds() const;

protected:
    // The kind's outline filling rect.
    virtual QPainterPath shapePath(const QRectF &rect) const = 0;
    // Makes the bounds a square of the smaller side, keeping the origin.
    void makeSquare();
};
