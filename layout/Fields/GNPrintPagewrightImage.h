#pragma once

#include "layout/Fields/GNPrinterLayoutField.h"
#include "layout/Pictures/GNLayoutPictureQueue.h"
#include "layout/Pictures/GNLayoutPictureReader.h"
#include "platform/Files/AliasRecord.h"

#include <QImage>
#include <QSizeF>
#include <functional>
#include <optional>

// A picture on the page, the same on every page. It comes from a file (kept
// as an alias record, and its bytes embedded unless the layout only refers
// to the file) or from pasted or dropped picture data (always embedded).
//
// Scaling methods: 1 the frame takes the picture's own size, 2 the picture
// is stretched to the frame, 3 the picture takes the two percentages of the
// frame, from its lower-left corner (the natural size is then the picture's
// own size times the percentages). The picture can be mirrored on either
// axis and turned about its middle; turned by 90 degrees it stands on the
// frame's lower-left corner.
//
// On paper (the catalog's print, the editor's print and export) the picture
// is drawn from the picture itself at its own resolution (a PDF picture's
// page at the paper's, waited for), its pixels going into the document once
// however many pages show it, and let go once placed
// (GNLayoutPictureReader::PlacedInDocument); the editor draws a copy made for the
// frame, made again after any change of bounds, flips, scaling or picture
// (a PDF picture's page drawn in the background, shown when its pixels
// come; a picture of fields for the clipboard draws a PDF picture so too,
// on paper as well: GNLayoutPictureReader::PdfPicturesAsOnScreen). A
// picture that cannot be drawn shows, and prints, as the empty
// frame of a missing picture, with why in imageError().
//
// A picture a document brings is only checked as the document is read
// (GNLayoutPictureReader::checkData), and decoded when the field is first
// drawn, at the size drawn then; one that cannot be decoded then leaves the
// field showing its frame and name, the reason in imageError(). Drawn for
// the screen, it is decoded on a worker thread, the frame showing "Drawing
// NAME…" till it comes, as a PDF page's pixels do (isPictureBeingDecoded());
// on paper, and while GNLayoutPictureReader::WaitForPdfPictures lives, it
// is decoded at once. A document the editor opens may leave a check that
// needs a PDF's helper, or the reading of a picture file, till its window
// is up (GNLayoutPictureQueue): the picture is read later, as it would have
// been then (isPictureBeingRead()).
class GNPrintPagewrightImage : public GNPrinterLayoutField
{
    GN_LAYOUT_FIELD_KIND(GNPrintPagewrightImage)

public:
    ~GNPrintPagewrightImage() override;
    void init() override;
    std::shared_ptr<GNPrinterLayoutField> copy() const override;

