#pragma once

#include "layout/Pictures/GNPictureStore.h"
#include "layout/Preferences/GNChosenPictureFiles.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QPainter;
class QRectF;

// Reads the pictures an image field shows, from a file the user picked or a
// layout document names, or from the bytes a document embeds. A layout may
// come from anyone, so:
//   - a path is read only when it names a regular file (no device, pipe or
//     folder) of at most kMaxFileBytes;
//   - a picture file, or bytes embedded, however many fields name them,
//     are read and kept once, and checked once (GNPictureStore);
//   - bytes decode only through QImageReader, given them in bands that a
//     stop is looked for between (StopDecoding), only in the formats listed
//     below, and only after the picture's declared size is found within
//     kMaxSide and kMaxPixels (so a few bytes cannot ask for gigabytes); a
//     picture of 16 bits a channel is read at 8 (kMaxBytesPerPixel);
//   - a progressive JPEG costs its scans as well as its pixels, counted
//     from its markers (GNJpegScanCount) and bounded by kMaxJpegScanCost;
//   - a picture that finds too little memory to be read is refused, never
//     ends the program;
//   - a PDF picture is its first page, read and drawn through poppler in a
//     helper process under limits of processor time and memory of its own
//     (GNPdfPictureProcess), whose declared size must be within kMaxPdfSide
//     points before anything is drawn; a damaged PDF is refused, not drawn
//     in part, and one a limit stops is refused as too costly, the same on
//     every run and machine;
//   - embedded bytes are held to kMaxFileBytes as files are;
//   - a picture is decoded no larger than it is drawn (largestUseful), and
//     the same bytes asked for at the same size are decoded once, however
//     many fields show them: the decoded pictures are shared, and a size
//     smaller than one decoded already is made from it, not decoded anew;
//   - the images a PDF file declares (its image streams and the inline
//     images of what may draw) may have at most kMaxPixels together,
//     counted from their declared sizes before the page is drawn at all
//     (GNPdfImageCount), and count among its cost;
//   - a PDF page is drawn at the full resolution of where it is drawn (on
//     paper at least kPaperPixelsPerPoint), whatever it holds: no count of
//     its contents lowers it; only memory bounds one drawing's pixels
//     (kMaxPdfDrawnPixels), and each drawing made for the screen is kept
//     for the next at the same size; one made for paper goes into the
//     document and is let go (PlacedInDocument);
//   - a PDF page drawn for the screen is drawn in the background and shown
//     when its pixels come, never waited for (unless WaitForPdfPictures);
//     a picture of fields for the clipboard draws its PDF pages so too,
//     paper included (PdfPicturesAsOnScreen);
//   - while a layout is read (a FolderScope alive), its pictures together
//     may cost at most kMaxLayoutPictureWork (what decoding them costs, a
//     PDF page's images and copy; a picture many fields show counts once);
//     one past it is refused before it is decoded;
//   - a layout being read only checks its pictures (checkFile, checkData:
//     found, of a format read, of a size allowed, within the layout's
//     budget), which decodes nothing; each is decoded when first drawn, at
//     the size it is drawn then.
// The work decoding and drawing does is counted (WorkMeter).
// A picture named by path in a layout is read only from inside the
// layout's own folder (see FolderScope). Every refusal carries a short
// reason for the user.
class GNLayoutPictureReader
{
public:
    static constexpr qint64 kMaxFileBytes = 64LL * 1024 * 1024;
    static constexpr int kMaxSide = 20000;
    static constexpr qint64 kMaxPixels = 40LL * 1000 * 1000;
    // A picture of 16 bits a channel is decoded at 8 bytes a pixel before
    // it is made 8 bits a channel: what the reader may take is counted at
    // the picture's own depth up to this.
    static constexpr qint64 kMaxBytesPerPixel = 8;
    // A progressive JPEG's scans may cost at most as much as decoding the
    // largest picture's pixels (GNJpegScanCount): an ordinary photo's ten
    // scans cost about a third of its pixels.
    static constexpr qint64 kMaxJpegScanCost = kMaxPixels;
    // 200 inches, the largest page PDF itself allows.
    static constexpr qreal kMaxPdfSide = 14400;
    // A PDF page on paper is drawn at 1,200 pixels an inch or more (the
    // printer's resolution).
    static constexpr qreal kPaperPixelsPerPoint = 1200.0 / 72;
    // The most pixels one drawing of a PDF page has (a picture of 4 x 4
    // inches at 1,200 pixels an inch has 23 million): a larger one is drawn
    // at as many as fit.
    static constexpr qreal kMaxPdfDrawnPixels = 24.0 * 1024 * 1024;
    // Ten pictures at the largest size a picture may be.
    static constexpr qint64 kMaxLayoutPictureWork = qint64(400) * 1000 * 1000;
    // The decoded pictures kept for sharing, at most (those in use stay in
    // use when they leave).
    static constexpr qint64 kMaxSharedBytes = 256LL * 1024 * 1024;

