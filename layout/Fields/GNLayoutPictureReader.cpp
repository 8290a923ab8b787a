#include "layout/Fields/GNLayoutPictureReader.h"

#include "layout/Fields/GNPdfPictureBackend.h"
#include "layout/Fields/GNPdfPictureDocument.h"
#include "platform/Foundation/WorkMeter.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QImageWriter>
#include <QSet>
#include <QPainter>
#include <QRectF>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>
#include <fcntl.h>
#include <linux/magic.h>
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
// A PDF page drawn on paper is made at the device's resolution, up to this
// many pixels (a letter page at about 500 pixels an inch).
constexpr qreal kMaxPdfDrawnPixels = 24.0 * 1024 * 1024;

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

// Counts a drawing operation of a PDF page as poppler asks whether to
// stop, which it does every few operations: the count, and so where a
// costly page stops, hangs on the page's content alone.
struct OperationCount
{
    qint64 asked = 0;
    qint64 operations() const { return asked * GNLayoutPictureReader::kPdfOperationsPerAsk; }
    // The question poppler asks: stop once past what a page may have.
    std::function<bool()> pastBudget()
    {
        return [this] {
            ++asked;
            return operations() > GNLayoutPictureReader::kMaxPdfOperations;
        };
    }
};
} // namespace

// What the pictures of the layout being read have cost so far, and which
// pictures (by their bytes' digest) were counted: a picture shown by many
// fields costs once.
struct GNLayoutPictureReader::LayoutPictures
{
    qint64 work = 0;
    QSet<QByteArray> counted;
};
class GNLayoutPictureReader::PdfPage
{
public:
    // Opened and drawn by the PDF module.
    std::unique_ptr<GNPdfPictureDocument> document;

    ~PdfPage()
    {
        // A page still shared as the program ends outlives poppler's own
        // state: it is left to the system.
        if (GNPdfPictureBackend::exiting())
            (void)document.release();
    }
    QSizeF size;
    // The drawing operations of the page, counted as its first copy was
    // made (at most kMaxPdfOperations: a page of more is refused).
    qint64 operations = 0;
    // The pixels of the images the file declares (declaredImages), which
    // each drawing of the page may decode.
    qint64 imagePixels = 0;
    // One document is not drawn by two threads at once.
    mutable std::mutex drawing;
    // The copy for the screen, made on first use (pdfPreview).
    mutable std::mutex previewing;
    mutable QImage preview;
    mutable bool previewMade = false;

    // Counts the page's operations by drawing it at a size so small that
    // an operation costs little more than reading it: false when it has
    // more than a page may have (the same answer on every run).
    bool countOperations()
    {
        const std::lock_guard lock(drawing);
        OperationCount count;
        const qreal resolution = 72 * kCountingSide / std::max(size.width(), size.height());
        document->render(resolution, resolution, count.pastBudget());
        operations = count.operations();
        WorkMeter::add(operations * WorkMeter::kUnitsPerPdfOperation + imagePixels);
        return operations <= GNLayoutPictureReader::kMaxPdfOperations;
    }

    // The page at the resolution, or less: an operation (a stroke across
    // the page) costs about as much as the copy is long, so a page of many
    // operations is made at fewer pixels, its operations times its longer
    // side at most kMaxPdfOperationPixels. The work is counted.
    QImage render(qreal xres, qreal yres) const
    {
        const qreal side = std::max(size.width() * xres, size.height() * yres) / 72;
        const qreal most = GNLayoutPictureReader::kMaxPdfOperationPixels / qreal(std::max<qint64>(operations, 1));
        if (side > most) {
            xres *= most / side;
            yres *= most / side;
        }
        const std::lock_guard lock(drawing);
        OperationCount count;
        QImage image = document->render(xres, yres, count.pastBudget());
        WorkMeter::add(qint64(image.width()) * image.height() + imagePixels
                       + count.operations() * std::max(image.width(), image.height())
                           * WorkMeter::kUnitsPerPdfOperationPixel);
        if (count.operations() > GNLayoutPictureReader::kMaxPdfOperations)
            return {};
        // Drawn over what lies under it, alpha and all.
        if (!image.isNull() && image.format() != QImage::Format_ARGB32_Premultiplied)
            image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        return image;
    }

private:
    static constexpr qreal kCountingSide = 16;
};

