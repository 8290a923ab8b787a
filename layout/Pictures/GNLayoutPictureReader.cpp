#include "layout/Pictures/GNLayoutPictureReader.h"

#include "layout/Pictures/GNJpegScanCount.h"
#include "layout/Pictures/GNLayoutPictureQueue.h"
#include "layout/Pictures/GNPdfPictureBackend.h"
#include "layout/Pictures/GNPdfPictureProcess.h"
#include "layout/Pictures/GNPictureBands.h"
#include "layout/Pictures/GNPictureStore.h"
#include "platform/Files/ConfinedOpen.h"
#include "platform/Foundation/LongWork.h"
#include "platform/Foundation/WorkMeter.h"

#include <QBuffer>
#include <QColorSpace>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QImageWriter>
#include <QSet>
#include <QThread>
#include <QPaintEngine>
#include <QPainter>
#include <QRectF>
#include <QScopeGuard>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <future>
#include <mutex>
#include <new>
#include <system_error>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace {
GNLayoutPictureReader::Picture refusal(const QString &reason)
{
    GNLayoutPictureReader::Picture picture;
    picture.error = reason;
    return picture;
}

GNLayoutPictureReader::Picture costlyRefusal(const QString &reason)
{
    GNLayoutPictureReader::Picture picture = refusal(reason);
    picture.tooCostly = true;
    return picture;
}

// The copy of a PDF page shown on screen: twice its size in points, for
// sharp high-resolution screens, unless that would take more pixels than
// this.
constexpr qreal kPdfPreviewScale = 2;
constexpr qreal kMaxPdfPreviewPixels = 4.0 * 1024 * 1024;

// The scale, over points, of the screen's copy of a page of this size.
qreal previewScale(const QSizeF &size)
{
    const qreal pixels = size.width() * size.height() * kPdfPreviewScale * kPdfPreviewScale;
    return kPdfPreviewScale * std::min<qreal>(1, std::sqrt(kMaxPdfPreviewPixels / pixels));
}

// The pixels of the screen's copy of a page of this size, as a layout's
// pictures count them before it is made.
qint64 previewPixels(const QSizeF &size)
{
    const qreal scale = previewScale(size);
    return qint64(std::ceil(size.width() * scale)) * qint64(std::ceil(size.height() * scale));
}

// The decoded pictures, by their bytes' digest and the size asked for.
struct SharedPicture
{
    GNLayoutPictureReader::Picture picture;
    qint64 bytes = 0;
    quint64 lastUse = 0;
};
std::mutex gSharedMutex;
QHash<QByteArray, SharedPicture> gShared;
qint64 gSharedBytes = 0;
quint64 gSharedUses = 0;
std::atomic<quint64> gDecodes{0};

thread_local std::optional<QString> tLayoutFolder;
// The descriptor of the layout's folder, opened as its FolderScope began.
thread_local int tLayoutFolderFd = -1;

QByteArray sharedKey(const QByteArray &digest, const QSize &largestUseful)
{
    QByteArray key = digest;
    if (largestUseful.isValid())
        key += QByteArray::number(largestUseful.width()) + 'x' + QByteArray::number(largestUseful.height());
    return key;
}

// Leaves the pictures least lately used until what stays fits.
void evictShared()
{
    while (gSharedBytes > GNLayoutPictureReader::kMaxSharedBytes && !gShared.isEmpty()) {
        auto oldest = gShared.begin();
        for (auto it = gShared.begin(); it != gShared.end(); ++it) {
            if (it->lastUse < oldest->lastUse)
                oldest = it;
        }
        gSharedBytes -= oldest->bytes;
        gShared.erase(oldest);
    }
}

thread_local GNLayoutPictureReader::LayoutPictures *tLayoutPictures = nullptr;
thread_local GNLayoutPictureReader::PlacedInDocument *tPlacedInDocument = nullptr;

// The drawings of PDF pages kept (GNLayoutPictureReader::PdfPage) take at
// most this together; one past it is drawn again when next asked for.
constexpr qint64 kMaxKeptDrawingBytes = 384LL * 1024 * 1024;
std::atomic<qint64> gKeptDrawingBytes{0};
// The pictures being placed or decoded on threads of their own (aside()).
std::atomic<int> gPicturesWorkedAside{0};

// Below this many pixels placing or decoding a picture takes a few tens of
// milliseconds: not worth a thread.
constexpr qint64 kAsideFromPixels = 2000 * 1000;

// Runs work on a thread of its own while the long work's pace is told (the
// event loop turns), so a print does not hold the window for one picture;
// what work throws is thrown here, and what it counts (WorkMeter) is counted
// on this thread. A stop asked for meanwhile is seen once work is done: a
// decoder's or the PDF writer's call cannot be cut short.
void aside(const std::function<void()> &work)
{
    ++gPicturesWorkedAside;
    const auto counted = qScopeGuard([] { --gPicturesWorkedAside; });
    std::future<qint64> running;
    try {
        running = std::async(std::launch::async, [&work] {
            const qint64 before = WorkMeter::done();
            work();
            return WorkMeter::done() - before;
        });
    } catch (const std::system_error &) {
        // No thread to be had: done here, as it was before.
        work();
        return;
    }
    bool goOn = true;
    while (running.wait_for(std::chrono::milliseconds(GNPdfPictureProcess::kPaceMilliseconds))
           != std::future_status::ready) {
        if (goOn)
            goOn = LongWork::itemDone();
    }
    WorkMeter::add(running.get());
}

// Runs work, on a thread of its own (aside()) when it concerns that many
// pixels and this is the main thread doing long work whose pace is told (a
// print), at once otherwise.
void asideWhenPaced(qint64 pixels, const std::function<void()> &work)
{
    const QCoreApplication *application = QCoreApplication::instance();
    if (pixels >= kAsideFromPixels && application && QThread::currentThread() == application->thread()
        && LongWork::paced())
        aside(work);
    else
        work();
}

qint64 sizeKey(const QSize &size)
{
    return (qint64(size.width()) << 32) | quint32(size.height());
}

// Pixels in memory of their own, given back to the system once placed.
struct ReturnablePixels
{
    void *memory;
    size_t bytes;
};

void unmapPixels(void *info)
{
    const auto *pixels = static_cast<ReturnablePixels *>(info);
    ::munmap(pixels->memory, pixels->bytes);
    delete pixels;
}

