#pragma once

#include "layout/Layers/GNLayoutGesture.h"

class GNPrinterLayoutField;
class GNPrinterLayoutLayoutLayer;

// A new field dragged out from the press point with its bottom-right knob:
// the point snaps to the grid and then to the guides, Shift makes a square
// (or tells a line which way it runs), and the drag runs inside one bounds
// manipulation. The field has no document yet, so nothing of this is an
// undo step of its own.
class GNLayoutFieldCreationGesture : public GNLayoutGesture
{
public:
    GNLayoutFieldCreationGesture(const std::shared_ptr<GNPrinterLayoutField> &field, const GNLayoutMouseEvent &press,
                                 const std::weak_ptr<GNPrintPagewrightDocumentServices> &document);
    // Dropped before its release, the gesture ends where it is.
    ~GNLayoutFieldCreationGesture() override;

    const std::shared_ptr<GNPrinterLayoutField> &field() const { return mField; }
    // After the release: whether the field has a width or a height.
    bool hasSize() const { return mHasSize; }

protected:
    void dragged(const GNLayoutMouseEvent &event) override;
    void finish() override;

private:
    void redisplayField() const;

    std::shared_ptr<GNPrinterLayoutField> mField;
    int mKnob = 8;
    bool mHasSize = false;
};
