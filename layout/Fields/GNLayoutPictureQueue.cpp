/*
 * Runs queued picture-reading steps in order, one an event loop turn, and answers their PDF checks
 * without blocking the thread. runNext() runs the front step; a check it lacks is noted by check()
 * in mAsked, and runNext() sends that to the background and leaves the step in front. The answer
 * lands in mAnswers and schedules another turn, where the same step runs again. Off the
 * application's thread, or when asked, finishNow() runs the lot in one go with checks made on the
 * spot.
 */
#include "layout/Fields/GNLayoutPictureQueue.h"

#include "layout/Fields/GNLayoutPictureReader.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <utility>

namespace {
// The queue running a step on this thread.
thread_local GNLayoutPictureQueue *tQueueRunning = nullptr;
thread_local std::shared_ptr<GNLayoutPictureQueue> tQueueCollecting;

// A step run with its queue answering the checks asked for.
bool runQueueStep(GNLayoutPictureQueue *queue, const GNLayoutPictureQueue::Step &step)
{
    // The previous queue is put back afterwards, so a step may itself make another queue run its
    // steps.
    GNLayoutPictureQueue *const previous = std::exchange(tQueueRunning, queue);
    const bool done = step();
    tQueueRunning = previous;
    return done;
}
} // namespace

GNLayoutPictureQueue::~GNLayoutPictureQueue()
{
    drop();
}

void GNLayoutPictureQueue::add(Step step, const void *owner)
{
    mSteps.push_back(Entry{std::move(step), owner, ++mLastSerial});
    if (mStarted)
        scheduleNext();
}

bool GNLayoutPictureQueue::holds(const void *owner) const
{
    return owner && std::any_of(mSteps.cbegin(), mSteps.cend(), [owner](const Entry &entry) { return entry.owner == owner; });
}

void GNLayoutPictureQueue::remove(const std::function<bool(const void *owner)> &which)
{
    // Also returns on an empty queue, which the call to front() below relies on.
    if (std::none_of(mSteps.cbegin(), mSteps.cend(), [&which](const Entry &entry) { return which(entry.owner); }))
        return;
    // The check out is the first step's.
    if (which(mSteps.front().owner)) {
        if (mChecking)
            GNPdfPictureProcess::cancelCheck(std::exchange(mChecking, 0));
        // A step removing entries while it runs keeps its answers; runNext() or finishNow() clears
        // them after it.
        if (tQueueRunning != this)
            mAnswers.clear();
    }
    std::erase_if(mSteps, [&which](const Entry &entry) { return which(entry.owner); });
    // finishNow() has its own loop over what is left. Otherwise a turn is due even if nothing
    // remains, as runNext() then reports the end.
    if (mStarted && !mWaiting)
        scheduleNext();
}

void GNLayoutPictureQueue::start(std::function<void()> whenDone)
{
    mWhenDone = std::move(whenDone);
    mStarted = true;
    scheduleNext();
}

void GNLayoutPictureQueue::scheduleNext()
{
    if (mScheduled)
        return;
    // With no event loop to come back on, the steps are done before this returns.
    if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread()) {
        finishNow();
        return;
    }
    mScheduled = true;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak = weak_from_this()] {
            // The queue must be owned by a shared_ptr, or lock() gives null and no step runs.
            if (const auto queue = weak.lock())
                queue->runNext();
        },
        Qt::QueuedConnection);
}

void GNLayoutPictureQueue::runNext()
{
    mScheduled = false;
    // A check still out, the steps being run now, or this very step: the
    // step's turn comes again.
    if (mChecking || mWaiting || tQueueRunning == this)
        return;
    if (mSteps.empty()) {
        finished();
        return;
    }
    // A copy, since the step may remove its own entry while it runs.
    const Entry entry = mSteps.front();
    mAsked.reset();
    const bool done = runQueueStep(this, entry.step);
    // The step may have been removed as it ran.
    const auto at = std::find_if(mSteps.begin(), mSteps.end(),
                                 [&entry](const Entry &left) { return left.serial == entry.serial; });
    if (!done && at != mSteps.end() && mAsked) {
        const Asked asked = *std::exchange(mAsked, std::nullopt);
        if (!mAnswers.contains(asked.key)) {
            // Answers pile up until the step is done: one needing two PDFs in turn runs three
            // times, asking for the first, then the second, then finding both.
            mChecking = GNPdfPictureProcess::checkLater(
                asked.pdf, asked.imageLimit,
                [weak = weak_from_this(), key = asked.key](const GNPdfPictureProcess::Result &result) {
                    const auto queue = weak.lock();
                    if (!queue)
                        return;
                    // Cleared before scheduling, or runNext() would return at once.
                    queue->mChecking = 0;
                    queue->mAnswers.insert(key, result);
                    queue->scheduleNext();
                });
            return;
        }
    }
    // Read (a step that asks again for what it was answered is done with
    // too, never run for ever).
    if (at != mSteps.end())
        mSteps.erase(at);
    mAnswers.clear();
    if (mSteps.empty())
        finished();
    else
        scheduleNext();
}

void GNLayoutPictureQueue::finishNow()
{
    if (mChecking)
        GNPdfPictureProcess::cancelCheck(std::exchange(mChecking, 0));
    mWaiting = true;
    while (!mSteps.empty()) {
        const Step step = std::move(mSteps.front().step);
        // Taken off before it runs, so the step runs once here, whatever it returns.
        mSteps.pop_front();
        runQueueStep(this, step);
        mAnswers.clear();
    }
    mWaiting = false;
    finished();
}

void GNLayoutPictureQueue::drop()
{
    if (mChecking)
        GNPdfPictureProcess::cancelCheck(std::exchange(mChecking, 0));
    mSteps.clear();
    mAnswers.clear();
    mWhenDone = {};
}

void GNLayoutPictureQueue::finished()
{
    // Emptied before the call, so a later turn finding the queue empty doesn't report the end
    // twice.
    if (const auto done = std::exchange(mWhenDone, {}))
        done();
}

QByteArray GNLayoutPictureQueue::answerKey(const QByteArray &pdf, qint64 imageLimit)
{
    // The limit is part of the key: the same PDF checked up to another limit is another answer.
    return GNLayoutPictureReader::digestOf(pdf) + ' ' + QByteArray::number(imageLimit);
}

std::optional<GNPdfPictureProcess::Result> GNLayoutPictureQueue::check(const QByteArray &pdf, qint64 imageLimit)
{
    GNLayoutPictureQueue *const queue = tQueueRunning ? tQueueRunning : tQueueCollecting.get();
    if (!queue)
        return GNPdfPictureProcess::check(pdf, imageLimit);
    const QByteArray key = answerKey(pdf, imageLimit);
    if (const auto answer = queue->mAnswers.constFind(key); answer != queue->mAnswers.cend())
        return *answer;
    if (queue->mWaiting)
        return GNPdfPictureProcess::check(pdf, imageLimit);
    // While only collecting, this starts no check: runNext() resets it, and the step asks again
    // when run.
    queue->mAsked = Asked{pdf, imageLimit, key};
    return std::nullopt;
}

GNLayoutPictureQueue::Collect::Collect(std::shared_ptr<GNLayoutPictureQueue> queue)
    : mPrevious(std::exchange(tQueueCollecting, std::move(queue)))
{
}

GNLayoutPictureQueue::Collect::~Collect()
{
    // Scopes nest, so they must end in reverse order on the thread they began on.
    tQueueCollecting = std::move(mPrevious);
}

std::shared_ptr<GNLayoutPictureQueue> GNLayoutPictureQueue::collecting()
{
    return tQueueCollecting;
}
