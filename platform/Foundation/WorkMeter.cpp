#include "platform/Foundation/WorkMeter.h"

#include <limits>

namespace {
thread_local qint64 tDone = 0;
}

void WorkMeter::add(qint64 units)
{
    if (units <= 0)
        return;
    // Saturates rather than wraps, however much is asked for.
    tDone = units > std::numeric_limits<qint64>::max() - tDone ? std::numeric_limits<qint64>::max() : tDone + units;
}

qint64 WorkMeter::done()
{
    return tDone;
}
