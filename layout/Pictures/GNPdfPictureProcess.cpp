#include "layout/Pictures/GNPdfPictureProcess.h"

#include "platform/Foundation/LongWork.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <QtDebug>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <limits>
#include <map>
#include <fcntl.h>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {
thread_local GNPdfPictureProcess::PictureTotal *tTotal = nullptr;
thread_local std::shared_ptr<GNPdfPictureProcess::ScreenTotal> tScreenTotal;
std::atomic<int> gRunning{0};
std::atomic<int> gHelperCpuSeconds{GNPdfPictureProcess::kHelperCpuSeconds};
// How long a helper may take no processor time; 0 for kHelperIdleSeconds.
std::atomic<int> gHelperIdleSeconds{0};
// While the drawing for the screen of a helper that ended for what became
// of it is answered: not the picture's refusal.
thread_local bool tAnsweringHelperEnded = false;
std::atomic<quint64> gDrawingsStarted{0};
std::optional<QString> gHelperFolder;

// What the helper writes on its standard error (poppler's complaints about
// a file) is kept only this much, its last lines.
constexpr qsizetype kMaxErrorText = 4096;

// What a helper's start (the process, Qt and poppler loaded, its input
// read) may take beyond its picture's limit before RLIMIT_CPU ends it: a
// start takes well under a second even on a machine whose every core is
// busy.
constexpr int kHelperStartCpuSeconds = 3;

// The processor time a helper serving picture after picture (a print's)
// may take in all (RLIMIT_CPU's hard limit; each picture's own limit is the
// soft one, which the helper raises as it goes): one near it is ended and
// another started for the next picture.
constexpr int kHelperLifeCpuSeconds = 600;

// The helper's exit codes when it stops itself past its processor time or
// out of memory.
constexpr int kHelperExitMemory = 3;
constexpr int kHelperExitTime = 4;

QString timeText(int seconds)
{
    return QStringLiteral("The PDF picture's page is too costly to draw: it takes more than %1 seconds of processor "
                          "time.")
        .arg(seconds);
}

QString memoryText()
{
    return QStringLiteral("The PDF picture's page is too costly to draw: it needs more than %L1 MB of memory.")
        .arg(GNPdfPictureProcess::kHelperMemoryBytes >> 20);
}

QString secondsText(int seconds)
{
    return seconds == 1 ? QStringLiteral("1 second") : QStringLiteral("%1 seconds").arg(seconds);
}

QString noAnswerText(int seconds)
{
    return QStringLiteral("The PDF picture's helper did not answer within %1.").arg(secondsText(seconds));
}

QString idleText(int seconds)
{
    return QStringLiteral("The PDF picture's helper did not answer: it used no processor time for %1.")
        .arg(secondsText(seconds));
}

QString stoppedFromOutsideText()
{
    return QStringLiteral("The PDF picture's helper was stopped from outside the program before it answered; the "
                          "picture is drawn again when next needed.");
}

QString outOfMemoryText()
{
    return QStringLiteral("The PDF picture's helper ran out of memory: the system ended it as its memory ran short; "
                          "the picture is drawn again when next needed.");
}

// The helper's environment: the program's, with the C library asked to back
// the helper's large blocks (a drawing's pixels, several of them while it is
// made and sent) with huge pages. Each page of fresh memory the helper first
// touches costs it a fault, and on a busy machine a fault costs several
// times what it does on an idle one: counted in small pages, a drawing's
// own processor time grows with how busy the machine is.
QProcessEnvironment helperEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString tunables = environment.value(QStringLiteral("GLIBC_TUNABLES"));
    environment.insert(QStringLiteral("GLIBC_TUNABLES"),
                       (tunables.isEmpty() ? QString() : tunables + QLatin1Char(':'))
                           + QStringLiteral("glibc.malloc.hugetlb=1"));
    return environment;
}

// How long a killed helper is waited for to end; one that does not (held in
// the kernel by a hung file) is left behind.
constexpr int kKillGraceMilliseconds = 400;
// The most of a drawing's pixels taken from the helper's answer between two
// tellings of the pace while a print waits for it.
constexpr qint64 kPixelBytesATake = qint64(4) << 20;
// How often the helper drawing for the screen is looked at.
constexpr int kWatchMilliseconds = 100;
// A look at the helper further than this from the one before (less the
// time this program waited for a processor) finds a program that was busy
// elsewhere meanwhile, not reading the helper's answer: the helper may have
// been held up writing it, so that stretch does not count as its own
// idleness.
constexpr qint64 kAttentiveMilliseconds = 1000;