    // ---- The picture ----
    // The picture, decoded now if no drawing has decoded it yet (at 300
    // pixels an inch of the frame); null when there is none or it cannot
    // be decoded.
    QImage image();
    // Whether the field has a picture, decoded or checked and still to be
    // decoded, without decoding it.
    bool hasPicture() const { return !mImage.isNull() || mPdfPage || !mImageData.isEmpty(); }
    // A PDF picture's page; null for the other pictures and for none.
    const std::shared_ptr<const GNLayoutPictureReader::PdfPage> &pdfPage() const { return mPdfPage; }
    // A picture with no file behind it (pasted, dropped); undoable without
    // an action name; records its size as the original size.
    void setImage(const QImage &image);
    // A picture read by GNLayoutPictureReader with no file kept behind it
    // (a dropped or pasted file): its bytes are embedded as they came, and
    // a PDF picture keeps its page. Undoable like setImage().
    void setPicture(const GNLayoutPictureReader::Picture &picture);
    // A picture pasted or dropped, taken as setPicture() takes it; one only
    // checked (weighed from its header) is decoded later at its own size,
    // as a picture pasted decoded at once is kept: drawn for the screen on
    // a worker thread (isPictureBeingDecoded()), on paper at once.
    void setPastedPicture(const GNLayoutPictureReader::Picture &picture);
    // Reads the picture of a file and keeps the path and an alias of it;
    // a file that holds no picture (or is refused) leaves the picture as it
    // was, with the reason in imageError(). The path is not undoable.
    // recorded: the file as GNChosenPictureFiles recorded it for the path,
    // then read by that path through no link; empty to read the path as it
    // stands. While a GNLayoutPictureQueue collects (or runs a step), a PDF
    // picture whose check is left to it, or a raster picture (weighed from
    // its header first, refused at once when it declares too many pixels)
    // whose decoding is, leaves the field as it was: false then, true once
    // the picture was taken or refused.
    bool setImagePath(const QString &path, const QString &recorded = {});
    QString imagePath() const { return mImagePath; }
    // Why the last picture given could not be read; empty when it could.
    QString imageError() const { return mImageError; }
    // Whether the picture was refused for what it would cost to draw.
    bool pictureTooCostly() const { return !hasPicture() && mPictureTooCostly; }
    const std::optional<AliasRecord> &imageFileAlias() const { return mFileAlias; }
    void setImageFileAlias(const std::optional<AliasRecord> &alias) { mFileAlias = alias; }
    // YES: a picture from a file is stored as the alias only.
    bool storeFileReference() const { return mStoreFileReference; }
    void setStoreFileReference(bool flag) { mStoreFileReference = flag; }
    QSizeF originalImageSize() const { return mOriginalImageSize; }
    void setOriginalImageSize(const QSizeF &size) { mOriginalImageSize = size; }
    // The bytes a document embeds for the picture: the file's own, or the
    // picture as PNG when it came with none.
    QByteArray imageData() const;
    // Whether the field has a picture it could not read: it is drawn as an
    // empty frame with the picture's name, and the document keeps the
    // picture's bytes as they were read (unreadImageData()) until another
    // picture takes its place.
    bool isPictureMissing() const { return !hasPicture() && (!mUnreadImageData.isEmpty() || !mImageError.isEmpty()); }
    const QByteArray &unreadImageData() const { return mUnreadImageData; }
    // Why the field shows no picture where it should (not found, not a
    // picture, outside the layout's folder, damaged), for the user; empty
    // when it shows its picture or was never given one.
    QString missingPictureReason() const;
    // Whether the layout names a picture file outside its own folder that
    // the user never chose: it is not read until the user allows it. Only
    // a regular file whose first bytes are a picture's is offered so.
    bool isPictureOutsideFolder() const { return !mOutsideFile.isEmpty(); }
    // The file offered, with links followed: what allowing it lets in.
    QString outsidePictureFile() const { return mOutsideFile; }
    // The user allowed the picture outside the layout's folder (the caller
    // records it, GNChosenPictureFiles::noteAllowed): it is read, while the
    // path still leads to the file offered, from the file offered itself.
    // While a GNLayoutPictureQueue collects, a PDF picture's check (and the
    // reading of a picture after one waiting) is left to it, as a layout's
    // are: the picture is being read till then.
    void showPictureFromOutside();
    // The file name of the picture, or "Embedded picture".
    QString pictureName() const;
    // The picture as a list of pictures left out names it: the file name,
    // or for a picture with no file its kind and the frame's place as the
    // bounds pane gives it ("Embedded picture at 72, 400 pt"), so
    // that two embedded pictures are told apart.
    QString leftOutPictureName() const;
    // Whether the picture the layout gives is still to be read: its
    // reading was left to the layout's pictures read after the window is
    // up (GNLayoutPictureQueue). Meanwhile the field shows its frame with
    // "Reading NAME…", and the document keeps the picture as it came.
    bool isPictureBeingRead() const { return mPending.has_value() || !mChosenBeingRead.isEmpty(); }
    // The name of a picture the user chose that is read later (its PDF's
    // check left to the pictures read after the window is up): meanwhile
    // the field shows its frame with "Reading NAME…" and keeps, and saves,
    // what it has. Empty for none.
    void setChosenPictureBeingRead(const QString &name);
    // Leaves the reading of the picture still to be read to queue, as a
    // step of this field's own (GNLayoutPictureQueue::remove takes it back):
    // for a field that comes back into a layout, or a copy.
    void readPictureLater(GNLayoutPictureQueue &queue);
    // Whether the picture, drawn for the screen before it was decoded, is
    // being decoded on a worker thread: the field shows its frame with
    // "Drawing NAME…" till it comes, and is then drawn again. So is one
    // drawn in a frame enlarged past what was decoded of it, the pixels at
    // hand drawn meanwhile.
    bool isPictureBeingDecoded() const { return bool(mDecoding); }

