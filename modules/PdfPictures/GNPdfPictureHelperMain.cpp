// The PDF picture helper: a small program the programs start for every PDF
// picture they read or draw, under limits of its own on processor time and
// memory (set by the program that starts it, GNPdfPictureProcess). It loads
// the PDF module, reads the PDF from its standard input and answers on its
// standard output:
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
// TEXT". Each answer ends with "GNPDF cpu MILLISECONDS", the processor time
// the picture itself took: counted from the moment the helper has loaded its
// libraries and read its input, so what starting a process and loading Qt and
// poppler cost (the same for every picture, and dearer on a busy machine) is
// no picture's. Given CPU, milliseconds of that processor time, it answers
// "GNPDF problem time" past them and ends, as past its RLIMIT_CPU (which the
// program that starts it sets a little higher, to leave room for the start);
// a memory allocation refused ends it with "GNPDF problem memory".

#include "layout/Pictures/GNPdfPictureBackend.h"
#include "layout/Pictures/GNPdfPictureDocument.h"

#include <QByteArray>
#include <QImage>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <limits>
#include <new>
#include <ctime>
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

void writeCpu()
{
    writeLine("cpu " + QByteArray::number((processCpuNanoseconds() - gBaseline) / 1000000));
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

QByteArray readInput()
{
    QByteArray data;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        data.append(buffer, got);
        if (data.size() > kMaxInputBytes)
            return {};
    }
    return data;
}

// From now on the picture's own work is counted, and stopped (SIGXCPU, as
// RLIMIT_CPU would) once it has taken milliseconds of processor time; no
// limit for none (then only RLIMIT_CPU stops it). False if the timer could
// not be set.
bool startCounting(qint64 milliseconds)
{
    gBaseline = processCpuNanoseconds();
    if (milliseconds <= 0)
        return true;
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGXCPU;
    timer_t timer{};
    if (::timer_create(CLOCK_PROCESS_CPUTIME_ID, &event, &timer) != 0)
        return false;
    const qint64 end = gBaseline + milliseconds * 1000000;
    itimerspec when{};
    when.it_value.tv_sec = time_t(end / 1000000000);
    when.it_value.tv_nsec = long(end % 1000000000);
    return ::timer_settime(timer, TIMER_ABSTIME, &when, nullptr) == 0;
}

// A drawing's pixels are a few large blocks made once (the page, its
// alpha) among many small ones made and freed as it is drawn. Each page of
// fresh memory costs a fault when first touched, dear on a busy machine:
// every block is taken from the one heap, which grows in whole huge pages,
// rather than mapped apart (a mapping's ends, not aligned to huge pages,
// are faulted in small ones), and what is freed stays for the blocks made
// after it (the helper ends once it has drawn) instead of being returned
// and faulted in again.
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

int problem(const QByteArray &what)
{
    writeLine("problem " + what);
    writeCpu();
    return 2;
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
    const bool draw = mode == "draw" && (argc == 4 || argc == 5);
    if (!draw && !(mode == "check" && (argc == 3 || argc == 4))) {
        std::fputs("usage: glyphnest-pdf-picture check LIMIT [CPU] | draw WIDTH HEIGHT [CPU] (the PDF on standard "
                   "input; CPU: the picture's processor time, in milliseconds)\n",
                   stderr);
        return 64;
    }
    const int limitArgument = draw ? 4 : 3;
    bool ok1 = false, ok2 = true, ok3 = true;
    const qint64 first = QByteArray(argv[2]).toLongLong(&ok1);
    const qint64 second = draw ? QByteArray(argv[3]).toLongLong(&ok2) : 0;
    const qint64 cpuLimit = argc > limitArgument ? QByteArray(argv[limitArgument]).toLongLong(&ok3) : 0;
    if (!ok3 || cpuLimit < 0)
        return problem("damaged the processor time given is out of range");
    if (!ok1 || !ok2 || first < 0 || (draw && (first < 1 || second < 1 || first > kMaxSide || second > kMaxSide)))
        return problem("damaged the size asked for is out of range");

    const QByteArray data = readInput();
    if (data.isEmpty())
        return problem("damaged");
    QString error;
    GNPdfPictureBackend *backend = GNPdfPictureBackend::loaded(&error);
    if (!backend)
        return problem("module " + error.toUtf8());
    if (!startCounting(cpuLimit))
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
    if (!draw) {
        const GNPdfPictureBackend::ImageCount images = backend->declaredImages(data, first);
        writeLine("page " + QByteArray::number(size.width(), 'g', 17) + ' ' + QByteArray::number(size.height(), 'g', 17)
                  + ' ' + QByteArray::number(images.pixels) + ' ' + QByteArray::number(int(images.sizeless)) + ' '
                  + QByteArray::number(int(images.pastContentBytes)) + ' ' + QByteArray::number(int(images.readable)));
        writeCpu();
        return 0;
    }
    if (!(size.width() > 0) || !(size.height() > 0))
        return problem("damaged");
    const qreal xres = 72.0 * qreal(first) / size.width();
    const qreal yres = 72.0 * qreal(second) / size.height();
    QImage image = document->render(xres, yres, [] { return false; });
    if (image.isNull())
        return problem("damaged");
    // Exactly the pixels asked for, whatever poppler rounded the page to.
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.width() != first || image.height() != second)
        image = image.copy(0, 0, int(first), int(second));
    if (!writeLine("image " + QByteArray::number(image.width()) + ' ' + QByteArray::number(image.height())))
        return 1;
    widenOutput();
    const size_t rowBytes = size_t(image.width()) * 4;
    if (size_t(image.bytesPerLine()) == rowBytes) {
        if (!writeAll(reinterpret_cast<const char *>(image.constBits()), rowBytes * size_t(image.height())))
            return 1;
    } else {
        for (int y = 0; y < image.height(); ++y) {
            if (!writeAll(reinterpret_cast<const char *>(image.constScanLine(y)), rowBytes))
                return 1;
        }
    }
    writeCpu();
    return 0;
}