// How many processes the system has ended as its memory ran short; -1 when
// it does not say.
qint64 systemOutOfMemoryKills()
{
    const int fd = ::open("/proc/vmstat", O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return -1;
    QByteArray text;
    char buffer[4096];
    ssize_t got = 0;
    while (text.size() < 65536 && (got = ::read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, got);
    ::close(fd);
    const qsizetype at = text.indexOf("\noom_kill ");
    if (at < 0)
        return -1;
    bool ok = false;
    const qint64 kills = text.mid(at + 10, 24).split('\n').value(0).toLongLong(&ok);
    return ok ? kills : -1;
}

// A file of the kernel's accounts (under /proc), opened once and read
// again from its start each time; it reads nothing once the task it tells
// of has ended.
class AccountFile
{
public:
    AccountFile() = default;
    AccountFile(const AccountFile &) = delete;
    AccountFile &operator=(const AccountFile &) = delete;
    ~AccountFile()
    {
        if (mFd >= 0)
            ::close(mFd);
    }
    void open(const QByteArray &file) { mFd = ::open(file.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW); }
    // Its text, ended by a 0, into text; false when nothing was read.
    bool read(char *text, size_t size) const
    {
        if (mFd < 0 || size == 0)
            return false;
        const ssize_t got = ::pread(mFd, text, size - 1, 0);
        if (got <= 0)
            return false;
        text[got] = 0;
        return true;
    }

private:
    int mFd = -1;
};

// One task's account kept by the kernel (/proc/.../schedstat: the time it
// ran and the time it waited for a processor), opened once; the last one
// taken is kept once the task has ended.
class TaskAccount
{
public:
    void open(const QByteArray &file)
    {
        mFile.open(file);
        sample();
        mQueuedAtStart = mQueued;
    }
    void sample()
    {
        char text[128];
        if (!mFile.read(text, sizeof text))
            return;
        unsigned long long run = 0;
        unsigned long long queued = 0;
        if (std::sscanf(text, "%llu %llu", &run, &queued) == 2) {
            mRun = run;
            mQueued = queued;
            mKnown = true;
        }
    }
    // Since it was opened.
    qint64 queuedMilliseconds() const { return qint64((mQueued - std::min(mQueued, mQueuedAtStart)) / 1000000); }
    // The time it ran and waited for a processor together, in
    // nanoseconds: grows while the task is runnable.
    unsigned long long runnableNanoseconds() const { return mRun + mQueued; }
    bool known() const { return mKnown; }
    // -1 when not known.
    qint64 runMilliseconds() const { return mKnown ? qint64(mRun / 1000000) : -1; }

private:
    AccountFile mFile;
    unsigned long long mRun = 0;
    unsigned long long mQueued = 0;
    unsigned long long mQueuedAtStart = 0;
    bool mKnown = false;
};

// A process's own account kept by the kernel (/proc/<pid>/stat: its state
// and the processor time all its threads took), opened once; the last one
// taken is kept once it has ended.
class ProcessAccount
{
public:
    void open(const QByteArray &file)
    {
        mFile.open(file);
        sample();
    }
    void sample()
    {
        char text[1024];
        if (!mFile.read(text, sizeof text))
            return;
        // The name, in parentheses, may hold anything: the fields follow
        // its last parenthesis.
        const char *const close = std::strrchr(text, ')');
        if (!close)
            return;
        char state = 0;
        unsigned long long user = 0;
        unsigned long long system = 0;
        if (std::sscanf(close + 1, " %c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &state, &user, &system)
            == 3) {
            mState = state;
            mTicks = user + system;
            mKnown = true;
        }
    }
    bool known() const { return mKnown; }
    // R while it runs or waits for a processor.
    char state() const { return mState; }
    // The processor time it took, in clock ticks.
    unsigned long long ticks() const { return mTicks; }

private:
    AccountFile mFile;
    char mState = 0;
    unsigned long long mTicks = 0;
    bool mKnown = false;
};

// What a helper does as it runs, looked at now and then: how long it has
// gone without processor time (neither running nor waiting for a
// processor) while the thread that reads its answer was there to read it,
// the time it has taken so far less the time it, or that thread, waited for
// a processor, and the processor time it took. Where the kernel keeps no
// account of the helper it is never taken for idle.
class AnswerClock
{
public:
    void start(qint64 pid)
    {
        mClock.start();
        if (pid > 0) {
            const QByteArray folder = "/proc/" + QByteArray::number(pid);
            mHelper.open(folder + "/schedstat");
            mHelperProcess.open(folder + "/stat");
        }
        mReader.open("/proc/thread-self/schedstat");
        mLastLook = 0;
        mIdle = 0;
        mRunAtStart = mHelper.known() ? mHelper.runMilliseconds() : 0;
        mTicksAtStart = mHelperProcess.ticks();
    }
    void sample()
    {
        const unsigned long long runnable = mHelper.runnableNanoseconds();
        const unsigned long long ticks = mHelperProcess.ticks();
        const qint64 readerQueued = mReader.queuedMilliseconds();
        mHelper.sample();
        mHelperProcess.sample();
        mReader.sample();
        const qint64 now = mClock.elapsed();
        // What of the time since the last look this thread had a processor
        // for: it was either waiting for the helper's answer or busy
        // elsewhere.
        const qint64 present = std::max<qint64>(0, now - mLastLook - (mReader.queuedMilliseconds() - readerQueued));
        mLastLook = now;
        const bool known = mHelper.known() || mHelperProcess.known();
        const bool idle = known && mHelper.runnableNanoseconds() == runnable && mHelperProcess.ticks() == ticks
            && mHelperProcess.state() != 'R';
        if (!idle)
            mIdle = 0;
        else if (present <= kAttentiveMilliseconds)
            mIdle += present;
    }
    bool started() const { return mClock.isValid(); }
    // How long the helper has gone without processor time, as far as this
    // thread saw.
    qint64 idleMilliseconds() const { return mIdle; }
    qint64 waitedMilliseconds() const
    {
        return std::max<qint64>(0, mClock.elapsed() - mHelper.queuedMilliseconds() - mReader.queuedMilliseconds());
    }
    // What the helper took since the clock started; -1 when not known.
    qint64 cpuMilliseconds() const
    {
        return mHelper.known() ? std::max<qint64>(0, mHelper.runMilliseconds() - mRunAtStart) : -1;
    }
    // The same, all its threads together; -1 when not known.
    qint64 processCpuMilliseconds() const
    {
        static const long ticksPerSecond = std::max(1L, ::sysconf(_SC_CLK_TCK));
        return mHelperProcess.known() ? qint64(mHelperProcess.ticks() - std::min(mHelperProcess.ticks(), mTicksAtStart))
                * 1000 / ticksPerSecond
                                      : -1;
    }

private:
    QElapsedTimer mClock;
    qint64 mRunAtStart = 0;
    unsigned long long mTicksAtStart = 0;
    TaskAccount mHelper;
    ProcessAccount mHelperProcess;
    TaskAccount mReader;
    qint64 mLastLook = 0;
    qint64 mIdle = 0;
};

// Lets a QProcess go: deleted now if its program has ended, else once it
// ends (a helper the kernel holds past SIGKILL is not waited for).
void letGo(QProcess *process)
{
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
        return;
    }
    qWarning() << "PDF picture helper" << process->processId() << "did not end when killed: left behind";
    process->setParent(nullptr);
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
}

} // namespace

// One helper serving picture after picture (glyphnest-pdf-picture serve),
// its libraries loaded once: a print's pictures are read and drawn by the
// helper its PictureTotal holds, an open document's in the background by
// the one its lane holds. A picture that ends it (its limits, a
// crash, no answer in time, a stop) ends it for good: the next picture has
// a new one.
class GNPdfPictureProcess::Helper
{
public:
    Helper() = default;
    Helper(const Helper &) = delete;
    Helper &operator=(const Helper &) = delete;
    ~Helper() { end(); }
    // Ends it now, between pictures or not: it is killed, waited for a
    // moment and let go of.
    void end()
    {
        if (!process)
            return;
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(kKillGraceMilliseconds);
        }
        --gRunning;
        if (process->state() == QProcess::NotRunning)
            delete process;
        else
            letGo(process);
        process = nullptr;
        cpuMilliseconds = 0;
    }
    // Ends it now without waiting: it is killed and let go of once it has
    // ended.
    void endLater()
    {
        if (!process)
            return;
        QObject::disconnect(process, nullptr, nullptr, nullptr);
        if (process->state() != QProcess::NotRunning)
            process->kill();
        --gRunning;
        if (process->state() == QProcess::NotRunning)
            process->deleteLater();
        else
            QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        process = nullptr;
        cpuMilliseconds = 0;
    }

    // Null while none runs.
    QProcess *process = nullptr;
    // While it reads or draws a picture: one asked for meanwhile (from the
    // event loop turned while the answer is waited for) has a helper of
    // its own.
    bool busy = false;
    // All the processor time it has taken, as it last said.
    qint64 cpuMilliseconds = 0;
};

namespace {
// One run of the helper: its answer read as it comes, the pixels of a
// drawing straight into their picture.
class HelperRun
{
public:
    HelperRun(QStringList arguments, QSize pixels, std::shared_ptr<GNPdfPictureProcess::ScreenTotal> screen = {},
              const void *picture = nullptr)
        : mArguments(std::move(arguments))
        , mPixels(pixels)
        , mScreen(std::move(screen))
        , mPicture(picture)
    {
    }

    // Starts the helper with the PDF on its input, for this picture alone;
    // false (with the result set) when it cannot be started or the total is
    // spent. Waiting for it to start ends when stopAsked says so.
    bool start(QProcess &process, const QByteArray &pdf, const std::function<bool()> &stopAsked = {})
    {
        QString helper;
        if (!limit(&helper)
            || !launch(process, helper, mArguments + QStringList{QString::number(mLimitMilliseconds)},
                       rlim_t(mCpuSeconds) + 1, stopAsked))
            return false;
        begin(process);
        process.write(pdf);
        process.closeWriteChannel();
        ++gRunning;
        mCounted = true;
        return true;
    }