    // ---- Placement (undoable) ----
    bool flippedHorizontally() const { return mFlippedHorizontally; }
    void setFlippedHorizontally(bool flag);
    bool flippedVertically() const { return mFlippedVertically; }
    void setFlippedVertically(bool flag);
    int imageScalingMethod() const { return mImageScalingMethod; }
    // A method other than 3 sets both percentages back to 100.
    void setImageScalingMethod(int method);
    int horizontalScale() const { return mHorizontalScale; }
    void setHorizontalScale(int percent);
    int verticalScale() const { return mVerticalScale; }
    void setVerticalScale(int percent);
    int rotation() const { return mRotation; }
    // Degrees, counter-clockwise as seen on the page; above 360 is 0.
    void setRotation(int degrees);

    // ---- Bounds ----
    // Under method 1 with a picture the frame keeps the picture's size;
    // otherwise the size asked for. Drops the editor's copy.
    void setBounds(const QRectF &bounds) override;
    // Sets the bounds again and redraws: the picture is fitted anew.
    void fitImageToBounds();
    // The picture's own size times the percentages, origin kept.
    void makeNaturalSize() override;
    void flipHorizontally() override { setFlippedHorizontally(!mFlippedHorizontally); }
    void flipVertically() override { setFlippedVertically(!mFlippedVertically); }
    bool drawsStroke() const override { return false; }
    bool canDrawStroke() const override { return false; }

    // ---- Drawing ----
    // Also where a turned picture rises above or reaches beside the frame.
    QRectF drawingBounds() const override;
    QPainterPath bezierPath() const override;
    void drawCreationBorder(QPainter &painter) override;
    void drawInViewSinglePage(QPainter &painter) override;
    void drawInViewPrintSinglePage(QPainter &painter, const std::shared_ptr<GNSetEntry> &selectedFontList,
                                   const QList<int> &selectedFontsInFontEntry, int pageNumber) override;
    void drawInViewPrintSinglePageMultiFaceNew(QPainter &painter, const std::shared_ptr<GNSetEntryData_Font> &fontEntry,
                                               int pageNumber, int faceIndex,
                                               const std::shared_ptr<GNSetEntry> &selectedFontList) override;
    // What drawing the picture as a print draws it (from the picture itself,
    // not the editor's copy) on painter's device would cost at most, in
    // WorkMeter units, found before anything is decoded: decoding the
    // pixels its header declares (unless the pixels at hand are drawn),
    // making the copy kept of them, and placing the pixels drawn. 0 for no
    // picture, one still being read, or a PDF page (bounded by its helper's
    // limits).
    qint64 paperWork(const QPainter &painter);
    // Of the fields drawn on one printed page, in the order drawn, leaves
    // out the pictures that would take the page's pictures past work,
    // weighed by paperWork() before any is decoded: each prints as the
    // empty frame of a missing picture, too costly, and is named with the
    // pictures left out; the others are drawn as they would be.
    static void leaveOutPicturesPastWork(const QPainter &painter,
                                         const QList<std::shared_ptr<GNPrinterLayoutField>> &fields, qint64 work);
    // The editor's copy of the picture as the frame shows it (scaled and
    // mirrored, not turned); made when missing or out of date. Null without
    // a picture or for a frame too large to copy.
    QImage transformedImage();
    void clearCachedImage();
    bool hasCachedImage() const { return !mCachedImage.isNull(); }

