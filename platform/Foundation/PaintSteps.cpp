/*
 * Numbers the outermost steps of a drawing and answers draw, skip or stop for each, through the
 * one current scope. Scopes and steps must end in the reverse order of their making, since each
 * destructor undoes what its constructor changed.
 */
#include "platform/Foundation/PaintSteps.h"

#include <algorithm>

namespace {
PaintSteps::Scope *gScope = nullptr;
} // namespace

PaintSteps::Scope::Scope(qint64 from, qint64 units, qint64 wholeUnits)
    : mOuter(gScope)
    , mFrom(std::max<qint64>(0, from))
    , mUnits(std::max<qint64>(0, units))
    , mWholeUnits(std::max<qint64>(0, wholeUnits))
    , mStart(WorkMeter::done())
    , mStopsShortBefore(WorkMeter::stopsShort())
    , mLimit(wholeUnits)
{
    gScope = this;
}

PaintSteps::Scope::~Scope()
{
    gScope = mOuter;
}

PaintSteps::Step::Step()
{
    Scope *scope = gScope;
    if (!scope || scope->mDepth > 0)
        return;
    // With mFrom 3 and mUnits 100, steps 0 to 2 are skipped, 3 is drawn, and 4 stops if more than
    // 100 units are done.
    const qint64 index = scope->mNext++;
    if (scope->stopped()) {
        mAnswer = Answer::Stop;
    } else if (index < scope->mFrom) {
        mAnswer = Answer::Skip;
    } else if (scope->mDrewOne && WorkMeter::done() - scope->mStart > scope->mUnits) {
        scope->mStoppedAt = index;
        mAnswer = Answer::Stop;
    } else {
        scope->mDrewOne = true;
        ++scope->mDepth;
        mOutermost = true;
        mLimit.emplace(scope->mWholeUnits);
    }
}

PaintSteps::Step::~Step()
{
    if (!mOutermost)
        return;
    mLimit.reset();
    --gScope->mDepth;
}
