#include "layout/Fields/GNPdfPictureProcess.h"

#include "platform/Foundation/LongWork.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QThread>
#include <QtDebug>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cmath>
#include <deque>
#include <optional>
#include <sys/resource.h>
#include <utility>

namespace {
thread_local GNPdfPictureProcess::PictureTotal *tTotal = nullptr;
thread_local std::shared_ptr<GNPdfPictureProcess::ScreenTotal> tScreenTotal;
std::atomic<int> gRunning{0};
std::atomic<int> gHelperCpuSeconds{GNPdfPictureProcess::kHelperCpuSeconds};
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

// One run of the helper: its answer read as it comes, the pixels of a
// drawing straight into their picture.
class HelperRun
{
public:
    HelperRun(QStringList arguments, QSize pixels, std::shared_ptr<GNPdfPictureProcess::ScreenTotal> screen = {})
        : mArguments(std::move(arguments))
        , mPixels(pixels)
        , mScreen(std::move(screen))
    {
    }

    // Starts the helper with the PDF on its input; false (with the result
    // set) when it cannot be started or the total is spent.
    bool start(QProcess &process, const QByteArray &pdf)
    {
        QString why;
        const QString helper = GNPdfPictureProcess::helperPath(&why);
        if (helper.isEmpty()) {
            fail(why);
            return false;
        }
        mOwnCpuSeconds = GNPdfPictureProcess::helperCpuSeconds();
        mLimitMilliseconds = qint64(mOwnCpuSeconds) * 1000;
        if (mScreen) {
            // A document's drawing for the screen takes from the document's
            // total (its drawer tells the total what it spent).
            if (mScreen->millisecondsLeft() < 1000) {
                mResult.tooCostly = true;
                mResult.pastTotal = true;
                fail(mScreen->tooCostlyText());
                return false;
            }
            mLimitMilliseconds = std::min(mLimitMilliseconds, mScreen->millisecondsLeft());
        } else if (tTotal) {
            if (tTotal->millisecondsLeft() < 1000) {
                mResult.tooCostly = true;
                mResult.pastTotal = true;
                fail(GNPdfPictureProcess::totalTooCostlyText());
                return false;
            }
            // The helper counts the picture's own work to the millisecond:
            // the total is passed by no more than the helper takes to stop.
            mLimitMilliseconds = std::min(mLimitMilliseconds, tTotal->millisecondsLeft());
            mTotal = tTotal;
        }
        // The helper stops itself once the picture has taken its limit,
        // counted from when its libraries are loaded; RLIMIT_CPU, which
        // counts the start too, only stops a helper that fails to.
        const rlim_t cpu = rlim_t((mLimitMilliseconds + 999) / 1000 + kHelperStartCpuSeconds);
        const rlim_t memory = rlim_t(GNPdfPictureProcess::kHelperMemoryBytes);
        // In the child, before the helper starts: nothing that allocates.
        process.setChildProcessModifier([cpu, memory] {
            const rlimit time{cpu, cpu + 1};
            ::setrlimit(RLIMIT_CPU, &time);
            const rlimit space{memory, memory};
            ::setrlimit(RLIMIT_AS, &space);
            const rlimit core{0, 0};
            ::setrlimit(RLIMIT_CORE, &core);
        });
        process.setProgram(helper);
        process.setArguments(mArguments + QStringList{QString::number(mLimitMilliseconds)});
        process.start(QIODevice::ReadWrite);
        if (!process.waitForStarted(-1)) {
            fail(QStringLiteral("PDF pictures cannot be read: the helper \"%1\" cannot be started: %2")
                     .arg(helper, process.errorString()));
            return false;
        }
        process.write(pdf);
        process.closeWriteChannel();
        ++gRunning;
        mCounted = true;
        if (mPixels.isValid())
            ++gDrawingsStarted;
        return true;
    }