    // The same, by the helper serving picture after picture, started first
    // if it runs no more (or has taken near all it may): the request, then
    // the PDF, on its input.
    bool startServed(GNPdfPictureProcess::Helper &served, const QByteArray &pdf,
                     const std::function<bool()> &stopAsked)
    {
        QString helper;
        if (!limit(&helper))
            return false;
        mServed = true;
        if (served.process
            && (served.process->state() != QProcess::Running
                || served.cpuMilliseconds + qint64(mCpuSeconds + 1) * 1000 >= qint64(kHelperLifeCpuSeconds) * 1000))
            served.end();
        if (!served.process) {
            served.process = new QProcess;
            ++gRunning;
            if (!launch(*served.process, helper, {QStringLiteral("serve")}, rlim_t(kHelperLifeCpuSeconds), stopAsked)) {
                served.end();
                return false;
            }
        }
        begin(*served.process);
        served.process->write(mArguments.join(QLatin1Char(' ')).toLatin1() + ' ' + QByteArray::number(mLimitMilliseconds)
                              + ' ' + QByteArray::number(pdf.size()) + '\n');
        served.process->write(pdf);
        return true;
    }

    // Whether the helper has answered whole (its answer's last line read),
    // and whether what it said made sense.
    bool answered() const { return mAnswered; }
    bool broken() const { return mBroken; }
    // All the processor time the helper has taken, as it last said.
    qint64 helperCpuMilliseconds() const { return mHelperCpuMilliseconds; }

private:
    // The picture's limits, from the helper's own and what its total has
    // left, and the helper to run; false (with the result set) when there
    // is none or the total is spent.
    bool limit(QString *helperFile)
    {
        QString why;
        *helperFile = GNPdfPictureProcess::helperPath(&why);
        if (helperFile->isEmpty()) {
            fail(why);
            return false;
        }
        mOwnCpuSeconds = GNPdfPictureProcess::helperCpuSeconds();
        mLimitMilliseconds = qint64(mOwnCpuSeconds) * 1000;
        if (mScreen) {
            // A document's drawing for the screen takes from the document's
            // total (its drawer tells the total what it spent), but not
            // what the drawings waiting after it keep; none starts with
            // less than a second, so a flood of pictures does not start a
            // helper each for ever smaller parts of what is left.
            const qint64 mayTake = mScreen->millisecondsForNext();
            if (mayTake < 1000) {
                mResult.tooCostly = true;
                mResult.pastTotal = true;
                fail(mScreen->tooCostlyText());
                return false;
            }
            mLimitMilliseconds = std::min(mLimitMilliseconds, mayTake);
        } else if (tTotal) {
            // What the pictures still to come keep of the total is not
            // this one's to take; a picture that keeps a share has at
            // least that.
            const qint64 mayTake = tTotal->millisecondsFor(mPicture);
            const qint64 share = tTotal->shareMilliseconds();
            if (mayTake < (share > 0 ? std::min<qint64>(share, 1000) : 1000)) {
                tTotal->drawn(mPicture);
                mResult.tooCostly = true;
                mResult.pastTotal = true;
                fail(GNPdfPictureProcess::totalTooCostlyText());
                return false;
            }
            // The helper counts the picture's own work to the millisecond:
            // the total is passed by no more than the helper takes to stop.
            mLimitMilliseconds = std::min(mLimitMilliseconds, mayTake);
            mTotal = tTotal;
        }
        // The helper stops itself once the picture has taken its limit,
        // counted from when its libraries are loaded; RLIMIT_CPU, which
        // counts the start too, only stops a helper that fails to.
        mCpuSeconds = int((mLimitMilliseconds + 999) / 1000) + kHelperStartCpuSeconds;
        mIdleSeconds = GNPdfPictureProcess::helperIdleSeconds();
        return true;
    }

    // Starts the helper (no shell) with RLIMIT_CPU at the picture's limit
    // and its start (and at most hardCpu), false (with the result set) when
    // it cannot be started.
    bool launch(QProcess &process, const QString &helper, const QStringList &arguments, rlim_t hardCpu,
                const std::function<bool()> &stopAsked)
    {
        const rlim_t cpu = rlim_t(mCpuSeconds);
        const rlim_t memory = rlim_t(GNPdfPictureProcess::kHelperMemoryBytes);
        // In the child, before the helper starts: nothing that allocates.
        process.setChildProcessModifier([cpu, hardCpu, memory] {
            const rlimit time{std::min(cpu, hardCpu), hardCpu};
            ::setrlimit(RLIMIT_CPU, &time);
            const rlimit space{memory, memory};
            ::setrlimit(RLIMIT_AS, &space);
            const rlimit core{0, 0};
            ::setrlimit(RLIMIT_CORE, &core);
        });
        process.setProgram(helper);
        process.setArguments(arguments);
        process.setProcessEnvironment(helperEnvironment());
        process.start(QIODevice::ReadWrite);
        QElapsedTimer starting;
        starting.start();
        while (!process.waitForStarted(GNPdfPictureProcess::kPaceMilliseconds)) {
            if (process.state() == QProcess::NotRunning) {
                fail(QStringLiteral("PDF pictures cannot be read: the helper \"%1\" cannot be started: %2")
                         .arg(helper, process.errorString()));
                return false;
            }
            if ((stopAsked && stopAsked())
                || starting.elapsed() > qint64(GNPdfPictureProcess::kHelperAnswerSeconds) * 1000) {
                process.kill();
                process.waitForFinished(kKillGraceMilliseconds);
                if (stopAsked && stopAsked())
                    mResult.outcome = GNPdfPictureProcess::Outcome::Stopped;
                else
                    helperEnded(noAnswerText(GNPdfPictureProcess::kHelperAnswerSeconds));
                return false;
            }
        }
        return true;
    }

    // The picture's request is handed to the started helper: its clocks
    // start.
    void begin(QProcess &process)
    {
        mClock.start(process.processId());
        mOutOfMemoryKillsBefore = systemOutOfMemoryKills();
        if (mPixels.isValid())
            ++gDrawingsStarted;
    }

public:
    // Whether the helper is to be ended for not answering: it has taken no
    // processor time for its idle stretch, or it is past the far bound of
    // its time to answer (less the time it waited for a processor). Says
    // which in the reason it is then refused with.
    bool pastTimeToAnswer()
    {
        if (!mClock.started())
            return false;
        mClock.sample();
        // A helper serving picture after picture has RLIMIT_CPU far above
        // this picture's limit: one that took its picture's limit and its
        // margin and did not stop is ended here.
        if (mServed && mClock.processCpuMilliseconds() > qint64(mCpuSeconds) * 1000) {
            mKilledForTime = true;
            return true;
        }
        if (mClock.idleMilliseconds() > qint64(mIdleSeconds) * 1000)
            mNoAnswerText = idleText(mIdleSeconds);
        else if (mClock.waitedMilliseconds() > qint64(GNPdfPictureProcess::kHelperAnswerSeconds) * 1000)
            mNoAnswerText = noAnswerText(GNPdfPictureProcess::kHelperAnswerSeconds);
        else
            return false;
        return true;
    }
    // The helper is killed for not answering in time.
    void noteNoAnswer() { mNoAnswer = true; }

