#include "layout/Fields/GNLayoutPictureReader.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRectF>
#include <poppler-qt6.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <mutex>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
GNLayoutPictureReader::Picture refusal(const QString &reason)
{
    GNLayoutPictureReader::Picture picture;
    picture.error = reason;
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
} // namespace

class GNLayoutPictureReader::PdfPage
{
public:
    // Drawn through poppler's own rasteriser, the one its tools use on any
    // file: its painter output makes a picture of whatever size an image
    // inside the PDF declares, and a few bytes can declare gigabytes.
    std::unique_ptr<Poppler::Document> document;
    std::unique_ptr<Poppler::Page> page;
    QSizeF size;
    // One document is not drawn by two threads at once.
    mutable std::mutex drawing;
};

QList<QByteArray> GNLayoutPictureReader::acceptedFormats()
{
    return {"png", "jpeg", "tiff", "gif", "bmp"};
}

GNLayoutPictureReader::Picture GNLayoutPictureReader::readFile(const QString &path)
{
    // Opened without waiting (a pipe put in the file's place must not block
    // us), then checked on the open file itself: what is read is what was
    // checked.
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT)
            return refusal(QStringLiteral("The picture file \"%1\" is not there.").arg(path));
        return refusal(QStringLiteral("The picture file \"%1\" cannot be read: %2").arg(path, QString::fromLocal8Bit(strerror(errno))));
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return refusal(QStringLiteral("The picture file \"%1\" cannot be read: %2").arg(path, file.errorString()));
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return refusal(QStringLiteral("\"%1\" is not a picture file.").arg(path));
    const QString tooLarge = QStringLiteral("The picture file \"%1\" is larger than %2 MB.").arg(path).arg(kMaxFileBytes >> 20);
    if (info.st_size > kMaxFileBytes)
        return refusal(tooLarge);
    // Read at most one byte past the limit, should the file grow meanwhile.
    const QByteArray data = file.read(kMaxFileBytes + 1);
    if (data.size() > kMaxFileBytes)
        return refusal(tooLarge);
    return readData(data);
}

GNLayoutPictureReader::Picture GNLayoutPictureReader::readData(const QByteArray &data)
{
    if (data.isEmpty())
        return refusal(QStringLiteral("The picture is empty."));
    if (data.size() > kMaxFileBytes)
        return refusal(QStringLiteral("The picture is larger than %1 MB.").arg(kMaxFileBytes >> 20));
    if (data.startsWith("%PDF-"))
        return readPdf(data);
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // Never more than the declared size allows below, whatever the plug-in.
    QImageReader::setAllocationLimit(int((kMaxPixels * 4) >> 20) + 1);
    const QByteArray format = reader.format();
    if (format.isEmpty() || !acceptedFormats().contains(format))
        return refusal(QStringLiteral("The data is not a PNG, JPEG, TIFF, GIF, BMP or PDF picture."));
    const QSize declared = reader.size();
    if (declared.isValid()
        && (declared.width() > kMaxSide || declared.height() > kMaxSide
            || qint64(declared.width()) * declared.height() > kMaxPixels))
        return refusal(QStringLiteral("The picture is too large (%1 x %2 pixels).").arg(declared.width()).arg(declared.height()));
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return refusal(QStringLiteral("The picture is damaged: %1").arg(reader.errorString()));
    Picture picture;
    picture.image = image;
    picture.data = data;
    picture.size = QSizeF(image.size());
    return picture;
}

GNLayoutPictureReader::Picture GNLayoutPictureReader::readPdf(const QByteArray &data)
{
    // A PDF ends with its end-of-file marker (a few bytes may follow it): a
    // file without one was cut short, and poppler would draw what it could
    // piece together from the rest.
    if (!data.right(1024).contains("%%EOF"))
        return refusal(QStringLiteral("The PDF picture is damaged: it is cut short."));
    auto page = std::make_shared<PdfPage>();
    page->document = Poppler::Document::loadFromData(data);
    if (!page->document)
        return refusal(QStringLiteral("The PDF picture is damaged and cannot be read."));
    if (page->document->isLocked())
        return refusal(QStringLiteral("The PDF picture is protected by a password."));
    if (page->document->numPages() < 1 || !(page->page = page->document->page(0)))
        return refusal(QStringLiteral("The PDF picture has no page."));
    const QSizeF size = page->page->pageSizeF();
    if (!std::isfinite(size.width()) || !std::isfinite(size.height()) || size.width() <= 0 || size.height() <= 0)
        return refusal(QStringLiteral("The PDF picture is damaged: its page has no size."));
    if (size.width() > kMaxPdfSide || size.height() > kMaxPdfSide)
        return refusal(QStringLiteral("The PDF picture's page is too large (%1 x %2 points).")
                           .arg(size.width(), 0, 'f', 0)
                           .arg(size.height(), 0, 'f', 0));
    page->size = size;
    page->document->setRenderHint(Poppler::Document::Antialiasing);
    page->document->setRenderHint(Poppler::Document::TextAntialiasing);
    // Paper shows through where the page draws nothing.
    page->document->setPaperColor(Qt::transparent);
    const qreal pixels = size.width() * size.height() * kPdfPreviewScale * kPdfPreviewScale;
    const qreal scale = kPdfPreviewScale * std::min<qreal>(1, std::sqrt(kMaxPdfPreviewPixels / pixels));
    const QImage preview = page->page->renderToImage(72 * scale, 72 * scale);
    if (preview.isNull())
        return refusal(QStringLiteral("The PDF picture is damaged: its page cannot be drawn."));
    Picture picture;
    picture.image = preview;
    picture.data = data;
    picture.size = size;
    picture.pdfPage = std::move(page);
    return picture;
}

QSizeF GNLayoutPictureReader::pdfPageSize(const PdfPage &page)
{
    return page.size;
}

void GNLayoutPictureReader::drawPdfPage(QPainter &painter, const PdfPage &page, const QRectF &target)
{
    if (target.isEmpty())
        return;
    // As many pixels as the device has under the target, so paper gets the
    // printer's resolution and a screen its own.
    const QTransform device = painter.deviceTransform();
    const qreal deviceScale = std::sqrt(std::abs(device.determinant()));
    qreal xres = 72 * deviceScale * target.width() / page.size.width();
    qreal yres = 72 * deviceScale * target.height() / page.size.height();
    const qreal pixels = (page.size.width() * xres / 72) * (page.size.height() * yres / 72);
    if (!std::isfinite(pixels) || pixels <= 0)
        return;
    if (pixels > kMaxPdfDrawnPixels) {
        const qreal reduce = std::sqrt(kMaxPdfDrawnPixels / pixels);
        xres *= reduce;
        yres *= reduce;
    }
    QImage image;
    {
        const std::lock_guard lock(page.drawing);
        image = page.page->renderToImage(xres, yres);
    }
    if (!image.isNull())
        painter.drawImage(target, image);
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