    // Takes what the helper has written so far.
    void take(QProcess &process)
    {
        mErrors += process.readAllStandardError();
        if (mErrors.size() > kMaxErrorText)
            mErrors = mErrors.right(kMaxErrorText);
        for (;;) {
            if (mImageBytesLeft > 0) {
                const qint64 got = process.read(reinterpret_cast<char *>(mResult.image.bits()) + mImageBytesDone,
                                                mImageBytesLeft);
                if (got <= 0)
                    return;
                mImageBytesDone += got;
                mImageBytesLeft -= got;
                continue;
            }
            if (!process.canReadLine()) {
                // A line never ends in an answer this long: a helper gone
                // wrong.
                if (process.bytesAvailable() > 4096)
                    mBroken = true;
                return;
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
    }

    // The result once the helper has ended.
    GNPdfPictureProcess::Result finish(QProcess &process, bool stopped)
    {
        take(process);
        if (mCounted) {
            --gRunning;
            mCounted = false;
        }
        const qint64 charged = mCpuMilliseconds >= 0 ? mCpuMilliseconds : mLimitMilliseconds;
        if (mTotal && tTotal == mTotal)
            mTotal->spend(charged);
        mResult.cpuMilliseconds = charged;
        if (stopped) {
            mResult.outcome = GNPdfPictureProcess::Outcome::Stopped;
            mResult.image = QImage();
            return mResult;
        }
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
        // Past the soft limit a helper that did not stop is ended for good.
        if (process.exitStatus() == QProcess::CrashExit && process.exitCode() == SIGKILL && mCpuMilliseconds < 0)
            return stoppedInTime();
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
};

// Runs the helper and waits for it, the long work's pace told meanwhile.
GNPdfPictureProcess::Result runAndWait(const QStringList &arguments, const QSize &pixels, const QByteArray &pdf)
{
    QProcess process;
    HelperRun run(arguments, pixels);
    if (!run.start(process, pdf))
        return run.result();
    bool stopped = false;
    while (process.state() != QProcess::NotRunning) {
        if (!process.waitForReadyRead(GNPdfPictureProcess::kPaceMilliseconds) && process.state() != QProcess::NotRunning)
            process.waitForFinished(GNPdfPictureProcess::kPaceMilliseconds);
        run.take(process);
        if (!stopped && (!LongWork::itemDone() || LongWork::stopped())) {
            stopped = true;
            process.kill();
        }
    }
    return run.finish(process, stopped);
}

// The drawings for the screen, one running at a time.
struct LaterDrawing
{
    QByteArray pdf;
    QSize pixels;
    std::function<void(const GNPdfPictureProcess::Result &)> done;
    std::shared_ptr<GNPdfPictureProcess::ScreenTotal> total;
};
std::deque<LaterDrawing> gLater;
bool gLaterRunning = false;

void startNextLater()
{
    if (gLaterRunning || gLater.empty())
        return;
    LaterDrawing next = std::move(gLater.front());
    gLater.pop_front();
    gLaterRunning = true;
    auto *process = new QProcess(QCoreApplication::instance());
    auto run = std::make_shared<HelperRun>(
        QStringList{QStringLiteral("draw"), QString::number(next.pixels.width()), QString::number(next.pixels.height())},
        next.pixels, next.total);
    if (!run->start(*process, next.pdf)) {
        process->deleteLater();
        gLaterRunning = false;
        const GNPdfPictureProcess::Result result = run->result();
        if (next.total)
            next.total->drawingEnded(0);
        // Answered from the event loop, as a drawing would be.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [done = std::move(next.done), result] { done(result); }, Qt::QueuedConnection);
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] { startNextLater(); }, Qt::QueuedConnection);
        return;
    }
    const auto finished = [process, run, done = std::move(next.done), total = std::move(next.total)] {
        const GNPdfPictureProcess::Result result = run->finish(*process, false);
        process->deleteLater();
        gLaterRunning = false;
        if (total)
            total->drawingEnded(result.cpuMilliseconds);
        done(result);
        startNextLater();
    };
    QObject::connect(process, &QProcess::readyReadStandardOutput, process, [process, run] { run->take(*process); });
    QObject::connect(process, &QProcess::readyReadStandardError, process, [process, run] { run->take(*process); });
    QObject::connect(process, &QProcess::finished, process, finished);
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

GNPdfPictureProcess::PictureTotal::~PictureTotal()
{
    tTotal = mPrevious;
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
    }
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
    if (!picture || refused(picture))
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

GNPdfPictureProcess::Result GNPdfPictureProcess::draw(const QByteArray &pdf, const QSize &pixels)
{
    if (pixels.isEmpty()) {
        Result result;
        result.error = QStringLiteral("The PDF picture's page cannot be drawn at no size.");
        return result;
    }
    return runAndWait({QStringLiteral("draw"), QString::number(pixels.width()), QString::number(pixels.height())},
                      pixels, pdf);
}

void GNPdfPictureProcess::drawLater(const QByteArray &pdf, const QSize &pixels,
                                    std::function<void(const Result &)> done)
{
    // Away from the event loop's thread, or with none, it is drawn now.
    if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread()) {
        done(draw(pdf, pixels));
        return;
    }
    std::shared_ptr<ScreenTotal> total = tScreenTotal;
    if (total)
        total->drawingAsked();
    gLater.push_back(LaterDrawing{pdf, pixels, std::move(done), std::move(total)});
    startNextLater();
}

int GNPdfPictureProcess::drawingsLater()
{
    return int(gLater.size()) + (gLaterRunning ? 1 : 0);
}

GNPdfPictureProcess::ScopedHelperLimit::ScopedHelperLimit(int cpuSeconds)
    : mPrevious(gHelperCpuSeconds.exchange(std::max(1, cpuSeconds)))
{
}

GNPdfPictureProcess::ScopedHelperLimit::~ScopedHelperLimit()
{
    gHelperCpuSeconds = mPrevious;
}

int GNPdfPictureProcess::helperCpuSeconds()
{
    return gHelperCpuSeconds;
}

int GNPdfPictureProcess::helpersRunning()
{
    return gRunning;
}

quint64 GNPdfPictureProcess::drawingsStarted()
{
    return gDrawingsStarted;
}

QString GNPdfPictureProcess::helperPath(QString *error)
{
    QStringList looked;
    const auto found = [&looked](const QString &folder) {
        const QString file = QDir(folder).filePath(QLatin1String(kHelperName));
        if (QFileInfo(file).isExecutable() && QFileInfo(file).isFile())
            return file;
        looked << QStringLiteral("\"%1\" is not there").arg(file);
        return QString();
    };
    QString path;
    if (gHelperFolder) {
        path = found(*gHelperFolder);
    } else {
        // Found from where the running program lies, never from the
        // current folder, the environment or a path a document gives.
        const QDir programFolder =
            QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absoluteDir();
        if (programFolder.dirName() == QLatin1String("bin")) {
            path = found(QDir::cleanPath(programFolder.filePath(QStringLiteral("../" GN_PDF_HELPER_INSTALL_DIR))));
        } else {
            // A program run from its build folder (or a folder of it, as
            // the tests and benchmarks are) uses the build's own helper.
            QDir folder = programFolder;
            for (int up = 0; up < 3 && path.isEmpty(); ++up) {
                if (QFileInfo::exists(folder.filePath(QStringLiteral("CMakeCache.txt")))) {
                    path = found(folder.filePath(QStringLiteral(GN_PDF_HELPER_INSTALL_DIR)));
                    break;
                }
                if (!folder.cdUp())
                    break;
            }
            if (path.isEmpty() && looked.isEmpty())
                looked << QStringLiteral("the program is neither installed nor in its build folder");
        }
    }
    if (path.isEmpty() && error)
        *error = QStringLiteral("PDF pictures cannot be read: %1.").arg(looked.join(QStringLiteral("; ")));
    return path;
}

void GNPdfPictureProcess::useHelperFolder(const QString &folder)
{
    gHelperFolder = folder.isEmpty() ? std::nullopt : std::optional<QString>(folder);
}

QString GNPdfPictureProcess::totalTooCostlyText()
{
    return QStringLiteral("The layout's PDF pictures together are too costly to draw: they have taken the %1 seconds "
                          "of processor time one print gives them.")
        .arg(tTotal ? tTotal->mSeconds : kPictureTotalCpuSeconds);
}
