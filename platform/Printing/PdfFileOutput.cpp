#include "platform/Printing/PdfFileOutput.h"

#include "platform/Files/AtomicFileWriter.h"
#include "platform/Fonts/FaceRenderer.h"
#include "platform/Printing/PdfGlyphCharacters.h"
#include "platform/Printing/PrintScratchFolder.h"

#include <QByteArrayView>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QIODevice>
#include <QLoggingCategory>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QPrinter>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <thread>
#include <unordered_set>
#include <utility>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcPdfFileOutput, "glyphnest.platform.printing")

namespace {
std::atomic<quint64> gFacesEmbedded = 0;

// What a PDF writes for each face it embeds: the entry naming the face's
// font file.
constexpr QByteArrayView kEmbeddedFaceKey("/FontFile2 ");

// The PDF as the writer hands it over, written straight to its file.
// Counts the faces it is given. While a pace is set (the document being
// finished) each write asks it first; once it answers false nothing more is
// written, so whatever the writer still does goes nowhere: the stop is told
// at once, and each later write of a face (the writer goes on subsetting
// the faces left, each in turn, its writes taken and dropped) is a moment
// for the program to answer.
class PdfBytes : public QIODevice
{
public:
    explicit PdfBytes(const QString &path)
    {
        if (!path.isEmpty())
            mFd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (mFd >= 0)
            open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    ~PdfBytes() override
    {
        close();
        if (mFd >= 0)
            ::close(mFd);
    }
    // The errno of the first write that failed, 0 while none has.
    int failure() const { return mFd < 0 ? EBADF : mFailure; }
    void setPace(std::function<bool()> pace) { mPace = std::move(pace); }
    // Told once, when the writing stops.
    void setWhenStopped(std::function<void()> told) { mWhenStopped = std::move(told); }
    // Called at each face the writer would still have written once stopped.
    void setMeanwhile(std::function<void()> meanwhile) { mMeanwhile = std::move(meanwhile); }
    // Whether the pace has answered false (or stop() was called): nothing
    // more is written.
    bool stopped() const { return mStopped || mDiscarding; }
    // From another thread than the one writing: every write from now on is
    // taken and goes nowhere. Nothing else is told.
    void discard() { mDiscarding = true; }
    // Called, on the thread writing, after each write that held a face.
    void setWhenFaceWritten(std::function<void()> told) { mWhenFaceWritten = std::move(told); }
    void stop()
    {
        if (mStopped)
            return;
        mStopped = true;
        if (const std::function<void()> told = std::exchange(mWhenStopped, {}))
            told();
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (mFailure != 0)
            return -1;
        if (mDiscarding)
            return size;
        // Once stopped, the writes are taken and go nowhere: a refused one
        // would leave the writer to go on without writing again, so without
        // a moment to answer in.
        if (mStopped || (mPace && !mPace())) {
            stop();
            if (mMeanwhile && QByteArrayView(data, size).contains(kEmbeddedFaceKey))
                mMeanwhile();
            return size;
        }
        const qsizetype faces = QByteArrayView(data, size).count(kEmbeddedFaceKey);
        const char *left = data;
        qint64 remaining = size;
        while (remaining > 0) {
            const ssize_t n = ::write(mFd, left, size_t(remaining));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                mFailure = n < 0 ? errno : ENOSPC;
                return -1;
            }
            left += n;
            remaining -= n;
        }
        gFacesEmbedded += quint64(faces);
        // The faces' files were read again to embed them: their pages go.
        FaceRenderer::printFacesEmbedded(int(faces));
        if (faces > 0 && mWhenFaceWritten)
            mWhenFaceWritten();
        return size;
    }

private:
    int mFd = -1;
    int mFailure = 0;
    std::function<bool()> mPace;
    std::function<void()> mWhenStopped;
    std::function<void()> mMeanwhile;
    std::function<void()> mWhenFaceWritten;
    bool mStopped = false;
    std::atomic<bool> mDiscarding = false;
};

// A writer whose painter may end without finishing its document: the
// painter then leaves the writer counted as painted on, which only the
// writer itself can undo.
//
// It also tells whether anything asked for its resolution down while a
// painter was on it (watching): a QFont is made for the device that way
// (QPainter::setFont), so text may have been drawn in a face other than the
// print's own registrations, one the program's windows draw with too. The
// faces' own drawing asks for the resolution across. Text drawn in the
// painter's first font, never set, would not be seen: nothing here draws so.
class DroppableWriter : public QPdfWriter
{
public:
    using QPdfWriter::QPdfWriter;
    void letGo() { painters = 0; }
    void watchFonts(bool watching) { mWatching = watching; }
    bool fontMadeForIt() const { return mFontMade; }

protected:
    int metric(PaintDeviceMetric id) const override
    {
        if (mWatching && id == PdmDpiY)
            mFontMade = true;
        return QPdfWriter::metric(id);
    }

private:
    bool mWatching = false;
    mutable bool mFontMade = false;
};
} // namespace

