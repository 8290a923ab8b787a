#pragma once

#include "layout/Layers/GNLayoutGesture.h"

class GNPrinterLayoutLayoutLayer;

// Drags a guide of a layer: one picked on the page, or one just made from a
// ruler. Every position on the way registers with the undo manager, and the
// whole drag is one step: "Create guide" for a new guide, "Set position"
// for a moved one (named at the end, when there is something to name).
class GNLayoutGuideDragGesture : public GNLayoutGesture
{
public:
    GNLayoutGuideDragGesture(const std::shared_ptr<GNPrinterLayoutLayoutLayer> &layer, bool creatingGuide);
    // Dropped before its release, the gesture ends where it is.
    ~GNLayoutGuideDragGesture() override;

protected:
    void dragged(const GNLayoutMouseEvent &event) override;
    void released(const GNLayoutMouseEvent &event) override;
    void finish() override;

private:
    std::shared_ptr<GNPrinterLayoutLayoutLayer> mLayer;
    bool mCreatingGuide;
    GNLayoutMouseEvent mLast;
};
