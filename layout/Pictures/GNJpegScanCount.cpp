#include "layout/Pictures/GNJpegScanCount.h"

#include "platform/Coding/ByteReader.h"

#include <algorithm>
#include <array>

namespace {
struct Component
{
    quint8 id = 0;
    // Its 8 x 8 blocks (A.2.1: the component's own size, rounded up to
    // whole blocks).
    qint64 blocks = 0;
};

// A frame header marker: SOF0 to SOF15, leaving out DHT, JPG and DAC, which
// share the range.
bool isFrameHeader(quint8 marker)
{
    return marker >= GNJpegScanCount::kSOF0 && marker <= GNJpegScanCount::kSOF15 && marker != GNJpegScanCount::kDHT
        && marker != GNJpegScanCount::kJPG && marker != GNJpegScanCount::kDAC;
}

// SOF2, SOF6, SOF10 and SOF14 are the progressive processes.
bool isProgressive(quint8 marker)
{
    return (marker & 0x03) == 0x02;
}

// The frame header (B.2.2): P, Y, X, Nf, then Nf components of Ci, Hi and
// Vi (a byte), Tqi.
bool readFrame(ByteReader segment, GNJpegScanCount::Count &count, std::array<Component, 256> &components, int &componentCount)
{
    const auto precision = segment.readU8();
    const auto lines = segment.readU16();
    const auto samples = segment.readU16();
    const auto nf = segment.readU8();
    if (!precision || !lines || !samples || !nf || *nf == 0 || !segment.fitsRecords(*nf, 3))
        return false;
    struct Sampling
    {
        quint8 id, h, v;
    };
    std::array<Sampling, 256> sampling{};
    int hMax = 1;
    int vMax = 1;
    for (int i = 0; i < *nf; ++i) {
        const quint8 id = *segment.readU8();
        const quint8 hv = *segment.readU8();
        segment.skip(1);
        const quint8 h = hv >> 4;
        const quint8 v = hv & 0x0F;
        if (h < 1 || h > 4 || v < 1 || v > 4)
            return false;
        sampling[i] = {id, h, v};
        hMax = std::max<int>(hMax, h);
        vMax = std::max<int>(vMax, v);
    }
    count.width = *samples;
    count.height = *lines;
    // A height of 0 is given later (DNL); such a file is left to the
    // decoder, which refuses it.
    for (int i = 0; i < *nf; ++i) {
        // A.1.1: xi = ceil(X * Hi / Hmax), yi = ceil(Y * Vi / Vmax); at most
        // 65535 * 4 each, so the products stay far inside 64 bits.
        const qint64 x = (qint64(*samples) * sampling[i].h + hMax - 1) / hMax;
        const qint64 y = (qint64(*lines) * sampling[i].v + vMax - 1) / vMax;
        components[i] = {sampling[i].id, ((x + 7) / 8) * ((y + 7) / 8)};
    }
    componentCount = *nf;
    return true;
}

// The scan header (B.2.3): Ns, then Ns components of Csj and Tdj/Taj, then
// Ss, Se, Ah/Al. What the scan costs: the blocks of its components, and
// for a refining AC scan one more per sixteen coefficients of its band.
std::optional<qint64> scanCost(ByteReader segment, const std::array<Component, 256> &components, int componentCount)
{
    const auto ns = segment.readU8();
    if (!ns || *ns < 1 || *ns > 4 || !segment.fitsRecords(*ns, 2))
        return std::nullopt;
    qint64 blocks = 0;
    for (int j = 0; j < *ns; ++j) {
        const quint8 id = *segment.readU8();
        segment.skip(1);
        const auto found = std::find_if(components.begin(), components.begin() + componentCount,
                                        [id](const Component &c) { return c.id == id; });
        if (found == components.begin() + componentCount)
            return std::nullopt;
        blocks += found->blocks;
    }
    const auto ss = segment.readU8();
    const auto se = segment.readU8();
    const auto ahal = segment.readU8();
    if (!ss || !se || !ahal || *ss > 63 || *se > 63)
        return std::nullopt;
    const bool refining = (*ahal >> 4) != 0;
    const qint64 band = *se >= *ss ? *se - *ss + 1 : 0;
    return blocks + (refining && *ss > 0 ? blocks * band / 16 : 0);
}

// Moves past a scan's entropy-coded data: to the next marker that is not a
// stuffed zero (FF 00) nor a restart (RSTn) nor a fill byte.
void skipEntropyData(ByteReader &reader)
{
    const QByteArrayView data = reader.data();
    qsizetype at = reader.offset();
    while (true) {
        const qsizetype ff = data.indexOf(char(0xFF), at);
        if (ff < 0) {
            reader.seek(quint64(data.size()));
            return;
        }
        const auto next = reader.u8At(quint64(ff) + 1);
        if (!next) {
            reader.seek(quint64(data.size()));
            return;
        }
        if (*next == 0x00 || *next == 0xFF || (*next >= GNJpegScanCount::kRST0 && *next <= GNJpegScanCount::kRST7)) {
            at = ff + (*next == 0xFF ? 1 : 2);
            continue;
        }
        reader.seek(quint64(ff));
        return;
    }
}
} // namespace

std::optional<GNJpegScanCount::Count> GNJpegScanCount::count(QByteArrayView bytes, qint64 limit)
{
    ByteReader reader(bytes);
    if (reader.readU8() != 0xFF || reader.readU8() != kSOI)
        return std::nullopt;
    Count count;
    std::array<Component, 256> components{};
    int componentCount = 0;
    while (!reader.atEnd()) {
        // A marker is FF and a code; any number of FF may fill before it.
        // Bytes that are no marker are passed over to the next, as decoders
        // do (warning of "extraneous bytes"): they hide no scan.
        if (reader.readU8() != 0xFF) {
            skipEntropyData(reader);
            continue;
        }
        std::optional<uint8_t> marker = reader.readU8();
        while (marker == 0xFF)
            marker = reader.readU8();
        if (!marker || *marker == kEOI)
            break;
        if (*marker == kTEM || (*marker >= kRST0 && *marker <= kRST7))
            continue;
        // Every other marker begins a segment whose length counts itself.
        const auto length = reader.readU16();
        if (!length || *length < 2)
            return std::nullopt;
        const auto segment = reader.subReader(quint64(reader.offset()), *length - 2u);
        if (!segment)
            return std::nullopt;
        reader.skip(*length - 2u);
        if (isFrameHeader(*marker)) {
            if (componentCount > 0 || !readFrame(*segment, count, components, componentCount))
                return std::nullopt;
            count.progressive = isProgressive(*marker);
        } else if (*marker == kSOS) {
            if (componentCount == 0)
                return std::nullopt;
            const auto cost = scanCost(*segment, components, componentCount);
            if (!cost)
                return std::nullopt;
            ++count.scans;
            count.scanCost += *cost;
            if (count.scanCost > limit) {
                count.pastLimit = true;
                return count;
            }
            skipEntropyData(reader);
        }
    }
    if (componentCount == 0)
        return std::nullopt;
    return count;
}