struct PdfFileOutput::Writer
{
    explicit Writer(const QString &path) : bytes(path), pdf(&bytes) {}
    PdfBytes bytes;
    DroppableWriter pdf;
};

// A document whose end (the faces embedded) runs on a thread of its own.
// Made and destroyed on the main thread; the thread only ends the painter.
//
// What the thread reads, and why the main thread leaves it alone meanwhile:
// - the painter and the writer are this object's alone once handed over;
// - the faces: only documents that drew text through the print's own
//   registrations alone get here (the writer tells when a QFont was made
//   for it), and those font engines and their FreeType faces are used by
//   nothing else; `held` (the print's face registrations, every font drawn)
//   keeps each engine referenced on the main thread until this object goes,
//   so the thread never lets go of the last reference, and a print started
//   meanwhile waits (waitForFinishedDocuments) rather than draw with them;
// - the output: the thread's writes check an atomic flag (discard) and tell
//   the main thread of each face by a queued call, emitting no signal.
struct PdfFileOutput::Finishing
{
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<Writer> writer;
    std::shared_ptr<void> held;
    std::thread thread;
    std::atomic<bool> done = false;
    std::atomic<bool> wakePending = false;
    // Stopped: nobody waits for it; it goes when the thread has ended.
    bool abandoned = false;
    // The main thread's wait for it, quit at each face and at the end.
    QPointer<QEventLoop> waiting;
};

namespace {
// The documents being finished on threads of their own. Never destroyed:
// one still finished when the program ends is left as it is.
std::unordered_set<PdfFileOutput::Finishing *> &beingFinished()
{
    static auto *documents = new std::unordered_set<PdfFileOutput::Finishing *>;
    return *documents;
}

// How long a wait for the main thread may last before the pace is asked
// again, whatever the thread finishing the document tells.
constexpr int kFinishingTickMilliseconds = 50;
// How long a print waits for an earlier document still finished.
constexpr int kMostWaitForFinishedMilliseconds = 60000;

std::function<void(int)> gWhenFaceWrittenOnThread;

// On the main thread, once the thread finishing a document has ended.
void finishingThreadEnded(PdfFileOutput::Finishing *job);
// A wait for the documents still finished, quit as each ends.
QPointer<QEventLoop> gWaitingForFinished;
} // namespace

PdfFileOutput::PdfFileOutput(QPrinter &printer) : mPrinter(printer)
{
    if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty())
        return;
    mTarget = printer.outputFileName();
    // In the print's scratch folder, which a run killed part way leaves for
    // the next start to remove.
    const QString scratch = PrintScratchFolder::path();
    mFolder = scratch.isEmpty() ? std::make_unique<QTemporaryDir>()
                                : std::make_unique<QTemporaryDir>(scratch + QStringLiteral("/pdf-XXXXXX"));
    printer.setOutputFileName(mFolder->isValid() ? mFolder->filePath(QStringLiteral("print.pdf")) : QString());
    // What the faces draw on the printer's PDF, for the characters its
    // writer leaves out of the text (finishDocument).
    PdfGlyphCharacters::begin(&printer);
}

