#include "layout/Fields/GNLayoutPictureReader.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>

#include <cerrno>
#include <cstring>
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
} // namespace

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
    if (data.startsWith("%PDF-"))
        return refusal(QStringLiteral("PDF pictures cannot be placed; use a PNG, JPEG or TIFF picture instead."));
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // Never more than the declared size allows below, whatever the plug-in.
    QImageReader::setAllocationLimit(int((kMaxPixels * 4) >> 20) + 1);
    const QByteArray format = reader.format();
    if (format.isEmpty() || !acceptedFormats().contains(format))
        return refusal(QStringLiteral("The data is not a PNG, JPEG, TIFF, GIF or BMP picture."));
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
    return picture;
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
