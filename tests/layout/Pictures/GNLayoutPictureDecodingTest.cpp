// A raster picture is decoded in bands of its bytes with a stop looked for
// between them: the pixels are those decoding it whole gives, a stop ends the
// decoding at the next band, and the decodings of the editor's workers stop
// once no one waits for them.

#include "TestSupport.h"
#include "layout/Pictures/GNLayoutPictureQueue.h"
#include "layout/Pictures/GNLayoutPictureReader.h"
#include "layout/Pictures/GNPictureBands.h"

#include <QBuffer>
#include <QColorSpace>
#include <QCoreApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QSemaphore>
#include <QThreadPool>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <vector>

namespace DecodingInBands {

struct Kind
{
    QString name;
    QByteArray data;
};

// A pattern that changes from pixel to pixel, at 16 bits a channel where the
// format has them, with noise in it as a photo has (it compresses little:
// many bands).
QImage pattern(const QSize &size, QImage::Format format)
{
    QImage image(size, QImage::Format_RGBA64);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgba64 *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const quint32 noise = (quint32(x) * 2654435761u) ^ (quint32(y) * 2246822519u);
            line[x] = qRgba64(quint16(x * 977 + y * 131 + (noise & 0x3ff)), quint16(y * 853 + x * 37 + (noise >> 22)),
                              quint16((x ^ y) * 613 + x), quint16(65535 - (x + y) % 9000));
        }
    }
    return image.convertToFormat(format);
}

QByteArray written(const QImage &image, const char *format, bool progressive = false, int quality = -1)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    writer.setQuality(quality);
    EXPECT_TRUE(writer.write(image)) << format << ": " << writer.errorString().toStdString();
    return data;
}

QByteArray fixture(const char *name)
{
    const QByteArray data = TestSupport::readFile(TestSupport::fixturePath(QStringLiteral("pictures/") + QLatin1String(name)));
    EXPECT_FALSE(data.isEmpty()) << name;
    return data;
}

// Every kind of picture read, most of them many bands long: written by Qt's
// own writers, and the kinds they do not write made by
// tests/fixtures/pictures/make-decoding-kinds.py.
std::vector<Kind> kinds()
{
    const QSize size(700, 460);
    return {
        {QStringLiteral("PNG, 8 bits RGB"), written(pattern(size, QImage::Format_RGB32), "png")},
        {QStringLiteral("PNG, 16 bits RGBA"), written(pattern(size, QImage::Format_RGBA64), "png")},
        {QStringLiteral("PNG, 16 bits grey"), written(pattern(size, QImage::Format_Grayscale16), "png")},
        {QStringLiteral("PNG, palette"),
         written(pattern(size, QImage::Format_RGB32).convertToFormat(QImage::Format_Indexed8), "png")},
        {QStringLiteral("PNG, 16 bits interlaced"), fixture("interlaced-16bit.png")},
        {QStringLiteral("PNG, grey and alpha"), fixture("grey-alpha.png")},
        {QStringLiteral("PNG, 16 bits grey and alpha"), fixture("grey-alpha-16bit.png")},
        {QStringLiteral("PNG, palette see-through"), fixture("palette-transparent.png")},
        {QStringLiteral("JPEG, baseline"), written(pattern(size, QImage::Format_RGB32), "jpeg", false, 95)},
        {QStringLiteral("JPEG, progressive"), written(pattern(size, QImage::Format_RGB32), "jpeg", true, 95)},
        {QStringLiteral("JPEG, grey"), written(pattern(size, QImage::Format_Grayscale8), "jpeg", false, 95)},
        {QStringLiteral("JPEG, CMYK"), fixture("cmyk.jpg")},
        {QStringLiteral("TIFF, 8 bits"), written(pattern(size, QImage::Format_ARGB32), "tiff")},
        {QStringLiteral("TIFF, 16 bits"), written(pattern(size, QImage::Format_RGBA64), "tiff")},
        {QStringLiteral("BMP"), written(pattern(size, QImage::Format_RGB32), "bmp")},
    };
}

// The picture as QImageReader decodes it from the whole of its bytes.
QImage decodedWhole(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    QImage image;
    EXPECT_TRUE(reader.read(&image)) << reader.errorString().toStdString();
    return image;
}