    // A PDF picture's page, kept to draw it anew at each device's resolution.
    class PdfPage;
    // What the pictures of the layout being read cost together.
    struct LayoutPictures;
    // The folder a layout's pictures are read from and what they cost.
    struct LayoutFolder;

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
        // digestOf(data), when worked out (a picture checked has it).
        QByteArray digest;
        // Why there is no picture; empty when there is one.
        QString error;
        // The work decoding it took (WorkMeter units), also for one refused
        // part way.
        qint64 work = 0;
        // Refused for what it would cost (a PDF page stopped by its
        // helper's limits, or of too many image pixels, or past what the
        // layout's pictures may cost).
        bool tooCostly = false;
        // Not read because the user stopped the work meanwhile (read again
        // when next asked for).
        bool stopped = false;
        // Not read because the PDF pictures read and drawn with it took
        // their total (GNPdfPictureProcess::PictureTotal): nothing is known
        // of the picture itself, and it is read again when next asked for.
        bool pastTotal = false;
        // Not read because a layout names it by a path, or through a link,
        // that leads outside the layout's folder (or the layout has no
        // folder of its own): Reach::Named.
        bool outside = false;
        // Not read yet: a PDF picture whose check, or a picture file whose
        // reading, its layout's pictures read later (GNLayoutPictureQueue)
        // have asked for in the background; read again (a PDF from data,
        // its bytes) once it is answered.
        bool checkPending = false;
        // No picture: refused, or (with no error) checked and not decoded
        // yet. A PDF picture checked has its page and no copy yet.
        bool isNull() const { return image.isNull() && !pdfPage; }
    };

    // How a picture file is reached from the path that names it. Each way
    // opens the file once, without waiting (O_NONBLOCK), checks that open
    // file (a regular file, of a size allowed) and reads its bytes from it:
    // the decoders and the PDF helper are given those bytes, never the path.
    enum class Reach {
        // Picked by the user just now (a file dropped on the page): the path
        // as it stands, links followed.
        Picked,
        // Named by the layout being read: opened from the descriptor of the
        // layout's folder (FolderScope), through links only while they stay
        // inside it (ConfinedOpen::openBeneath); anything else is refused
        // with outside set, unread.
        Named,
        // Recorded as chosen or allowed (GNChosenPictureFiles): the path as
        // recorded, links followed then, opened now through no link at all
        // (ConfinedOpen::openWithoutLinks).
        Recorded,
    };

    // largestUseful: the most pixels a side the picture is drawn at; a
    // larger picture is decoded down to fit it (keeping its proportions).
    // Empty: the picture's own size.
    static Picture readFile(const QString &path, const QSize &largestUseful = {}, Reach reach = Reach::Picked);
    // digest: digestOf(data), for a caller that reads the same bytes again
    // and again and keeps it; empty to have it worked out here.
    static Picture readData(const QByteArray &data, const QSize &largestUseful = {}, const QByteArray &digest = {});
    // A copy of a decoded picture no larger than largestUseful, made once
    // and shared as decoded pictures are (a picture already smaller is
    // given back as it is).
    static Picture smallerCopy(const Picture &picture, const QSize &largestUseful);
    // Checks a picture without decoding it: the file is read and found to
    // hold a picture of a format read, whose header declares a size within
    // the limits, and (while a layout is read) within what the layout's
    // pictures may cost. Gives the picture's bytes, digest and own size
    // with no image (a PDF picture its page, counted, with no copy made for
    // the screen yet), or why it is refused. A picture damaged past its
    // header is found so only when it is decoded (readData).
    static Picture checkFile(const QString &path, Reach reach = Reach::Picked);
    static Picture checkData(const QByteArray &data);
    // The copy of a PDF page made for the screen, made on first use; null
    // for a page that cannot be drawn (pdfPageRefusal says why).
    static QImage pdfPreview(const PdfPage &page);
    // Why the page cannot be drawn, once a drawing found it could not;
    // empty till then.
    static QString pdfPageRefusal(const PdfPage &page, bool *tooCostly = nullptr);
    // The digest of the bytes by which (with the size decoded at) the
    // decoded pictures are shared.
    static QByteArray digestOf(const QByteArray &data);
    // How many pictures were decoded (not taken from those shared) so far; a
    // PDF picture's page counts as it is checked.
    static quint64 decodeCount();
    // Forgets the shared pictures and the bytes kept of them (those in use
    // stay with their users).
    static void clearShared();
    // While one lives on a thread, the raster pictures decoded there stop
    // as soon as stopped says so (a document closed, the program ending):
    // the decoder is given the picture's bytes in bands (GNPictureBands),
    // stopped asked before each, and between the steps after (made 8 bits
    // a channel, made smaller). A picture stopped is given back with
    // stopped set and no image, decoded again when next asked for.
    class StopDecoding
    {
    public:
        explicit StopDecoding(std::function<bool()> stopped);
        ~StopDecoding();
        StopDecoding(const StopDecoding &) = delete;
        StopDecoding &operator=(const StopDecoding &) = delete;

    private:
        friend class GNLayoutPictureReader;
        std::function<bool()> mStopped;
        StopDecoding *mPrevious;
    };
    // Calls eachBand, on the thread decoding, with the index of each band
    // of a raster picture's bytes as it is begun, before stopped is asked
    // (tests hold a decoding part way with it); empty for none.
    static void watchBands(std::function<void(qint64 band)> eachBand);

    // While one lives on a thread, the pictures read there are a layout's,
    // bounded together by kMaxLayoutPictureWork, and a picture that it names
    // by path (Reach::Named) is read only from inside folder, named with no
    // ".." on the way: the folder is opened once, as the scope begins, and
    // each picture opened beneath its descriptor. With none alive, no
    // picture is read by path at all: a layout read from bytes has no
    // folder of its own. The list of pictures the user chose is read at
    // most once meanwhile (GNChosenPictureFiles::Snapshot).
    // The folder at path, opened once as the path stands (links on the way
    // followed then), for a layout read from it (GNLayoutLimits::
    // readLayoutFile) and the pictures it names (FolderScope); nothing
    // spent yet. Its descriptor is -1 when it cannot be opened, errno then
    // telling why.
    static std::shared_ptr<LayoutFolder> openLayoutFolder(const QString &folder);
    // The same folder, already open, with nothing spent yet: for other
    // pictures read within it later (fields pasted into the layout).
    static std::shared_ptr<LayoutFolder> sameLayoutFolder(const LayoutFolder &folder);
    // Its descriptor (O_PATH), -1 for none; open while the folder is kept.
    static int layoutFolderDescriptor(const LayoutFolder &folder);
    // The path it was opened at.
    static QString layoutFolderPath(const LayoutFolder &folder);
    class FolderScope
    {
    public:
        explicit FolderScope(const QString &folder);
        // The folder, opened already, and what the pictures read within it
        // have cost so far, of the scope that lived when current() gave
        // them: the rest of a layout's pictures, read later, are read as
        // they would have been with it.
        explicit FolderScope(std::shared_ptr<LayoutFolder> folder);
        ~FolderScope();
        FolderScope(const FolderScope &) = delete;
        FolderScope &operator=(const FolderScope &) = delete;
        // Those of the scope living on this thread; null for none. The
        // folder stays open while they are kept.
        static std::shared_ptr<LayoutFolder> current();

    private:
        std::shared_ptr<LayoutFolder> mFolder;
        std::shared_ptr<LayoutFolder> mPrevious;
        // The pictures the user chose, read once for the whole layout.
        GNChosenPictureFiles::Snapshot mChosen;
    };
    // Why the file at path (links followed) is no file a picture is read
    // from, found from its type alone, without opening it: not there, a
    // folder, pipe, device or socket, an empty file, one of the system's
    // own (/proc, /sys), or larger than kMaxFileBytes. Empty when it may be.
    static QString fileTypeProblem(const QString &path);
    // The bytes to embed for a picture that came with no file (pasted):
    // the picture as PNG.
    static QByteArray encodedData(const QImage &image);
    // The formats read, as QImageReader names them (and PDF besides).
    static QList<QByteArray> acceptedFormats();
    // What drawing a PDF page came to.
    struct PdfDrawing
    {
        enum State {
            Drawn,
            // To be drawn: its pixels are being made, and whenDrawnLater
            // is called once they are.
            Later,
            // It cannot be drawn: error says why.
            Refused,
            // The user stopped the work before it was drawn.
            Stopped,
        };
        State state = Drawn;
        QString error;
        bool tooCostly = false;
    };
    // Draws the PDF page into target, stretched to it, made at the
    // resolution the painter's device has there (on paper at least
    // kPaperPixelsPerPoint, or kAsOnScreenPixelsPerPoint while a
    // PdfPicturesAsOnScreen lives), from the drawing kept at that size or drawn
    // now. With whenDrawnLater (the screen) nothing is waited for: a
    // drawing not yet made is started in the background and the page is
    // Later; one the screen's total (GNPdfPictureProcess::ScreenTotal, of
    // the Scope living) refused is Refused.
    static PdfDrawing drawPdfPage(QPainter &painter, const std::shared_ptr<const PdfPage> &page, const QRectF &target,
                                  std::function<void()> whenDrawnLater = {});
    // While one lives on a thread, PDF pictures drawn there for the screen
    // are waited for too (a picture of fields made for the clipboard or a
    // file, not a view that can paint again).
    class WaitForPdfPictures
    {
    public:
        WaitForPdfPictures();
        ~WaitForPdfPictures();
        WaitForPdfPictures(const WaitForPdfPictures &) = delete;
        WaitForPdfPictures &operator=(const WaitForPdfPictures &) = delete;

    private:
        bool mPrevious;
    };
    static bool waitsForPdfPictures();
    // While one lives on a thread (a print, a PDF made of a layout), each
    // picture placed there on paper under a key (placeImage) goes into the
    // document and its pixels are let go: placed again under the same key
    // in the same document (on the next page, by another field showing the
    // same pixels), it is the object written then, its pixels neither kept
    // nor made again. One made while another lives leaves it to that one.
    class PlacedInDocument
    {
    public:
        PlacedInDocument();
        ~PlacedInDocument();
        PlacedInDocument(const PlacedInDocument &) = delete;
        PlacedInDocument &operator=(const PlacedInDocument &) = delete;

    private:
        friend class GNLayoutPictureReader;
        PlacedInDocument *mOuter;
        // The paint engine that wrote them: another document's knows none.
        const void *mEngine = nullptr;
        // By key, each picture as it was placed, its pixels given back: the
        // PDF writer knows the object it wrote by the picture's identity
        // (QImage::cacheKey()), which it keeps.
        QHash<QByteArray, QImage> mPlaced;
        // The PDF pages whose drawings were placed: a key names its page by
        // its address, which stays the page's while the document is made.
        std::vector<std::shared_ptr<const PdfPage>> mPages;
    };
    // Whether the picture of key was placed in the document painter draws
    // (a PlacedInDocument living): placing it again needs no pixels.
    static bool isPlaced(const QPainter &painter, const QByteArray &key);
    // What decoding and drawing the picture of these bytes at size gives:
    // the key its placed pixels are known by (placeImage).
    static QByteArray placedKey(const QByteArray &digest, const QSize &size);
    // What the drawings of PDF pages kept take together, in bytes.
    static qint64 keptDrawingBytes();
    // While one lives on a thread, PDF pictures drawn there, on paper too,
    // are drawn as the page view draws them and never waited for (a picture
    // of fields for the clipboard, which must not stop the window): at the
    // editor's resolution (kAsOnScreenPixelsPerPoint on paper), from the
    // pixels drawn already, or, when there are none yet, started in the
    // background and shown as still being drawn, whenDrawn then being
    // called once for each when its pixels come (or it is refused). It
    // outweighs WaitForPdfPictures.
    class PdfPicturesAsOnScreen
    {
    public:
        explicit PdfPicturesAsOnScreen(std::function<void()> whenDrawn);
        ~PdfPicturesAsOnScreen();
        PdfPicturesAsOnScreen(const PdfPicturesAsOnScreen &) = delete;
        PdfPicturesAsOnScreen &operator=(const PdfPicturesAsOnScreen &) = delete;
        // How many drawings were left to come meanwhile: whenDrawn is
        // called that many times.
        int picturesLeft() const { return mLeft; }

    private:
        friend class GNLayoutPictureReader;
        std::function<void()> mWhenDrawn;
        int mLeft = 0;
        PdfPicturesAsOnScreen *mPrevious;
    };
    static bool drawsPdfPicturesAsOnScreen();
    // The pixels a point a PDF picture is drawn at on paper as on the
    // screen: those of the editor's copy of a picture.
    static constexpr qreal kAsOnScreenPixelsPerPoint = 2;
    // The pixels a PDF page is drawn at in target.
    static QSize pdfPixels(const QPainter &painter, const QRectF &target);
    // Whether the painter draws on paper (a PDF file or a printer).
    static bool onPaper(const QPainter &painter);
    // Draws image into target. On paper the PDF writer converts and
    // compresses a picture in the one call that places it, about a second
    // for a page's worth of pixels: a large one is placed on a thread of its
    // own while the long work's pace is told (the event loop turns), so a
    // print does not hold the window meanwhile. The painter is used by one
    // thread at a time, and the document is the same.
    // key (placedKey(), on paper while a PlacedInDocument lives): the
    // picture placed is kept as the document's object, its pixels let go,
    // and a picture of that key placed already in the document is placed
    // as that object again, image not needed (a null one will do).
    static void placeImage(QPainter &painter, const QRectF &target, QImage image, const QByteArray &key = {});
    // How many pictures are being placed, or decoded or made smaller, on
    // threads of their own now: besides a large picture placed on paper, a
    // large one decoded or made smaller on the main thread while long work
    // is paced there (readData(), smallerCopy() in a print) is worked so.
    static int picturesWorkedAside();
    // The page's size in points.
    static QSizeF pdfPageSize(const PdfPage &page);
    // The processor time the page's helper took to read it, in
    // milliseconds (what it took when first read, also for a page shared
    // since).
    static qint64 pdfPageReadMilliseconds(const PdfPage &page);

    // Why a picture is refused once the layout's pictures together have
    // cost what they may.
    static QString layoutPicturesTooCostly();
    // Why a picture is left out of a printed page whose pictures together
    // would cost more than the page may.
    static QString pagePicturesTooCostly();
    // What decoding the raster picture of these bytes costs (WorkMeter
    // units: the pixels its header declares, and a progressive JPEG's
    // scans), found from its header alone, once per digest; 0 for a PDF and
    // for bytes that declare no size or are refused.
    static qint64 decodeCost(const QByteArray &data, const QByteArray &digest);
    // Whether the picture of the bytes of this digest is held decoded at
    // size (invalid: its own size), shared: asking for it there decodes
    // nothing.
    static bool isShared(const QByteArray &digest, const QSize &size);