PdfFileOutput::~PdfFileOutput()
{
    PdfGlyphCharacters::end(&mPrinter);
    // A document still finished on its thread is destroyed, with its
    // writer, once the thread ends.
    if (mWriter)
        PdfGlyphCharacters::end(&mWriter->pdf);
    // The writer goes before its folder.
    mWriter.reset();
    if (printsToFile())
        mPrinter.setOutputFileName(mTarget);
}

quint64 PdfFileOutput::facesEmbedded() { return gFacesEmbedded; }

QPagedPaintDevice &PdfFileOutput::device()
{
    if (!printsToFile())
        return mPrinter;
    if (!mWriter) {
        mWriter = std::make_unique<Writer>(mPrinter.outputFileName());
        QPdfWriter &pdf = mWriter->pdf;
        pdf.setPdfVersion(mPrinter.pdfVersion());
        pdf.setResolution(mPrinter.resolution());
        pdf.setPageLayout(mPrinter.pageLayout());
        pdf.setTitle(mPrinter.docName());
        pdf.setCreator(mPrinter.creator());
        // The faces tell what they draw on it, for the characters the
        // writer leaves out of its text (finishDocument).
        PdfGlyphCharacters::begin(&pdf);
    }
    return mWriter->pdf;
}

bool PdfFileOutput::begin(QPainter &painter)
{
    QPagedPaintDevice &target = device();
    if (mWriter && mWriter->bytes.failure() != 0)
        return false;
    if (!painter.begin(&target))
        return false;
    if (mWriter)
        mWriter->pdf.watchFonts(true);
    return true;
}

void PdfFileOutput::endWithoutFinishing(QPainter &painter)
{
    if (!mWriter) {
        mPrinter.abort();
        painter.end();
        return;
    }
    // A painter whose engine is no longer active ends without ending its
    // document; the writer, when it goes, lets go of the document's faces
    // and pages unwritten.
    if (QPaintEngine *engine = painter.paintEngine())
        engine->setActive(false);
    painter.end();
    mWriter->pdf.letGo();
}

void PdfFileOutput::drop(QPainter &painter)
{
    if (painter.isActive())
        endWithoutFinishing(painter);
    if (printsToFile())
        QFile::remove(mPrinter.outputFileName());
}

PdfFileOutput::Ending PdfFileOutput::end(std::unique_ptr<QPainter> &painterHolder, const std::function<bool()> &goOn,
                                         const std::function<void()> &whenStopped,
                                         const std::function<void()> &meanwhile)
{
    if (!painterHolder || !painterHolder->isActive())
        return Ending::Failed;
    QPainter &painter = *painterHolder;
    if (goOn && !goOn()) {
        drop(painter);
        return Ending::Stopped;
    }
    if (!mWriter) {
        // Paper: the printer's job ends in place.
        return painter.end() ? Ending::Finished : Ending::Failed;
    }
    if (finishesOnAThread())
        return endOnAThread(painterHolder, goOn, whenStopped);
    // The document is finished here. Each write of the writer asks goOn
    // first (the event loop turns there); once it answers false the writer
    // writes nothing more and the document is dropped. The writer does not
    // stop for a refused write: what is left of its work (the faces still
    // to subset) runs on in memory before end() answers, the stop told
    // at once and meanwhile called at each face it goes over.
    mWriter->bytes.setPace(goOn);
    mWriter->bytes.setWhenStopped(whenStopped);
    mWriter->bytes.setMeanwhile(meanwhile);
    const bool written = finishDocument(painter, goOn);
    mWriter->bytes.setPace({});
    mWriter->bytes.setWhenStopped({});
    mWriter->bytes.setMeanwhile({});
    if (mWriter->bytes.stopped()) {
        QFile::remove(mPrinter.outputFileName());
        return Ending::Stopped;
    }
    return written ? Ending::Finished : Ending::Failed;
}