// A copy of image in memory of its own, whose pixels can be given back
// (givePixelsBack) while the copy, and its identity, stay: they read as
// zeros then, and the copy is only ever placed again in the document it
// was placed in, whose writer reads them no more. Null when no memory is to
// be had.
// The PDF writer takes pixels of 32 bits (with alpha or without) or of one
// bit, and converts any other picture to 32 bits with alpha first, a copy
// as large again: the copy is made so already, a band at a time, by the
// same conversion.
QImage returnableCopy(const QImage &image)
{
    const QImage::Format own = image.format();
    const bool asItIs = image.depth() == 1 || own == QImage::Format_RGB32 || own == QImage::Format_ARGB32;
    const QImage::Format format = asItIs ? own : QImage::Format_ARGB32;
    const qsizetype bytesPerLine = asItIs ? image.bytesPerLine() : qsizetype(image.width()) * 4;
    const auto bytes = size_t(bytesPerLine) * size_t(image.height());
    void *memory = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return {};
    auto *pixels = new ReturnablePixels{memory, bytes};
    QImage copy(static_cast<uchar *>(memory), image.width(), image.height(), bytesPerLine, format, unmapPixels, pixels);
    if (copy.isNull()) {
        unmapPixels(pixels);
        return {};
    }
    if (asItIs) {
        std::memcpy(memory, image.constBits(), bytes);
        if (!image.colorTable().isEmpty())
            copy.setColorTable(image.colorTable());
    } else {
        constexpr int kBandLines = 256;
        for (int top = 0; top < image.height(); top += kBandLines) {
            const int lines = std::min(kBandLines, image.height() - top);
            QImage band(image.constScanLine(top), image.width(), lines, image.bytesPerLine(), own);
            if (!image.colorTable().isEmpty())
                band.setColorTable(image.colorTable());
            const QImage converted = band.convertToFormat(format);
            if (converted.isNull())
                return {};
            for (int line = 0; line < lines; ++line)
                std::memcpy(static_cast<uchar *>(memory) + (top + line) * bytesPerLine, converted.constScanLine(line),
                            size_t(bytesPerLine));
        }
    }
    if (image.colorSpace().isValid())
        copy.setColorSpace(image.colorSpace());
    return copy;
}

void givePixelsBack(const QImage &copy)
{
    ::madvise(const_cast<uchar *>(copy.constBits()), size_t(copy.sizeInBytes()), MADV_DONTNEED);
}

} // namespace

// What the pictures of the layout being read have cost so far, and which
// pictures (by their bytes' digest) were counted: a picture shown by many
// fields costs once.
struct GNLayoutPictureReader::LayoutPictures
{
    qint64 work = 0;
    QSet<QByteArray> counted;
};
class GNLayoutPictureReader::PdfPage : public std::enable_shared_from_this<PdfPage>
{
public:
    ~PdfPage()
    {
        for (const QImage &image : std::as_const(drawn))
            gKeptDrawingBytes -= image.sizeInBytes();
    }
    // The PDF's own bytes: the helper draws the page from them anew at each
    // size asked for (GNPdfPictureProcess).
    QByteArray data;
    QSizeF size;
    // The pixels of the images the file declares (declaredImages), which
    // each drawing of the page may decode.
    qint64 imagePixels = 0;
    // The processor time its helper took to read it (the page's size and
    // images), in milliseconds.
    qint64 readMilliseconds = 0;

    mutable std::mutex mutex;
    // The drawings made, kept so a repaint or the next page printed draws
    // from them: the last few sizes drawn (the screen's, the paper's, those
    // of several fields showing the page).
    mutable QList<QImage> drawn;
    // Sizes being drawn in the background, with whom to tell when done.
    mutable QHash<qint64, QList<std::function<void()>>> waiting;
    // Why the page cannot be drawn, once a drawing found it could not.
    mutable QString refusal;
    mutable bool refusedAsCostly = false;
    // The copy for the screen, made on first use (pdfPreview).
    mutable std::mutex previewing;
    mutable QImage preview;
    mutable bool previewMade = false;

    // A drawing kept at exactly this size; null when there is none.
    QImage keptDrawing(const QSize &pixels) const
    {
        const std::lock_guard lock(mutex);
        for (const QImage &image : std::as_const(drawn)) {
            if (image.size() == pixels)
                return image;
        }
        return {};
    }
    void keep(const QImage &image, bool always = false) const
    {
        const std::lock_guard lock(mutex);
        const qint64 bytes = image.sizeInBytes();
        if (gKeptDrawingBytes.fetch_add(bytes) + bytes > kMaxKeptDrawingBytes && !always) {
            gKeptDrawingBytes -= bytes;
            return;
        }
        drawn.prepend(image);
        while (drawn.size() > 4)
            gKeptDrawingBytes -= drawn.takeLast().sizeInBytes();
    }
    void refuse(const GNPdfPictureProcess::Result &result) const
    {
        const std::lock_guard lock(mutex);
        // What the print's pictures together may take says nothing of
        // this page alone.
        if (!result.pastTotal && refusal.isEmpty()) {
            refusal = result.error;
            refusedAsCostly = result.tooCostly;
        }
    }
    // The page drawn at pixels, waiting for it: kept (unless keepDrawing is
    // unset: a drawing for paper, let go once placed), refused, stopped.
    GNPdfPictureProcess::Result render(const QSize &pixels, bool keepDrawing = true) const
    {
        GNPdfPictureProcess::Result result;
        {
            const std::lock_guard lock(mutex);
            if (!refusal.isEmpty()) {
                result.error = refusal;
                result.tooCostly = refusedAsCostly;
                return result;
            }
        }
        if (QImage kept = keptDrawing(pixels); !kept.isNull()) {
            result.outcome = GNPdfPictureProcess::Outcome::Done;
            result.image = kept;
            return result;
        }
        result = GNPdfPictureProcess::draw(data, pixels, this);
        if (result.outcome == GNPdfPictureProcess::Outcome::Done && keepDrawing)
            keep(result.image);
        else if (result.outcome == GNPdfPictureProcess::Outcome::Refused)
            refuse(result);
        return result;
    }
};

// A layout's folder, opened once, and what its pictures have cost.
struct GNLayoutPictureReader::LayoutFolder
{
    LayoutFolder() = default;
    LayoutFolder(const LayoutFolder &) = delete;
    LayoutFolder &operator=(const LayoutFolder &) = delete;
    ~LayoutFolder()
    {
        if (fd >= 0)
            ::close(fd);
    }
    QString path;
    // The folder's descriptor (O_PATH), -1 when it could not be opened.
    int fd = -1;
    LayoutPictures pictures;
};

namespace {
thread_local std::shared_ptr<GNLayoutPictureReader::LayoutFolder> tLayoutFolderState;

// The thread's reading of pictures by path as folder says (none: nothing
// is read by path).
void useLayoutFolder(GNLayoutPictureReader::LayoutFolder *folder)
{
    tLayoutFolder = folder ? std::optional<QString>(folder->path) : std::nullopt;
    tLayoutFolderFd = folder ? folder->fd : -1;
    tLayoutPictures = folder ? &folder->pictures : nullptr;
}
} // namespace

std::shared_ptr<GNLayoutPictureReader::LayoutFolder> GNLayoutPictureReader::openLayoutFolder(const QString &folder)
{
    auto opened = std::make_shared<LayoutFolder>();
    opened->path = folder;
    // Opened once: the layout and every picture it names are opened beneath
    // this descriptor, whatever the folder's path comes to name meanwhile.
    if (!folder.isEmpty())
        opened->fd = ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    else
        errno = ENOENT;
    return opened;
}