private:
    // The file path leads to, opened as reach says, or -1 with why in error
    // (and *outside set when it is a Reach::Named path that leads outside
    // the layout's folder).
    static int openFile(const QString &path, Reach reach, QString *error, bool *outside);
    // Its bytes, read once however many fields name it (GNPictureStore).
    // While a layout's pictures are read after its window is up
    // (GNLayoutPictureQueue::readsFilesAside()), the file is read, and its
    // digest worked out, on a worker thread: nothing, with checkPending set
    // in refused, till it has been.
    static std::optional<GNPictureStore::Bytes> fileBytes(const QString &path, Reach reach, Picture *refused);
    // declared: the size the picture's header gives (invalid when it gives
    // none); scaledSize: the size to decode it at, invalid for its own;
    // cost: what decoding it costs (GNPictureStore::Facts), 0 for its
    // pixels.
    static Picture decode(const QByteArray &data, const QSize &declared, const QSize &scaledSize, qint64 cost);
    // preview: whether to make the page's copy for the screen now;
    // workLeft: what the layout's pictures may still cost, for the images
    // the page declares; digest: digestOf(data).
    static Picture readPdf(const QByteArray &data, bool preview, qint64 workLeft, const QByteArray &digest);
    // readData, or with decodeNow unset checkData; refuses a picture that
    // finds too little memory to be read.
    static Picture read(const QByteArray &data, const QSize &largestUseful, const QByteArray &digest, bool decodeNow);
    static Picture readBytes(const QByteArray &data, const QSize &largestUseful, const QByteArray &digest, bool decodeNow);
    // What the header of raster bytes declares and what decoding them costs,
    // found once per digest (GNPictureStore).
    static GNPictureStore::Facts rasterFacts(const QByteArray &data, const QByteArray &digest);
    // Why a picture of this format and declared size is not read; empty
    // when it may be.
    static QString rasterProblem(const QByteArray &format, const QSize &declared);
    // The pictures placed in the document painter draws, by key, when they
    // are kept (a PlacedInDocument living, the painter writing a PDF);
    // null otherwise.
    static QHash<QByteArray, QImage> *placedPictures(const QPainter &painter);
    // The key the drawing of page at pixels is placed under in the document
    // painter draws, the page kept meanwhile; empty when none is kept.
    static QByteArray placedPdfKey(const QPainter &painter, const std::shared_ptr<const PdfPage> &page,
                                   const QSize &pixels);
};