bool PdfFileOutput::finishesOnAThread() const
{
    const QCoreApplication *application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread() && !mWriter->pdf.fontMadeForIt();
}

namespace {
void finishingThreadEnded(PdfFileOutput::Finishing *job)
{
    // The thread's last step was to ask for this call.
    job->thread.join();
    job->done = true;
    if (!job->abandoned) {
        if (job->waiting)
            job->waiting->quit();
        return;
    }
    // Stopped: the painter, the writer and what they read go here, on the
    // main thread.
    beingFinished().erase(job);
    PdfGlyphCharacters::end(&job->writer->pdf);
    delete job;
    if (gWaitingForFinished)
        gWaitingForFinished->quit();
}
} // namespace

PdfFileOutput::Ending PdfFileOutput::endOnAThread(std::unique_ptr<QPainter> &painterHolder,
                                                  const std::function<bool()> &goOn,
                                                  const std::function<void()> &whenStopped)
{
    QObject *application = QCoreApplication::instance();
    auto *job = new Finishing;
    job->painter = std::move(painterHolder);
    job->writer = std::move(mWriter);
    job->held = std::exchange(mHeld, {});
    job->writer->pdf.watchFonts(false);
    beingFinished().insert(job);
    // Each face written wakes the main thread's wait, once until it has
    // woken. Calls posted to one object arrive in order, so none comes
    // after the thread's last.
    job->writer->bytes.setWhenFaceWritten([job, application, faces = 0]() mutable {
        if (const std::function<void(int)> &told = gWhenFaceWrittenOnThread)
            told(++faces);
        if (!job->wakePending.exchange(true))
            QMetaObject::invokeMethod(
                application,
                [job] {
                    job->wakePending = false;
                    if (job->waiting)
                        job->waiting->quit();
                },
                Qt::QueuedConnection);
    });
    job->thread = std::thread([job, application] {
        job->painter->end();
        QMetaObject::invokeMethod(application, [job] { finishingThreadEnded(job); }, Qt::QueuedConnection);
    });
    while (!job->done) {
        if (goOn && !goOn()) {
            // Whatever the thread still writes goes nowhere; the document is
            // let go when it ends (or now, if it ended while goOn was asked).
            job->writer->bytes.discard();
            if (job->done) {
                mWriter = std::move(job->writer);
                painterHolder = std::move(job->painter);
                beingFinished().erase(job);
                delete job;
            } else {
                job->abandoned = true;
            }
            QFile::remove(mPrinter.outputFileName());
            if (whenStopped)
                whenStopped();
            return Ending::Stopped;
        }
        if (job->done)
            break;
        QEventLoop waiting;
        job->waiting = &waiting;
        QTimer::singleShot(kFinishingTickMilliseconds, &waiting, &QEventLoop::quit);
        waiting.exec(QEventLoop::ExcludeUserInputEvents);
    }
    mWriter = std::move(job->writer);
    painterHolder = std::move(job->painter);
    beingFinished().erase(job);
    delete job;
    mWriter->bytes.setWhenFaceWritten({});
    mWriter->bytes.setWhenStopped(whenStopped);
    const bool written = completeDocument(goOn);
    mWriter->bytes.setWhenStopped({});
    if (mWriter->bytes.stopped()) {
        QFile::remove(mPrinter.outputFileName());
        return Ending::Stopped;
    }
    return written ? Ending::Finished : Ending::Failed;
}

bool PdfFileOutput::finishDocument(QPainter &painter, const std::function<bool()> &goOn)
{
    painter.end();
    return completeDocument(goOn);
}

