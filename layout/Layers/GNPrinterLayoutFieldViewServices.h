#pragma once

#include "layout/Layers/GNLayoutLimits.h"

#include <QRectF>

class GNPrinterLayoutField;
class QPainter;

// What the layout model asks of the editor's page editing view
// (GNPrinterLayoutFieldView, which implements this): redisplay, the ruler
// call-backs and the view flags that the layer's drawing and tracking read.
// Rectangles are in page coordinates (y grows downwards). The catalog has no
// such view: there the model reaches none of this.
class GNPrinterLayoutFieldViewServices
{
public:
    virtual ~GNPrinterLayoutFieldViewServices() = default;

    virtual void setNeedsDisplayInRect(const QRectF &rect) = 0;
    virtual void setNeedsDisplay() = 0;

    // Removes the markers of both rulers when the rulers are shown.
    virtual void updateRulers() = 0;
    // Shows ruler lines at the rectangle's minimum, centre and maximum on
    // both rulers, moves them, and takes them away again.
    virtual void beginEchoingMoveToRulers(const QRectF &rect) = 0;
    virtual void continueEchoingMoveToRulers(const QRectF &rect) = 0;
    virtual void stopEchoingMoveToRulers() = 0;
    virtual bool rulersVisible() const = 0;

    virtual bool snapsToGrid() const = 0;
    virtual bool guidesVisible() const = 0;
    virtual bool guidesInFront() const = 0;

    // Clears the selection of the current layer of the edited document.
    virtual void deselectAll() = 0;

    // Draws one field of a layer, its knobs too when it is selected, where
    // the painter is clipped to the field's drawing bounds; the page view
    // draws it from a picture it keeps. False: the layer draws the field
    // itself.
    virtual bool drawLayoutField(QPainter &painter, GNPrinterLayoutField &field, bool isSelected) { return false; }

    // The work the paint under way may still do before the fields still to
    // come are drawn as placeholders (GNLayoutLimits::paintWork() for a
    // whole paint).
    virtual qint64 paintWork() const { return GNLayoutLimits::paintWork(); }
    // Told of each field a paint drew as a placeholder or only part of the
    // way, its drawing bounds:
    // the view paints there again, so its page is finished without the
    // user's help.
    virtual void layoutFieldLeftUndrawn(const QRectF &area) {}
};
