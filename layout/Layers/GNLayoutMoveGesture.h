#pragma once

#include "layout/Layers/GNLayoutGesture.h"

#include <QList>
#include <QRectF>

class GNPrinterLayoutField;
class GNPrinterLayoutLayoutLayer;

// Moves the selected fields of a layer. Nothing happens until the pointer
// leaves the 2-point square around the press; then the fields enter a bounds
// manipulation and the knobs hide. With the grid on (or the rulers shown) it
// is the selection's origin that snaps, else the pointer itself; an axis
// near a guide lands on the guide, the other keeps its grid rounding. The
// move is one step, "Move"; a click that never left the square is none.
class GNLayoutMoveGesture : public GNLayoutGesture
{
public:
    static constexpr double StartThreshold = 2.0;

    GNLayoutMoveGesture(const std::shared_ptr<GNPrinterLayoutLayoutLayer> &layer, const GNLayoutMouseEvent &press);
    // Dropped before its release, the gesture ends where it is.
    ~GNLayoutMoveGesture() override;

    bool started() const { return mStarted; }
    bool moved() const { return mMoved; }

protected:
    void dragged(const GNLayoutMouseEvent &event) override;
    void finish() override;

private:
    std::shared_ptr<GNPrinterLayoutLayoutLayer> mLayer;
    qsizetype mCount = 0;
    QList<std::shared_ptr<GNPrinterLayoutField>> mManipulated;
    QRectF mSelectionBounds;
    QPointF mLast;
    QPointF mOffset;
    bool mStarted = false;
    bool mMoved = false;
};
