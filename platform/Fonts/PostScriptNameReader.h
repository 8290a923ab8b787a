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
// handed over after that. Each file is read once in a run.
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
