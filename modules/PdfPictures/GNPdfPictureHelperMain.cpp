// The PDF picture helper: a small program the programs start to read and
// draw PDF pictures, under limits of its own on processor time and memory
// (set by the program that starts it, GNPdfPictureProcess). It loads the PDF
// module, reads the PDF from its standard input and answers on its standard
// output:
//
//   glyphnest-pdf-picture check LIMIT [CPU]
//       GNPDF page WIDTH HEIGHT PIXELS SIZELESS PASTCONTENT READABLE
//     the first page's size in points and what the images the file
//     declares come to (GNPdfPictureBackend::declaredImages, stopping past
//     LIMIT pixels);
//   glyphnest-pdf-picture draw WIDTH HEIGHT [CPU]
//       GNPDF image WIDTH HEIGHT
//       then WIDTH x HEIGHT pixels, 4 bytes each (QImage's premultiplied
//       ARGB32, in this machine's byte order), row after row
//     the first page drawn at that many pixels, on no ground;
//
// or, for a PDF it cannot read, "GNPDF problem damaged|locked|nopage|module
// TEXT". Each answer ends with "GNPDF cpu MILLISECONDS TOTAL", the processor
// time the picture itself took: counted from the moment the helper has
// loaded its libraries and read its input, so what starting a process and
// loading Qt and poppler cost (the same for every picture, and dearer on a
// busy machine) is no picture's; then all the helper has taken. Given CPU,
// milliseconds of that processor time, it answers "GNPDF problem time" past
// them and ends, as past its RLIMIT_CPU (which the program that starts it
// sets a little higher, to leave room for the start); a memory allocation
// refused ends it with "GNPDF problem memory".
//
//   glyphnest-pdf-picture serve
//     serves one picture after another, its libraries loaded once: each
//     asked for by a line, "check LIMIT CPU BYTES" or "draw WIDTH HEIGHT CPU
//     BYTES", then the PDF's BYTES, and answered as above; it ends when its
//     input does, or when a picture ends it (its time, its memory).

#include "layout/Pictures/GNPdfPictureBackend.h"
#include "layout/Pictures/GNPdfPictureDocument.h"

#include <QByteArray>
#include <QImage>
#include <QList>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <ctime>
#include <limits>
#include <malloc.h>
#include <memory>
#include <new>
#include <sys/resource.h>
#include <unistd.h>

namespace {
// As much as a picture file may hold (GNLayoutPictureReader::kMaxFileBytes).
constexpr qint64 kMaxInputBytes = 64LL * 1024 * 1024;
// The largest picture drawn, a side (the largest page, 200 inches, at a
// little over 1,200 pixels an inch, is more than any drawing asks).
constexpr int kMaxSide = 250000;

bool writeAll(const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= size_t(written);
    }
    return true;
}

bool writeLine(const QByteArray &line)
{
    const QByteArray text = "GNPDF " + line + '\n';
    return writeAll(text.constData(), size_t(text.size()));
}

// The processor time the helper has taken so far, every thread's, in
// nanoseconds.
qint64 processCpuNanoseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Where the picture's own work began: what was taken before it (the start,
// the libraries, the input) is charged to no picture.
qint64 gBaseline = 0;

// Ends an answer: the picture's own processor time, and all the helper has
// taken so far (both in milliseconds).
bool writeCpu()
{
    const qint64 now = processCpuNanoseconds();
    return writeLine("cpu " + QByteArray::number((now - gBaseline) / 1000000) + ' ' + QByteArray::number(now / 1000000));
}

// Only what may be done in a signal handler: write and end.
void stopForTime(int)
{
    static const char text[] = "\nGNPDF problem time\n";
    (void)!::write(STDOUT_FILENO, text, sizeof text - 1);
    ::_exit(4);
}

void stopForMemory()
{
    static const char text[] = "\nGNPDF problem memory\n";
    (void)!::write(STDOUT_FILENO, text, sizeof text - 1);
    ::_exit(3);
}

