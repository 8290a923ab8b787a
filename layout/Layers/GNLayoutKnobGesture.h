#pragma once

#include "layout/Layers/GNLayoutGesture.h"

class GNPrinterLayoutField;
class GNPrinterLayoutLayoutLayer;

// Resizes a selected field by one of its knobs: Shift holds the knob on the
// diagonal from the field's origin, the point snaps to the grid and then to
// the guides, and a knob dragged across the opposite edge goes on as its
// mirror. The drag is one bounds manipulation, so one step, "Resize".
class GNLayoutKnobGesture : public GNLayoutGesture
{
public:
    GNLayoutKnobGesture(const std::shared_ptr<GNPrinterLayoutLayoutLayer> &layer,
                        const std::shared_ptr<GNPrinterLayoutField> &field, int knob);
    // Dropped before its release, the gesture ends where it is.
    ~GNLayoutKnobGesture() override;

    int knob() const { return mKnob; }

protected:
    void dragged(const GNLayoutMouseEvent &event) override;
    void finish() override;

private:
    std::shared_ptr<GNPrinterLayoutLayoutLayer> mLayer;
    std::shared_ptr<GNPrinterLayoutField> mField;
    int mKnob;
};
