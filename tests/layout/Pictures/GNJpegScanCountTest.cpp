// The scans of a JPEG file counted from its markers, as the picture reader
// counts what a progressive JPEG costs to decode.

#include "PictureFixtures.h"
#include "layout/Pictures/GNJpegScanCount.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <gtest/gtest.h>

namespace {

// Every pixel is worked out from its coordinates, so each call with the same size gives the same
// picture. At x = 10, y = 20 the channels are 50, 100 and 28 (200 / 7, rounded down).
QImage photo(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 3 + y) % 256, (y * 5) % 256, (x * y / 7) % 256));
    return image;
}

// Progressive writing is left off, which is the writer's default. The result of write() is dropped
// here, so the caller checks that the bytes are not empty.
QByteArray baselineJpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "jpeg").write(image);
    return bytes;
}

// 2^50, far above the largest cost expected here (6 × 480000 = 2880000), so pastLimit must stay
// false under it.
constexpr qint64 kNoLimit = qint64(1) << 50;

} // namespace

TEST(GNJpegScanCount, CountsTheScansOfBaselineProgressiveAndManyScanPictures)
{
    const QImage image = photo(800, 600);
    const qint64 pixels = 800 * 600;
    const struct
    {
        const char *what;
        QByteArray bytes;
        bool progressive;
        qint64 scans;
        // What the scans cost, as a share of the pixels.
        double leastShare;
        // Both shares are multiplied by the 480000 pixels: the usual progression may cost 48000 to
        // 240000, the hundred scans 960000 to 2880000.
        double mostShare;
    } cases[] = {
        {"baseline", baselineJpeg(image), false, 1, 0.0, 0.1},
        {"the usual progression", PictureFixtures::progressiveJpeg(image, 0), true, 10, 0.1, 0.5},
        {"a hundred scans", PictureFixtures::progressiveJpeg(image, 100), true, 100, 2.0, 6.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.bytes.isEmpty());
        const auto count = GNJpegScanCount::count(c.bytes, kNoLimit);
        ASSERT_TRUE(count.has_value());
        EXPECT_EQ(count->progressive, c.progressive);
        EXPECT_EQ(count->scans, c.scans);
        EXPECT_EQ(count->width, 800);
        EXPECT_EQ(count->height, 600);
        EXPECT_FALSE(count->pastLimit);
        EXPECT_GE(count->scanCost, qint64(c.leastShare * pixels)) << count->scanCost;
        EXPECT_LE(count->scanCost, qint64(c.mostShare * pixels)) << count->scanCost;
        // The picture still reads, and reads the same.
        QImage read;
        ASSERT_TRUE(read.loadFromData(c.bytes, "jpeg"));
        EXPECT_EQ(read.size(), image.size());
    }
    // Two hundred scans cost about twice what a hundred do, however small
    // each.
    const auto hundred = GNJpegScanCount::count(PictureFixtures::progressiveJpeg(image, 100), kNoLimit);
    const auto twoHundred = GNJpegScanCount::count(PictureFixtures::progressiveJpeg(image, 200), kNoLimit);
    ASSERT_TRUE(hundred && twoHundred);
    // Multiplied before it is divided: in whole numbers 19 / 10 alone would be 1, and the test
    // would no longer ask for 1.9 times the cost.
    EXPECT_GT(twoHundred->scanCost, hundred->scanCost * 19 / 10);
}

TEST(GNJpegScanCount, StopsPastItsLimitAndSeesScansPastBytesThatAreNoMarker)
{
    const QByteArray many = PictureFixtures::progressiveJpeg(photo(200, 100), 300);
    const auto all = GNJpegScanCount::count(many, kNoLimit);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->scans, 300);
    // Going past the limit still gives a count, with pastLimit set; its cost takes in the scan
    // that crossed the limit, hence greater than a third below.
    const auto stopped = GNJpegScanCount::count(many, all->scanCost / 3);
    ASSERT_TRUE(stopped);
    EXPECT_TRUE(stopped->pastLimit);
    EXPECT_LT(stopped->scans, 300);
    EXPECT_GT(stopped->scanCost, all->scanCost / 3);

    // Bytes that are no marker, after the start of the file and between the
    // scans: decoders pass over them, and so does the count.
    QByteArray padded = many;
    // Offset 2 is just behind the two-byte start marker. None of the three bytes is FF, so none
    // can begin a marker.
    padded.insert(2, QByteArray("\x12\x34\x56", 3));
    // Searched for after the first insertion, which moved everything behind it by three bytes. The
    // inner search finds the first scan header, and the outer one starts just past it.
    const qsizetype secondScan = padded.indexOf("\xFF\xDA", padded.indexOf("\xFF\xDA") + 2);
    // The length is given because the first byte is zero and would otherwise end the string.
    padded.insert(secondScan, QByteArray("\x00\x77", 2));
    const auto counted = GNJpegScanCount::count(padded, kNoLimit);
    ASSERT_TRUE(counted);
    EXPECT_EQ(counted->scans, 300);
    EXPECT_EQ(counted->scanCost, all->scanCost);
}

TEST(GNJpegScanCount, RefusesWhatIsNoJpegOrWhoseHeadersAreDamagedAndEveryCutFile)
{
    // Kept small, as the loop below counts once for nearly every byte of it.
    const QByteArray whole = PictureFixtures::progressiveJpeg(photo(40, 30), 12);
    const auto full = GNJpegScanCount::count(whole, kNoLimit);
    ASSERT_TRUE(full);
    // Every prefix: a clean refusal or no more scans than the whole file.
    for (qsizetype n = 0; n < whole.size(); ++n) {
        // From the empty prefix to the file less its last byte, viewed in place without a copy.
        const auto count = GNJpegScanCount::count(QByteArrayView(whole).first(n), kNoLimit);
        if (count) {
            EXPECT_LE(count->scans, full->scans) << n;
        }
    }
    // FF C2 opens a progressive frame header and FF DA a scan header; indexOf gives -1 for a
    // missing one, which the assertions below catch before any offset is used.
    const qsizetype sof = whole.indexOf("\xFF\xC2");
    const qsizetype sos = whole.indexOf("\xFF\xDA");
    ASSERT_GT(sof, 0);
    ASSERT_GT(sos, sof);
    // Overwrites as many bytes as it is given, in a copy, so the other offsets stay valid and each
    // case has a single damage.
    const auto patched = [&whole](qsizetype at, const QByteArray &bytes) {
        QByteArray copy = whole;
        copy.replace(at, bytes.size(), bytes);
        return copy;
    };
    // Offsets count from the marker: its length is at 2. A frame header has its first component's
    // sampling at 11; a length of 8 ends right after the component count. A scan header has its
    // component count at 4 and its first component's id at 5, here made 99.
    const struct
    {
        const char *what;
        QByteArray bytes;
    } damaged[] = {
        {"not a JPEG", QByteArray("\x89PNG\r\n\x1a\n", 8)},
        {"a frame header shorter than its components", patched(sof + 2, QByteArray("\x00\x08", 2))},
        {"a component sampled 0 times", patched(sof + 11, QByteArray("\x00", 1))},
        {"a segment running past the end", patched(sof + 2, QByteArray("\xFF\xF0", 2))},
        {"a scan of no component", patched(sos + 4, QByteArray("\x00", 1))},
        {"a scan of a component the frame has not", patched(sos + 5, QByteArray("\x63", 1))},
    };
    for (const auto &d : damaged) {
        SCOPED_TRACE(d.what);
        EXPECT_FALSE(GNJpegScanCount::count(d.bytes, kNoLimit).has_value());
    }
}