GNLayoutPictureReader::FolderScope::FolderScope(const QString &folder)
    : mPrevious(tLayoutFolder)
    , mPictures(std::make_unique<LayoutPictures>())
    , mPreviousPictures(tLayoutPictures)
{
    tLayoutFolder = folder;
    tLayoutPictures = mPictures.get();
}

GNLayoutPictureReader::FolderScope::~FolderScope()
{
    tLayoutFolder = mPrevious;
    tLayoutPictures = mPreviousPictures;
}

QString GNLayoutPictureReader::namedPictureProblem(const QString &path)
{
    const QString again = QStringLiteral(" Choose it again in the image pane to show it.");
    if (!tLayoutFolder || tLayoutFolder->isEmpty())
        return QStringLiteral("The picture \"%1\" is named by a path, and the layout has no folder of its own.").arg(path) + again;
    if (path.split(QLatin1Char('/')).contains(QStringLiteral("..")))
        return QStringLiteral("The picture \"%1\" is named by a path that climbs up (\"..\"), outside the layout's folder.").arg(path) + again;
    const QString folder = QFileInfo(*tLayoutFolder).canonicalFilePath();
    const QString file = QFileInfo(path).canonicalFilePath();
    if (file.isEmpty())
        return QStringLiteral("The picture file \"%1\" is not there.").arg(path);
    if (folder.isEmpty() || !(file.startsWith(folder + QLatin1Char('/')) || (folder == QLatin1String("/") && file != folder)))
        return QStringLiteral("The picture \"%1\" lies outside the layout's folder.").arg(path) + again;
    return {};
}

quint64 GNLayoutPictureReader::decodeCount()
{
    return gDecodes;
}

void GNLayoutPictureReader::clearShared()
{
    const std::lock_guard lock(gSharedMutex);
    gShared.clear();
    gSharedBytes = 0;
}

QList<QByteArray> GNLayoutPictureReader::acceptedFormats()
{
    return {"png", "jpeg", "tiff", "gif", "bmp"};
}

GNLayoutPictureReader::Picture GNLayoutPictureReader::readFile(const QString &path, const QSize &largestUseful)
{
    QString error;
    const std::optional<QByteArray> data = fileBytes(path, &error);
    return data ? readData(*data, largestUseful) : refusal(error);
}

GNLayoutPictureReader::Picture GNLayoutPictureReader::checkFile(const QString &path)
{
    QString error;
    const std::optional<QByteArray> data = fileBytes(path, &error);
    return data ? checkData(*data) : refusal(error);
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

std::optional<QByteArray> GNLayoutPictureReader::fileBytes(const QString &path, QString *error)
{
    const auto refused = [error](const QString &reason) {
        *error = reason;
        return std::optional<QByteArray>();
    };
    // Only a regular file is opened at all: a pipe, a device or a /proc
    // entry is refused by its type, before it is opened.
    if (const QString problem = fileTypeProblem(path); !problem.isEmpty())
        return refused(problem);
    // Opened without waiting (a pipe put in the file's place meanwhile must
    // not block us), then checked on the open file itself: what is read is
    // what was checked.
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT)
            return refused(QStringLiteral("The picture file \"%1\" is not there.").arg(path));
        return refused(QStringLiteral("The picture file \"%1\" cannot be read: %2").arg(path, QString::fromLocal8Bit(strerror(errno))));
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return refused(QStringLiteral("The picture file \"%1\" cannot be read: %2").arg(path, file.errorString()));
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return refused(QStringLiteral("\"%1\" is not a picture file.").arg(path));
    const QString tooLarge = QStringLiteral("The picture file \"%1\" is larger than %2 MB.").arg(path).arg(kMaxFileBytes >> 20);
    if (info.st_size > kMaxFileBytes)
        return refused(tooLarge);
    // Read as long as the file is (a buffer of the limit's size for every
    // picture read would cost more than the reading), and should it have
    // grown meanwhile, on to at most one byte past the limit.
    QByteArray data = file.read(info.st_size + 1);
    if (data.size() > info.st_size)
        data += file.read(kMaxFileBytes + 1 - data.size());
    if (data.size() > kMaxFileBytes)
        return refused(tooLarge);
    return data;
}

QByteArray GNLayoutPictureReader::digestOf(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256);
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

