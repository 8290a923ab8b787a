#pragma once

#include "platform/Fonts/FontActivation.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// Reads the faces of the files an import is about to activate on worker
// threads, a bounded number of files ahead of the thread that activates
// them, so naming many fonts is not bound to one core.
//
// Workers only run FontActivation::readFaces; everything with shared state
// (the activation tables, the FontResolver, Qt's fonts, the log) stays on
// the thread that made the read-ahead. What a worker logs while it reads a
// file is kept with that file's faces and written when the file is taken,
// so the log reads as if the files had been read one after the other
// where they are activated. A file that is never taken (already active, a
// folder, or skipped) leaves no trace.
//
// While one lives, activating a file of its list takes the faces read
// ahead for it (waiting for a worker still reading it) instead of reading
// the file again. Read-aheads nest: the innermost is asked first. The
// destructor stops the workers and waits for the files they are reading,
// so an import that ends early (an exception) leaves nothing running.
class FontReadAhead
{
public:
    // Starts reading ahead in paths, the order the files will be activated
    // in. With no worker threads (see workerThreadCount) or fewer than two
    // files nothing is read ahead.
    explicit FontReadAhead(const QStringList &paths);
    ~FontReadAhead();
    FontReadAhead(const FontReadAhead &) = delete;
    FontReadAhead &operator=(const FontReadAhead &) = delete;

    // The import has reached paths[index]: what was read ahead for the
    // files before it is dropped, and the workers may go on past it.
    void advanceTo(qsizetype index);

    // The faces (or the reason there are none) read ahead for the file at
    // path by the innermost read-ahead that has it in its window, with what
    // was logged meanwhile written now. False when none has it, or the one
    // that has it has not started on it (it is then left out of the
    // read-ahead): the caller reads the file itself.
    static bool take(const QString &path, std::optional<QList<FontActivation::FaceInfo>> *faces, QString *reason);

    // Waits until the workers are done with the first count files of the
    // list (read, or passed by the import), so a test can take what was
    // read ahead however busy the machine is. Returns at once without
    // workers.
    void waitUntilRead(qsizetype count);

    // Defers a message FontActivation writes once per run, when the calling
    // thread is a worker reading a file: it is handed back to be written
    // when that file is taken. False on any other thread.
    static bool deferWarningOnce(const QString &message);

    // How many worker threads a read-ahead starts: set by
    // setWorkerThreadCount, else by the environment variable
    // GN_IMPORT_THREADS (read once; at most eight), else one fewer than the
    // cores, at most four. 0 reads every file where it is activated.
    static int workerThreadCount();
    // -1 goes back to the default.
    static void setWorkerThreadCount(int count);

    // A message a worker logged, with where it was logged from.
    struct LoggedMessage
    {
        QtMsgType type = QtDebugMsg;
        const char *file = nullptr;
        int line = 0;
        const char *function = nullptr;
        const char *category = nullptr;
        QString text;
        bool once = false; // deferred by deferWarningOnce
    };

private:
    enum class State { Waiting, Reading, Done, Gone };
    struct Slot
    {
        State state = State::Waiting;
        std::optional<QList<FontActivation::FaceInfo>> faces;
        QString reason;
        QList<LoggedMessage> log;
        std::exception_ptr error;
    };

    enum class Found { Absent, ReadHere, Taken };

    void work();
    // Taken: the file's slot, moved to taken. ReadHere: the file is in the
    // window but not read (yet), and is left to the caller. Absent: not in
    // the window.
    Found takeFile(const QString &path, Slot *taken);
    // Drops the slots before index; called with the lock held.
    void dropBefore(qsizetype index);
    // How many more files the workers may start on; called with the lock held.
    qsizetype roomAhead() const;
    // Workers that found the window full wait for this much room (half the
    // window): woken once for many files, not for each.
    qsizetype refill() const { return mWindow / 2; }

    const QStringList mPaths;
    const qsizetype mWindow;
    std::vector<Slot> mSlots;
    std::mutex mMutex;
    std::condition_variable mWorkAvailable;
    std::condition_variable mFileRead;
    qsizetype mCursor = 0; // the file the import has reached
    qsizetype mNext = 0;   // the next file a worker starts on
    bool mStopping = false;
    int mIdleWorkers = 0;        // workers waiting for room in the window
    bool mImportWaiting = false; // the import waits for a file being read
    std::vector<std::thread> mWorkers;
};