std::shared_ptr<GNLayoutPictureReader::LayoutFolder> GNLayoutPictureReader::sameLayoutFolder(const LayoutFolder &folder)
{
    auto again = std::make_shared<LayoutFolder>();
    again->path = folder.path;
    if (folder.fd >= 0)
        again->fd = ::fcntl(folder.fd, F_DUPFD_CLOEXEC, 0);
    return again;
}

int GNLayoutPictureReader::layoutFolderDescriptor(const LayoutFolder &folder)
{
    return folder.fd;
}

QString GNLayoutPictureReader::layoutFolderPath(const LayoutFolder &folder)
{
    return folder.path;
}

GNLayoutPictureReader::FolderScope::FolderScope(const QString &folder)
    : FolderScope(openLayoutFolder(folder))
{
}

GNLayoutPictureReader::FolderScope::FolderScope(std::shared_ptr<LayoutFolder> folder)
    : mFolder(std::move(folder))
    , mPrevious(tLayoutFolderState)
{
    tLayoutFolderState = mFolder;
    useLayoutFolder(mFolder.get());
}

GNLayoutPictureReader::FolderScope::~FolderScope()
{
    tLayoutFolderState = mPrevious;
    useLayoutFolder(mPrevious.get());
}

std::shared_ptr<GNLayoutPictureReader::LayoutFolder> GNLayoutPictureReader::FolderScope::current()
{
    return tLayoutFolderState;
}

namespace {

const QString kChooseAgain = QStringLiteral(" Choose it again in the image pane to show it.");

QString outsideFolder(const QString &path)
{
    return QStringLiteral("The picture \"%1\" lies outside the layout's folder.").arg(path) + kChooseAgain;
}

// The path of the file path names, relative to the layout's folder, as far
// as the names say (the file is then opened beneath the folder's
// descriptor, which alone decides); empty when it names none inside.
QByteArray pathInFolder(const QString &folder, const QString &path)
{
    const auto under = [](const QString &top, const QString &file) -> QString {
        if (top.isEmpty() || file.isEmpty())
            return {};
        if (top == QLatin1String("/"))
            return file.size() > 1 && file.startsWith(top) ? file.mid(1) : QString();
        return file.startsWith(top + QLatin1Char('/')) ? file.mid(top.size() + 1) : QString();
    };
    const QString file = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString relative = under(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()), file);
    if (relative.isEmpty()) {
        // The folder, or the file's own folder, named through a link: as
        // the names are with links followed (the file's own name as it is).
        const QFileInfo info(file);
        const QString within = QFileInfo(info.absolutePath()).canonicalFilePath();
        if (!within.isEmpty())
            relative = under(QFileInfo(folder).canonicalFilePath(),
                             within == QLatin1String("/") ? QLatin1Char('/') + info.fileName()
                                                          : within + QLatin1Char('/') + info.fileName());
    }
    return QFile::encodeName(relative);
}

} // namespace

int GNLayoutPictureReader::openFile(const QString &path, Reach reach, QString *error, bool *outside)
{
    constexpr int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    *outside = false;
    int fd = -1;
    switch (reach) {
    case Reach::Picked:
        fd = ::open(QFile::encodeName(path).constData(), flags);
        break;
    case Reach::Named: {
        if (!tLayoutFolder || tLayoutFolder->isEmpty() || tLayoutFolderFd < 0) {
            *outside = true;
            *error = QStringLiteral("The picture \"%1\" is named by a path, and the layout has no folder of its own.")
                         .arg(path)
                + kChooseAgain;
            return -1;
        }
        if (path.split(QLatin1Char('/')).contains(QStringLiteral(".."))) {
            *outside = true;
            *error = QStringLiteral("The picture \"%1\" is named by a path that climbs up (\"..\"), outside the "
                                    "layout's folder.")
                         .arg(path)
                + kChooseAgain;
            return -1;
        }
        const QByteArray relative = pathInFolder(*tLayoutFolder, path);
        if (relative.isEmpty()) {
            *outside = true;
            *error = outsideFolder(path);
            return -1;
        }
        fd = ConfinedOpen::openBeneath(tLayoutFolderFd, relative, flags);
        if (fd < 0 && errno == EXDEV) {
            // The path, or a link on it, leads out of the folder.
            *outside = true;
            *error = outsideFolder(path);
            return -1;
        }
        break;
    }
    case Reach::Recorded:
        // A path recorded has its links followed: a link on it now, or a
        // path not recorded so, is not the file the user let in.
        fd = ConfinedOpen::openWithoutLinks(QFile::encodeName(path), flags);
        if (fd < 0 && (errno == ELOOP || errno == EINVAL)) {
            *error = QStringLiteral("The picture file \"%1\" is no longer the file you chose or allowed: a link "
                                    "now stands on its path.")
                         .arg(path);
            return -1;
        }
        break;
    }
    if (fd < 0)
        *error = errno == ENOENT ? QStringLiteral("The picture file \"%1\" is not there.").arg(path)
                                 : QStringLiteral("The picture file \"%1\" cannot be read: %2")
                                       .arg(path, QString::fromLocal8Bit(strerror(errno)));
    return fd;
}

std::optional<GNPictureStore::Bytes> GNLayoutPictureReader::fileBytes(const QString &path, Reach reach, Picture *refused)
{
    // A layout's pictures read after its window is up are read off this
    // thread: the step reading one is run again once it has been read.
    const bool later = GNLayoutPictureQueue::readsFilesAside();
    const QString key = QString::number(int(reach)) + QLatin1Char(' ') + path;
    if (later) {
        if (const auto read = GNLayoutPictureQueue::fileRead(key)) {
            if (!read->bytes)
                *refused = refusal(read->error);
            return read->bytes;
        }
    }
    const auto pending = [refused] {
        *refused = Picture();
        refused->checkPending = true;
        return std::optional<GNPictureStore::Bytes>();
    };
    QString error;
    bool outside = false;
    // Opened once: as the layout is read (a file that cannot be opened, or
    // leads outside its folder, is refused at once), or by its step.
    const int opened = later ? GNLayoutPictureQueue::takeOpenFile(key) : -1;
    const int fd = opened >= 0 ? opened : openFile(path, reach, &error, &outside);
    if (later && fd >= 0
        && (GNLayoutPictureQueue::readFileLater(key, fd, path, kMaxFileBytes)
            || GNLayoutPictureQueue::keepOpenFile(key, fd)))
        return pending();
    std::optional<GNPictureStore::Bytes> bytes;
    if (fd >= 0)
        bytes = GNPictureStore::readOpenFile(fd, path, kMaxFileBytes, &error);
    if (!bytes) {
        *refused = refusal(error);
        refused->outside = outside;
    }
    return bytes;
}

quint64 GNLayoutPictureReader::decodeCount()
{
    return gDecodes;
}