    // Takes what the helper has written so far, or of a drawing's pixels
    // no more than mostPixelBytes: true when it left pixels it was given
    // for the next call. (While the event loop turns, the helper's answer
    // gathers in the process's buffer: tens of megabytes of a page's pixels
    // taken in one go would hold the window still.)
    bool take(QProcess &process, qint64 mostPixelBytes = std::numeric_limits<qint64>::max())
    {
        mErrors += process.readAllStandardError();
        if (mErrors.size() > kMaxErrorText)
            mErrors = mErrors.right(kMaxErrorText);
        // What follows an answer is the next picture's, for a helper serving
        // picture after picture; one for this picture alone says all it has
        // to say before it ends.
        while (!(mServed && mAnswered)) {
            if (mImageBytesLeft > 0) {
                if (mostPixelBytes <= 0)
                    return process.bytesAvailable() > 0;
                const qint64 got = process.read(reinterpret_cast<char *>(mResult.image.bits()) + mImageBytesDone,
                                                std::min(mImageBytesLeft, mostPixelBytes));
                if (got <= 0)
                    return false;
                mImageBytesDone += got;
                mImageBytesLeft -= got;
                mostPixelBytes -= got;
                continue;
            }
            if (!process.canReadLine()) {
                // A line never ends in an answer this long: a helper gone
                // wrong.
                if (process.bytesAvailable() > 4096)
                    mBroken = true;
                return false;
            }
            const QByteArray line = process.readLine().trimmed();
            if (line.isEmpty())
                continue;
            if (!line.startsWith("GNPDF ")) {
                mBroken = true;
                continue;
            }
            answer(line.mid(6).split(' '));
        }
        return false;
    }

    // The result once the helper has ended.
    GNPdfPictureProcess::Result finish(QProcess &process, bool stopped)
    {
        take(process);
        if (mCounted) {
            --gRunning;
            mCounted = false;
        }
        // What it said it took; else what the kernel last said (a helper
        // that ended without saying, for what became of it); else all of
        // its limit.
        const bool endedUnsaid = (mNoAnswer || endedFromOutside(process)) && mClock.cpuMilliseconds() >= 0;
        const qint64 charged = mCpuMilliseconds >= 0 ? mCpuMilliseconds
            : endedUnsaid                              ? std::min(mClock.cpuMilliseconds(), mLimitMilliseconds)
                                                       : mLimitMilliseconds;
        if (mTotal && tTotal == mTotal) {
            // Stopped at its limit, a drawing took that limit.
            mTotal->spend(std::min(charged, mLimitMilliseconds));
            mTotal->drawn(mPicture);
        }
        mResult.cpuMilliseconds = charged;
        if (stopped) {
            mResult.outcome = GNPdfPictureProcess::Outcome::Stopped;
            mResult.image = QImage();
            return mResult;
        }
        if (mKilledForTime)
            return stoppedInTime();
        if (mNoAnswer)
            return helperEnded(mNoAnswerText);
        if (mProblem == "time")
            return stoppedInTime();
        if (mProblem == "memory" || mErrors.contains("Out of memory") || mErrors.contains("bad_alloc"))
            return costly(memoryText());
        if (mProblem == "module")
            return refused(QString::fromUtf8(mProblemText));
        if (mProblem == "locked" || mProblem == "nopage" || mProblem == "damaged") {
            mResult.openProblem = mProblem == "locked" ? GNPdfPictureBackend::OpenProblem::Locked
                : mProblem == "nopage"                 ? GNPdfPictureBackend::OpenProblem::NoPage
                                                       : GNPdfPictureBackend::OpenProblem::Damaged;
            return refused(mProblem == "locked"   ? QStringLiteral("The PDF picture is protected by a password.")
                               : mProblem == "nopage" ? QStringLiteral("The PDF picture has no page.")
                                                      : QStringLiteral("The PDF picture is damaged and cannot be read."));
        }
        if (process.exitStatus() == QProcess::CrashExit && process.exitCode() == SIGXCPU)
            return stoppedInTime();
        // Stopped while it was sending a drawing's pixels, its last words
        // were taken for pixels: its exit status still tells why it ended.
        if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == kHelperExitTime)
            return stoppedInTime();
        if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == kHelperExitMemory)
            return costly(memoryText());
        if (endedFromOutside(process)) {
            // Past the soft limit of its processor time a helper that did
            // not stop is ended for good: it has taken its limit.
            const qint64 cpu = mClock.cpuMilliseconds();
            if (process.exitCode() == SIGKILL && (cpu < 0 || cpu >= qint64(mCpuSeconds) * 1000))
                return stoppedInTime();
            const qint64 kills = systemOutOfMemoryKills();
            if (process.exitCode() == SIGKILL && mOutOfMemoryKillsBefore >= 0 && kills > mOutOfMemoryKillsBefore)
                return helperEnded(outOfMemoryText());
            return helperEnded(stoppedFromOutsideText());
        }
        const bool answered = mBroken ? false : (mPixels.isValid() ? mImageBytesLeft == 0 && !mResult.image.isNull()
                                                                   : mChecked);
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || !answered) {
            qWarning().noquote() << "PDF picture helper ended" << process.exitStatus() << process.exitCode()
                                 << (mBroken ? "with a broken answer" : answered ? "" : "without an answer")
                                 << QString::fromLocal8Bit(mErrors).trimmed().right(400);
            return refused(QStringLiteral("The PDF picture is damaged: drawing it failed."));
        }
        mResult.outcome = GNPdfPictureProcess::Outcome::Done;
        return mResult;
    }

    GNPdfPictureProcess::Result fail(const QString &why)
    {
        mResult.outcome = GNPdfPictureProcess::Outcome::Refused;
        mResult.error = why;
        return mResult;
    }
    const GNPdfPictureProcess::Result &result() const { return mResult; }

