#pragma once

#include <QObject>
#include <QStringList>

#include <memory>
#include <thread>
#include <vector>

// Reads, on worker threads, the PostScript name face 0 of each of many font
// files has once activated (FontActivation::readFaceZeroPostScriptName),
// whatever kind of font file it is, so a list can search those names
// without activating any font. Paths go in and names come out as plain
// strings: the workers touch nothing else.
//
// The names are handed to the thread that made the reader in chunks, through
// namesRead, as they are read; a file that has no name to read (a missing
// or damaged file, a Type 1 suitcase without its printer font file) is left
// out. Starting again, stopping or destroying the reader
// stops the workers and waits for the file each is reading: nothing is
// handed over after that.
//
// Each file is read once in a run: readNow, which wants some names at once,
// takes those already read, waits for those being read and reads the rest
// together with the workers, which go on with the others afterwards.
class PostScriptNameReader : public QObject
{
    Q_OBJECT
public:
    explicit PostScriptNameReader(QObject *parent = nullptr);
    ~PostScriptNameReader() override;

    // Stops what is being read and starts reading paths, in their order;
    // nothing changes while the same paths are still being read.
    void start(const QStringList &paths);
    void stop();
    // Whether workers are still reading the paths last given.
    bool isReading() const;

    // The names of the files at places of the paths last given to start,
    // at once: names[i] names paths[places[i]], empty where the file cannot
    // be named that way. Called from the thread that made the reader; the
    // names it reads itself are not handed over again through namesRead.
    QStringList readNow(const QList<qsizetype> &places);

    // How many worker threads a reader starts: one fewer than the cores, at
    // least one and at most four.
    static int workerThreadCount();

Q_SIGNALS:
    // Names read, paths[i] naming the file of names[i].
    void namesRead(const QStringList &paths, const QStringList &names);
    // Every path last given has been read (after its last namesRead).
    void finished();

private:
    struct Run;
    void work(const std::shared_ptr<Run> &run);

    std::shared_ptr<Run> mRun;
    std::vector<std::thread> mWorkers;
};
