#include "layout/Pictures/GNLayoutPictureQueue.h"

#include "layout/Pictures/GNLayoutPictureReader.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <unistd.h>
#include <utility>

namespace {
// The queue running a step on this thread.
thread_local GNLayoutPictureQueue *tQueueRunning = nullptr;
thread_local std::shared_ptr<GNLayoutPictureQueue> tQueueCollecting;
thread_local bool tFilesReadAside = false;
std::atomic<int> gDecodesRunning{0};

// A step run with its queue answering the checks asked for.
bool runQueueStep(GNLayoutPictureQueue *queue, const GNLayoutPictureQueue::Step &step)
{
    GNLayoutPictureQueue *const previous = std::exchange(tQueueRunning, queue);
    const bool done = step();
    tQueueRunning = previous;
    return done;
}
} // namespace

namespace {
// Those who asked for one picture decoded at one size, and whether its
// decoding is to stop: once they have all let go of it, or the program
// ends. Its worker looks at stop before it begins and between the bands it
// decodes.
struct Asking
{
    QList<std::shared_ptr<GNLayoutPictureQueue::Decoding>> decodings;
    std::atomic<bool> stop{false};
};
} // namespace

// A decoding asked for; let go of, its picture goes nowhere. Touched only
// on the event loop's thread.
struct GNLayoutPictureQueue::Decoding
{
    bool letGo = false;
    std::function<void(const GNLayoutPictureReader::Picture &)> whenDecoded;
    // Those asking with it, while its worker runs.
    std::weak_ptr<Asking> asking;
};