bool PdfFileOutput::completeDocument(const std::function<bool()> &goOn)
{
    if (mWriter->bytes.failure() != 0 || mWriter->bytes.stopped())
        return false;
    // Stopped now, the text is not completed either.
    if (goOn && !goOn()) {
        mWriter->bytes.stop();
        return false;
    }
    // The writer's text maps no character beyond U+FFFF; the file gets an
    // update that adds those the faces drew. Where that cannot be done the
    // file stays as the writer wrote it, whole.
    QString why;
    if (!PdfGlyphCharacters::complete(&mWriter->pdf, mPrinter.outputFileName(), &why))
        qCInfo(lcPdfFileOutput).noquote() << "The printed PDF's text was left as written:" << why;
    return true;
}

int PdfFileOutput::documentsBeingFinished() { return int(beingFinished().size()); }

bool PdfFileOutput::waitForFinishedDocuments(const std::function<bool()> &goOn)
{
    QDeadlineTimer deadline(kMostWaitForFinishedMilliseconds);
    while (!beingFinished().empty() && !deadline.hasExpired() && (!goOn || goOn())) {
        QEventLoop waiting;
        const QPointer<QEventLoop> outer = std::exchange(gWaitingForFinished, &waiting);
        QTimer::singleShot(kFinishingTickMilliseconds, &waiting, &QEventLoop::quit);
        waiting.exec(QEventLoop::ExcludeUserInputEvents);
        gWaitingForFinished = outer;
    }
    return beingFinished().empty();
}

void PdfFileOutput::setWhenFaceWrittenOnThread(std::function<void(int)> told)
{
    gWhenFaceWrittenOnThread = std::move(told);
}

bool PdfFileOutput::finish(QString *error)
{
    if (!printsToFile())
        return true;
    auto fail = [&](const QString &reason) {
        if (error)
            *error = QStringLiteral("The PDF file \"%1\" could not be written: %2").arg(mTarget, reason);
        return false;
    };
    if (!mFolder->isValid())
        return fail(QStringLiteral("no temporary folder could be made (%1)").arg(mFolder->errorString()));
    if (mWriter && mWriter->bytes.failure() != 0)
        return fail(QString::fromLocal8Bit(std::strerror(mWriter->bytes.failure())));
    if (!mWriter) {
        // The printer wrote the PDF itself: its text is completed here.
        QString why;
        if (!PdfGlyphCharacters::complete(&mPrinter, mPrinter.outputFileName(), &why))
            qCInfo(lcPdfFileOutput).noquote() << "The printed PDF's text was left as written:" << why;
    }
    // Reading the whole PDF back and writing it to its place takes a while
    // for one of hundreds of megabytes: on the main thread it is done on a
    // thread of its own, the event loop turning meanwhile (user input left
    // waiting), so the windows repaint. The thread reads and writes files
    // only, each the print's own until it ends.
    QString reason;
    const auto putInPlace = [scratch = mPrinter.outputFileName(), target = mTarget, &reason] {
        QFile file(scratch);
        if (!file.open(QIODevice::ReadOnly)) {
            reason = file.errorString();
            return false;
        }
        const QByteArray bytes = file.readAll();
        // A PDF ends with its end-of-file marker; one cut off on the way (a
        // full temporary folder) has none.
        if (file.error() != QFileDevice::NoError || !bytes.trimmed().endsWith("%%EOF")) {
            reason = QStringLiteral("the printed document is incomplete");
            return false;
        }
        return AtomicFileWriter::write(target, bytes, &reason);
    };
    const QCoreApplication *application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread())
        return putInPlace() || fail(reason);
    std::atomic<bool> done = false;
    bool written = false;
    QEventLoop waiting;
    std::thread thread([&] {
        written = putInPlace();
        done = true;
        QMetaObject::invokeMethod(&waiting, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // The thread's file work is bounded by the file's size; the wait ends
    // with it, the loop asked again at least every tick. Once the program
    // is ending the loop turns no more: the thread is joined.
    while (!done) {
        QTimer::singleShot(kFinishingTickMilliseconds, &waiting, &QEventLoop::quit);
        if (waiting.exec(QEventLoop::ExcludeUserInputEvents) < 0)
            break;
    }
    thread.join();
    return written || fail(reason);
}
