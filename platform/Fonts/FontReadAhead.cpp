#include "platform/Fonts/FontReadAhead.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <system_error>

#include <pthread.h>

namespace {
// How far the workers may run ahead of the import, per worker: enough that
// a worker rarely waits, few enough that the faces read ahead stay small
// (names, and the bytes of the few fonts read out of suitcases).
constexpr qsizetype kFilesAheadPerWorker = 32;
constexpr qsizetype kMinimumFilesAhead = 64;
constexpr int kMostWorkers = 8;
// Without a setting: more workers than this only contend with each other
// and the import (the import itself is one thread).
constexpr int kDefaultMostWorkers = 4;

int gWorkerThreadCount = -1; // -1: not set

// The read-aheads alive, innermost last (used on the importing thread only).
std::vector<FontReadAhead *> gLive;

// While a read-ahead with workers lives, the log goes through capture():
// on a worker reading a file, messages are kept with the file; everywhere
// else they go on to the handler that was there before.
thread_local QList<FontReadAhead::LoggedMessage> *tCollected = nullptr;
std::atomic<QtMessageHandler> gPreviousHandler{nullptr};
int gCapturing = 0;

void capture(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (tCollected && type != QtFatalMsg) {
        tCollected->append({type, context.file, context.line, context.function, context.category, message, false});
        return;
    }
    if (const QtMessageHandler previous = gPreviousHandler.load())
        previous(type, context, message);
}

void startCapturing()
{
    if (gCapturing++ == 0)
        gPreviousHandler.store(qInstallMessageHandler(&capture));
}

void stopCapturing()
{
    if (--gCapturing == 0)
        qInstallMessageHandler(gPreviousHandler.load());
}
} // namespace

int FontReadAhead::workerThreadCount()
{
    if (gWorkerThreadCount >= 0)
        return gWorkerThreadCount;
    static const int fromEnvironment = [] {
        bool ok = false;
        const int count = qEnvironmentVariableIntValue("GN_IMPORT_THREADS", &ok);
        if (ok && count >= 0)
            return std::min(count, kMostWorkers);
        return std::clamp(QThread::idealThreadCount() - 1, 0, kDefaultMostWorkers);
    }();
    return fromEnvironment;
}

void FontReadAhead::setWorkerThreadCount(int count)
{
    gWorkerThreadCount = count < 0 ? -1 : std::min(count, kMostWorkers);
}

FontReadAhead::FontReadAhead(const QStringList &paths)
    : mPaths(paths),
      mWindow(std::max(kMinimumFilesAhead, kFilesAheadPerWorker * workerThreadCount())),
      mSlots(size_t(paths.size()))
{
    gLive.push_back(this);
    const int workers = paths.size() < 2 ? 0 : int(std::min<qsizetype>(workerThreadCount(), paths.size()));
    if (workers == 0)
        return;
    startCapturing();
    mWorkers.reserve(size_t(workers));
    for (int i = 0; i < workers; ++i) {
        try {
            mWorkers.emplace_back([this] { work(); });
        } catch (const std::system_error &) {
            // No more threads to be had: the ones started do the work, and
            // without any every file is read where it is activated.
            break;
        }
    }
    if (mWorkers.empty())
        stopCapturing();
}

FontReadAhead::~FontReadAhead()
{
    {
        const std::lock_guard lock(mMutex);
        mStopping = true;
    }
    mWorkAvailable.notify_all();
    for (std::thread &worker : mWorkers)
        worker.join();
    if (!mWorkers.empty())
        stopCapturing();
    gLive.erase(std::find(gLive.begin(), gLive.end(), this));
}

void FontReadAhead::work()
{
    // Named, so a profile or a debugger tells the workers from the import.
    pthread_setname_np(pthread_self(), "font-read-ahead");
    std::unique_lock lock(mMutex);
    for (;;) {
        if (!mStopping && mNext < mPaths.size() && mNext >= mCursor + mWindow) {
            // The window is full: wait until the import has made room for a
            // few files, not woken for every one.
            ++mIdleWorkers;
            mWorkAvailable.wait(lock, [this] { return mStopping || roomAhead() >= refill(); });
            --mIdleWorkers;
        }
        if (mStopping || mNext >= mPaths.size())
            return;
        const qsizetype index = mNext++;
        Slot &slot = mSlots[size_t(index)];
        if (slot.state != State::Waiting)
            continue; // taken over by the import, or passed
        slot.state = State::Reading;
        const QString path = mPaths.at(index);
        lock.unlock();

        Slot read;
        tCollected = &read.log;
        try {
            read.faces = FontActivation::readFaces(path, &read.reason);
        } catch (...) {
            read.error = std::current_exception();
        }
        tCollected = nullptr;

        lock.lock();
        // The import may have passed the file meanwhile: then it is not needed.
        const bool needed = slot.state == State::Reading && index >= mCursor;
        if (needed) {
            read.state = State::Done;
            slot = std::move(read);
        } else {
            slot.state = State::Gone;
        }
        if (mImportWaiting)
            mFileRead.notify_one();
        if (!needed) {
            // What was read for nothing is freed outside the lock.
            lock.unlock();
            read = Slot();
            lock.lock();
        }
    }
}

