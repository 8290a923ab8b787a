#pragma once

#include "platform/Foundation/WorkMeter.h"

#include <QtGlobal>
#include <optional>

// A drawing that may be too long for one paint of a window is taken in
// steps (a line, an item, a cell, a size) and asks before each whether to
// draw it. A paint that holds a PaintSteps::Scope passes over the steps that
// earlier paints drew, draws while its work lasts and then stops; the next
// paint goes on from there over the pixels the earlier ones left, so the
// drawing ends as it would have in one go. Outside a scope (printing, a
// copy to the clipboard) every step is drawn.
//
// Only the outermost steps count: a step asked for while one is drawn (a
// line of a list's item) is drawn with it, so what a step draws is drawn
// whole or not at all. A drawing that asks draws nothing at the outermost
// level outside its steps (its frame is a step of its own too), or what it
// draws there would be drawn again by every paint that goes on with it.
//
//   for (const Item &item : items) {
//       const PaintSteps::Step step;
//       if (step.stop())
//           break;
//       if (step.skip())
//           continue;
//       draw(item);
//   }
//
// One drawn step may do no more than a paint's whole work: a run of glyphs
// past it is cut short (WorkMeter::Limit), and the scope tells that it was.
// Main thread only, as the paints are.
class PaintSteps
{
public:
    class Step
    {
    public:
        Step();
        ~Step();
        Step(const Step &) = delete;
        Step &operator=(const Step &) = delete;

        bool draw() const { return mAnswer == Answer::Draw; }
        // Drawn by an earlier paint.
        bool skip() const { return mAnswer == Answer::Skip; }
        // This paint's work is spent: neither this step nor any after it.
        bool stop() const { return mAnswer == Answer::Stop; }

    private:
        enum class Answer { Draw, Skip, Stop };
        Answer mAnswer = Answer::Draw;
        bool mOutermost = false;
        std::optional<WorkMeter::Limit> mLimit;
    };

    class Scope
    {
    public:
        // Steps before `from` were drawn by earlier paints; the drawing stops
        // at the first step after `units` of work are done (the first step
        // this paint draws is always drawn). No step, and nothing drawn
        // outside the steps, does more than `wholeUnits` (the paint's whole
        // work).
        Scope(qint64 from, qint64 units, qint64 wholeUnits);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

        // Whether the drawing stopped before its end, and at which step.
        bool stopped() const { return mStoppedAt >= 0; }
        qint64 stoppedAt() const { return mStoppedAt; }
        // How many outermost steps the drawing asked for.
        qint64 stepsAsked() const { return mNext; }
        // Whether a step drawn was cut short, having reached the paint's
        // whole work.
        bool cut() const { return WorkMeter::stopsShort() != mStopsShortBefore; }

    private:
        friend class Step;
        Scope *mOuter = nullptr;
        qint64 mFrom = 0;
        qint64 mUnits = 0;
        qint64 mWholeUnits = 0;
        qint64 mStart = 0;
        qint64 mNext = 0;
        qint64 mStoppedAt = -1;
        int mDepth = 0;
        bool mDrewOne = false;
        quint64 mStopsShortBefore = 0;
        WorkMeter::Limit mLimit;
    };
};
