#include "platform/Fonts/PostScriptNameReader.h"

#include "platform/Fonts/FontActivation.h"

#include <QThread>

#include <algorithm>
#include <atomic>

namespace {
// Names are handed over this many files at a time, so the receiving thread
// gets a few events, not one per file.
constexpr qsizetype kChunk = 256;
// Workers take the paths in order this many at a time.
constexpr qsizetype kBatch = 16;
} // namespace

// One list of paths being read: the workers take its paths in batches, in
// order, each path by one worker.
struct PostScriptNameReader::Run
{
    explicit Run(const QStringList &list) : paths(list) {}

    const QStringList paths;
    std::atomic<qsizetype> next{0};
    std::atomic<bool> stopping{false};
    std::atomic<int> working{0};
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
    const qsizetype count = run->paths.size();
    for (;;) {
        const qsizetype first = run->next.fetch_add(kBatch);
        if (first >= count)
            break;
        for (qsizetype place = first; place < std::min(first + kBatch, count) && !run->stopping; ++place) {
            const QString &path = run->paths.at(place);
            QString name = FontActivation::readFaceZeroPostScriptName(path).value_or(QString());
            if (!name.isEmpty()) {
                paths.append(path);
                names.append(std::move(name));
            }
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
