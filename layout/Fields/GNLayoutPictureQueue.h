#pragma once

#include "layout/Fields/GNLayoutPictureReader.h"
#include "layout/Fields/GNPdfPictureProcess.h"

#include <QByteArray>
#include <QHash>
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
// the answer has come, the answer then given at once. A raster picture the
// user chose is decoded so too, on a worker thread (decode()). Nothing
// waits for a helper or a decoding unless finishNow() is asked (a print,
// an export).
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
    // once after the last (and not when they are dropped).
    void start(std::function<void()> whenDone = {});
    // Runs the steps left now, each PDF's check waited for as a print
    // waits for its drawings (the long work's pace told meanwhile); a
    // check running in the background is asked for again. whenDone is
    // called as after the last step.
    void finishNow();
    // Forgets the steps left; a helper checking for them is ended at once.
    void drop();

    // The check of a PDF picture's page (GNPdfPictureProcess::check) for
    // the reader: while a queue runs a step on this thread, or collects
    // the steps of a layout being read, its answer once it has come, or
    // nothing, the check then asked for; made now, waited for, otherwise
    // (and while finishNow() runs).
    static std::optional<GNPdfPictureProcess::Result> check(const QByteArray &pdf, qint64 imageLimit);
    // The raster picture of data (checked already: its header weighed)
    // decoded at largestUseful (GNLayoutPictureReader::readData), for a
    // step: while a queue runs a step on this thread, or collects, the
    // picture once decoded, or nothing, its decoding then asked for on a
    // worker thread (the step run again once it is done); decoded now
    // otherwise (and while finishNow() runs). A step removed or dropped
    // meanwhile leaves the decoding to end alone, its picture let go.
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
    // Lets go of decoding (null for none), on the event loop's thread: its
    // worker ends alone, and what it decodes goes nowhere.
    static void letGo(const std::shared_ptr<Decoding> &decoding);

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
    static QByteArray answerKey(const QByteArray &pdf, qint64 imageLimit);
    // Lets go of the decoding running for the first step, if any: its
    // picture is dropped when it comes.
    void letGoOfDecoding();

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
    // The check (or, with decodeAt, the decoding of pdf's raster bytes) the
    // step running asked for, with the key of its answer.
    struct Asked
    {
        QByteArray pdf;
        qint64 imageLimit = 0;
        QByteArray key;
        QByteArray digest;
        std::optional<QSize> decodeAt;
    };
    std::optional<Asked> mAsked;
    // The check running in the background, 0 for none.
    quint64 mChecking = 0;
    // The decoding running on a worker thread; null for none.
    std::shared_ptr<Decoding> mDecoding;
    bool mScheduled = false;
    bool mStarted = false;
    // finishNow() runs: checks are made now.
    bool mWaiting = false;
    std::function<void()> mWhenDone;
};
