/*
 * Keeps per-thread totals that drawers add to and callers compare. A Limit turns its allowance
 * into a total to stop at, and puts the outer one back when it ends; nothing here halts work, so a
 * drawer has to ask allowed() itself.
 */
#include "platform/Foundation/WorkMeter.h"

#include <cmath>
#include <limits>

namespace {
constexpr qint64 kNoLimit = std::numeric_limits<qint64>::max();
thread_local qint64 tDone = 0;
thread_local qint64 tLimit = kNoLimit;
thread_local quint64 tStopsShort = 0;

qint64 saturatedSum(qint64 a, qint64 b)
{
    // Neither argument is negative, so the subtraction cannot overflow.
    return b > std::numeric_limits<qint64>::max() - a ? std::numeric_limits<qint64>::max() : a + b;
}
} // namespace

void WorkMeter::add(qint64 units)
{
    if (units <= 0)
        return;
    // Saturates rather than wraps, however much is asked for.
    tDone = saturatedSum(tDone, units);
}

qint64 WorkMeter::unitsPerGlyphDrawn(qreal emPixels)
{
    // Written as a negation so that NaN takes the flat cost too.
    if (!(emPixels > kLargestCachedGlyphPixels))
        return kUnitsPerGlyph;
    // Far past any page's size the count stays far from overflowing.
    const qreal pixels = std::min(emPixels, qreal(qint64(1) << 32));
    return qint64(std::ceil(pixels)) * kUnitsPerGlyphPixel;
}

qint64 WorkMeter::done()
{
    return tDone;
}

WorkMeter::Limit::Limit(qint64 units)
    : mOuter(tLimit)
{
    // With 500 done, a limit of 200 stops at 700.
    tLimit = saturatedSum(tDone, std::max<qint64>(0, units));
}

WorkMeter::Limit::~Limit()
{
    tLimit = mOuter;
}

qint64 WorkMeter::allowed()
{
    if (tLimit == kNoLimit)
        return kNoLimit;
    return std::max<qint64>(0, tLimit - tDone);
}

void WorkMeter::noteStoppedShort()
{
    ++tStopsShort;
}

quint64 WorkMeter::stopsShort()
{
    return tStopsShort;
}