// Whether the helper serves one picture after another (serve), rather than
// the one on its input.
bool gServing = false;
// What a picture's processor time is counted by; made on first use.
timer_t gTimer{};
bool gTimerMade = false;
// What a picture's start may take beyond its limit before RLIMIT_CPU ends a
// helper that failed to stop itself, in seconds.
constexpr qint64 kStartMarginSeconds = 3;
// A drawing at least this large has its memory handed back to the system
// once it is answered.
constexpr qsizetype kLargeDrawingBytes = 32 * 1024 * 1024;

// From now on the picture's own work is counted, and stopped (SIGXCPU, as
// RLIMIT_CPU would) once it has taken milliseconds of processor time; no
// limit for none (then only RLIMIT_CPU stops it). A helper serving picture
// after picture raises its RLIMIT_CPU, which counts all it ever took, to
// what it has taken so far and this picture's limit, with a margin: the
// limit stays what ends a picture whose drawing fails to stop. False if
// the timer could not be set.
bool startCounting(qint64 milliseconds)
{
    gBaseline = processCpuNanoseconds();
    if (milliseconds <= 0)
        return true;
    if (gServing) {
        rlimit time{};
        if (::getrlimit(RLIMIT_CPU, &time) != 0)
            return false;
        const rlim_t wanted
            = rlim_t(gBaseline / 1000000000 + 1 + (milliseconds + 999) / 1000 + kStartMarginSeconds);
        time.rlim_cur = time.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, time.rlim_max);
        if (::setrlimit(RLIMIT_CPU, &time) != 0)
            return false;
    }
    if (!gTimerMade) {
        sigevent event{};
        event.sigev_notify = SIGEV_SIGNAL;
        event.sigev_signo = SIGXCPU;
        if (::timer_create(CLOCK_PROCESS_CPUTIME_ID, &event, &gTimer) != 0)
            return false;
        gTimerMade = true;
    }
    const qint64 end = gBaseline + milliseconds * 1000000;
    itimerspec when{};
    when.it_value.tv_sec = time_t(end / 1000000000);
    when.it_value.tv_nsec = long(end % 1000000000);
    return ::timer_settime(gTimer, TIMER_ABSTIME, &when, nullptr) == 0;
}

// The picture is answered: its count stops.
void stopCounting()
{
    if (!gTimerMade)
        return;
    const itimerspec never{};
    (void)::timer_settime(gTimer, 0, &never, nullptr);
}

// A drawing's pixels are a few large blocks made once (the page, its
// alpha) among many small ones made and freed as it is drawn. Each page of
// fresh memory costs a fault when first touched, dear on a busy machine:
// every block is taken from the one heap, which grows in whole huge pages,
// rather than mapped apart (a mapping's ends, not aligned to huge pages,
// are faulted in small ones), and what is freed stays for the blocks made
// after it (the next picture's too) instead of being returned and faulted
// in again; a large drawing's is returned once it is answered.
void keepMemory()
{
    ::mallopt(M_MMAP_MAX, 0);
    ::mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
}

// The pixels leave through a pipe widened to a megabyte (the most the
// system lets any program ask for unless told otherwise; a narrower one is
// kept), so they are handed over in a few large writes, not in many that
// each wait for the reader.
void widenOutput()
{
    (void)::fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 1 << 20);
}

bool problem(const QByteArray &what)
{
    return writeLine("problem " + what) && writeCpu();
}

// What is asked for one picture: its first page read (check: first is the
// images' pixel limit) or drawn (draw: first x second pixels), under cpu
// milliseconds of processor time (none for 0).
struct Request
{
    bool draw = false;
    qint64 first = 0;
    qint64 second = 0;
    qint64 cpu = 0;
};