namespace {
// Those asking for each picture and size being decoded, by its digest and
// size.
std::mutex gDecodingsMutex;
QHash<QByteArray, std::shared_ptr<Asking>> gDecodings;

// What a decoding is known by: the picture's digest (worked out from its
// bytes when not given) and the size it is decoded at.
QByteArray decodingKey(const QByteArray &data, const QByteArray &digest, const QSize &size)
{
    return (digest.isEmpty() ? GNLayoutPictureReader::digestOf(data) : digest) + ' ' + QByteArray::number(size.width())
        + 'x' + QByteArray::number(size.height());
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
    if (std::none_of(mSteps.cbegin(), mSteps.cend(), [&which](const Entry &entry) { return which(entry.owner); }))
        return;
    // The check out is the first step's.
    if (which(mSteps.front().owner)) {
        if (mChecking)
            GNPdfPictureProcess::cancelCheck(std::exchange(mChecking, 0));
        letGoOfDecoding();
        if (tQueueRunning != this) {
            mAnswers.clear();
            mDecoded.clear();
            mFilesRead.clear();
        }
    }
    std::erase_if(mSteps, [&which](const Entry &entry) { return which(entry.owner); });
    if (mStarted)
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
    // Only the event loop runs the steps: nothing waits for them.
    if (mScheduled || !QCoreApplication::instance()
        || QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
    mScheduled = true;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak = weak_from_this()] {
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
    if (mChecking || mDecoding || mFileReading || tQueueRunning == this)
        return;
    if (mSteps.empty()) {
        finished();
        return;
    }
    const Entry entry = mSteps.front();
    mAsked.reset();
    const bool done = runQueueStep(this, entry.step);
    // The step may have been removed as it ran.
    const auto at = std::find_if(mSteps.begin(), mSteps.end(),
                                 [&entry](const Entry &left) { return left.serial == entry.serial; });
    if (!done && at != mSteps.end() && mAsked) {
        const Asked asked = *std::exchange(mAsked, std::nullopt);
        if (asked.decodeAt && !mDecoded.contains(asked.key)) {
            // Decoded on a worker thread; the step is run again once the
            // picture has come.
            mDecoding = decodeLater(asked.pdf, asked.digest, *asked.decodeAt,
                                    [weak = weak_from_this(), key = asked.key](const GNLayoutPictureReader::Picture &picture) {
                                        const auto queue = weak.lock();
                                        if (!queue)
                                            return;
                                        queue->mDecoding.reset();
                                        queue->mDecoded.insert(key, picture);
                                        queue->scheduleNext();
                                    });
            return;
        }
        if (asked.fd && !mFilesRead.contains(asked.fileKey)) {
            readInBackground(asked.fd, asked.path, asked.limit, asked.fileKey);
            return;
        }
        if (!asked.decodeAt && !asked.fd && !mAnswers.contains(asked.key)) {
            checkInBackground(asked.pdf, asked.imageLimit, asked.key);
            return;
        }
    }
    // Read (a step that asks again for what it was answered is done with
    // too, never run for ever).
    if (at != mSteps.end())
        mSteps.erase(at);
    mAnswers.clear();
    mDecoded.clear();
    mFilesRead.clear();
    if (mSteps.empty())
        finished();
    else
        scheduleNext();
}

void GNLayoutPictureQueue::checkInBackground(const QByteArray &pdf, qint64 imageLimit, const QByteArray &key)
{
    // The reading of the layout's pictures is one showing: the total is
    // held till the last step, so it is not had whole again between checks.
    const std::shared_ptr<GNPdfPictureProcess::ScreenTotal> total = mTotalGiven ? mTotalGiven() : nullptr;
    if (total != mTotalHeld) {
        releaseTotal();
        mTotalHeld = total;
        if (mTotalHeld)
            mTotalHeld->drawingAsked();
    }
    mChecking = GNPdfPictureProcess::checkLater(
        pdf, imageLimit,
        [weak = weak_from_this(), key](const GNPdfPictureProcess::Result &result) {
            const auto queue = weak.lock();
            if (!queue)
                return;
            queue->mChecking = 0;
            queue->mAnswers.insert(key, result);
            queue->scheduleNext();
        },
        total);
}

void GNLayoutPictureQueue::readInBackground(const std::shared_ptr<int> &fd, const QString &path, qint64 limit,
                                            const QString &key)
{
    auto letGo = std::make_shared<std::atomic<bool>>(false);
    mFileReading = letGo;
    // A thread of their own: files are read one at a time, whatever the
    // decodings keep busy.
    static struct Readers : QThreadPool
    {
        Readers() { setMaxThreadCount(1); }
    } readers;
    readers.start([fd, path, limit, key, letGo, weak = weak_from_this()] {
        FileRead read;
        // Read, and its digest worked out, only for a step still waiting.
        if (!*letGo)
            read.bytes = GNPictureStore::readOpenFile(std::exchange(*fd, -1), path, limit, &read.error);
        QCoreApplication *const application = QCoreApplication::instance();
        if (!application || *letGo)
            return;
        QMetaObject::invokeMethod(
            application,
            [weak, key, letGo, read] {
                const auto queue = weak.lock();
                if (!queue || *letGo || queue->mFileReading != letGo)
                    return;
                queue->mFileReading.reset();
                queue->mFilesRead.insert(key, read);
                queue->scheduleNext();
            },
            Qt::QueuedConnection);
    });
}

void GNLayoutPictureQueue::countChecksIn(std::function<std::shared_ptr<GNPdfPictureProcess::ScreenTotal>()> total)
{
    mTotalGiven = std::move(total);
}

void GNLayoutPictureQueue::releaseTotal()
{
    // Held as a drawing that took nothing: its checks told what they took.
    if (const auto held = std::exchange(mTotalHeld, nullptr))
        held->drawingEnded(0);
}

void GNLayoutPictureQueue::drop()
{
    if (mChecking)
        GNPdfPictureProcess::cancelCheck(std::exchange(mChecking, 0));
    letGoOfDecoding();
    mSteps.clear();
    mAnswers.clear();
    mDecoded.clear();
    mFilesRead.clear();
    mOpenFiles.clear();
    mWhenDone = {};
    releaseTotal();
}

void GNLayoutPictureQueue::letGoOfDecoding()
{
    letGo(std::exchange(mDecoding, nullptr));
    if (const auto reading = std::exchange(mFileReading, nullptr))
        *reading = true;
}

void GNLayoutPictureQueue::finished()
{
    mOpenFiles.clear();
    releaseTotal();
    if (const auto done = std::exchange(mWhenDone, {}))
        done();
}

QByteArray GNLayoutPictureQueue::answerKey(const QByteArray &digest, qint64 imageLimit)
{
    return digest + ' ' + QByteArray::number(imageLimit);
}

std::optional<GNPdfPictureProcess::Result> GNLayoutPictureQueue::check(const QByteArray &pdf, qint64 imageLimit,
                                                                     const QByteArray &digest)
{
    GNLayoutPictureQueue *const queue = tQueueRunning ? tQueueRunning : tQueueCollecting.get();
    if (!queue)
        return GNPdfPictureProcess::check(pdf, imageLimit);
    const QByteArray key = answerKey(digest.isEmpty() ? GNLayoutPictureReader::digestOf(pdf) : digest, imageLimit);
    if (const auto answer = queue->mAnswers.constFind(key); answer != queue->mAnswers.cend())
        return *answer;
    queue->mAsked = Asked{pdf, imageLimit, key, {}, std::nullopt, {}, {}, 0, {}};
    return std::nullopt;
}

std::optional<GNLayoutPictureQueue::FileRead> GNLayoutPictureQueue::fileRead(const QString &key)
{
    if (!tQueueRunning)
        return std::nullopt;
    if (const auto read = tQueueRunning->mFilesRead.constFind(key); read != tQueueRunning->mFilesRead.cend())
        return *read;
    return std::nullopt;
}

namespace {
// An open file, closed by the reading that takes it, or by the last to let
// go of it unread.
std::shared_ptr<int> openFileHeld(int fd)
{
    return std::shared_ptr<int>(new int(fd), [](int *left) {
        if (*left >= 0)
            ::close(*left);
        delete left;
    });
}
} // namespace

bool GNLayoutPictureQueue::readFileLater(const QString &key, int fd, const QString &path, qint64 limit)
{
    if (!tQueueRunning)
        return false;
    tQueueRunning->mAsked = Asked{{}, 0, {}, {}, std::nullopt, openFileHeld(fd), path, limit, key};
    return true;
}

bool GNLayoutPictureQueue::keepOpenFile(const QString &key, int fd)
{
    if (tQueueRunning || !tQueueCollecting)
        return false;
    tQueueCollecting->mOpenFiles.insert(key, openFileHeld(fd));
    return true;
}

int GNLayoutPictureQueue::takeOpenFile(const QString &key)
{
    if (!tQueueRunning)
        return -1;
    const std::shared_ptr<int> held = tQueueRunning->mOpenFiles.take(key);
    return held ? std::exchange(*held, -1) : -1;
}

GNLayoutPictureQueue::FilesReadAside::FilesReadAside()
    : mPrevious(std::exchange(tFilesReadAside, true))
{
}

GNLayoutPictureQueue::FilesReadAside::~FilesReadAside()
{
    tFilesReadAside = mPrevious;
}

bool GNLayoutPictureQueue::readsFilesAside()
{
    return tFilesReadAside && active();
}

std::optional<GNLayoutPictureReader::Picture> GNLayoutPictureQueue::decode(const QByteArray &data,
                                                                        const QByteArray &digest,
                                                                        const QSize &largestUseful)
{
    GNLayoutPictureQueue *const queue = tQueueRunning ? tQueueRunning : tQueueCollecting.get();
    if (!queue)
        return GNLayoutPictureReader::readData(data, largestUseful, digest);
    const QByteArray key = decodingKey(data, digest, largestUseful);
    if (const auto answer = queue->mDecoded.constFind(key); answer != queue->mDecoded.cend())
        return *answer;
    queue->mAsked = Asked{data, 0, key, digest, largestUseful, {}, {}, 0, {}};
    return std::nullopt;
}

bool GNLayoutPictureQueue::active()
{
    return tQueueRunning || tQueueCollecting;
}

int GNLayoutPictureQueue::decodesRunning()
{
    return gDecodesRunning;
}

QThreadPool &GNLayoutPictureQueue::decodingThreads()
{
    // Two: a decoding let go of ends while the next one runs. Left at the
    // program's end once the decodings running have ended.
    static struct Threads : QThreadPool
    {
        Threads() { setMaxThreadCount(2); }
    } threads;
    return threads;
}

std::shared_ptr<GNLayoutPictureQueue::Decoding> GNLayoutPictureQueue::decodeLater(
    const QByteArray &data, const QByteArray &digest, const QSize &largestUseful,
    std::function<void(const GNLayoutPictureReader::Picture &)> whenDecoded)
{
    auto decoding = std::make_shared<Decoding>();
    decoding->whenDecoded = std::move(whenDecoded);
    const QByteArray key = decodingKey(data, digest, largestUseful);
    auto asking = std::make_shared<Asking>();
    asking->decodings.append(decoding);
    decoding->asking = asking;
    {
        // The same picture asked for at the same size while it is decoded
        // waits for that decoding, unless that one is stopping.
        const std::lock_guard lock(gDecodingsMutex);
        if (const auto running = gDecodings.constFind(key); running != gDecodings.cend() && !running.value()->stop) {
            running.value()->decodings.append(decoding);
            decoding->asking = running.value();
            return decoding;
        }
        gDecodings.insert(key, asking);
    }
    ++gDecodesRunning;
    decodingThreads().start([data, digest, largestUseful, key, asking] {
        // One that all let go of before its turn is not begun; one they let
        // go of meanwhile ends at its next band.
        GNLayoutPictureReader::Picture picture;
        bool decoded = false;
        if (!asking->stop) {
            const GNLayoutPictureReader::StopDecoding stopping([&asking] { return asking->stop.load(); });
            picture = GNLayoutPictureReader::readData(data, largestUseful, digest);
            decoded = !picture.stopped;
        }
        {
            const std::lock_guard lock(gDecodingsMutex);
            if (gDecodings.value(key) == asking)
                gDecodings.remove(key);
        }
        // Given on the event loop's thread to those not let go of by then.
        if (QCoreApplication *const application = QCoreApplication::instance(); application && decoded) {
            QMetaObject::invokeMethod(
                application,
                [asking, picture] {
                    for (const std::shared_ptr<Decoding> &decoding : std::as_const(asking->decodings)) {
                        std::function<void(const GNLayoutPictureReader::Picture &)> whenDecoded;
                        if (!decoding->letGo)
                            whenDecoded = std::exchange(decoding->whenDecoded, {});
                        if (whenDecoded)
                            whenDecoded(picture);
                    }
                },
                Qt::QueuedConnection);
        }
        --gDecodesRunning;
    });
    return decoding;
}

void GNLayoutPictureQueue::letGo(const std::shared_ptr<Decoding> &decoding)
{
    if (!decoding)
        return;
    decoding->letGo = true;
    // Its captures go once the decoding is marked.
    const auto dropped = std::exchange(decoding->whenDecoded, {});
    // No one left to give the picture to: its worker stops.
    const std::lock_guard lock(gDecodingsMutex);
    if (const std::shared_ptr<Asking> asking = decoding->asking.lock();
        asking
        && std::all_of(asking->decodings.cbegin(), asking->decodings.cend(),
                       [](const std::shared_ptr<Decoding> &asked) { return asked->letGo; }))
        asking->stop = true;
}

bool GNLayoutPictureQueue::stopDecodings(int waitMilliseconds)
{
    {
        const std::lock_guard lock(gDecodingsMutex);
        for (const std::shared_ptr<Asking> &asking : std::as_const(gDecodings))
            asking->stop = true;
    }
    return decodingThreads().waitForDone(waitMilliseconds);
}

GNLayoutPictureQueue::Collect::Collect(std::shared_ptr<GNLayoutPictureQueue> queue)
    : mPrevious(std::exchange(tQueueCollecting, std::move(queue)))
{
}

GNLayoutPictureQueue::Collect::~Collect()
{
    tQueueCollecting = std::move(mPrevious);
}

std::shared_ptr<GNLayoutPictureQueue> GNLayoutPictureQueue::collecting()
{
    return tQueueCollecting;
}
