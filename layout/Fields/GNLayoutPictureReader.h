#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <memory>

class QPainter;
class QRectF;

// Reads the pictures an image field shows, from a file the user picked or a
// layout document names, or from the bytes a document embeds. A layout may
// come from anyone, so:
//   - a path is read only when it names a regular file (no device, pipe or
//     folder) of at most kMaxFileBytes;
//   - bytes decode only through QImageReader, only in the formats listed
//     below, and only after the picture's declared size is found within
//     kMaxSide and kMaxPixels (so a few bytes cannot ask for gigabytes);
//   - a PDF picture is its first page, read through poppler, whose declared
//     size must be within kMaxPdfSide points before anything is drawn; a
//     damaged PDF is refused, not drawn in part;
//   - embedded bytes are held to kMaxFileBytes as files are.
// Every refusal carries a short reason for the user.
class GNLayoutPictureReader
{
public:
    static constexpr qint64 kMaxFileBytes = 64LL * 1024 * 1024;
    static constexpr int kMaxSide = 20000;
    static constexpr qint64 kMaxPixels = 40LL * 1000 * 1000;
    // 200 inches, the largest page PDF itself allows.
    static constexpr qreal kMaxPdfSide = 14400;

    // A PDF picture's page, kept to draw it anew at each device's resolution.
    class PdfPage;

    struct Picture
    {
        // The picture, or for a PDF a copy of its page made for the screen.
        QImage image;
        // A PDF picture's page; null for the other formats.
        std::shared_ptr<const PdfPage> pdfPage;
        // The picture's own size: pixels, or a PDF page's points.
        QSizeF size;
        // The picture file's own bytes, as a document embeds them.
        QByteArray data;
        // Why there is no picture; empty when there is one.
        QString error;
        bool isNull() const { return image.isNull(); }
    };

    static Picture readFile(const QString &path);
    static Picture readData(const QByteArray &data);
    // The bytes to embed for a picture that came with no file (pasted):
    // the picture as PNG.
    static QByteArray encodedData(const QImage &image);
    // The formats read, as QImageReader names them (and PDF besides).
    static QList<QByteArray> acceptedFormats();
    // Draws the PDF page into target, stretched to it, made at the resolution
    // the painter's device has there (a printer's on paper).
    static void drawPdfPage(QPainter &painter, const PdfPage &page, const QRectF &target);
    // The page's size in points.
    static QSizeF pdfPageSize(const PdfPage &page);

private:
    static Picture readPdf(const QByteArray &data);
};
