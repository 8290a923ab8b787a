#include "platform/Fonts/PostScriptNameReader.h"

#include "platform/Fonts/FontActivation.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace {
// Names are handed over this many files at a time, so the receiving thread
// gets a few events, not one per file.
constexpr qsizetype kChunk = 256;
// Workers take the paths in order this many at a time.
constexpr qsizetype kBatch = 16;

enum State : int { Unread = 0, Reading = 1, Read = 2 };
} // namespace

// One list of paths being read. Each path is read by whoever takes it first
// (a worker, or the thread in readNow), which marks it Reading, writes its
// name and then marks it Read: a name is looked at only once it is Read.
struct PostScriptNameReader::Run
{
    explicit Run(const QStringList &list)
        : paths(list), names(size_t(list.size())), states(new std::atomic<int>[size_t(list.size())])
    {
        for (qsizetype i = 0; i < list.size(); ++i)
            states[size_t(i)].store(Unread, std::memory_order_relaxed);
    }

    // The places readNow wants first, which the workers read before going
    // on in order.
    struct Wanted
    {
        QList<qsizetype> places;
        std::atomic<qsizetype> next{0};
        // The next place to read, -1 when all are taken.
        qsizetype take()
        {
            const qsizetype at = next.fetch_add(1);
            return at < places.size() ? places.at(at) : -1;
        }
    };

    // Reads the name at place unless someone else has taken it: whether it
    // was read here.
    bool read(qsizetype place)
    {
        std::atomic<int> &state = states[size_t(place)];
        int unread = Unread;
        if (!state.compare_exchange_strong(unread, Reading, std::memory_order_acquire))
            return false;
        names[size_t(place)] = FontActivation::readFaceZeroPostScriptName(paths.at(place)).value_or(QString());
        state.store(Read, std::memory_order_release);
        state.notify_all();
        return true;
    }
    // The name at place, once whoever reads it has done so.
    const QString &nameOnceRead(qsizetype place)
    {
        std::atomic<int> &state = states[size_t(place)];
        for (int now = state.load(std::memory_order_acquire); now != Read; now = state.load(std::memory_order_acquire))
            state.wait(now, std::memory_order_acquire);
        return names[size_t(place)];
    }

    std::shared_ptr<Wanted> wanted()
    {
        if (!hasWanted.load(std::memory_order_acquire))
            return nullptr;
        const std::lock_guard lock(wantedMutex);
        return wantedNow;
    }
    void setWanted(std::shared_ptr<Wanted> list)
    {
        const std::lock_guard lock(wantedMutex);
        wantedNow = std::move(list);
        hasWanted.store(wantedNow != nullptr, std::memory_order_release);
    }

    const QStringList paths;
    std::vector<QString> names;
    std::unique_ptr<std::atomic<int>[]> states;
    std::atomic<qsizetype> next{0};
    std::atomic<bool> stopping{false};
    std::atomic<int> working{0};
    std::atomic<bool> hasWanted{false};
    std::mutex wantedMutex;
    std::shared_ptr<Wanted> wantedNow;
};

PostScriptNameReader::PostScriptNameReader(QObject *parent) : QObject(parent) {}

PostScriptNameReader::~PostScriptNameReader() { stop(); }

int PostScriptNameReader::workerThreadCount() { return std::clamp(QThread::idealThreadCount() - 1, 1, 4); }

void PostScriptNameReader::start(const QStringList &paths)
{
    // A list shown again before its names are in goes on being read.
    if (mRun && mRun->working > 0 && mRun->paths == paths)
        return;
    stop();
    if (paths.isEmpty())
        return;
    mRun = std::make_shared<Run>(paths);
    const int workers = int(std::min<qsizetype>(workerThreadCount(), (paths.size() + kChunk - 1) / kChunk));
    mRun->working = workers;
    for (int i = 0; i < workers; ++i)
        mWorkers.emplace_back([this, run = mRun] { work(run); });
}

void PostScriptNameReader::stop()
{
    if (mRun)
        mRun->stopping = true;
    for (std::thread &worker : mWorkers)
        worker.join();
    mWorkers.clear();
    mRun.reset();
}

bool PostScriptNameReader::isReading() const { return mRun && mRun->working > 0; }

void PostScriptNameReader::work(const std::shared_ptr<Run> &run)
{
    QStringList paths, names;
    const auto read = [&](qsizetype place) {
        if (run->read(place) && !run->names[size_t(place)].isEmpty()) {
            paths.append(run->paths.at(place));
            names.append(run->names[size_t(place)]);
        }
    };
    const auto readWanted = [&] {
        if (const auto wanted = run->wanted())
            for (qsizetype place = wanted->take(); place >= 0 && !run->stopping; place = wanted->take())
                read(place);
    };
    const qsizetype count = run->paths.size();
    for (;;) {
        const qsizetype first = run->next.fetch_add(kBatch);
        if (first >= count)
            break;
        for (qsizetype place = first; place < std::min(first + kBatch, count) && !run->stopping; ++place) {
            readWanted();
            read(place);
        }
        if (run->stopping)
            return;
        if (paths.size() >= kChunk) {
            Q_EMIT namesRead(paths, names);
            paths.clear();
            names.clear();
        }
    }
    if (!paths.isEmpty())
        Q_EMIT namesRead(paths, names);
    // The last worker to end says all is read.
    if (--run->working == 0 && !run->stopping)
        Q_EMIT finished();
}

QStringList PostScriptNameReader::readNow(const QList<qsizetype> &places)
{
    QStringList out;
    if (!mRun) {
        out.resize(places.size());
        return out;
    }
    Run &run = *mRun;
    // The workers, already running, read these first; this thread too.
    auto wanted = std::make_shared<Run::Wanted>();
    for (const qsizetype place : places)
        if (place >= 0 && place < run.paths.size())
            wanted->places.append(place);
    if (run.working > 0)
        run.setWanted(wanted);
    for (qsizetype place = wanted->take(); place >= 0; place = wanted->take())
        run.read(place);
    run.setWanted(nullptr);
    out.reserve(places.size());
    for (const qsizetype place : places)
        out.append(place >= 0 && place < run.paths.size() ? run.nameOnceRead(place) : QString());
    return out;
}
