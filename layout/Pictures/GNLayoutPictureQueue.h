#pragma once

#include "layout/Pictures/GNLayoutPictureReader.h"
#include "layout/Pictures/GNPdfPictureProcess.h"
#include "layout/Pictures/GNPictureStore.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QThreadPool;

// The pictures of a layout the editor opens, read after the window is up:
// each field whose picture needs a PDF checked (by a helper, which may
// take seconds) leaves the reading of its picture here as a step, and so
// does every field read after it, so the pictures are read in the order
// the layout holds them, as they would have been at once, with the same
// results. The steps run on the event loop's thread, one an event loop
// turn; a step that needs a PDF checked asks for it in the background
// (GNPdfPictureProcess::checkLater), one at a time, and is run again once
// the answer has come, the answer then given at once. A picture file the
// layout names is read and its digest worked out so too, on a worker
// thread (readFile()), and a raster picture the user chose is decoded so,
// on a worker thread (decode()). Nothing ever waits for a helper, a file
// or a decoding: a print or an export that needs the pictures waits for
// the last step with the event loop turning. The checks take from the
// processor time of the showing's total they are given (countChecksIn()),
// held for as long as steps are left, so the reading of a layout's PDF
// pictures counts with their drawing for the screen.
class GNLayoutPictureQueue : public std::enable_shared_from_this<GNLayoutPictureQueue>
{
public:
    // Reads a field's picture: true once read (or once there is nothing
    // left to read), false when it waits for a PDF's check, asked for
    // meanwhile (check()), and is to be run again once that is answered.
    using Step = std::function<bool()>;

    GNLayoutPictureQueue() = default;
    // Drops what is left, as drop() does.
    ~GNLayoutPictureQueue();
    GNLayoutPictureQueue(const GNLayoutPictureQueue &) = delete;
    GNLayoutPictureQueue &operator=(const GNLayoutPictureQueue &) = delete;

    // owner: what the step reads for (a field), by which remove() finds
    // it; null for none.
    void add(Step step, const void *owner = nullptr);
    // The steps not yet done.
    int stepsLeft() const { return int(mSteps.size()); }
    // Whether a step left reads for owner.
    bool holds(const void *owner) const;
    // Forgets the steps left whose owner which takes (fields no longer in
    // the layout): a helper checking for one is ended at once, and the
    // steps after them go on.
    void remove(const std::function<bool(const void *owner)> &which);
    // Runs the steps from the event loop, one a turn; whenDone is called
    // once after the last (and not when they are dropped). Without an
    // event loop nothing runs.
    void start(std::function<void()> whenDone = {});
    // Forgets the steps left; a helper checking for them is ended at once.
    void drop();
    // The total of processor time the checks asked for take from (a
    // document's showing's, GNPdfPictureProcess::ScreenTotal), asked for at
    // each check; none (null, or no function) for checks bounded each
    // alone. Held, as a drawing waiting would hold it, from the first check
    // till no step is left: the whole reading counts in one showing.
    void countChecksIn(std::function<std::shared_ptr<GNPdfPictureProcess::ScreenTotal>()> total);

    // The check of a PDF picture's page (GNPdfPictureProcess::check) for
    // the reader: while a queue runs a step on this thread, or collects
    // the steps of a layout being read, its answer once it has come, or
    // nothing, the check then asked for; made now, waited for, otherwise.
    // digest: digestOf(pdf), worked out here when empty.
    static std::optional<GNPdfPictureProcess::Result> check(const QByteArray &pdf, qint64 imageLimit,
                                                            const QByteArray &digest = {});
    // What reading a picture file gave (GNPictureStore::readOpenFile): its
    // bytes, or why there are none.
    struct FileRead
    {
        std::optional<GNPictureStore::Bytes> bytes;
        QString error;
    };
    // A picture file for the reader, known by key (how it is reached and
    // its path): while a queue runs a step on this thread, what reading it
    // gave once it has been read, or nothing. Nothing is known while a
    // queue only collects: the step reading it comes later.
    static std::optional<FileRead> fileRead(const QString &key);
    // Asks for the file open on fd (which is closed once read, or when no
    // one reads it) to be read, and its digest worked out, on a worker
    // thread, as GNPictureStore::readOpenFile reads it (path names it,
    // limit bounds it); the step running is run again once it has been.
    // False, fd left to the caller, when no queue runs a step on this
    // thread.
    static bool readFileLater(const QString &key, int fd, const QString &path, qint64 limit);
    // Keeps the file open on fd, known by key, for the step that will read
    // it (a field's, collected as a layout is read: only the first that
    // waits is read then, so a queue keeps at most one): it is read from
    // that descriptor, the path not looked up again. False, fd left to the
    // caller, when no queue collects on this thread.
    static bool keepOpenFile(const QString &key, int fd);
    // The file kept open for key by the queue running a step; -1 for none.
    // The caller owns it.
    static int takeOpenFile(const QString &key);
    // While one lives on this thread, the picture files read there while a
    // queue collects or runs a step (a layout's pictures, as they are read)
    // are read on a worker thread (readFileLater()); a file the user picks
    // or chooses is read at once, as it is weighed at once.
    class FilesReadAside
    {
    public:
        FilesReadAside();
        ~FilesReadAside();
        FilesReadAside(const FilesReadAside &) = delete;
        FilesReadAside &operator=(const FilesReadAside &) = delete;