private:
    void answer(const QList<QByteArray> &words)
    {
        const QByteArray &what = words.value(0);
        if (what == "cpu") {
            mCpuMilliseconds = words.value(1).toLongLong();
            mHelperCpuMilliseconds = words.value(2).toLongLong();
            mAnswered = true;
        } else if (what == "problem") {
            mProblem = words.value(1);
            mProblemText = words.mid(2).join(' ');
        } else if (what == "page" && words.size() == 7 && !mPixels.isValid()) {
            mResult.pageSize = QSizeF(words.at(1).toDouble(), words.at(2).toDouble());
            mResult.images.pixels = words.at(3).toLongLong();
            mResult.images.sizeless = words.at(4) == "1";
            mResult.images.pastContentBytes = words.at(5) == "1";
            mResult.images.readable = words.at(6) == "1";
            mChecked = true;
        } else if (what == "image" && words.size() == 3 && mPixels.isValid() && mResult.image.isNull()) {
            // Only the pixels asked for are taken.
            const QSize size(words.at(1).toInt(), words.at(2).toInt());
            if (size != mPixels) {
                mBroken = true;
                return;
            }
            mResult.image = QImage(size, QImage::Format_ARGB32_Premultiplied);
            if (mResult.image.isNull() || mResult.image.bytesPerLine() != qsizetype(size.width()) * 4) {
                mBroken = true;
                return;
            }
            mImageBytesLeft = mResult.image.sizeInBytes();
        } else {
            mBroken = true;
        }
    }

    GNPdfPictureProcess::Result refused(const QString &why)
    {
        mResult.image = QImage();
        return fail(why);
    }
    // Ended by SIGKILL or SIGTERM, and not by this program, before it said
    // why.
    bool endedFromOutside(const QProcess &process) const
    {
        return process.state() == QProcess::NotRunning && process.exitStatus() == QProcess::CrashExit
            && (process.exitCode() == SIGKILL || process.exitCode() == SIGTERM) && mCpuMilliseconds < 0
            && mProblem.isEmpty();
    }
    // Refused for what became of the helper, which says nothing of the
    // picture: not remembered as its refusal.
    GNPdfPictureProcess::Result helperEnded(const QString &why)
    {
        mResult.helperEnded = true;
        mResult.pastTotal = true;
        return refused(why);
    }
    GNPdfPictureProcess::Result costly(const QString &why)
    {
        mResult.tooCostly = true;
        return refused(why);
    }
    // Stopped by its processor time: by the picture's own limit, or by what
    // the pictures drawn with it left of their total, which says nothing
    // of the picture alone.
    GNPdfPictureProcess::Result stoppedInTime()
    {
        if (mLimitMilliseconds >= qint64(mOwnCpuSeconds) * 1000)
            return costly(timeText(mOwnCpuSeconds));
        mResult.pastTotal = true;
        return costly(mScreen ? mScreen->tooCostlyText() : GNPdfPictureProcess::totalTooCostlyText());
    }

    QStringList mArguments;
    QSize mPixels;
    std::shared_ptr<GNPdfPictureProcess::ScreenTotal> mScreen;
    // What stands for the picture in its print's total's shares.
    const void *mPicture = nullptr;
    // The processor time RLIMIT_CPU gives the helper, its start included.
    int mCpuSeconds = GNPdfPictureProcess::kHelperCpuSeconds + kHelperStartCpuSeconds;
    int mIdleSeconds = GNPdfPictureProcess::kHelperIdleSeconds;
    AnswerClock mClock;
    qint64 mOutOfMemoryKillsBefore = -1;
    bool mNoAnswer = false;
    QString mNoAnswerText;
    // The limit the picture would have had alone, and the one it has, in
    // milliseconds of its own work.
    int mOwnCpuSeconds = GNPdfPictureProcess::kHelperCpuSeconds;
    qint64 mLimitMilliseconds = qint64(GNPdfPictureProcess::kHelperCpuSeconds) * 1000;
    GNPdfPictureProcess::PictureTotal *mTotal = nullptr;
    GNPdfPictureProcess::Result mResult;
    qint64 mImageBytesLeft = 0;
    qint64 mImageBytesDone = 0;
    qint64 mCpuMilliseconds = -1;
    QByteArray mProblem;
    QByteArray mProblemText;
    QByteArray mErrors;
    bool mChecked = false;
    bool mBroken = false;
    bool mCounted = false;
    // Asked of a helper serving picture after picture.
    bool mServed = false;
    bool mKilledForTime = false;
    bool mAnswered = false;
    qint64 mHelperCpuMilliseconds = 0;
};

// Runs the helper and waits for its answer, the long work's pace told
// meanwhile: the helper of the print's total (PictureTotal) living on this
// thread, kept for the next picture once it has answered, or one for this
// picture alone.
GNPdfPictureProcess::Result runAndWait(const QStringList &arguments, const QSize &pixels, const QByteArray &pdf,
                                       const void *picture = nullptr)
{
    HelperRun run(arguments, pixels, {}, picture);
    const auto stopAsked = [] { return !LongWork::itemDone() || LongWork::stopped(); };
    GNPdfPictureProcess::Helper *const served = tTotal && !tTotal->helper().busy ? &tTotal->helper() : nullptr;
    if (served)
        served->busy = true;
    const auto notBusy = qScopeGuard([served] {
        if (served)
            served->busy = false;
    });
    std::unique_ptr<QProcess> alone;
    const auto let = qScopeGuard([&alone] {
        if (alone && alone->state() != QProcess::NotRunning)
            letGo(alone.release());
    });
    if (served) {
        if (!run.startServed(*served, pdf, stopAsked))
            return run.result();
    } else {
        alone = std::make_unique<QProcess>();
        if (!run.start(*alone, pdf, stopAsked))
            return run.result();
    }
    QProcess *const process = served ? served->process : alone.get();
    bool stopped = false;
    // Once killed (stopped, or past the time it has to answer), the helper
    // is waited for only so long.
    QElapsedTimer killed;
    // Pixels given and not yet taken: taken a part at a time, the pace told
    // between the parts.
    bool pixelsLeft = false;
    while ((process->state() != QProcess::NotRunning || pixelsLeft) && !(served && run.answered())) {
        if (!pixelsLeft && !process->waitForReadyRead(GNPdfPictureProcess::kPaceMilliseconds)
            && process->state() != QProcess::NotRunning)
            process->waitForFinished(GNPdfPictureProcess::kPaceMilliseconds);
        pixelsLeft = run.take(*process, kPixelBytesATake);
        if (killed.isValid()) {
            if (killed.elapsed() > kKillGraceMilliseconds)
                break;
        } else if (stopAsked()) {
            stopped = true;
            process->kill();
            killed.start();
        } else if (run.pastTimeToAnswer()) {
            run.noteNoAnswer();
            process->kill();
            killed.start();
        }
    }
    const GNPdfPictureProcess::Result result = run.finish(*process, stopped);
    if (served) {
        // Kept for the next picture only if it answered this one whole.
        if (run.answered() && !run.broken() && !killed.isValid() && process->state() == QProcess::Running)
            served->cpuMilliseconds = run.helperCpuMilliseconds();
        else
            served->end();
    }
    return result;
}

// A request made in the background: a drawing for the screen or a check.
struct LaterRequest
{
    // What names it (a check's, for cancelCheck).
    quint64 id = 0;
    QStringList arguments;
    // A drawing's pixels; invalid for a check.
    QSize pixels;
    QByteArray pdf;
    std::function<void(const GNPdfPictureProcess::Result &)> done;
    // The showing's total it takes from; null for none.
    std::shared_ptr<GNPdfPictureProcess::ScreenTotal> total;
    // While it runs: the helper's run, and what looks at its time to answer
    // (its connections to the helper go with it).
    std::shared_ptr<HelperRun> run;
    QTimer *watch = nullptr;
    bool killed = false;
};

// One open document's requests in the background (those taking from its
// ScreenTotal; those taking from none share one), one at a time, served by
// one helper (picture after picture) kept while requests remain, ended
// when none is left.
struct Lane
{
    std::deque<LaterRequest> waiting;
    std::optional<LaterRequest> running;
    GNPdfPictureProcess::Helper helper;
    // The running request's own helper (helpers for one picture each).
    QProcess *alone = nullptr;
    // The total its requests take from, kept while it lives; null for none.
    std::shared_ptr<GNPdfPictureProcess::ScreenTotal> total;
};
// Never destroyed: a helper still running as the program ends is the
// system's to end.
std::map<const GNPdfPictureProcess::ScreenTotal *, Lane> &gLanes =
    *new std::map<const GNPdfPictureProcess::ScreenTotal *, Lane>;
quint64 gLastRequest = 0;
// The helper serves one picture and ends (test stand-ins that act on the
// picture asked for).
bool gOnePictureEach = false;

