#pragma once

#include <QByteArrayView>
#include <QtGlobal>
#include <optional>

// What decoding a JPEG picture costs beyond its pixels, read from the
// markers of the file (ITU-T T.81, Annex B: a frame header SOFn, then
// scans, each a header SOS followed by its entropy-coded data).
//
// A progressive JPEG is decoded scan by scan, and each scan passes over
// every 8 x 8 block of the components it holds, whatever it adds to them:
// a file of a hundred scans (or of thousands, each a few bytes) costs many
// times what its pixels do, even decoded at a fraction of its size. A scan
// costs one unit for each block of each of its components, and a refining
// scan (successive approximation) one more for every sixteen coefficients
// of its band, which it reads block by block. An ordinary progressive
// photo's ten scans cost about a third of its pixels; a hundred scans cost
// more than its pixels, as decoding them does.
class GNJpegScanCount
{
public:
    // Marker codes (Table B.1).
    static constexpr quint8 kSOF0 = 0xC0; // baseline
    static constexpr quint8 kDHT = 0xC4;
    static constexpr quint8 kJPG = 0xC8;
    static constexpr quint8 kDAC = 0xCC;
    static constexpr quint8 kSOF15 = 0xCF;
    static constexpr quint8 kRST0 = 0xD0;
    static constexpr quint8 kRST7 = 0xD7;
    static constexpr quint8 kSOI = 0xD8;
    static constexpr quint8 kEOI = 0xD9;
    static constexpr quint8 kSOS = 0xDA;
    static constexpr quint8 kTEM = 0x01;

    struct Count
    {
        bool progressive = false;
        int width = 0;
        int height = 0;
        // The scans read (up to the point counting stopped).
        qint64 scans = 0;
        // What the scans cost together, in blocks as above.
        qint64 scanCost = 0;
        // Counting stopped once the scans cost more than it was asked to
        // count.
        bool pastLimit = false;
    };

    // The scans of a JPEG file counted up to limit (of scanCost); nothing
    // for bytes that are not a JPEG file or whose frame or scan headers are
    // damaged (the decoder is then left to say why).
    static std::optional<Count> count(QByteArrayView bytes, qint64 limit);
};
