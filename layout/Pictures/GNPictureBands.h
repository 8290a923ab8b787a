#pragma once

#include <QByteArray>
#include <QIODevice>
#include <functional>
#include <vector>

// The bytes of a picture, handed to its decoder (QImageReader) a band at a
// time: before each band of kBandBytes the decoder reaches, stopped is
// asked (told the band's index), and once it says so nothing more is read
// (the read fails), so the decoding ends at the band it is in, however
// large the picture. The
// decoders read as they decode (a PNG's rows, a JPEG's scanlines, a TIFF's
// strips), so no band costs more than decoding kBandBytes of a picture's
// bytes does. A band read again (a decoder seeking back) is not asked for
// again. Read only; random access, as a buffer of the bytes is.
class GNPictureBands : public QIODevice
{
public:
    static constexpr qint64 kBandBytes = 64 * 1024;

    // stopped: none to read the bytes whole.
    GNPictureBands(const QByteArray &data, std::function<bool(qint64 band)> stopped);
    bool isSequential() const override { return false; }
    qint64 size() const override { return mData.size(); }
    // Whether stopped said so, and what came after was left unread.
    bool wasStopped() const { return mStopped; }
    // How many bands were begun.
    qint64 bandsBegun() const { return mBandsBegun; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    const QByteArray mData;
    const std::function<bool(qint64 band)> mStoppedAsked;
    // The bands begun (in whatever order the decoder reads them: a TIFF's
    // directory may come last), and how many.
    std::vector<bool> mBegun;
    qint64 mBandsBegun = 0;
    bool mStopped = false;
};