// The request's result to whoever asked for it, its total told what it
// took.
void answerLater(LaterRequest &request, const GNPdfPictureProcess::Result &result)
{
    if (request.total)
        request.total->drawingEnded(result.cpuMilliseconds);
    const auto done = std::move(request.done);
    if (!done)
        return;
    const bool drawing = request.pixels.isValid();
    tAnsweringHelperEnded = drawing && result.helperEnded;
    done(result);
    tAnsweringHelperEnded = false;
}

// The running request's helper; null for none.
QProcess *runningProcess(Lane &lane)
{
    return lane.alone ? lane.alone : lane.helper.process;
}

// Forgets the running request's watch and connections.
void unwatch(LaterRequest &request)
{
    if (!request.watch)
        return;
    request.watch->stop();
    if (QObject *helper = request.watch->parent())
        QObject::disconnect(helper, nullptr, request.watch, nullptr);
    request.watch->deleteLater();
    request.watch = nullptr;
}

void startNextInLane(const GNPdfPictureProcess::ScreenTotal *key);

// Ends the helper of a lane with nothing to run, and forgets the lane,
// once its total has no drawing or reading asked for left (a layout's
// pictures read as it opens hold the total till the last is read), or
// whatever its total holds when ended.
void endIdleLane(const GNPdfPictureProcess::ScreenTotal *key, bool ended = false)
{
    const auto it = gLanes.find(key);
    if (it == gLanes.end() || it->second.running || !it->second.waiting.empty())
        return;
    if (!ended && it->second.total && it->second.total->drawingsAsked() > 0)
        return;
    it->second.helper.endLater();
    gLanes.erase(it);
}

// The running request of the lane is over: its helper has answered (a
// helper serving picture after picture), ended, or did not end in the
// grace given once killed. Its helper is kept for the next only if it
// answered whole.
void endRunning(const GNPdfPictureProcess::ScreenTotal *key, quint64 id)
{
    const auto it = gLanes.find(key);
    if (it == gLanes.end() || !it->second.running || it->second.running->id != id)
        return;
    Lane &lane = it->second;
    LaterRequest request = std::move(*lane.running);
    lane.running.reset();
    unwatch(request);
    QProcess *const process = runningProcess(lane);
    GNPdfPictureProcess::Result result;
    if (process) {
        result = request.run->finish(*process, false);
        if (process == lane.alone) {
            letGo(std::exchange(lane.alone, nullptr));
        } else if (request.run->answered() && !request.run->broken() && !request.killed
                   && process->state() == QProcess::Running) {
            lane.helper.cpuMilliseconds = request.run->helperCpuMilliseconds();
        } else {
            lane.helper.endLater();
        }
    } else {
        result = request.run->result();
    }
    answerLater(request, result);
    startNextInLane(key);
}

// Looks, as the helper runs, at the time it has to answer: one past it is
// killed, and the request ended once the helper has ended or did not end
// in the grace given.
void watchAnswer(const GNPdfPictureProcess::ScreenTotal *key, LaterRequest &request, QProcess *process)
{
    const quint64 id = request.id;
    const std::shared_ptr<HelperRun> run = request.run;
    const bool served = process != gLanes[key].alone;
    auto *watch = new QTimer(process);
    request.watch = watch;
    watch->setInterval(kWatchMilliseconds);
    const auto take = [key, id, process, run, served] {
        run->take(*process);
        if (served && run->answered())
            endRunning(key, id);
    };
    QObject::connect(process, &QProcess::readyReadStandardOutput, watch, take);
    QObject::connect(process, &QProcess::readyReadStandardError, watch, take);
    QObject::connect(process, &QProcess::finished, watch, [key, id] { endRunning(key, id); });
    QObject::connect(watch, &QTimer::timeout, watch,
                     [key, id, process, run, watch, killed = std::make_shared<QElapsedTimer>()] {
                         if (killed->isValid()) {
                             if (killed->elapsed() > kKillGraceMilliseconds) {
                                 watch->stop();
                                 endRunning(key, id);
                             }
                         } else if (run->pastTimeToAnswer()) {
                             run->noteNoAnswer();
                             if (const auto it = gLanes.find(key); it != gLanes.end() && it->second.running)
                                 it->second.running->killed = true;
                             process->kill();
                             killed->start();
                         }
                     });
    watch->start();
}

// Starts the lane's next request, or, with none left, ends its helper.
void startNextInLane(const GNPdfPictureProcess::ScreenTotal *key)
{
    const auto it = gLanes.find(key);
    if (it == gLanes.end() || it->second.running)
        return;
    Lane &lane = it->second;
    if (lane.waiting.empty()) {
        // Nothing lingers once the document's pictures are served.
        endIdleLane(key);
        return;
    }
    lane.running = std::move(lane.waiting.front());
    lane.waiting.pop_front();
    LaterRequest &request = *lane.running;
    request.run = std::make_shared<HelperRun>(request.arguments, request.pixels, request.total);
    bool started = false;
    if (gOnePictureEach) {
        lane.alone = new QProcess(QCoreApplication::instance());
        started = request.run->start(*lane.alone, request.pdf);
        if (!started)
            letGo(std::exchange(lane.alone, nullptr));
    } else {
        started = request.run->startServed(lane.helper, request.pdf, {});
    }
    request.pdf = QByteArray();
    if (!started) {
        // Answered from the event loop, as a request would be.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [key, id = request.id] { endRunning(key, id); }, Qt::QueuedConnection);
        return;
    }
    watchAnswer(key, request, runningProcess(lane));
}

// Asks for a request in the background, in its total's lane; gives what
// names it.
quint64 requestLater(QStringList arguments, const QSize &pixels, const QByteArray &pdf,
                     std::function<void(const GNPdfPictureProcess::Result &)> done,
                     std::shared_ptr<GNPdfPictureProcess::ScreenTotal> total)
{
    // Counted among the showing's drawings from now till it is answered.
    if (total)
        total->drawingAsked();
    const GNPdfPictureProcess::ScreenTotal *const key = total.get();
    LaterRequest request;
    request.id = ++gLastRequest;
    request.arguments = std::move(arguments);
    request.pixels = pixels;
    request.pdf = pdf;
    request.done = std::move(done);
    Lane &lane = gLanes[key];
    lane.total = total;
    request.total = std::move(total);
    lane.waiting.push_back(std::move(request));
    startNextInLane(key);
    return gLastRequest;
}