// The same image, byte for byte: format, colours, colour space and pixels.
void expectSameBytes(const QImage &got, const QImage &expected)
{
    ASSERT_FALSE(expected.isNull());
    ASSERT_EQ(got.format(), expected.format());
    ASSERT_EQ(got.size(), expected.size());
    EXPECT_EQ(got.colorTable(), expected.colorTable());
    EXPECT_EQ(got.colorSpace(), expected.colorSpace());
    const size_t bytes = size_t(expected.width()) * expected.depth() / 8;
    for (int y = 0; y < expected.height(); ++y)
        ASSERT_EQ(std::memcmp(got.constScanLine(y), expected.constScanLine(y), bytes), 0) << "row " << y;
}

// The bands of the picture's bytes its whole decoding begins.
int bandsOfWholeDecoding(const QByteArray &data)
{
    std::atomic<int> bands{0};
    GNLayoutPictureReader::watchBands([&bands](qint64) { ++bands; });
    GNLayoutPictureReader::clearShared();
    const GNLayoutPictureReader::Picture picture = GNLayoutPictureReader::readData(data);
    GNLayoutPictureReader::watchBands({});
    EXPECT_FALSE(picture.isNull()) << picture.error.toStdString();
    return bands;
}

class PictureDecodingInBands : public ::testing::Test
{
protected:
    void SetUp() override { GNLayoutPictureReader::clearShared(); }
    void TearDown() override
    {
        GNLayoutPictureReader::watchBands({});
        GNLayoutPictureReader::clearShared();
    }
};

} // namespace DecodingInBands

using namespace DecodingInBands;