// Reads the request's words (check LIMIT CPU, draw WIDTH HEIGHT CPU; CPU
// may be left out, for none); false with why when they are out of range.
bool parseRequest(const QList<QByteArray> &words, Request *request, QByteArray *why)
{
    const QByteArray mode = words.value(0);
    request->draw = mode == "draw";
    const qsizetype sizes = request->draw ? 3 : 2;
    if (!(request->draw || mode == "check") || words.size() < sizes || words.size() > sizes + 1) {
        *why = "damaged the request is not understood";
        return false;
    }
    bool ok1 = false, ok2 = true, ok3 = true;
    request->first = words.at(1).toLongLong(&ok1);
    request->second = request->draw ? words.at(2).toLongLong(&ok2) : 0;
    request->cpu = words.size() > sizes ? words.at(sizes).toLongLong(&ok3) : 0;
    if (!ok3 || request->cpu < 0) {
        *why = "damaged the processor time given is out of range";
        return false;
    }
    if (!ok1 || !ok2 || request->first < 0
        || (request->draw
            && (request->first < 1 || request->second < 1 || request->first > kMaxSide || request->second > kMaxSide))) {
        *why = "damaged the size asked for is out of range";
        return false;
    }
    return true;
}

// Reads and draws one picture, its answer written; false when it could not
// be (the program is gone).
bool answer(const Request &request, const QByteArray &data, bool *large)
{
    if (data.isEmpty())
        return problem("damaged");
    QString error;
    GNPdfPictureBackend *backend = GNPdfPictureBackend::loaded(&error);
    if (!backend)
        return problem("module " + error.toUtf8());
    if (!startCounting(request.cpu))
        return problem("module the processor time cannot be counted");
    GNPdfPictureBackend::OpenProblem openProblem = GNPdfPictureBackend::OpenProblem::None;
    const std::unique_ptr<GNPdfPictureDocument> document = backend->open(data, &openProblem);
    if (!document) {
        switch (openProblem) {
        case GNPdfPictureBackend::OpenProblem::Locked:
            return problem("locked");
        case GNPdfPictureBackend::OpenProblem::NoPage:
            return problem("nopage");
        default:
            return problem("damaged");
        }
    }
    const QSizeF size = document->pageSize();
    if (!request.draw) {
        const GNPdfPictureBackend::ImageCount images = backend->declaredImages(data, request.first);
        return writeLine("page " + QByteArray::number(size.width(), 'g', 17) + ' '
                         + QByteArray::number(size.height(), 'g', 17) + ' ' + QByteArray::number(images.pixels) + ' '
                         + QByteArray::number(int(images.sizeless)) + ' ' + QByteArray::number(int(images.pastContentBytes))
                         + ' ' + QByteArray::number(int(images.readable)))
            && writeCpu();
    }
    if (!(size.width() > 0) || !(size.height() > 0))
        return problem("damaged");
    const qreal xres = 72.0 * qreal(request.first) / size.width();
    const qreal yres = 72.0 * qreal(request.second) / size.height();
    QImage image = document->render(xres, yres, [] { return false; });
    if (image.isNull())
        return problem("damaged");
    // Exactly the pixels asked for, whatever poppler rounded the page to.
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.width() != request.first || image.height() != request.second)
        image = image.copy(0, 0, int(request.first), int(request.second));
    *large = image.sizeInBytes() >= kLargeDrawingBytes;
    if (!writeLine("image " + QByteArray::number(image.width()) + ' ' + QByteArray::number(image.height())))
        return false;
    widenOutput();
    const size_t rowBytes = size_t(image.width()) * 4;
    if (size_t(image.bytesPerLine()) == rowBytes) {
        if (!writeAll(reinterpret_cast<const char *>(image.constBits()), rowBytes * size_t(image.height())))
            return false;
    } else {
        for (int y = 0; y < image.height(); ++y) {
            if (!writeAll(reinterpret_cast<const char *>(image.constScanLine(y)), rowBytes))
                return false;
        }
    }
    return writeCpu();
}