qsizetype FontReadAhead::roomAhead() const
{
    return mNext >= mPaths.size() ? mWindow : mCursor + mWindow - mNext;
}

void FontReadAhead::dropBefore(qsizetype index)
{
    for (qsizetype i = mCursor; i < index && i < qsizetype(mSlots.size()); ++i) {
        Slot &slot = mSlots[size_t(i)];
        if (slot.state != State::Reading)
            slot = Slot{State::Gone, std::nullopt, QString(), {}, nullptr};
    }
    mCursor = std::max(mCursor, index);
    mNext = std::max(mNext, mCursor);
}

void FontReadAhead::advanceTo(qsizetype index)
{
    if (mWorkers.empty())
        return;
    {
        const std::lock_guard lock(mMutex);
        if (index <= mCursor)
            return;
        dropBefore(index);
        if (mIdleWorkers == 0 || roomAhead() < refill())
            return;
    }
    mWorkAvailable.notify_all();
}

FontReadAhead::Found FontReadAhead::takeFile(const QString &path, Slot *taken)
{
    if (mWorkers.empty())
        return Found::Absent;
    std::unique_lock lock(mMutex);
    const qsizetype end = std::min(mPaths.size(), mCursor + mWindow);
    qsizetype index = mCursor;
    while (index < end && (mSlots[size_t(index)].state == State::Gone || mPaths.at(index) != path))
        ++index;
    if (index == end)
        return Found::Absent;
    Slot &slot = mSlots[size_t(index)];
    if (slot.state == State::Waiting) {
        // No worker has started on it: read where it is asked for.
        slot.state = State::Gone;
        return Found::ReadHere;
    }
    mImportWaiting = true;
    mFileRead.wait(lock, [&slot] { return slot.state != State::Reading; });
    mImportWaiting = false;
    if (slot.state != State::Done)
        return Found::ReadHere;
    *taken = std::move(slot);
    slot = Slot{State::Gone, std::nullopt, QString(), {}, nullptr};
    dropBefore(index);
    const bool wake = mIdleWorkers > 0 && roomAhead() >= refill();
    lock.unlock();
    if (wake)
        mWorkAvailable.notify_all();
    return Found::Taken;
}

void FontReadAhead::waitUntilRead(qsizetype count)
{
    if (mWorkers.empty())
        return;
    std::unique_lock lock(mMutex);
    const qsizetype end = std::min(count, mPaths.size());
    mImportWaiting = true;
    mFileRead.wait(lock, [this, end] {
        for (qsizetype i = 0; i < end; ++i)
            if (mSlots[size_t(i)].state == State::Waiting || mSlots[size_t(i)].state == State::Reading)
                return false;
        return true;
    });
    mImportWaiting = false;
}

bool FontReadAhead::take(const QString &path, std::optional<QList<FontActivation::FaceInfo>> *faces, QString *reason)
{
    Slot taken;
    Found found = Found::Absent;
    for (auto it = gLive.rbegin(); it != gLive.rend() && found == Found::Absent; ++it)
        found = (*it)->takeFile(path, &taken);
    if (found != Found::Taken)
        return false;
    for (const LoggedMessage &message : std::as_const(taken.log)) {
        if (message.once)
            FontActivation::warnOnce(message.text);
        else
            qt_message_output(message.type,
                              QMessageLogContext(message.file, message.line, message.function, message.category),
                              message.text);
    }
    if (taken.error)
        std::rethrow_exception(taken.error);
    *faces = std::move(taken.faces);
    *reason = taken.reason;
    return true;
}

bool FontReadAhead::deferWarningOnce(const QString &message)
{
    if (!tCollected)
        return false;
    LoggedMessage deferred;
    deferred.type = QtWarningMsg;
    deferred.text = message;
    deferred.once = true;
    tCollected->append(deferred);
    return true;
}
