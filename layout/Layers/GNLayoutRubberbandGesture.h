#pragma once

#include "layout/Layers/GNLayoutGesture.h"

#include <QList>
#include <QRectF>

class GNPrinterLayoutField;
class GNPrinterLayoutLayoutLayer;

// A rubber band dragged from an empty spot of the page: the fields whose
// drawing bounds meet it are shown as they will end, and at the release they
// are selected (or, with Alt held at the press, deselected). A band released
// where it started changes nothing.
class GNLayoutRubberbandGesture : public GNLayoutGesture
{
public:
    GNLayoutRubberbandGesture(const std::shared_ptr<GNPrinterLayoutLayoutLayer> &layer, const GNLayoutMouseEvent &press);
    // Dropped before its release, the gesture ends where it is.
    ~GNLayoutRubberbandGesture() override;

protected:
    void dragged(const GNLayoutMouseEvent &event) override;
    void finish() override;

private:
    void redisplayBand() const;

    std::shared_ptr<GNPrinterLayoutLayoutLayer> mLayer;
    QPointF mStart;
};