GNLayoutPictureReader::Picture GNLayoutPictureReader::read(const QByteArray &data, const QSize &largestUseful,
                                                           const QByteArray &givenDigest, bool decodeNow)
{
    if (data.isEmpty())
        return refusal(QStringLiteral("The picture is empty."));
    if (data.size() > kMaxFileBytes)
        return refusal(QStringLiteral("The picture is larger than %1 MB.").arg(kMaxFileBytes >> 20));
    // A PDF page is drawn at each device's resolution, whatever the size;
    // another picture is shared at the size it is decoded at, whatever size
    // was asked for.
    const bool pdf = data.startsWith("%PDF-");
    QSize declared;
    QSize useful;
    if (!pdf) {
        QBuffer buffer;
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        if (!decodeNow) {
            // Checked as decoding would check it, from the header alone.
            reader.setDecideFormatFromContent(true);
            const QByteArray format = reader.format();
            declared = reader.size();
            if (const QString problem = rasterProblem(format, declared); !problem.isEmpty())
                return refusal(problem);
            if (!declared.isValid())
                return refusal(QStringLiteral("The picture is damaged: its header gives no size."));
        } else {
            declared = reader.size();
        }
        if (declared.isValid() && largestUseful.isValid()
            && (declared.width() > largestUseful.width() || declared.height() > largestUseful.height()))
            useful = declared.scaled(largestUseful, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    }
    const QByteArray digest = givenDigest.isEmpty() ? digestOf(data) : givenDigest;
    // A PDF page checked is shared apart from one with its screen copy made.
    const QByteArray key = sharedKey(digest, useful) + (pdf && !decodeNow ? QByteArray("page") : QByteArray());
    // A picture decodes all the pixels it declares, whatever size it is
    // kept at: what the layout's pictures may cost together is counted
    // before any is decoded.
    const bool counts = tLayoutPictures && !tLayoutPictures->counted.contains(digest);
    if (counts && declared.isValid()) {
        const qint64 pixels = qint64(declared.width()) * declared.height();
        if (tLayoutPictures->work + pixels > kMaxLayoutPictureWork)
            return costlyRefusal(layoutPicturesTooCostly());
        tLayoutPictures->work += pixels;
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
    // A PDF page costs what making its first copy did (its operations and
    // the copy's pixels; a page refused as too costly, as much as it got
    // through), whether it is made now or was made before.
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
    {
        const std::lock_guard lock(gSharedMutex);
        if (auto it = gShared.find(key); it != gShared.end()) {
            it->lastUse = ++gSharedUses;
            return counted(it->picture);
        }
    }
    if (countsAfter && tLayoutPictures->work >= kMaxLayoutPictureWork)
        return costlyRefusal(layoutPicturesTooCostly());
    // Two threads may decode the same picture at once; the later keeps its
    // own.
    const qint64 workBefore = WorkMeter::done();
    Picture picture = pdf ? readPdf(data, decodeNow, countsAfter ? kMaxLayoutPictureWork - tLayoutPictures->work
                                                                 : kMaxLayoutPictureWork)
                          : decode(data, declared, useful);
    // What a layout's pictures cost: the pixels a picture declares, or a PDF
    // page's operations, its images' pixels and its copy's pixels, made or
    // to be made (as much as a refused page got through).
    picture.work = picture.pdfPage ? picture.pdfPage->operations * WorkMeter::kUnitsPerPdfOperation
            + picture.pdfPage->imagePixels
            + (picture.image.isNull() ? previewPixels(picture.pdfPage->size)
                                      : qint64(picture.image.width()) * picture.image.height())
                                   : WorkMeter::done() - workBefore;
    picture.digest = digest;
    ++gDecodes;
    const qint64 bytes = picture.image.sizeInBytes() + picture.data.size();
    if (bytes <= kMaxSharedBytes) {
        const std::lock_guard lock(gSharedMutex);
        if (!gShared.contains(key)) {
            gShared.insert(key, SharedPicture{picture, bytes, ++gSharedUses});
            gSharedBytes += bytes;
            evictShared();
        }
    }
    return counted(picture);
}

GNLayoutPictureReader::Picture GNLayoutPictureReader::decode(const QByteArray &data, const QSize &declared,
                                                             const QSize &scaledSize)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // Never more than the declared size allows below, whatever the plug-in.
    QImageReader::setAllocationLimit(int((kMaxPixels * 4) >> 20) + 1);
    if (const QString problem = rasterProblem(reader.format(), declared); !problem.isEmpty())
        return refusal(problem);
    // No more pixels than the picture is drawn at.
    if (scaledSize.isValid())
        reader.setScaledSize(scaledSize);
    QImage image;
    const bool read = reader.read(&image);
    // Every pixel the picture declares is decoded, also when it is kept
    // smaller.
    WorkMeter::add(declared.isValid() ? qint64(declared.width()) * declared.height()
                                      : qint64(image.width()) * image.height());
    if (!read || image.isNull())
        return refusal(QStringLiteral("The picture is damaged: %1").arg(reader.errorString()));
    Picture picture;
    picture.image = image;
    picture.data = data;
    picture.size = declared.isValid() ? QSizeF(declared) : QSizeF(image.size());
    return picture;
}

GNLayoutPictureReader::Picture GNLayoutPictureReader::readPdf(const QByteArray &data, bool preview, qint64 workLeft)
{
    // A PDF ends with its end-of-file marker (a few bytes may follow it): a
    // file without one was cut short, and poppler would draw what it could
    // piece together from the rest.
    if (!data.right(1024).contains("%%EOF"))
        return refusal(QStringLiteral("The PDF picture is damaged: it is cut short."));
    // Poppler is loaded only now, for the first PDF picture read.
    QString unreadable;
    GNPdfPictureBackend *backend = GNPdfPictureBackend::loaded(&unreadable);
    if (!backend)
        return refusal(unreadable);
    auto page = std::make_shared<PdfPage>();
    GNPdfPictureBackend::OpenProblem problem = GNPdfPictureBackend::OpenProblem::None;
    page->document = backend->open(data, &problem);
    if (!page->document) {
        switch (problem) {
        case GNPdfPictureBackend::OpenProblem::Locked:
            return refusal(QStringLiteral("The PDF picture is protected by a password."));
        case GNPdfPictureBackend::OpenProblem::NoPage:
            return refusal(QStringLiteral("The PDF picture has no page."));
        default:
            return refusal(QStringLiteral("The PDF picture is damaged and cannot be read."));
        }
    }
    const QSizeF size = page->document->pageSize();
    if (!std::isfinite(size.width()) || !std::isfinite(size.height()) || size.width() <= 0 || size.height() <= 0)
        return refusal(QStringLiteral("The PDF picture is damaged: its page has no size."));
    if (size.width() > kMaxPdfSide || size.height() > kMaxPdfSide)
        return refusal(QStringLiteral("The PDF picture's page is too large (%1 x %2 points).")
                           .arg(size.width(), 0, 'f', 0)
                           .arg(size.height(), 0, 'f', 0));
    page->size = size;
    // Drawing the page, even to count its operations, decodes every image
    // it shows whole: what the file's images declare is counted first.
    const GNPdfPictureBackend::ImageCount images = backend->declaredImages(data, std::min(kMaxPixels, workLeft));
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
    page->imagePixels = images.pixels;
    if (!page->countOperations())
        return costlyRefusal(QStringLiteral("The PDF picture's page is too costly to draw: it has more than %L1 drawing "
                                      "operations.")
                           .arg(kMaxPdfOperations));
    Picture picture;
    if (preview) {
        picture.image = pdfPreview(*page);
        if (picture.image.isNull())
            return refusal(QStringLiteral("The PDF picture is damaged: its page cannot be drawn."));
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
        page.preview = page.render(72 * scale, 72 * scale);
        page.previewMade = true;
    }
    return page.preview;
}

QSizeF GNLayoutPictureReader::pdfPageSize(const PdfPage &page)
{
    return page.size;
}

bool GNLayoutPictureReader::drawPdfPage(QPainter &painter, const PdfPage &page, const QRectF &target)
{
    if (target.isEmpty())
        return true;
    // As many pixels as the device has under the target, so paper gets the
    // printer's resolution and a screen its own.
    const QTransform device = painter.deviceTransform();
    const qreal deviceScale = std::sqrt(std::abs(device.determinant()));
    qreal xres = 72 * deviceScale * target.width() / page.size.width();
    qreal yres = 72 * deviceScale * target.height() / page.size.height();
    const qreal pixels = (page.size.width() * xres / 72) * (page.size.height() * yres / 72);
    if (!std::isfinite(pixels) || pixels <= 0)
        return true;
    if (pixels > kMaxPdfDrawnPixels) {
        const qreal reduce = std::sqrt(kMaxPdfDrawnPixels / pixels);
        xres *= reduce;
        yres *= reduce;
    }
    // The page was read within its operations, so it is drawn within
    // them again, at any resolution.
    const QImage image = page.render(xres, yres);
    if (image.isNull())
        return false;
    painter.drawImage(target, image);
    return true;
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
