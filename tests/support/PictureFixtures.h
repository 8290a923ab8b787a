#pragma once

// Picture files made as tests and benchmarks need them: a progressive JPEG
// of as many scans as asked, pictures of 16 bits a channel, and large
// pictures of one colour that are small on disk.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRgba64>

#include <algorithm>

namespace PictureFixtures {

// Where the entropy-coded data that starts at `from` ends: at the next
// marker that is not a stuffed zero or a restart.
inline qsizetype endOfScanData(const QByteArray &jpeg, qsizetype from)
{
    for (qsizetype i = from; i + 1 < jpeg.size(); ++i) {
        const uchar next = uchar(jpeg.at(i + 1));
        if (uchar(jpeg.at(i)) == 0xFF && next != 0x00 && next != 0xFF && (next < 0xD0 || next > 0xD7))
            return i;
    }
    return jpeg.size();
}

// The picture as a progressive JPEG of `scans` scans (at least the ten of
// the usual progression): its first scan, the DC coefficients of every
// component, is given again until there are as many. Decoders read every
// scan (each passes over all the picture's blocks) and the picture stays
// the same.
inline QByteArray progressiveJpeg(const QImage &image, int scans, int quality = 90)
{
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(quality);
        writer.setProgressiveScanWrite(true);
        if (!writer.write(image))
            return {};
    }
    const qsizetype sos = jpeg.indexOf("\xFF\xDA");
    if (sos < 0 || sos + 4 > jpeg.size())
        return {};
    const qsizetype header = (uchar(jpeg.at(sos + 2)) << 8) | uchar(jpeg.at(sos + 3));
    const qsizetype end = endOfScanData(jpeg, sos + 2 + header);
    const QByteArray first = jpeg.mid(sos, end - sos);
    QByteArray more;
    for (int i = int(jpeg.count("\xFF\xDA")); i < scans; ++i)
        more += first;
    return jpeg.insert(end, more);
}

// The picture as a file of the format named holds it; empty when it cannot
// be written.
inline QByteArray encoded(const QImage &image, const QByteArray &format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return QImageWriter(&buffer, format).write(image) ? bytes : QByteArray();
}

// A PNG of size pixels all white (or all black) at one bit a pixel: a few
// kilobytes on disk for tens of millions of pixels to decode.
inline QByteArray plainPng(const QSize &size, bool white = true)
{
    QImage image(size, QImage::Format_Mono);
    if (image.isNull())
        return {};
    image.fill(white ? 1 : 0);
    return encoded(image, "png");
}

// A picture of 16 bits a channel (alpha when asked), of one colour with a
// band of another across its middle (a tenth of its height), in the format
// named ("png", "tiff").
inline QByteArray sixteenBitPicture(const QSize &size, const QByteArray &format, bool alpha, QRgba64 ground,
                                    QRgba64 band)
{
    QImage image(size, alpha ? QImage::Format_RGBA64 : QImage::Format_RGBX64);
    if (image.isNull())
        return {};
    // Row by row: a painter on pixels of 16 bits a channel takes seconds
    // over tens of millions of them.
    const int bandTop = size.height() / 2 - size.height() / 20;
    const int bandBottom = bandTop + size.height() / 10;
    for (int y = 0; y < size.height(); ++y) {
        QRgba64 colour = y >= bandTop && y < bandBottom ? band : ground;
        if (!alpha)
            colour.setAlpha(0xFFFF);
        auto *line = reinterpret_cast<QRgba64 *>(image.scanLine(y));
        std::fill(line, line + size.width(), colour);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // LZW for a TIFF: a picture of two colours stays small.
    if (format == "tiff")
        writer.setCompression(1);
    return writer.write(image) ? bytes : QByteArray();
}

} // namespace PictureFixtures
