#include "platform/Fonts/PostScriptNameReader.h"

#include "platform/Fonts/FontActivation.h"

#include <QThread>

#include <algorithm>

namespace {
// Names are handed over this many files at a time, so the receiving thread
// gets a few events, not one per file.
constexpr int kChunk = 256;
} // namespace

struct PostScriptNameReader::Run
{
    QStringList paths;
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
    mRun = std::make_shared<Run>();
    mRun->paths = paths;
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
    const auto handOver = [&] {
        if (!paths.isEmpty())
            Q_EMIT namesRead(paths, names);
        paths.clear();
        names.clear();
    };
    for (;;) {
        const qsizetype first = run->next.fetch_add(kChunk);
        if (first >= run->paths.size())
            break;
        const qsizetype end = std::min(first + kChunk, run->paths.size());
        for (qsizetype i = first; i < end && !run->stopping; ++i)
            if (const auto name = FontActivation::readFirstPostScriptName(run->paths.at(i))) {
                paths.append(run->paths.at(i));
                names.append(*name);
            }
        if (run->stopping)
            return;
        handOver();
    }
    // The last worker to end says all is read.
    if (--run->working == 0 && !run->stopping)
        Q_EMIT finished();
}

QStringList PostScriptNameReader::readNow(const QStringList &paths)
{
    std::vector<QString> names(size_t(paths.size()));
    std::atomic<qsizetype> next{0};
    // Small batches, so the threads end together.
    constexpr qsizetype kBatch = 16;
    const auto read = [&] {
        for (;;) {
            const qsizetype first = next.fetch_add(kBatch);
            if (first >= paths.size())
                return;
            for (qsizetype i = first; i < std::min(first + kBatch, paths.size()); ++i)
                names[size_t(i)] = FontActivation::readFirstPostScriptName(paths.at(i)).value_or(QString());
        }
    };
    std::vector<std::thread> helpers;
    const qsizetype wanted = std::min<qsizetype>(workerThreadCount(), paths.size() / kBatch);
    for (qsizetype i = 0; i < wanted; ++i)
        helpers.emplace_back(read);
    read();
    for (std::thread &helper : helpers)
        helper.join();
    return QStringList(names.begin(), names.end());
}