void GNLayoutPictureReader::clearShared()
{
    GNPictureStore::clear();
    const std::lock_guard lock(gSharedMutex);
    gShared.clear();
    gSharedBytes = 0;
}

QList<QByteArray> GNLayoutPictureReader::acceptedFormats()
{
    return {"png", "jpeg", "tiff", "gif", "bmp"};
}

GNLayoutPictureReader::Picture GNLayoutPictureReader::readFile(const QString &path, const QSize &largestUseful,
                                                               Reach reach)
{
    // The file is read once however many fields name it (GNPictureStore).
    Picture refused;
    const std::optional<GNPictureStore::Bytes> bytes = fileBytes(path, reach, &refused);
    return bytes ? readData(bytes->data, largestUseful, bytes->digest) : refused;
}

GNLayoutPictureReader::Picture GNLayoutPictureReader::checkFile(const QString &path, Reach reach)
{
    // Checked on the open file: a pipe, a device or a /proc entry is refused
    // by what its descriptor says it is, before anything is read.
    Picture refused;
    const std::optional<GNPictureStore::Bytes> bytes = fileBytes(path, reach, &refused);
    return bytes ? read(bytes->data, {}, bytes->digest, false) : refused;
}

QString GNLayoutPictureReader::fileTypeProblem(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    if (::stat(name.constData(), &info) != 0)
        return errno == ENOENT ? QStringLiteral("The picture file \"%1\" is not there.").arg(path)
                               : QStringLiteral("The picture file \"%1\" cannot be read: %2")
                                     .arg(path, QString::fromLocal8Bit(strerror(errno)));
    // The system's own files (/proc, /sys) say they are regular, and are
    // empty or a page long whatever they hold: none is a picture.
    struct statfs volume;
    const bool systemFiles = ::statfs(name.constData(), &volume) == 0
        && (volume.f_type == PROC_SUPER_MAGIC || volume.f_type == SYSFS_MAGIC || volume.f_type == DEBUGFS_MAGIC
            || volume.f_type == TRACEFS_MAGIC || volume.f_type == SECURITYFS_MAGIC || volume.f_type == EFIVARFS_MAGIC
            || volume.f_type == CGROUP_SUPER_MAGIC || volume.f_type == CGROUP2_SUPER_MAGIC);
    if (!S_ISREG(info.st_mode) || systemFiles)
        return QStringLiteral("\"%1\" is not a picture file.").arg(path);
    if (info.st_size == 0)
        return QStringLiteral("The picture file \"%1\" is empty.").arg(path);
    if (info.st_size > kMaxFileBytes)
        return QStringLiteral("The picture file \"%1\" is larger than %2 MB.").arg(path).arg(kMaxFileBytes >> 20);
    return {};
}

QByteArray GNLayoutPictureReader::digestOf(const QByteArray &data)
{
    return GNPictureStore::digestOf(data);
}

GNLayoutPictureReader::Picture GNLayoutPictureReader::readData(const QByteArray &data, const QSize &largestUseful,
                                                               const QByteArray &digest)
{
    return read(data, largestUseful, digest, true);
}

GNLayoutPictureReader::Picture GNLayoutPictureReader::checkData(const QByteArray &data)
{
    return read(data, {}, {}, false);
}

QString GNLayoutPictureReader::rasterProblem(const QByteArray &format, const QSize &declared)
{
    if (format.isEmpty() || !acceptedFormats().contains(format))
        return QStringLiteral("The data is not a PNG, JPEG, TIFF, GIF, BMP or PDF picture.");
    if (declared.isValid()
        && (declared.width() > kMaxSide || declared.height() > kMaxSide
            || qint64(declared.width()) * declared.height() > kMaxPixels))
        return QStringLiteral("The picture is too large (%1 x %2 pixels).").arg(declared.width()).arg(declared.height());
    return {};
}

GNPictureStore::Facts GNLayoutPictureReader::rasterFacts(const QByteArray &data, const QByteArray &digest)
{
    // Many fields showing one picture check it once.
    if (const auto known = GNPictureStore::facts(digest))
        return *known;
    GNPictureStore::Facts facts;
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Checked as decoding would check it, from the header alone.
    reader.setDecideFormatFromContent(true);
    facts.format = reader.format();
    facts.declared = reader.size();
    facts.problem = rasterProblem(facts.format, facts.declared);
    if (facts.problem.isEmpty() && facts.declared.isValid()) {
        facts.cost = qint64(facts.declared.width()) * facts.declared.height();
        // A progressive JPEG costs its scans besides its pixels, counted
        // from its markers before any is decoded.
        if (facts.format == "jpeg") {
            if (const auto count = GNJpegScanCount::count(data, kMaxJpegScanCost); count && count->progressive) {
                facts.cost += count->scanCost;
                if (count->pastLimit) {
                    facts.problem = QStringLiteral("The JPEG picture is too costly to decode: its %L1 or more progressive "
                                                   "scans cost as much as decoding more than %L2 million pixels.")
                                        .arg(count->scans)
                                        .arg(kMaxJpegScanCost / 1000000);
                    facts.tooCostly = true;
                }
            }
        }
    }
    GNPictureStore::noteFacts(digest, facts);
    return facts;
}

GNLayoutPictureReader::Picture GNLayoutPictureReader::read(const QByteArray &data, const QSize &largestUseful,
                                                           const QByteArray &digest, bool decodeNow)
{
    // Whatever memory a picture would take, wanting it refuses the picture,
    // never ends the program.
    try {
        return readBytes(data, largestUseful, digest, decodeNow);
    } catch (const std::bad_alloc &) {
        return refusal(QStringLiteral("There is not enough memory to read the picture."));
    }
}