// The helper's standard input, read in blocks: the requests' lines and the
// PDFs after them.
class Input
{
public:
    // The next line, without its end; false at the end of the input, or
    // for a line longer than any request.
    bool line(QByteArray *text)
    {
        text->clear();
        for (;;) {
            const qsizetype end = mBuffer.indexOf('\n', mAt);
            if (end >= 0) {
                *text = mBuffer.mid(mAt, end - mAt);
                mAt = end + 1;
                return true;
            }
            if (mBuffer.size() - mAt > kMaxRequestLine || !fill())
                return false;
        }
    }
    // Exactly size bytes; false when the input ends before.
    bool bytes(qint64 size, QByteArray *data)
    {
        data->clear();
        data->reserve(size);
        for (;;) {
            const qint64 take = std::min<qint64>(size - data->size(), mBuffer.size() - mAt);
            data->append(mBuffer.constData() + mAt, take);
            mAt += take;
            if (data->size() == size)
                return true;
            if (!fill())
                return false;
        }
    }

    // All that is left till the input ends; empty past limit bytes.
    QByteArray rest(qint64 limit)
    {
        while (mBuffer.size() - mAt <= limit && fill()) {
        }
        return mBuffer.size() - mAt > limit ? QByteArray() : mBuffer.mid(mAt);
    }

private:
    static constexpr qsizetype kMaxRequestLine = 256;
    bool fill()
    {
        mBuffer.remove(0, mAt);
        mAt = 0;
        char block[65536];
        for (;;) {
            const ssize_t got = ::read(STDIN_FILENO, block, sizeof block);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            mBuffer.append(block, got);
            return true;
        }
    }
    QByteArray mBuffer;
    qsizetype mAt = 0;
};

// Serves one picture after another, each asked for by a line (a request's
// words, then the PDF's size in bytes) followed by the PDF, till its input
// ends. What a picture took is freed once it is answered.
int serve()
{
    Input input;
    QByteArray line;
    while (input.line(&line)) {
        QList<QByteArray> words = line.split(' ');
        bool ok = false;
        const qint64 size = words.size() > 1 ? words.takeLast().toLongLong(&ok) : -1;
        // A PDF is never larger than a picture file may be: a size past it
        // is no request of the program's.
        if (!ok || size < 0 || size > kMaxInputBytes)
            return 65;
        QByteArray data;
        if (!input.bytes(size, &data))
            return 65;
        Request request;
        QByteArray why;
        bool large = false;
        if (!(parseRequest(words, &request, &why) ? answer(request, data, &large) : problem(why)))
            return 1;
        stopCounting();
        // A large drawing's memory goes back to the system rather than wait
        // in the heap for pictures that may never need it.
        data = QByteArray();
        if (large)
            ::malloc_trim(0);
    }
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    gBaseline = processCpuNanoseconds();
    std::signal(SIGXCPU, stopForTime);
    std::signal(SIGPIPE, SIG_IGN);
    std::set_new_handler(stopForMemory);
    keepMemory();
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (mode == "serve" && argc == 2) {
        gServing = true;
        return serve();
    }
    QList<QByteArray> words;
    for (int i = 1; i < argc; ++i)
        words.append(QByteArray(argv[i]));
    if (!(mode == "draw" && (argc == 4 || argc == 5)) && !(mode == "check" && (argc == 3 || argc == 4))) {
        std::fputs("usage: glyphnest-pdf-picture check LIMIT [CPU] | draw WIDTH HEIGHT [CPU] (the PDF on standard "
                   "input; CPU: the picture's processor time, in milliseconds) | serve\n",
                   stderr);
        return 64;
    }
    Request request;
    QByteArray why;
    if (!parseRequest(words, &request, &why))
        return problem(why) ? 2 : 1;
    Input input;
    const QByteArray data = input.rest(kMaxInputBytes);
    bool large = false;
    return answer(request, data, &large) ? 0 : 1;
}