    QVariantMap propertyListRepresentation() const override;
    void loadPropertyListRepresentation(const QVariantMap &plist) override;

private:
    // What the editor's copy was made for.
    struct CacheKey
    {
        QSizeF size;
        bool flippedHorizontally = false;
        bool flippedVertically = false;
        int method = 2;
        int horizontalScale = 100;
        int verticalScale = 100;
        bool operator==(const CacheKey &) const = default;
    };
    CacheKey cacheKey() const;
    // The turned picture's rectangle on the page.
    QRectF turnedPictureRect() const;
    void setImageAndData(const QImage &image, const QByteArray &data,
                         const std::shared_ptr<const GNLayoutPictureReader::PdfPage> &pdfPage = {},
                         const QSizeF &ownSize = {});
    // The most pixels a side the picture is drawn at in a frame the size of
    // the bounds, at the given pixels a point.
    QSize drawnPixels(qreal pixelsPerPoint) const;
    // The picture with at least the pixels needed (as far as it has them):
    // decoded anew from its bytes when it was decoded smaller; kept for
    // later drawing when keep is set. A PDF picture's page is drawn from
    // the page: its screen copy is not made here.
    // Drawn for the screen (redraw given), a picture decoded smaller is
    // decoded anew on a worker thread (redecodesLater()), the pixels it has
    // drawn meanwhile.
    QImage imageWithPixels(const QSize &needed, bool keep, const std::function<void()> &redraw = {});
    // The pixels the picture checked when read is decoded at when needed
    // are drawn: its own size for a pasted one (mDecodeWhole).
    QSize decodedSize(const QSize &needed) const;
    // Asks for the picture decoded smaller than needed anew, at needed, on
    // a worker thread unless a decoding at least that large is running;
    // once it comes it takes the smaller one's place, the editor's copy is
    // made again and redraw is called. False for a picture that decodes
    // nothing later.
    bool redecodesLater(const QSize &needed, std::function<void()> redraw);
    // Decodes the picture checked when read, at needed pixels, and keeps it
    // (keepWhole), or keeps a copy no larger than the editor uses (on paper,
    // drawn at the printer's resolution). A picture that cannot be decoded
    // is given up, the reason kept. Gives the picture as decoded.
    QImage decodeCheckedPicture(const QSize &needed, bool keepWhole);
    // Keeps the picture decoded from the picture checked when read, as
    // decodeCheckedPicture() says, or gives it up.
    QImage takeDecodedPicture(const GNLayoutPictureReader::Picture &picture, bool keepWhole);
    // mImageDigest, worked out now if it was not yet.
    const QByteArray &imageDigest();
    // The picture checked when read and not decoded yet, drawn for the
    // screen: decoded at needed pixels on a worker thread unless it is
    // already (GNLayoutPictureQueue::decodeLater), kept as a drawing would
    // have kept it once it comes, and redraw called then. False, nothing
    // asked, for a picture decoded already and for a PDF page.
    bool decodesLater(const QSize &needed, std::function<void()> redraw);
    // The picture given reads as nothing: the field shows its frame and
    // name, the reason given, and keeps its bytes for the document.
    void giveUpPicture(const QString &reason, bool tooCostly);
    // Drops the picture, its bytes and copies.
    void forgetPicture();
    // Takes the picture of the file path names, reached as reach says, read
    // from file where that is given (the path recorded for it), from path
    // otherwise: checked only (check) or decoded now. False, with why in
    // imageError() and nothing else changed but the path, when the layout
    // names a file outside its folder (GNLayoutPictureReader::Reach::Named).
    // A check left to the layout's pictures read later sets
    // mCheckPending, the picture given up on till then.
    bool takePictureFile(const QString &path, GNLayoutPictureReader::Reach reach, bool check, const QString &file = {});
    // The picture of the file the user chose, decoded at the size the frame
    // is read at; while a GNLayoutPictureQueue collects or runs a step, a
    // raster picture checked from its header and left to it to decode
    // (checkPending set meanwhile).
    GNLayoutPictureReader::Picture readChosenFile(const QString &file, GNLayoutPictureReader::Reach reach) const;
    // The picture a layout gives: embedded (the "Image" entry) and named
    // by file (the "ImagePath" entry, an alias record's text). False when
    // a PDF picture's check is still to come: read again, it is read
    // whole.
    bool loadPicture(const QVariant &embedded, const std::optional<QString> &imagePath);
    // Reads the picture left to the layout's pictures read later; false
    // while it still waits for a check.
    bool readPendingPicture();
    // Takes the picture of allowed, the file outside the layout's folder
    // the user allowed for the path, while the path still leads to it;
    // false when a PDF's check is left to the pictures read later.
    bool takeAllowedPicture(const QString &allowed);
    // Draws the picture (scaled and mirrored) into a canvas of the frame's
    // size whose origin is the painter's. A PDF picture's page may be
    // refused, or (given whenDrawnLater) be drawn later. placedKey: the key
    // the pixels are placed under on paper (GNLayoutPictureReader::
    // placeImage); image may be null when they were placed already.
    GNLayoutPictureReader::PdfDrawing paintCanvas(QPainter &painter, const QImage &image,
                                                  std::function<void()> whenDrawnLater = {},
                                                  const QByteArray &placedKey = {}) const;
    // The editor's copy, a PDF page's pixels drawn later when not drawn yet
    // (whenDrawnLater then told); drawnState says how the PDF page's
    // drawing went (still Drawn when no copy could be kept).
    QImage transformedImage(std::function<void()> whenDrawnLater, GNLayoutPictureReader::PdfDrawing *drawnState);
    // Redraws the field, if it is still there, once its PDF page's pixels
    // come.
    std::function<void()> redrawWhenDrawn();
    // Draws the whole field's picture, turned, standing on the imageable
    // bounds' lower-left corner. canvas paints the unturned frame.
    void drawPicture(QPainter &painter, bool useCache);
    // The pixels a point the picture is drawn at from itself on painter's
    // device: as many as the device has under the frame; on paper at least
    // the paper's resolution (the editor's, asOnScreen).
    static qreal devicePixelsPerPoint(const QPainter &painter, bool asOnScreen);
    // The empty frame and the name of a picture that could not be read.
    void drawMissingPicture(QPainter &painter) const;
    template<class T>
    void changePlacement(T &stored, const T &value, const char *actionKey, void (GNPrintPagewrightImage::*setter)(T));