GNLayoutPictureReader::Picture GNLayoutPictureReader::readBytes(const QByteArray &givenData, const QSize &largestUseful,
                                                                const QByteArray &givenDigest, bool decodeNow)
{
    if (givenData.isEmpty())
        return refusal(QStringLiteral("The picture is empty."));
    if (givenData.size() > kMaxFileBytes)
        return refusal(QStringLiteral("The picture is larger than %1 MB.").arg(kMaxFileBytes >> 20));
    // One copy of the bytes however many fields hand them in, and their
    // digest worked out once.
    const GNPictureStore::Bytes shared = GNPictureStore::share(givenData, givenDigest);
    const QByteArray &data = shared.data;
    const QByteArray &digest = shared.digest;
    // A PDF page is drawn at each device's resolution, whatever the size;
    // another picture is shared at the size it is decoded at, whatever size
    // was asked for.
    const bool pdf = data.startsWith("%PDF-");
    QSize declared;
    QSize useful;
    qint64 cost = 0;
    if (!pdf) {
        const GNPictureStore::Facts facts = rasterFacts(data, digest);
        if (!facts.problem.isEmpty()) {
            Picture refused = refusal(facts.problem);
            refused.tooCostly = facts.tooCostly;
            return refused;
        }
        declared = facts.declared;
        cost = facts.cost;
        // A picture that is decoded now may still give its size as it is
        // decoded.
        if (!decodeNow && !declared.isValid())
            return refusal(QStringLiteral("The picture is damaged: its header gives no size."));
        if (declared.isValid() && largestUseful.isValid()
            && (declared.width() > largestUseful.width() || declared.height() > largestUseful.height()))
            useful = declared.scaled(largestUseful, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    }
    const QByteArray key = sharedKey(digest, useful);
    // A picture decodes all the pixels it declares (and a progressive JPEG
    // passes over them scan by scan), whatever size it is kept at: what the
    // layout's pictures may cost together is counted before any is decoded.
    const bool counts = tLayoutPictures && !tLayoutPictures->counted.contains(digest);
    if (counts && declared.isValid()) {
        if (tLayoutPictures->work + cost > kMaxLayoutPictureWork)
            return costlyRefusal(layoutPicturesTooCostly());
        tLayoutPictures->work += cost;
        tLayoutPictures->counted.insert(digest);
    }
    // Checked: to be decoded when drawn.
    if (!pdf && !decodeNow) {
        Picture picture;
        picture.data = data;
        picture.digest = digest;
        picture.size = QSizeF(declared);
        return picture;
    }
    // A PDF page costs what its images and its first copy do, whether the
    // copy is made now or was made before.
    const bool countsAfter = counts && !declared.isValid();
    const auto counted = [countsAfter, &digest](const Picture &picture) {
        if (!countsAfter)
            return picture;
        tLayoutPictures->work += picture.work;
        tLayoutPictures->counted.insert(digest);
        if (tLayoutPictures->work > kMaxLayoutPictureWork && !picture.isNull())
            return costlyRefusal(layoutPicturesTooCostly());
        return picture;
    };
    // Decoded already at this size, or at a larger one to make this size
    // from.
    Picture larger;
    {
        const std::lock_guard lock(gSharedMutex);
        if (auto it = gShared.find(key); it != gShared.end()) {
            it->lastUse = ++gSharedUses;
            Picture picture = it->picture;
            picture.data = data;
            return counted(picture);
        }
        if (!pdf && useful.isValid()) {
            for (auto it = gShared.begin(); it != gShared.end(); ++it) {
                const QImage &image = it->picture.image;
                if (it->picture.digest == digest && !it->picture.pdfPage && image.width() >= useful.width()
                    && image.height() >= useful.height()
                    && (larger.image.isNull() || image.width() < larger.image.width())) {
                    larger = it->picture;
                    it->lastUse = ++gSharedUses;
                }
            }
        }
    }
    if (countsAfter && tLayoutPictures->work >= kMaxLayoutPictureWork)
        return costlyRefusal(layoutPicturesTooCostly());
    // Two threads may decode the same picture at once; the later keeps its
    // own.
    const qint64 workBefore = WorkMeter::done();
    Picture picture;
    if (!larger.image.isNull()) {
        picture = larger;
        picture.data = data;
        const qint64 pixels = qint64(larger.image.width()) * larger.image.height();
        asideWhenPaced(pixels, [&picture, &larger, &useful, pixels] {
            picture.image = larger.image.scaled(useful, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            WorkMeter::add(pixels);
        });
        if (picture.image.isNull())
            return refusal(QStringLiteral("There is not enough memory to read the picture."));
    } else {
        // A PDF page's copy for the screen is made when first drawn, never
        // as it is read: drawing may take up to the helper's limit.
        if (pdf)
            picture = readPdf(data, false,
                              countsAfter ? kMaxLayoutPictureWork - tLayoutPictures->work : kMaxLayoutPictureWork,
                              digest);
        else
            asideWhenPaced(cost, [&picture, &data, &declared, &useful, cost] {
                picture = decode(data, declared, useful, cost);
            });
        // Counted once it is read.
        if (picture.checkPending)
            return picture;
        // A raster picture stopped part way was not decoded.
        if (pdf || !picture.stopped)
            ++gDecodes;
    }
    // What a layout's pictures cost: the pixels a picture declares, or a PDF
    // page's images' pixels and its copy's pixels, made or to be made (what
    // drawing the page costs besides is bounded by the helper's limits).
    picture.work = picture.pdfPage ? picture.pdfPage->imagePixels
            + (picture.image.isNull() ? previewPixels(picture.pdfPage->size)
                                      : qint64(picture.image.width()) * picture.image.height())
                                   : WorkMeter::done() - workBefore;
    picture.digest = digest;
    const qint64 bytes = picture.image.sizeInBytes();
    // A picture whose reading the user stopped is read again when next
    // asked for.
    if (bytes <= kMaxSharedBytes && !picture.stopped && !picture.pastTotal) {
        // Kept without the bytes, which GNPictureStore lets go of once no
        // field holds them.
        Picture kept = picture;
        kept.data.clear();
        const std::lock_guard lock(gSharedMutex);
        if (!gShared.contains(key)) {
            gShared.insert(key, SharedPicture{kept, bytes, ++gSharedUses});
            gSharedBytes += bytes;
            evictShared();
        }
    }
    return counted(picture);
}

GNLayoutPictureReader::Picture GNLayoutPictureReader::smallerCopy(const Picture &picture, const QSize &largestUseful)
{
    const QSize own = picture.image.size();
    if (picture.image.isNull() || picture.pdfPage || !largestUseful.isValid()
        || (own.width() <= largestUseful.width() && own.height() <= largestUseful.height()))
        return picture;
    const QSize useful = own.scaled(largestUseful, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    const QByteArray digest = picture.digest.isEmpty() ? digestOf(picture.data) : picture.digest;
    const QByteArray key = sharedKey(digest, useful);
    {
        const std::lock_guard lock(gSharedMutex);
        if (auto it = gShared.find(key); it != gShared.end()) {
            it->lastUse = ++gSharedUses;
            Picture shared = it->picture;
            shared.data = picture.data;
            return shared;
        }
    }
    Picture smaller = picture;
    smaller.digest = digest;
    const qint64 pixels = qint64(own.width()) * own.height();
    try {
        asideWhenPaced(pixels, [&smaller, &picture, &useful, pixels] {
            smaller.image = picture.image.scaled(useful, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            WorkMeter::add(pixels);
        });
    } catch (const std::bad_alloc &) {
        return picture;
    }
    if (smaller.image.isNull())
        return picture;
    Picture kept = smaller;
    kept.data.clear();
    const qint64 bytes = kept.image.sizeInBytes();
    const std::lock_guard lock(gSharedMutex);
    if (!gShared.contains(key)) {
        gShared.insert(key, SharedPicture{kept, bytes, ++gSharedUses});
        gSharedBytes += bytes;
        evictShared();
    }
    return smaller;
}

namespace {
thread_local GNLayoutPictureReader::StopDecoding *tStopDecoding = nullptr;
std::mutex gBandWatchMutex;
std::shared_ptr<const std::function<void(qint64 band)>> gBandWatch;

GNLayoutPictureReader::Picture stoppedDecoding()
{
    GNLayoutPictureReader::Picture picture = refusal(QStringLiteral("The picture was not read: the work was stopped."));
    picture.stopped = true;
    return picture;
}
} // namespace

GNLayoutPictureReader::StopDecoding::StopDecoding(std::function<bool()> stopped)
    : mStopped(std::move(stopped))
    , mPrevious(std::exchange(tStopDecoding, this))
{
}

GNLayoutPictureReader::StopDecoding::~StopDecoding()
{
    tStopDecoding = mPrevious;
}

void GNLayoutPictureReader::watchBands(std::function<void(qint64 band)> eachBand)
{
    auto watch = eachBand ? std::make_shared<const std::function<void(qint64 band)>>(std::move(eachBand)) : nullptr;
    const std::lock_guard lock(gBandWatchMutex);
    gBandWatch = std::move(watch);
}

GNLayoutPictureReader::Picture GNLayoutPictureReader::decode(const QByteArray &data, const QSize &declared,
                                                             const QSize &scaledSize, qint64 cost)
{
    // Asked before each band the decoder begins, and between the steps
    // after it.
    std::function<bool()> stopped;
    if (tStopDecoding)
        stopped = tStopDecoding->mStopped;
    const auto stopNow = [&stopped](qint64 band) {
        std::shared_ptr<const std::function<void(qint64 band)>> watch;
        {
            const std::lock_guard lock(gBandWatchMutex);
            watch = gBandWatch;
        }
        if (watch)
            (*watch)(band);
        return stopped && stopped();
    };
    GNPictureBands bytes(data, stopNow);
    bytes.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    QImageReader reader(&bytes);
    reader.setDecideFormatFromContent(true);
    if (const QString problem = rasterProblem(reader.format(), declared); !problem.isEmpty())
        return refusal(problem);
    // A picture of 16 bits a channel (a PNG or TIFF of a scanner or a
    // camera's raw development) is decoded at 8 bytes a pixel before it can
    // be made 8 bits a channel: the reader may take as much as the largest
    // picture allowed takes at its own depth, never more.
    const int depth = std::max<int>(32, QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel());
    const bool deep = depth > 32;
    if (declared.isValid() && qint64(declared.width()) * declared.height() * depth / 8 > kMaxPixels * kMaxBytesPerPixel)
        return refusal(QStringLiteral("The picture is too large to read at %1 bits a pixel (%2 x %3 pixels).")
                           .arg(depth)
                           .arg(declared.width())
                           .arg(declared.height()));
    QImageReader::setAllocationLimit(int((kMaxPixels * std::min<qint64>(depth / 8, kMaxBytesPerPixel)) >> 20) + 1);
    // No more pixels than the picture is drawn at. A deep picture is read
    // whole and made smaller once it is 8 bits a channel: at 16 bits the
    // reader would take twice the memory and several times the time.
    if (scaledSize.isValid() && !deep)
        reader.setScaledSize(scaledSize);
    QImage image;
    const bool read = reader.read(&image);
    // Every pixel the picture declares is decoded, also when it is kept
    // smaller, and a progressive JPEG's scans pass over them.
    WorkMeter::add(cost > 0 ? cost : qint64(image.width()) * image.height());
    if (bytes.wasStopped())
        return stoppedDecoding();
    if (!read || image.isNull())
        return refusal(QStringLiteral("The picture is damaged: %1").arg(reader.errorString()));
    if (image.depth() > 32) {
        if (stopped && stopped())
            return stoppedDecoding();
        // Made 8 bits a channel in place: no second copy of the pixels.
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        if (image.isNull())
            return refusal(QStringLiteral("There is not enough memory to read the picture."));
    }
    if (scaledSize.isValid() && image.size() != scaledSize) {
        if (stopped && stopped())
            return stoppedDecoding();
        image = image.scaled(scaledSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (image.isNull())
            return refusal(QStringLiteral("There is not enough memory to read the picture."));
    }
    Picture picture;
    picture.image = image;
    picture.data = data;
    picture.size = declared.isValid() ? QSizeF(declared) : QSizeF(image.size());
    return picture;
}

GNLayoutPictureReader::Picture GNLayoutPictureReader::readPdf(const QByteArray &data, bool preview, qint64 workLeft,
                                                              const QByteArray &digest)
{
    // A PDF ends with its end-of-file marker (a few bytes may follow it): a
    // file without one was cut short, and poppler would draw what it could
    // piece together from the rest.
    if (!data.right(1024).contains("%%EOF"))
        return refusal(QStringLiteral("The PDF picture is damaged: it is cut short."));
    // Opened by the helper, under its limits: the page's size, and what
    // the file's images declare, counted first (drawing the page decodes
    // every image it shows whole).
    // A layout's pictures read later have their PDFs checked in the
    // background, this one read again once its check is answered.
    const std::optional<GNPdfPictureProcess::Result> answered
        = GNLayoutPictureQueue::check(data, std::min(kMaxPixels, workLeft), digest);
    if (!answered) {
        Picture picture;
        picture.data = data;
        picture.checkPending = true;
        return picture;
    }
    const GNPdfPictureProcess::Result &opened = *answered;
    if (opened.outcome == GNPdfPictureProcess::Outcome::Stopped) {
        Picture picture = refusal(QStringLiteral("The PDF picture was not read: the work was stopped."));
        picture.stopped = true;
        return picture;
    }
    if (opened.outcome != GNPdfPictureProcess::Outcome::Done) {
        Picture picture = refusal(opened.error);
        picture.tooCostly = opened.tooCostly;
        picture.pastTotal = opened.pastTotal;
        return picture;
    }
    const QSizeF size = opened.pageSize;
    if (!std::isfinite(size.width()) || !std::isfinite(size.height()) || size.width() <= 0 || size.height() <= 0)
        return refusal(QStringLiteral("The PDF picture is damaged: its page has no size."));
    if (size.width() > kMaxPdfSide || size.height() > kMaxPdfSide)
        return refusal(QStringLiteral("The PDF picture's page is too large (%1 x %2 points).")
                           .arg(size.width(), 0, 'f', 0)
                           .arg(size.height(), 0, 'f', 0));
    const GNPdfPictureBackend::ImageCount &images = opened.images;
    if (!images.readable)
        return refusal(QStringLiteral("The PDF picture is damaged and cannot be read."));
    if (images.sizeless)
        return refusal(QStringLiteral("The PDF picture is damaged: an image in it gives no size."));
    if (images.pastContentBytes)
        return costlyRefusal(QStringLiteral("The PDF picture's page is too costly to draw: its contents decompress to "
                                            "more than %L1 MB.")
                                 .arg(GNPdfPictureBackend::kMaxContentBytes >> 20));
    if (images.pixels > kMaxPixels)
        return costlyRefusal(QStringLiteral("The PDF picture's page is too costly to draw: its images declare more "
                                            "than %L1 million pixels.")
                                 .arg(kMaxPixels / 1000000));
    if (images.pixels > workLeft)
        return costlyRefusal(layoutPicturesTooCostly());
    auto page = std::make_shared<PdfPage>();
    page->data = data;
    page->size = size;
    page->imagePixels = images.pixels;
    page->readMilliseconds = opened.cpuMilliseconds;
    WorkMeter::add(images.pixels);
    Picture picture;
    if (preview) {
        picture.image = pdfPreview(*page);
        if (picture.image.isNull()) {
            const std::lock_guard lock(page->mutex);
            Picture refused = refusal(page->refusal.isEmpty()
                                          ? QStringLiteral("The PDF picture is damaged: its page cannot be drawn.")
                                          : page->refusal);
            refused.tooCostly = page->refusedAsCostly;
            return refused;
        }
    }
    picture.data = data;
    picture.size = size;
    picture.pdfPage = std::move(page);
    return picture;
}

QImage GNLayoutPictureReader::pdfPreview(const PdfPage &page)
{
    const std::lock_guard lock(page.previewing);
    if (!page.previewMade) {
        const qreal scale = previewScale(page.size);
        const QSize pixels(std::max(1, int(std::ceil(page.size.width() * scale))),
                           std::max(1, int(std::ceil(page.size.height() * scale))));
        const GNPdfPictureProcess::Result drawn = page.render(pixels);
        // A drawing stopped by the user is tried again when next asked for.
        if (drawn.outcome == GNPdfPictureProcess::Outcome::Stopped)
            return {};
        page.preview = drawn.image;
        page.previewMade = true;
        if (!page.preview.isNull())
            WorkMeter::add(qint64(page.preview.width()) * page.preview.height());
    }
    return page.preview;
}

QString GNLayoutPictureReader::pdfPageRefusal(const PdfPage &page, bool *tooCostly)
{
    const std::lock_guard lock(page.mutex);
    if (tooCostly)
        *tooCostly = page.refusedAsCostly;
    return page.refusal;
}

QSizeF GNLayoutPictureReader::pdfPageSize(const PdfPage &page)
{
    return page.size;
}

qint64 GNLayoutPictureReader::pdfPageReadMilliseconds(const PdfPage &page)
{
    return page.readMilliseconds;
}

namespace {
thread_local bool tWaitForPdfPictures = false;
thread_local GNLayoutPictureReader::PdfPicturesAsOnScreen *tAsOnScreen = nullptr;
}

GNLayoutPictureReader::PdfPicturesAsOnScreen::PdfPicturesAsOnScreen(std::function<void()> whenDrawn)
    : mWhenDrawn(std::move(whenDrawn))
    , mPrevious(tAsOnScreen)
{
    tAsOnScreen = this;
}

GNLayoutPictureReader::PdfPicturesAsOnScreen::~PdfPicturesAsOnScreen()
{
    tAsOnScreen = mPrevious;
}

bool GNLayoutPictureReader::drawsPdfPicturesAsOnScreen()
{
    return tAsOnScreen != nullptr;
}

QSize GNLayoutPictureReader::pdfPixels(const QPainter &painter, const QRectF &target)
{
    // As many pixels as the device has under the target, so a screen gets
    // its own; paper (a PDF, a printer) at least kPaperPixelsPerPoint,
    // whatever resolution the PDF is written at. The painter works in
    // points.
    const QTransform device = painter.deviceTransform();
    qreal deviceScale = std::sqrt(std::abs(device.determinant()));
    if (onPaper(painter))
        deviceScale = std::max(deviceScale, tAsOnScreen ? kAsOnScreenPixelsPerPoint : kPaperPixelsPerPoint);
    qreal width = std::abs(target.width()) * deviceScale;
    qreal height = std::abs(target.height()) * deviceScale;
    const qreal pixels = width * height;
    if (!std::isfinite(pixels) || pixels <= 0)
        return {};
    // Memory, not work, bounds the pixels of one drawing: a page larger
    // than this at the device's resolution is drawn at as many as fit.
    if (pixels > kMaxPdfDrawnPixels) {
        const qreal reduce = std::sqrt(kMaxPdfDrawnPixels / pixels);
        width *= reduce;
        height *= reduce;
    }
    return QSize(std::max(1, int(std::ceil(width))), std::max(1, int(std::ceil(height))));
}

GNLayoutPictureReader::WaitForPdfPictures::WaitForPdfPictures()
    : mPrevious(tWaitForPdfPictures)
{
    tWaitForPdfPictures = true;
}

GNLayoutPictureReader::WaitForPdfPictures::~WaitForPdfPictures()
{
    tWaitForPdfPictures = mPrevious;
}

bool GNLayoutPictureReader::waitsForPdfPictures()
{
    return tWaitForPdfPictures;
}

GNLayoutPictureReader::PlacedInDocument::PlacedInDocument()
    : mOuter(tPlacedInDocument)
{
    if (!mOuter)
        tPlacedInDocument = this;
}

GNLayoutPictureReader::PlacedInDocument::~PlacedInDocument()
{
    if (!mOuter)
        tPlacedInDocument = nullptr;
}

QHash<QByteArray, QImage> *GNLayoutPictureReader::placedPictures(const QPainter &painter)
{
    PlacedInDocument *placed = tPlacedInDocument;
    const QPaintEngine *engine = painter.paintEngine();
    if (!placed || !engine || engine->type() != QPaintEngine::Pdf)
        return nullptr;
    // Another document's writer knows none of the objects written.
    if (placed->mEngine != engine) {
        placed->mPlaced.clear();
        placed->mEngine = engine;
    }
    return &placed->mPlaced;
}

QByteArray GNLayoutPictureReader::placedPdfKey(const QPainter &painter, const std::shared_ptr<const PdfPage> &page,
                                              const QSize &pixels)
{
    if (!placedPictures(painter))
        return {};
    std::vector<std::shared_ptr<const PdfPage>> &pages = tPlacedInDocument->mPages;
    if (std::find(pages.cbegin(), pages.cend(), page) == pages.cend())
        pages.push_back(page);
    return "pdf page " + QByteArray::number(quintptr(page.get())) + ' ' + QByteArray::number(pixels.width()) + 'x'
        + QByteArray::number(pixels.height());
}

bool GNLayoutPictureReader::isPlaced(const QPainter &painter, const QByteArray &key)
{
    const QHash<QByteArray, QImage> *placed = key.isEmpty() ? nullptr : placedPictures(painter);
    return placed && placed->contains(key);
}

QByteArray GNLayoutPictureReader::placedKey(const QByteArray &digest, const QSize &size)
{
    return "picture " + digest + ' ' + QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height());
}

qint64 GNLayoutPictureReader::keptDrawingBytes()
{
    return gKeptDrawingBytes;
}

bool GNLayoutPictureReader::onPaper(const QPainter &painter)
{
    const QPaintEngine *engine = painter.paintEngine();
    return (engine && engine->type() == QPaintEngine::Pdf)
        || (painter.device() && painter.device()->devType() == QInternal::Printer);
}

void GNLayoutPictureReader::placeImage(QPainter &painter, const QRectF &target, QImage image, const QByteArray &key)
{
    QHash<QByteArray, QImage> *placed = key.isEmpty() ? nullptr : placedPictures(painter);
    if (placed) {
        if (const auto again = placed->constFind(key); again != placed->cend()) {
            painter.drawImage(target, *again);
            return;
        }
    }
    // Placed in a document, the picture goes into it at once and is kept
    // as the object written: a copy whose pixels are given back. The
    // picture given goes as soon as it is copied, unless its caller keeps
    // it.
    QImage written;
    const auto place = [&painter, &target, &image, &written, keeps = placed && !target.isEmpty()] {
        if (keeps)
            written = returnableCopy(image);
        if (!written.isNull())
            image = QImage();
        painter.drawImage(target, written.isNull() ? image : written);
        if (!written.isNull())
            givePixelsBack(written);
    };
    const QPaintEngine *engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Pdf || qint64(image.width()) * image.height() < kAsideFromPixels)
        place();
    else
        aside(place);
    if (!written.isNull())
        placed->insert(key, written);
}

int GNLayoutPictureReader::picturesWorkedAside()
{
    return gPicturesWorkedAside;
}

GNLayoutPictureReader::PdfDrawing GNLayoutPictureReader::drawPdfPage(QPainter &painter,
                                                                    const std::shared_ptr<const PdfPage> &page,
                                                                    const QRectF &target,
                                                                    std::function<void()> whenDrawnLater)
{
    PdfDrawing drawing;
    if (target.isEmpty() || !page)
        return drawing;
    const QSize pixels = pdfPixels(painter, target);
    if (pixels.isEmpty())
        return drawing;
    const auto paint = [&painter, &target](QImage image, const QByteArray &key = {}) {
        const qint64 pixels = qint64(image.width()) * image.height();
        placeImage(painter, target, std::move(image), key);
        WorkMeter::add(pixels);
    };
    PdfPicturesAsOnScreen *const asOnScreen = tAsOnScreen;
    if (asOnScreen) {
        // Drawn as on the screen, never waited for: the one that asked for
        // the pictures is told too when this one comes.
        whenDrawnLater = [told = std::move(whenDrawnLater), asked = asOnScreen->mWhenDrawn] {
            if (told)
                told();
            if (asked)
                asked();
        };
    }
    if (whenDrawnLater) {
        // For the screen: drawn from what is kept, or later, never waited
        // for.
        if (const QImage kept = page->keptDrawing(pixels); !kept.isNull()) {
            paint(kept);
            return drawing;
        }
        // The document's pictures drawn for the screen together take no
        // more than their total; one refused for it stays so.
        const std::shared_ptr<GNPdfPictureProcess::ScreenTotal> total = GNPdfPictureProcess::ScreenTotal::current();
        if (total && total->refused(page)) {
            drawing.state = PdfDrawing::Refused;
            drawing.error = total->tooCostlyText();
            drawing.tooCostly = true;
            return drawing;
        }
        {
            const std::lock_guard lock(page->mutex);
            if (!page->refusal.isEmpty()) {
                drawing.state = PdfDrawing::Refused;
                drawing.error = page->refusal;
                drawing.tooCostly = page->refusedAsCostly;
                return drawing;
            }
            drawing.state = PdfDrawing::Later;
            if (asOnScreen)
                ++asOnScreen->mLeft;
            auto &waiting = page->waiting[sizeKey(pixels)];
            waiting.append(std::move(whenDrawnLater));
            if (waiting.size() > 1)
                return drawing;
        }
        const std::weak_ptr<const PdfPage> weak = page;
        const std::weak_ptr<GNPdfPictureProcess::ScreenTotal> weakTotal = total;
        GNPdfPictureProcess::drawLater(page->data, pixels, [weak, pixels, weakTotal](const GNPdfPictureProcess::Result &result) {
            const auto drawn = weak.lock();
            if (!drawn)
                return;
            if (result.pastTotal) {
                if (const auto total = weakTotal.lock())
                    total->refuse(drawn);
            }
            // The screen's drawing is kept whatever the paper's take, or
            // the repaint it asks for would ask for it again.
            if (result.outcome == GNPdfPictureProcess::Outcome::Done)
                drawn->keep(result.image, true);
            else if (result.outcome == GNPdfPictureProcess::Outcome::Refused)
                drawn->refuse(result);
            QList<std::function<void()>> tell;
            {
                const std::lock_guard lock(drawn->mutex);
                tell = drawn->waiting.take(sizeKey(pixels));
            }
            for (const auto &told : tell)
                told();
        });
        return drawing;
    }
    // On paper the drawing goes into the document and is let go; placed
    // there already (on an earlier page, by another field), it is placed
    // again as it was, not drawn anew.
    const bool paper = onPaper(painter);
    const QByteArray key = paper ? placedPdfKey(painter, page, pixels) : QByteArray();
    if (isPlaced(painter, key)) {
        placeImage(painter, target, {}, key);
        return drawing;
    }
    GNPdfPictureProcess::Result result = page->render(pixels, !paper);
    switch (result.outcome) {
    case GNPdfPictureProcess::Outcome::Done:
        // Not kept: let go once placed.
        paint(std::move(result.image), key);
        break;
    case GNPdfPictureProcess::Outcome::Stopped:
        drawing.state = PdfDrawing::Stopped;
        break;
    case GNPdfPictureProcess::Outcome::Refused:
        drawing.state = PdfDrawing::Refused;
        drawing.error = result.error;
        drawing.tooCostly = result.tooCostly;
        break;
    }
    return drawing;
}

qint64 GNLayoutPictureReader::decodeCost(const QByteArray &data, const QByteArray &digest)
{
    if (data.isEmpty() || data.startsWith("%PDF-"))
        return 0;
    const GNPictureStore::Facts facts = rasterFacts(data, digest.isEmpty() ? digestOf(data) : digest);
    return facts.problem.isEmpty() && facts.declared.isValid() ? facts.cost : 0;
}

bool GNLayoutPictureReader::isShared(const QByteArray &digest, const QSize &size)
{
    const std::lock_guard lock(gSharedMutex);
    return gShared.contains(sharedKey(digest, size));
}

QString GNLayoutPictureReader::pagePicturesTooCostly()
{
    return QStringLiteral("The picture is too costly to print on its page: with the pictures drawn before it, the "
                          "page would ask for more drawing than a page may have.");
}

QString GNLayoutPictureReader::layoutPicturesTooCostly()
{
    return QStringLiteral("The layout's pictures together are too costly to show: with this one they would decode "
                          "more than %L1 million pixels. Use fewer or smaller pictures.")
        .arg(kMaxLayoutPictureWork / 1000000);
}

QByteArray GNLayoutPictureReader::encodedData(const QImage &image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        return {};
    return data;
}
