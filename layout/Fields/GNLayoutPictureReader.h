#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Reads the pictures an image field shows, from a file the user picked or a
// layout document names, or from the bytes a document embeds. A layout may
// come from anyone, so:
//   - a path is read only when it names a regular file (no device, pipe or
//     folder) of at most kMaxFileBytes;
//   - bytes decode only through QImageReader, only in the formats listed
//     below, and only after the picture's declared size is found within
//     kMaxSide and kMaxPixels (so a few bytes cannot ask for gigabytes).
// Every refusal carries a short reason for the user.
class GNLayoutPictureReader
{
public:
    static constexpr qint64 kMaxFileBytes = 64LL * 1024 * 1024;
    static constexpr int kMaxSide = 20000;
    static constexpr qint64 kMaxPixels = 40LL * 1000 * 1000;

    struct Picture
    {
        QImage image;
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
    // The formats read, as QImageReader names them.
    static QList<QByteArray> acceptedFormats();
};