// Ends the lane's running request, if which says so, and forgets its
// waiting ones which says so, their done never called: what each took is
// given to told. The lane's helper is ended with a request it ran.
void forgetLater(const std::function<bool(const LaterRequest &)> &which,
                 const std::function<void(LaterRequest &, const GNPdfPictureProcess::Result &)> &told)
{
    std::vector<const GNPdfPictureProcess::ScreenTotal *> emptied;
    for (auto &[key, lane] : gLanes) {
        for (auto at = lane.waiting.begin(); at != lane.waiting.end();) {
            if (which(*at)) {
                LaterRequest request = std::move(*at);
                at = lane.waiting.erase(at);
                told(request, GNPdfPictureProcess::Result{});
            } else {
                ++at;
            }
        }
        if (lane.running && which(*lane.running)) {
            LaterRequest request = std::move(*lane.running);
            lane.running.reset();
            unwatch(request);
            GNPdfPictureProcess::Result ended;
            if (QProcess *const process = runningProcess(lane)) {
                // Ended now and let go of once it has: nothing waits for it.
                QObject::disconnect(process, nullptr, nullptr, nullptr);
                if (process->state() != QProcess::NotRunning)
                    process->kill();
                ended = request.run->finish(*process, true);
                if (process == lane.alone) {
                    lane.alone = nullptr;
                    if (process->state() == QProcess::NotRunning) {
                        process->deleteLater();
                    } else {
                        // Not the program's to wait for as it ends.
                        process->setParent(nullptr);
                        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
                    }
                }
            }
            lane.helper.endLater();
            told(request, ended);
            emptied.push_back(key);
        }
    }
    // The next request of a lane whose helper was ended has a new one,
    // started from the event loop; a lane with none left is gone now.
    for (const GNPdfPictureProcess::ScreenTotal *key : emptied) {
        const auto it = gLanes.find(key);
        if (it == gLanes.end())
            continue;
        if (it->second.waiting.empty())
            endIdleLane(key);
        else
            QMetaObject::invokeMethod(QCoreApplication::instance(), [key] { startNextInLane(key); },
                                      Qt::QueuedConnection);
    }
}
} // namespace

GNPdfPictureProcess::PictureTotal::PictureTotal(int cpuSeconds)
    : mSeconds(cpuSeconds)
    , mLeft(tTotal ? std::min(qint64(cpuSeconds) * 1000, tTotal->mLeft) : qint64(cpuSeconds) * 1000)
    , mPrevious(tTotal)
{
    tTotal = this;
}

void GNPdfPictureProcess::PictureTotal::spend(qint64 milliseconds)
{
    mLeft -= milliseconds;
    if (mPrevious)
        mPrevious->spend(milliseconds);
}

void GNPdfPictureProcess::PictureTotal::shareAmong(const std::vector<const void *> &pictures)
{
    mKeeping.clear();
    for (const void *picture : pictures) {
        if (picture && std::find(mKeeping.cbegin(), mKeeping.cend(), picture) == mKeeping.cend())
            mKeeping.push_back(picture);
    }
    // Half of an even part: the other half is left to whichever picture
    // needs it first, so pictures that cost much the same print whole in
    // any order when together they fit the total.
    mShare = mKeeping.empty() ? 0
                              : std::clamp<qint64>(mLeft / (2 * qint64(mKeeping.size())), 0, kPictureShareMilliseconds);
    if (mShare == 0)
        mKeeping.clear();
}

qint64 GNPdfPictureProcess::PictureTotal::millisecondsFor(const void *picture) const
{
    qint64 others = qint64(mKeeping.size());
    if (picture && std::find(mKeeping.cbegin(), mKeeping.cend(), picture) != mKeeping.cend())
        --others;
    return mLeft - others * mShare;
}

void GNPdfPictureProcess::PictureTotal::drawn(const void *picture)
{
    if (picture)
        std::erase(mKeeping, picture);
}

GNPdfPictureProcess::Helper &GNPdfPictureProcess::PictureTotal::helper()
{
    if (mPrevious)
        return mPrevious->helper();
    if (!mHelper)
        mHelper = std::make_unique<Helper>();
    return *mHelper;
}

GNPdfPictureProcess::PictureTotal::~PictureTotal()
{
    tTotal = mPrevious;
    // Its helper ends with it: nothing runs for a print that is over.
    mHelper.reset();
}

GNPdfPictureProcess::ScreenTotal::ScreenTotal(int cpuSeconds)
    : mSeconds(cpuSeconds)
    , mLeft(qint64(cpuSeconds) * 1000)
{
}

void GNPdfPictureProcess::ScreenTotal::drawingAsked()
{
    ++mDrawings;
}

void GNPdfPictureProcess::ScreenTotal::drawingEnded(qint64 milliseconds)
{
    mLeft -= std::max<qint64>(0, milliseconds);
    // The showing's drawings are all done: the next showing has the whole
    // total. The pictures refused meanwhile stay refused.
    if (--mDrawings <= 0) {
        mDrawings = 0;
        mLeft = qint64(mSeconds) * 1000;
        // The helper serving the showing ends once nothing is left for it.
        if (QCoreApplication::instance())
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [key = this] { endIdleLane(key); }, Qt::QueuedConnection);
    }
}

qint64 GNPdfPictureProcess::ScreenTotal::shareMilliseconds() const
{
    if (mDrawings <= 0 || mLeft <= 0)
        return 0;
    return std::min(kPictureShareMilliseconds, mLeft / (2 * qint64(mDrawings)));
}

qint64 GNPdfPictureProcess::ScreenTotal::millisecondsForNext() const
{
    return mLeft - shareMilliseconds() * std::max(0, mDrawings - 1);
}

bool GNPdfPictureProcess::ScreenTotal::refused(const std::shared_ptr<const void> &picture) const
{
    if (!picture)
        return false;
    return std::any_of(mRefused.cbegin(), mRefused.cend(), [&picture](const std::weak_ptr<const void> &refused) {
        return !refused.owner_before(picture) && !picture.owner_before(refused);
    });
}

void GNPdfPictureProcess::ScreenTotal::refuse(const std::shared_ptr<const void> &picture)
{
    // A drawing whose helper ended for what became of it says nothing of
    // the picture, which is drawn again when next shown.
    if (!picture || refused(picture) || tAnsweringHelperEnded)
        return;
    std::erase_if(mRefused, [](const std::weak_ptr<const void> &refused) { return refused.expired(); });
    mRefused.push_back(picture);
}

QString GNPdfPictureProcess::ScreenTotal::tooCostlyText() const
{
    return QStringLiteral("The layout's PDF pictures together are too costly to show: they have taken the %1 seconds "
                          "of processor time one showing of the page gives them.")
        .arg(mSeconds);
}

GNPdfPictureProcess::ScreenTotal::Scope::Scope(std::shared_ptr<ScreenTotal> total)
    : mPrevious(std::exchange(tScreenTotal, std::move(total)))
{
}

GNPdfPictureProcess::ScreenTotal::Scope::~Scope()
{
    tScreenTotal = std::move(mPrevious);
}

std::shared_ptr<GNPdfPictureProcess::ScreenTotal> GNPdfPictureProcess::ScreenTotal::current()
{
    return tScreenTotal;
}

GNPdfPictureProcess::Result GNPdfPictureProcess::check(const QByteArray &pdf, qint64 imageLimit)
{
    return runAndWait({QStringLiteral("check"), QString::number(std::max<qint64>(imageLimit, 0))}, QSize(), pdf);
}

GNPdfPictureProcess::Result GNPdfPictureProcess::draw(const QByteArray &pdf, const QSize &pixels,
                                                      const void *picture)
{
    if (pixels.isEmpty()) {
        Result result;
        result.error = QStringLiteral("The PDF picture's page cannot be drawn at no size.");
        return result;
    }
    return runAndWait({QStringLiteral("draw"), QString::number(pixels.width()), QString::number(pixels.height())},
                      pixels, pdf, picture);
}

void GNPdfPictureProcess::drawLater(const QByteArray &pdf, const QSize &pixels,
                                    std::function<void(const Result &)> done)
{
    // Away from the event loop's thread, or with none, it is drawn now.
    if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread()) {
        done(draw(pdf, pixels));
        return;
    }
    requestLater({QStringLiteral("draw"), QString::number(pixels.width()), QString::number(pixels.height())}, pixels,
                 pdf, std::move(done), tScreenTotal);
}

