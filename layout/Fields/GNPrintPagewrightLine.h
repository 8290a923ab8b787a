#pragma once

#include "layout/Fields/GNPrintPagewrightShape.h"

// A straight line across the field's imageable bounds: the diagonal from the
// upper-left to the lower-right corner, or from the lower-left to the
// upper-right one, or a horizontal or vertical line through the middle.
// Never filled. Its two knobs sit on the ends of its diagonal.
class GNPrintPagewrightLine : public GNPrintPagewrightShape
{
    GN_LAYOUT_FIELD_KIND(GNPrintPagewrightLine)

public:
    static constexpr unsigned kLowerLeftKnobMask = 72;  // knobs 3 and 6
    static constexpr unsigned kUpperLeftKnobMask = 258; // knobs 1 and 8

    void init() override;
    std::shared_ptr<GNPrinterLayoutField> copy() const override;
    // The imageable bounds, not inset: the line's ends reach the corners.
    QRectF shapeBounds() const override;
    unsigned knobMask() const override;
    // A knob of a selected line, or a point within half the stroke plus 2
    // points of the segment drawn.
    bool hitTest(const QPointF &point, bool isSelected) const override;
    // A knob dragged past the opposite side turns the diagonal over.
    void flipHorizontally() override { setStartsAtLowerLeft(!mStartsAtLowerLeft); }
    void flipVertically() override { setStartsAtLowerLeft(!mStartsAtLowerLeft); }
    bool drawsFill() const override { return false; }
    bool canDrawFill() const override { return false; }
    bool hasNaturalSize() const override { return false; }
    QVariantMap propertyListRepresentation() const override;
    void loadPropertyListRepresentation(const QVariantMap &plist) override;

    bool startsAtLowerLeft() const { return mStartsAtLowerLeft; }
    // Undoable without an action name of its own: it changes within a knob
    // drag, whose step is named after the drag.
    void setStartsAtLowerLeft(bool flag);
    bool isHorizontalLine() const { return mIsHorizontalLine; }
    void setIsHorizontalLine(bool flag) { mIsHorizontalLine = flag; }
    bool isVerticalLine() const { return mIsVerticalLine; }
    void setIsVerticalLine(bool flag) { mIsVerticalLine = flag; }

    // The two ends of the line drawn in rect.
    QLineF segment(const QRectF &rect) const;

protected:
    QPainterPath shapePath(const QRectF &rect) const override;

private:
    bool mStartsAtLowerLeft = false;
    bool mIsHorizontalLine = false;
    bool mIsVerticalLine = false;
};
