#include "layout/Pictures/GNPictureBands.h"

#include <algorithm>
#include <cstring>
#include <utility>

GNPictureBands::GNPictureBands(const QByteArray &data, std::function<bool(qint64 band)> stopped)
    : mData(data)
    , mStoppedAsked(std::move(stopped))
    , mBegun(size_t((data.size() + kBandBytes - 1) / kBandBytes), false)
{
}

qint64 GNPictureBands::readData(char *data, qint64 maxSize)
{
    const qint64 at = pos();
    const qint64 wanted = std::clamp<qint64>(mData.size() - at, 0, maxSize);
    qint64 read = 0;
    while (read < wanted && !mStopped) {
        // The bytes up to the end of the band they lie in, that band begun
        // unless it was already.
        const qint64 band = (at + read) / kBandBytes;
        if (!mBegun[size_t(band)]) {
            if (mStoppedAsked && mStoppedAsked(band)) {
                mStopped = true;
                break;
            }
            mBegun[size_t(band)] = true;
            ++mBandsBegun;
        }
        const qint64 piece = std::min(wanted - read, (band + 1) * kBandBytes - (at + read));
        std::memcpy(data + read, mData.constData() + at + read, size_t(piece));
        read += piece;
    }
    // Stopped: the decoder is told the bytes failed.
    return read == 0 && mStopped && maxSize > 0 ? -1 : read;
}

qint64 GNPictureBands::writeData(const char *, qint64)
{
    return -1;
}
