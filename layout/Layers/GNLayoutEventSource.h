#pragma once

#include "layout/Layers/GNLayoutMouseEvent.h"

#include <optional>

// Where a gesture that is tracked to its end takes its events from: the
// page editing view's queue of drags and the release, or a script in a test.
// An empty answer means the stream ended before the button went up (the
// grab was lost); the gesture is then cancelled.
class GNLayoutEventSource
{
public:
    virtual ~GNLayoutEventSource() = default;
    virtual std::optional<GNLayoutMouseEvent> nextEvent() = 0;
};