    private:
        bool mPrevious;
    };
    // Whether picture files are read aside now: a FilesReadAside lives on
    // this thread while a queue collects or runs a step.
    static bool readsFilesAside();
    // The raster picture of data (checked already: its header weighed)
    // decoded at largestUseful (GNLayoutPictureReader::readData), for a
    // step: while a queue runs a step on this thread, or collects, the
    // picture once decoded, or nothing, its decoding then asked for on a
    // worker thread (the step run again once it is done); decoded now
    // otherwise. A step removed or dropped
    // meanwhile lets go of the decoding (letGo()).
    static std::optional<GNLayoutPictureReader::Picture> decode(const QByteArray &data, const QByteArray &digest,
                                                                const QSize &largestUseful);
    // Whether a queue runs a step on this thread or collects there: the
    // checks and decodings asked for are then left to it.
    static bool active();
    // How many decodings asked for with decode() or decodeLater() still run
    // on their worker threads, or wait for one, let go or not.
    static int decodesRunning();
    // The worker threads raster pictures are decoded on, apart from the
    // pool the rest of the program (and Qt's own image scaling) shares.
    static QThreadPool &decodingThreads();
    // A decoding running on a worker thread (decodeLater()).
    struct Decoding;
    // Decodes the raster picture of data (checked already: its header
    // weighed) at largestUseful (GNLayoutPictureReader::readData) on one of
    // decodingThreads(), and gives it to whenDecoded on the event loop's
    // thread once decoded, unless it was let go of meanwhile (letGo()). The
    // same bytes asked for at the same size while they are decoded wait for
    // that decoding, given its picture too. Counted in decodesRunning() till
    // its worker is done.
    static std::shared_ptr<Decoding> decodeLater(
        const QByteArray &data, const QByteArray &digest, const QSize &largestUseful,
        std::function<void(const GNLayoutPictureReader::Picture &)> whenDecoded);
    // Lets go of decoding (null for none), on the event loop's thread: what
    // it decodes goes nowhere. Once all who asked for that picture at that
    // size have let go, its worker stops at the next band it decodes, or
    // does not begin it.
    static void letGo(const std::shared_ptr<Decoding> &decoding);
    // Stops every decoding running or waiting for its worker (the program
    // ends): each stops at the next band it decodes, and none is given to
    // anyone. Waits for the workers to end for at most waitMilliseconds;
    // whether they did.
    static bool stopDecodings(int waitMilliseconds);

    // While one lives on a thread, the image fields read there may leave
    // the reading of their pictures to queue (collecting()).
    class Collect
    {
    public:
        explicit Collect(std::shared_ptr<GNLayoutPictureQueue> queue);
        ~Collect();
        Collect(const Collect &) = delete;
        Collect &operator=(const Collect &) = delete;

    private:
        std::shared_ptr<GNLayoutPictureQueue> mPrevious;
    };
    // The queue of the Collect living on this thread; null for none.
    static std::shared_ptr<GNLayoutPictureQueue> collecting();

private:
    // Runs the first step, and asks for the next turn or for the check it
    // waits for.
    void runNext();
    void scheduleNext();
    void finished();
    static QByteArray answerKey(const QByteArray &digest, qint64 imageLimit);
    // Lets go of the decoding or the file reading running for the first
    // step, if any: what it gives is dropped when it comes.
    void letGoOfDecoding();
    // Asks for the check the step running asked for, taking from the
    // total given (countChecksIn()).
    void checkInBackground(const QByteArray &pdf, qint64 imageLimit, const QByteArray &key);
    // Reads the file asked for on a worker thread.
    void readInBackground(const std::shared_ptr<int> &fd, const QString &path, qint64 limit, const QString &key);
    // Lets go of the total held for the checks.
    void releaseTotal();

    struct Entry
    {
        Step step;
        const void *owner = nullptr;
        quint64 serial = 0;
    };
    std::deque<Entry> mSteps;
    quint64 mLastSerial = 0;
    // The checks answered for the step waiting, by the PDF's digest and the
    // image pixels it was checked up to.
    QHash<QByteArray, GNPdfPictureProcess::Result> mAnswers;
    // The pictures decoded for the step waiting, by their digest and size.
    QHash<QByteArray, GNLayoutPictureReader::Picture> mDecoded;
    // The files read for the step waiting, by fileRead()'s key.
    QHash<QString, FileRead> mFilesRead;
    // The files opened as the steps were collected, to be read by them.
    QHash<QString, std::shared_ptr<int>> mOpenFiles;
    // The check (or, with decodeAt, the decoding of pdf's raster bytes) the
    // step running asked for, with the key of its answer.
    struct Asked
    {
        QByteArray pdf;
        qint64 imageLimit = 0;
        QByteArray key;
        QByteArray digest;
        std::optional<QSize> decodeAt;
        // A file to read (readFileLater()): open, its path, limit and
        // fileRead()'s key.
        std::shared_ptr<int> fd;
        QString path;
        qint64 limit = 0;
        QString fileKey;
    };
    std::optional<Asked> mAsked;
    // The check running in the background, 0 for none.
    quint64 mChecking = 0;
    // The decoding running on a worker thread; null for none.
    std::shared_ptr<Decoding> mDecoding;
    // The file reading running on a worker thread, set once let go of;
    // null for none.
    std::shared_ptr<std::atomic<bool>> mFileReading;
    // What gives the total the checks take from, and the total held.
    std::function<std::shared_ptr<GNPdfPictureProcess::ScreenTotal>()> mTotalGiven;
    std::shared_ptr<GNPdfPictureProcess::ScreenTotal> mTotalHeld;
    bool mScheduled = false;
    bool mStarted = false;
    std::function<void()> mWhenDone;
};