int GNPdfPictureProcess::drawingsLater()
{
    int drawings = 0;
    for (const auto &[key, lane] : gLanes) {
        drawings += int(std::count_if(lane.waiting.cbegin(), lane.waiting.cend(),
                                      [](const LaterRequest &request) { return request.pixels.isValid(); }));
        if (lane.running && lane.running->pixels.isValid())
            ++drawings;
    }
    return drawings;
}

quint64 GNPdfPictureProcess::checkLater(const QByteArray &pdf, qint64 imageLimit,
                                        std::function<void(const Result &)> done, std::shared_ptr<ScreenTotal> total)
{
    // Away from the event loop's thread, or with none, it is checked now.
    if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread()) {
        done(check(pdf, imageLimit));
        return 0;
    }
    return requestLater({QStringLiteral("check"), QString::number(std::max<qint64>(imageLimit, 0))}, QSize(), pdf,
                        std::move(done), std::move(total));
}

void GNPdfPictureProcess::cancelCheck(quint64 check)
{
    forgetLater([check](const LaterRequest &request) { return request.id == check && !request.pixels.isValid(); },
                [](LaterRequest &request, const Result &ended) {
                    if (request.total)
                        request.total->drawingEnded(ended.cpuMilliseconds);
                });
}

void GNPdfPictureProcess::endDrawingsFor(const std::shared_ptr<ScreenTotal> &total)
{
    if (!total)
        return;
    // Each is answered as stopped, from the event loop: nothing is known of
    // its picture, which is drawn again when next shown.
    forgetLater(
        [key = total.get()](const LaterRequest &request) {
            return request.total.get() == key && request.pixels.isValid();
        },
        [](LaterRequest &request, const Result &ended) {
            Result stopped;
            stopped.outcome = Outcome::Stopped;
            stopped.cpuMilliseconds = ended.cpuMilliseconds;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [asked = std::make_shared<LaterRequest>(std::move(request)), stopped] {
                    answerLater(*asked, stopped);
                },
                Qt::QueuedConnection);
        });
    // Its helper ends now, whatever its total still holds.
    endIdleLane(total.get(), true);
}

GNPdfPictureProcess::ScopedHelperLimit::ScopedHelperLimit(int cpuSeconds, int idleSeconds)
    : mPrevious(gHelperCpuSeconds.exchange(std::max(1, cpuSeconds)))
    , mPreviousIdle(gHelperIdleSeconds.exchange(std::max(0, idleSeconds)))
{
}

GNPdfPictureProcess::ScopedHelperLimit::~ScopedHelperLimit()
{
    gHelperCpuSeconds = mPrevious;
    gHelperIdleSeconds = mPreviousIdle;
}

int GNPdfPictureProcess::helperCpuSeconds()
{
    return gHelperCpuSeconds;
}

int GNPdfPictureProcess::helperIdleSeconds()
{
    const int given = gHelperIdleSeconds;
    return given > 0 ? given : kHelperIdleSeconds;
}

int GNPdfPictureProcess::helpersRunning()
{
    return gRunning;
}

quint64 GNPdfPictureProcess::drawingsStarted()
{
    return gDrawingsStarted;
}

namespace {
// Why the helper file may not be run: it, its folder or a folder above does
// not belong to the user or root, or others may change it (a folder above
// its own may be shared with others if it is sticky: they cannot rename
// what is the user's there). Empty when it may be run.
QString helperNotSafe(const QString &file)
{
    const uid_t user = ::geteuid();
    QString path = file;
    bool helper = true;
    bool ownFolder = false;
    for (;;) {
        struct stat status{};
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
            return QStringLiteral("\"%1\" cannot be looked at").arg(path);
        const QString what = helper ? QStringLiteral("the helper") : QStringLiteral("the folder \"%1\"").arg(path);
        if (helper ? !S_ISREG(status.st_mode) : !S_ISDIR(status.st_mode))
            return QStringLiteral("\"%1\" is not a %2").arg(path, helper ? QStringLiteral("file") : QStringLiteral("folder"));
        if (status.st_uid != user && status.st_uid != 0)
            return QStringLiteral("%1 belongs to another user").arg(what);
        const bool shared = (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
        if (shared && (helper || ownFolder || (status.st_mode & S_ISVTX) == 0))
            return QStringLiteral("%1 may be changed by %2").arg(what,
                                                                   (status.st_mode & S_IWOTH) ? QStringLiteral("others")
                                                                                              : QStringLiteral("its group"));
        if (path == QLatin1String("/"))
            return {};
        ownFolder = helper;
        helper = false;
        path = QFileInfo(path).path();
    }
}
} // namespace

QString GNPdfPictureProcess::helperPath(QString *error)
{
    // Found from where the running program lies, never from the current
    // folder, the environment or a path a document gives.
    return helperPath(QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath(),
                      error);
}

QString GNPdfPictureProcess::helperPath(const QString &programFolder, QString *error)
{
    const auto refuse = [error](const QString &why) {
        if (error)
            *error = QStringLiteral("PDF pictures cannot be read: %1.").arg(why);
        return QString();
    };
    QString folder;
    if (gHelperFolder) {
        folder = *gHelperFolder;
    } else if (QDir(programFolder).dirName() == QLatin1String("bin")) {
        folder = QDir::cleanPath(QDir(programFolder).filePath(QStringLiteral("../" GN_PDF_HELPER_INSTALL_DIR)));
    } else {
        // A program run from within the folder it was built in (the tests
        // and benchmarks run from folders of it) uses the build's own
        // helper; a copy of it anywhere else uses none.
        const QString build = QFileInfo(QStringLiteral(GN_BUILD_FOLDER)).canonicalFilePath();
        const QString program = QFileInfo(programFolder).canonicalFilePath();
        if (build.isEmpty() || program.isEmpty()
            || !(program == build || program.startsWith(build + QLatin1Char('/'))))
            return refuse(QStringLiteral("the program \"%1\" is neither installed nor in the folder it was built in")
                              .arg(programFolder));
        folder = QStringLiteral(GN_PDF_HELPER_BUILD_FOLDER);
    }
    const QString file = QDir(folder).filePath(QLatin1String(kHelperName));
    const QFileInfo info(file);
    if (!info.isFile() || !info.isExecutable())
        return refuse(QStringLiteral("\"%1\" is not there").arg(file));
    // Run from where it truly lies, each folder on the way looked at.
    const QString real = info.canonicalFilePath();
    if (real.isEmpty())
        return refuse(QStringLiteral("\"%1\" is not there").arg(file));
    if (const QString why = helperNotSafe(real); !why.isEmpty())
        return refuse(QStringLiteral("the helper \"%1\" is not run, as %2").arg(file, why));
    return real;
}

void GNPdfPictureProcess::useHelperFolder(const QString &folder, bool onePictureEach)
{
    gHelperFolder = folder.isEmpty() ? std::nullopt : std::optional<QString>(folder);
    gOnePictureEach = !folder.isEmpty() && onePictureEach;
}

QString GNPdfPictureProcess::totalTooCostlyText()
{
    return QStringLiteral("The layout's PDF pictures together are too costly to draw: they have taken the %1 seconds "
                          "of processor time one print gives them.")
        .arg(tTotal ? tTotal->mSeconds : kPictureTotalCpuSeconds);
}