TEST_F(PictureDecodingInBands, EveryKindDecodesToThePixelsDecodingItWholeGives)
{
    for (const Kind &kind : kinds()) {
        SCOPED_TRACE(kind.name.toStdString());
        const QImage whole = decodedWhole(kind.data);
        // Through the bands, no stop asked for.
        {
            GNPictureBands bands(kind.data, [](qint64) { return false; });
            bands.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
            QImageReader reader(&bands);
            reader.setDecideFormatFromContent(true);
            QImage image;
            EXPECT_TRUE(reader.read(&image)) << reader.errorString().toStdString();
            EXPECT_FALSE(bands.wasStopped());
            expectSameBytes(image, whole);
        }
        // What the image field is given: the same, a picture of 16 bits a
        // channel made 8 as before.
        QImage expected = whole;
        if (expected.depth() > 32)
            expected.convertTo(expected.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        GNLayoutPictureReader::clearShared();
        const GNLayoutPictureReader::Picture picture = GNLayoutPictureReader::readData(kind.data);
        ASSERT_FALSE(picture.isNull()) << picture.error.toStdString();
        EXPECT_FALSE(picture.stopped);
        expectSameBytes(picture.image, expected);
    }
}

TEST_F(PictureDecodingInBands, AStopEndsTheDecodingAtTheNextBandAndNothingOfItIsKept)
{
    // Large pictures of the kinds whose decoding takes long: many bands each.
    const QSize size(1600, 1100);
    const struct
    {
        const char *what;
        QByteArray data;
    } cases[] = {
        {"PNG, 16 bits", written(pattern(size, QImage::Format_RGBA64), "png")},
        {"JPEG, progressive", written(pattern(size, QImage::Format_RGB32), "jpeg", true, 100)},
        {"TIFF, 16 bits", written(pattern(size, QImage::Format_RGBA64), "tiff")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const int wholeBands = bandsOfWholeDecoding(c.data);
        ASSERT_GT(wholeBands, 20);
        for (const int stopAt : {1, 3, wholeBands / 2}) {
            SCOPED_TRACE(stopAt);
            GNLayoutPictureReader::clearShared();
            const quint64 decodedBefore = GNLayoutPictureReader::decodeCount();
            // Asked before each band: the stop comes as band stopAt would
            // begin.
            int asked = 0;
            GNLayoutPictureReader::Picture picture;
            {
                const GNLayoutPictureReader::StopDecoding stopping([&asked, stopAt] { return ++asked > stopAt; });
                picture = GNLayoutPictureReader::readData(c.data);
            }
            // Not one band after it.
            EXPECT_EQ(asked, stopAt + 1);
            EXPECT_TRUE(picture.stopped);
            EXPECT_TRUE(picture.isNull());
            EXPECT_FALSE(picture.tooCostly);
            EXPECT_EQ(GNLayoutPictureReader::decodeCount(), decodedBefore);
            // Nothing kept of it: asked for again, it is decoded whole.
            const GNLayoutPictureReader::Picture again = GNLayoutPictureReader::readData(c.data);
            EXPECT_FALSE(again.isNull()) << again.error.toStdString();
            EXPECT_EQ(again.image.size(), size);
            EXPECT_EQ(GNLayoutPictureReader::decodeCount(), decodedBefore + 1);
        }
    }
}

TEST_F(PictureDecodingInBands, AStopAfterTheLastBandSkipsTheStepsAfterTheDecoding)
{
    // A picture of 16 bits a channel is made 8, then made as small as it is
    // drawn: a stop after its bytes are all read is seen before each.
    const QByteArray data = written(pattern(QSize(1200, 800), QImage::Format_RGBA64), "png");
    const int wholeBands = bandsOfWholeDecoding(data);
    for (const QSize &drawnAt : {QSize(), QSize(300, 200)}) {
        SCOPED_TRACE(drawnAt.width());
        GNLayoutPictureReader::clearShared();
        int asked = 0;
        GNLayoutPictureReader::Picture picture;
        {
            const GNLayoutPictureReader::StopDecoding stopping([&asked, wholeBands] { return ++asked > wholeBands; });
            picture = GNLayoutPictureReader::readData(data, drawnAt);
        }
        EXPECT_EQ(asked, wholeBands + 1);
        EXPECT_TRUE(picture.stopped);
        EXPECT_TRUE(picture.isNull());
    }
}

namespace DecodingInBands {

// Decodings on the editor's workers, each held at its first band till the
// test lets them on.
class WorkerDecodings : public PictureDecodingInBands
{
protected:
    void SetUp() override
    {
        PictureDecodingInBands::SetUp();
        // Held at the second band, inside the decoding proper (the first
        // is read as the decoder is chosen).
        GNLayoutPictureReader::watchBands([this](qint64 band) {
            ++mBands;
            if (mHolding && band == 1) {
                mArrived.release();
                EXPECT_TRUE(mGo.tryAcquire(1, TestSupport::kHangMsecs));
            }
        });
    }
    void TearDown() override
    {
        letOn();
        EXPECT_TRUE(GNLayoutPictureQueue::decodingThreads().waitForDone(TestSupport::kHangMsecs));
        PictureDecodingInBands::TearDown();
    }
    // Lets the decodings held go on, and those to come pass.
    void letOn()
    {
        mHolding = false;
        mGo.release(kPasses);
    }
    // Holds the decodings to come at their first band again.
    void hold()
    {
        mGo.tryAcquire(mGo.available());
        mHolding = true;
    }
    // Distinct pictures, each a few bands long.
    void makePictures(int count)
    {
        for (int i = 0; i < count; ++i) {
            QImage image = pattern(QSize(400 + 10 * i, 300), QImage::Format_RGBA64);
            mPictures.push_back(written(image, "png"));
        }
    }
    // Asks for count distinct pictures decoded, each counted in mGiven once
    // given, and waits till the two workers have begun one each.
    std::vector<std::shared_ptr<GNLayoutPictureQueue::Decoding>> askForPictures(int count)
    {
        makePictures(count);
        std::vector<std::shared_ptr<GNLayoutPictureQueue::Decoding>> decodings;
        for (const QByteArray &data : mPictures)
            decodings.push_back(GNLayoutPictureQueue::decodeLater(data, {}, {}, [this](const auto &) { ++mGiven; }));
        EXPECT_TRUE(mArrived.tryAcquire(2, TestSupport::kHangMsecs));
        return decodings;
    }
    // Turns the event loop till the workers are done and what they gave has
    // been handed on.
    static void letEnd()
    {
        ASSERT_TRUE(GNLayoutPictureQueue::decodingThreads().waitForDone(TestSupport::kHangMsecs));
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(GNLayoutPictureQueue::decodesRunning(), 0);
    }

    static constexpr int kPasses = 100;
    int mGiven = 0;
    std::atomic<int> mBands{0};
    std::atomic<bool> mHolding{true};
    QSemaphore mArrived;
    QSemaphore mGo;
    std::vector<QByteArray> mPictures;
};

} // namespace DecodingInBands

TEST_F(WorkerDecodings, LetGoOfByAllTheRunningStopAtTheirNextBandAndTheQueuedNeverBegin)
{
    // Two running (one worker each), three waiting for a worker, as a
    // document's page view leaves them; then the document is closed: every
    // field lets go of its decoding.
    const quint64 decodedBefore = GNLayoutPictureReader::decodeCount();
    const auto decodings = askForPictures(5);
    EXPECT_EQ(GNLayoutPictureQueue::decodesRunning(), 5);
    // Two bands each.
    const int bandsAtClose = mBands;
    EXPECT_EQ(bandsAtClose, 4);
    for (const auto &decoding : decodings)
        GNLayoutPictureQueue::letGo(decoding);
    letOn();
    letEnd();
    // None decoded past the band it was in, none begun after.
    EXPECT_EQ(mBands, bandsAtClose);
    EXPECT_EQ(GNLayoutPictureReader::decodeCount(), decodedBefore);
    EXPECT_EQ(mGiven, 0);
}

TEST_F(WorkerDecodings, ADecodingOthersStillWaitForGoesOnAndIsGivenToThem)
{
    // The same picture asked for by two fields, one of them closed: the
    // other still gets it, decoded once.
    makePictures(1);
    const quint64 decodedBefore = GNLayoutPictureReader::decodeCount();
    QImage given;
    const auto closed = GNLayoutPictureQueue::decodeLater(mPictures[0], {}, {}, [](const auto &) { ADD_FAILURE(); });
    const auto open = GNLayoutPictureQueue::decodeLater(
        mPictures[0], {}, {}, [&given](const GNLayoutPictureReader::Picture &picture) { given = picture.image; });
    ASSERT_TRUE(mArrived.tryAcquire(1, TestSupport::kHangMsecs));
    GNLayoutPictureQueue::letGo(closed);
    letOn();
    letEnd();
    EXPECT_EQ(GNLayoutPictureReader::decodeCount(), decodedBefore + 1);
    EXPECT_EQ(given.size(), QSize(400, 300));
    // Asked for again once the decoding stopped, a picture is decoded anew.
    GNLayoutPictureReader::clearShared();
    hold();
    int stoppedThenAsked = 0;
    const auto first = GNLayoutPictureQueue::decodeLater(mPictures[0], {}, QSize(100, 75), [](const auto &) { ADD_FAILURE(); });
    ASSERT_TRUE(mArrived.tryAcquire(1, TestSupport::kHangMsecs));
    GNLayoutPictureQueue::letGo(first);
    const auto second = GNLayoutPictureQueue::decodeLater(mPictures[0], {}, QSize(100, 75),
                                                          [&stoppedThenAsked](const GNLayoutPictureReader::Picture &picture) {
                                                              EXPECT_FALSE(picture.isNull());
                                                              ++stoppedThenAsked;
                                                          });
    letOn();
    letEnd();
    EXPECT_EQ(stoppedThenAsked, 1);
}

TEST_F(WorkerDecodings, TheProgramsEndStopsEveryDecodingRunningOrWaiting)
{
    const quint64 decodedBefore = GNLayoutPictureReader::decodeCount();
    const auto decodings = askForPictures(4);
    const int bandsAtEnd = mBands;
    // No one let go of them: the program ends. Held here, the workers are
    // not waited for past the bound given.
    EXPECT_FALSE(GNLayoutPictureQueue::stopDecodings(0));
    letOn();
    letEnd();
    EXPECT_EQ(mBands, bandsAtEnd);
    EXPECT_EQ(GNLayoutPictureReader::decodeCount(), decodedBefore);
    EXPECT_EQ(mGiven, 0);
    // Decodings asked for after it are decoded.
    const auto after = GNLayoutPictureQueue::decodeLater(mPictures[0], {}, {}, [this](const auto &) { ++mGiven; });
    letEnd();
    EXPECT_EQ(mGiven, 1);
}