    QImage mImage;
    QByteArray mImageData;
    // GNLayoutPictureReader::digestOf(mImageData), worked out the first time
    // the picture is decoded anew (at each page printed it would be again);
    // empty till then.
    QByteArray mImageDigest;
    // A PDF picture's page; mImage is then its copy for the screen.
    std::shared_ptr<const GNLayoutPictureReader::PdfPage> mPdfPage;
    QImage mCachedImage;
    CacheKey mCachedFor;
    // The pixels the picture has in its bytes (mImage may be decoded
    // smaller); empty for a PDF page.
    QSize mPicturePixels;
    // What mCachedImage counts against the budget of all editor copies.
    qint64 mCachedBytes = 0;
    bool mFlippedHorizontally = false;
    bool mFlippedVertically = false;
    bool mStoreFileReference = true;
    QString mImagePath;
    std::optional<AliasRecord> mFileAlias;
    int mImageScalingMethod = 2;
    int mHorizontalScale = 100;
    int mVerticalScale = 100;
    QSizeF mOriginalImageSize;
    int mRotation = 0;
    QString mImageError;
    // The picture was refused for what it would cost: it prints as a
    // missing picture, its frame empty.
    bool mPictureTooCostly = false;
    QByteArray mUnreadImageData;
    // The picture file outside the layout's folder offered to the user.
    QString mOutsideFile;
    // The picture as the layout gave it, still to be read, and the size
    // stored for it.
    struct PendingPicture
    {
        QVariant embedded;
        std::optional<QString> imagePath;
        std::optional<QSizeF> originalSize;
        // The name shown meanwhile.
        QString name;
        // The folder and what the layout's pictures cost, as it was read.
        std::shared_ptr<GNLayoutPictureReader::LayoutFolder> folder;
        // The file outside the layout's folder the user allowed, read from
        // it (showPictureFromOutside()); empty for the picture as the layout
        // gave it.
        QString allowedFile;
    };
    std::optional<PendingPicture> mPending;
    bool mCheckPending = false;
    // The decoding of the picture for the screen (decodesLater()); null
    // for none.
    std::shared_ptr<GNLayoutPictureQueue::Decoding> mDecoding;
    // The size mDecoding decodes at.
    QSize mDecodingAt;
    // A pasted picture checked only: decoded at its own size.
    bool mDecodeWhole = false;
    // The name of the picture the user chose still being read; a copy
    // leaves it.
    QString mChosenBeingRead;
};
