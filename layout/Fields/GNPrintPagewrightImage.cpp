#include "layout/Fields/GNPrintPagewrightImage.h"

#include "core/Misc/Base64.h"
#include "layout/Fields/LayoutPropertyListValues.h"
#include "layout/Layers/GNPrintPagewrightDocumentServices.h"
#include "layout/Pictures/GNLayoutPictureQueue.h"
#include "layout/Pictures/GNLayoutPictureReader.h"
#include "layout/Preferences/GNChosenPictureFiles.h"
#include "layout/Preferences/GNPrintPagewrightPreferences.h"
#include "platform/Coding/GeometryStrings.h"
#include "platform/Coding/StringTable.h"
#include "platform/Foundation/PlatformException.h"
#include "platform/Foundation/WorkMeter.h"

#include <QFileInfo>
#include <QLocale>
#include <QPainter>
#include <QtDebug>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <utility>

using namespace LayoutPropertyListValues;

namespace {
// The editor's copy is made at twice the frame's size in points, for sharp
// high-resolution screens, unless that would take more than this.
constexpr qint64 kMaxCachedPixels = 16LL * 1024 * 1024;
constexpr qreal kCacheScale = 2;
// A picture of fields for the clipboard draws PDF pictures on paper as the
// editor's copy has them.
static_assert(kCacheScale == GNLayoutPictureReader::kAsOnScreenPixelsPerPoint);
// All image fields' copies together take at most this; a field whose copy
// would pass it draws from its picture each time.
constexpr qint64 kMaxAllCachedBytes = 256LL * 1024 * 1024;
std::atomic<qint64> gAllCachedBytes{0};
// A picture read for a frame is decoded for paper at 300 pixels an inch
// (and made again from its bytes should it be drawn larger).
constexpr qreal kReadPixelsPerPoint = 300.0 / 72;
// Decoded again only when it is drawn this much larger than it is.
constexpr qreal kRedecodeAbove = 1.25;

// A percentage as a factor; a damaged document's values stay within reason.
qreal factor(int percent)
{
    return qreal(std::clamp(percent, 0, 100000)) / 100;
}
} // namespace

GNPrintPagewrightImage::~GNPrintPagewrightImage()
{
    GNLayoutPictureQueue::letGo(mDecoding);
    clearCachedImage();
}

void GNPrintPagewrightImage::clearCachedImage()
{
    mCachedImage = QImage();
    gAllCachedBytes -= mCachedBytes;
    mCachedBytes = 0;
}

QSize GNPrintPagewrightImage::drawnPixels(qreal pixelsPerPoint) const
{
    const auto side = [pixelsPerPoint](qreal points) {
        const qreal pixels = std::ceil(std::abs(points) * pixelsPerPoint);
        return std::isfinite(pixels) ? int(std::clamp<qreal>(pixels, 1, GNLayoutPictureReader::kMaxSide)) : 1;
    };
    return QSize(side(mBounds.width()), side(mBounds.height()));
}

QSize GNPrintPagewrightImage::decodedSize(const QSize &needed) const
{
    return mDecodeWhole ? mPicturePixels : needed;
}

QImage GNPrintPagewrightImage::imageWithPixels(const QSize &needed, bool keep, const std::function<void()> &redraw)
{
    if (mPdfPage)
        return mImage;
    // A picture checked when read is decoded when first drawn, at the size
    // drawn (a pasted one whole, and kept so).
    if (mImage.isNull() && hasPicture())
        return decodeCheckedPicture(decodedSize(needed), keep || mDecodeWhole);
    if (mImage.isNull() || mImageData.isEmpty())
        return mImage;
    const QSize own = mPicturePixels;
    const bool reduced = mImage.width() < own.width() || mImage.height() < own.height();
    if (!reduced || (mImage.width() * kRedecodeAbove >= needed.width() && mImage.height() * kRedecodeAbove >= needed.height()))
        return mImage;
    // On the screen the pixels at hand are drawn till the larger ones come.
    if (redraw && redecodesLater(needed, redraw))
        return mImage;
    const GNLayoutPictureReader::Picture picture = GNLayoutPictureReader::readData(mImageData, needed, imageDigest());
    if (picture.isNull())
        return mImage;
    // The same picture at more pixels: no edit of the document.
    if (keep)
        mImage = picture.image;
    return picture.image;
}

QImage GNPrintPagewrightImage::decodeCheckedPicture(const QSize &needed, bool keepWhole)
{
    if (mPdfPage) {
        mImage = GNLayoutPictureReader::pdfPreview(*mPdfPage);
        bool tooCostly = false;
        const QString refusal = GNLayoutPictureReader::pdfPageRefusal(*mPdfPage, &tooCostly);
        if (mImage.isNull() && !refusal.isEmpty())
            giveUpPicture(refusal, tooCostly);
        return mImage;
    }
    return takeDecodedPicture(GNLayoutPictureReader::readData(mImageData, needed, imageDigest()), keepWhole);
}

QImage GNPrintPagewrightImage::takeDecodedPicture(const GNLayoutPictureReader::Picture &picture, bool keepWhole)
{
    if (picture.isNull()) {
        giveUpPicture(picture.error, picture.tooCostly);
        return {};
    }
    // The same picture, decoded: no edit of the document.
    const QSize kept = drawnPixels(kReadPixelsPerPoint);
    if (keepWhole || (picture.image.width() <= kept.width() && picture.image.height() <= kept.height()))
        mImage = picture.image;
    else
        mImage = GNLayoutPictureReader::smallerCopy(picture, kept).image;
    return picture.image;
}

bool GNPrintPagewrightImage::decodesLater(const QSize &needed, std::function<void()> redraw)
{
    // Asked once, however often the field is drawn meanwhile.
    if (mDecoding)
        return true;
    if (mPdfPage || !mImage.isNull() || mImageData.isEmpty())
        return false;
    // Let go of when the picture changes or the field goes.
    mDecodingAt = decodedSize(needed);
    mDecoding = GNLayoutPictureQueue::decodeLater(
        mImageData, imageDigest(), mDecodingAt,
        [weak = weak_from_this(), redraw = std::move(redraw)](const GNLayoutPictureReader::Picture &picture) {
            if (const auto field = std::static_pointer_cast<GNPrintPagewrightImage>(weak.lock())) {
                field->mDecoding.reset();
                // Unless decoded at once meanwhile (on paper).
                if (field->mImage.isNull())
                    field->takeDecodedPicture(picture, true);
            }
            redraw();
        });
    return true;
}

bool GNPrintPagewrightImage::redecodesLater(const QSize &needed, std::function<void()> redraw)
{
    if (mPdfPage || mImage.isNull() || mImageData.isEmpty())
        return false;
    // Asked once while a decoding as large runs, however often the field is
    // drawn meanwhile.
    if (mDecoding && mDecodingAt.width() >= needed.width() && mDecodingAt.height() >= needed.height())
        return true;
    GNLayoutPictureQueue::letGo(std::exchange(mDecoding, nullptr));
    mDecodingAt = needed;
    mDecoding = GNLayoutPictureQueue::decodeLater(
        mImageData, imageDigest(), needed,
        [weak = weak_from_this(), redraw = std::move(redraw)](const GNLayoutPictureReader::Picture &picture) {
            const auto field = std::static_pointer_cast<GNPrintPagewrightImage>(weak.lock());
            if (!field)
                return;
            field->mDecoding.reset();
            // One that cannot be decoded leaves the pixels at hand, as
            // decoding it at once would; so does a picture as large or
            // larger decoded meanwhile (on paper).
            const QImage &larger = picture.image;
            if (picture.isNull() || field->mImage.isNull()
                || (larger.width() <= field->mImage.width() && larger.height() <= field->mImage.height()))
                return;
            // The same picture at more pixels: no edit of the document.
            field->mImage = larger;
            field->clearCachedImage();
            redraw();
        });
    return true;
}

const QByteArray &GNPrintPagewrightImage::imageDigest()
{
    if (mImageDigest.isEmpty())
        mImageDigest = GNLayoutPictureReader::digestOf(mImageData);
    return mImageDigest;
}

void GNPrintPagewrightImage::giveUpPicture(const QString &reason, bool tooCostly)
{
    qWarning().noquote() << "Image field: picture refused as it was drawn:" << reason;
    // Kept as they came where the document embeds them, so saving it loses
    // nothing.
    if (!mStoreFileReference || !mFileAlias)
        mUnreadImageData = mImageData;
    mImageError = reason;
    mPictureTooCostly = tooCostly;
    forgetPicture();
}

void GNPrintPagewrightImage::forgetPicture()
{
    GNLayoutPictureQueue::letGo(std::exchange(mDecoding, nullptr));
    mImage = QImage();
    mImageData.clear();
    mImageDigest.clear();
    mPdfPage.reset();
    mPicturePixels = QSize();
    clearCachedImage();
}

QImage GNPrintPagewrightImage::image()
{
    if (mImage.isNull() && hasPicture())
        decodeCheckedPicture(decodedSize(drawnPixels(kReadPixelsPerPoint)), true);
    return mImage;
}

void GNPrintPagewrightImage::init()
{
    GNPrinterLayoutField::init();
    forgetPicture();
    mFlippedHorizontally = false;
    mFlippedVertically = false;
    mStoreFileReference = true;
    mImagePath.clear();
    mFileAlias.reset();
    mOutsideFile.clear();
    mImageScalingMethod = 2;
    mHorizontalScale = 100;
    mVerticalScale = 100;
    mOriginalImageSize = QSizeF(0, 0);
    mRotation = 0;
}

std::shared_ptr<GNPrinterLayoutField> GNPrintPagewrightImage::copy() const
{
    auto field = GNPrinterLayoutField::copy();
    if (auto image = std::dynamic_pointer_cast<GNPrintPagewrightImage>(field)) {
        image->setImageAndData(mImage, mImageData, mPdfPage, QSizeF(mPicturePixels));
        image->mImageDigest = mImageDigest;
        image->mDecodeWhole = mDecodeWhole;
        image->mOriginalImageSize = mOriginalImageSize;
        image->mFlippedHorizontally = mFlippedHorizontally;
        image->mFlippedVertically = mFlippedVertically;
        image->mFileAlias = mFileAlias;
        image->mImagePath = mImagePath;
        image->mStoreFileReference = mStoreFileReference;
        image->mImageScalingMethod = mImageScalingMethod;
        image->mHorizontalScale = mHorizontalScale;
        image->mVerticalScale = mVerticalScale;
        image->mRotation = mRotation;
        image->mImageError = mImageError;
        image->mPictureTooCostly = mPictureTooCostly;
        image->mUnreadImageData = mUnreadImageData;
        image->mOutsideFile = mOutsideFile;
        image->mPending = mPending;
    }
    return field;
}

// ---- The picture ----

void GNPrintPagewrightImage::setImageAndData(const QImage &image, const QByteArray &data,
                                             const std::shared_ptr<const GNLayoutPictureReader::PdfPage> &pdfPage,
                                             const QSizeF &ownSize)
{
    if (UndoManager *manager = undoManager()) {
        if (auto self = weak_from_this().lock()) {
            // Named by the command that gives the picture.
            UndoGroup group(manager);
            manager->registerUndo(self, [old = mImage, oldData = mImageData, oldPage = mPdfPage,
                                         oldSize = QSizeF(mPicturePixels),
                                         oldWhole = mDecodeWhole](GNPrinterLayoutField &f) {
                auto &image = static_cast<GNPrintPagewrightImage &>(f);
                image.setImageAndData(old, oldData, oldPage, oldSize);
                image.mDecodeWhole = oldWhole;
            });
        }
    }
    GNLayoutPictureQueue::letGo(std::exchange(mDecoding, nullptr));
    mDecodeWhole = false;
    mImage = image;
    mImageData = data;
    mImageDigest.clear();
    mPdfPage = pdfPage;
    // A PDF page's own size is in points, not in the pixels of its copy; a
    // picture decoded smaller than it is keeps its own size.
    if (pdfPage)
        mOriginalImageSize = GNLayoutPictureReader::pdfPageSize(*pdfPage);
    else
        mOriginalImageSize = ownSize.isEmpty() ? QSizeF(image.size()) : ownSize;
    mPicturePixels = pdfPage ? QSize() : mOriginalImageSize.toSize();
    clearCachedImage();
    didChange();
}

void GNPrintPagewrightImage::setPicture(const GNLayoutPictureReader::Picture &picture)
{
    // A picture given takes the place of the one still to be read.
    mPending.reset();
    setImageAndData(picture.image, picture.data, picture.pdfPage, picture.size);
    mImageDigest = picture.digest;
}

void GNPrintPagewrightImage::setPastedPicture(const GNLayoutPictureReader::Picture &picture)
{
    setPicture(picture);
    mDecodeWhole = picture.isNull() && !mImageData.isEmpty();
}

void GNPrintPagewrightImage::setImage(const QImage &image)
{
    if (image.cacheKey() == mImage.cacheKey())
        return;
    mPending.reset();
    setImageAndData(image, QByteArray());
}

bool GNPrintPagewrightImage::setImagePath(const QString &path, const QString &recorded)
{
    // The user's choice is decoded before it is taken, so a damaged file
    // leaves the picture as it was.
    const std::optional<PendingPicture> pending = std::exchange(mPending, std::nullopt);
    const QString oldPath = mImagePath;
    const QString oldOutside = mOutsideFile;
    const bool checkPending = std::exchange(mCheckPending, false);
    takePictureFile(path, recorded.isEmpty() ? GNLayoutPictureReader::Reach::Picked : GNLayoutPictureReader::Reach::Recorded,
                    false, recorded);
    if (!std::exchange(mCheckPending, checkPending))
        return true;
    // Its PDF's check is still to come: nothing taken yet.
    mPending = pending;
    mImagePath = oldPath;
    mOutsideFile = oldOutside;
    return false;
}

void GNPrintPagewrightImage::setChosenPictureBeingRead(const QString &name)
{
    if (name == mChosenBeingRead)
        return;
    mChosenBeingRead = name;
    didChange();
}

bool GNPrintPagewrightImage::takePictureFile(const QString &path, GNLayoutPictureReader::Reach reach, bool check,
                                             const QString &file)
{
    if (path.isEmpty())
        return true;
    mImagePath = path;
    mOutsideFile.clear();
    // A layout names its picture by an alias record, which holds a path of
    // at most AliasRecord::MaxPathBytes.
    if (const qsizetype bytes = QFileInfo(path).absoluteFilePath().toUtf8().size(); bytes > AliasRecord::MaxPathBytes) {
        mImageError = QStringLiteral("The picture's path is %1 bytes long, longer than the %2 a picture's path may have.")
                          .arg(bytes)
                          .arg(AliasRecord::MaxPathBytes);
        qWarning().noquote() << "Image field:" << mImageError;
        return true;
    }
    const QString read = file.isEmpty() ? path : file;
    const GNLayoutPictureReader::Picture picture
        = check ? GNLayoutPictureReader::checkFile(read, reach) : readChosenFile(read, reach);
    if (picture.checkPending) {
        mCheckPending = true;
        return true;
    }
    if (picture.outside) {
        mImageError = picture.error;
        return false;
    }
    mFileAlias = AliasRecord::fromPath(path);
    if (!picture.error.isEmpty()) {
        // A file of another kind is named as such, with its name.
        mImageError = picture.error.startsWith(QLatin1String("The data is not a "))
            ? QStringLiteral("\"%1\" is not a picture: it is not a PNG, JPEG, TIFF, GIF, BMP or PDF file.")
                  .arg(QFileInfo(path).fileName())
            : picture.error;
        mPictureTooCostly = picture.tooCostly;
        qWarning().noquote() << "Image field:" << mImageError;
        return true;
    }
    mImageError.clear();
    mPictureTooCostly = false;
    setPicture(picture);
    return true;
}

GNLayoutPictureReader::Picture GNPrintPagewrightImage::readChosenFile(const QString &file,
                                                                     GNLayoutPictureReader::Reach reach) const
{
    const QSize needed = drawnPixels(kReadPixelsPerPoint);
    if (!GNLayoutPictureQueue::active())
        return GNLayoutPictureReader::readFile(file, needed, reach);
    // Weighed from its header first: one declaring too many pixels is
    // refused at once, none decoded. A raster picture is then decoded off
    // this thread, left to the pictures read later.
    GNLayoutPictureReader::Picture picture = GNLayoutPictureReader::checkFile(file, reach);
    if (!picture.error.isEmpty() || picture.checkPending || picture.pdfPage || !picture.image.isNull()
        || picture.data.isEmpty())
        return picture;
    if (auto decoded = GNLayoutPictureQueue::decode(picture.data, picture.digest, needed))
        return *decoded;
    picture.checkPending = true;
    return picture;
}

QString GNPrintPagewrightImage::missingPictureReason() const
{
    if (!isPictureMissing())
        return {};
    return mImageError.isEmpty() ? QStringLiteral("The picture \"%1\" cannot be read.").arg(pictureName()) : mImageError;
}

void GNPrintPagewrightImage::showPictureFromOutside()
{
    if (mOutsideFile.isEmpty())
        return;
    // Checked now, decoded when drawn, as a layout's pictures are: read from
    // the file allowed, by its own path, whatever the layout's path leads
    // to by now. Those waiting for pictures read later wait their turn.
    const QString allowed = mOutsideFile;
    const auto queue = GNLayoutPictureQueue::collecting();
    const bool read = queue && queue->stepsLeft() > 0 ? false : takeAllowedPicture(allowed);
    if (!read && queue) {
        mOutsideFile.clear();
        mPending = PendingPicture{{}, std::nullopt, std::nullopt, pictureName(),
                                  GNLayoutPictureReader::FolderScope::current(), allowed};
        readPictureLater(*queue);
    }
}

bool GNPrintPagewrightImage::takeAllowedPicture(const QString &allowed)
{
    if (QFileInfo(mImagePath).canonicalFilePath() != allowed) {
        // The link now leads elsewhere: not what the user allowed.
        mImageError = QStringLiteral("The picture \"%1\" no longer leads to \"%2\", the file you allowed.")
                          .arg(mImagePath, allowed);
        mOutsideFile.clear();
        return true;
    }
    mCheckPending = false;
    takePictureFile(mImagePath, GNLayoutPictureReader::Reach::Recorded, true, allowed);
    return !mCheckPending;
}

void GNPrintPagewrightImage::readPictureLater(GNLayoutPictureQueue &queue)
{
    if (!mPending || queue.holds(this))
        return;
    queue.add(
        [weak = weak_from_this()] {
            const auto field = std::static_pointer_cast<GNPrintPagewrightImage>(weak.lock());
            return !field || field->readPendingPicture();
        },
        this);
}

QString GNPrintPagewrightImage::pictureName() const
{
    const QString name = QFileInfo(mImagePath).fileName();
    return name.isEmpty() ? QStringLiteral("Embedded picture") : name;
}

QString GNPrintPagewrightImage::leftOutPictureName() const
{
    if (!QFileInfo(mImagePath).fileName().isEmpty())
        return pictureName();
    const QLocale c = QLocale::c();
    return QStringLiteral("Embedded picture at %1, %2 pt")
        .arg(c.toString(mBounds.x(), 'g', 6), c.toString(mBounds.y(), 'g', 6));
}

QByteArray GNPrintPagewrightImage::imageData() const
{
    if (!hasPicture())
        return {};
    return mImageData.isEmpty() ? GNLayoutPictureReader::encodedData(mImage) : mImageData;
}

// ---- Placement ----

template<class T>
void GNPrintPagewrightImage::changePlacement(T &stored, const T &value, const char *actionKey,
                                             void (GNPrintPagewrightImage::*setter)(T))
{
    if (changeSetting(stored, value, actionKey, [setter](GNPrinterLayoutField &f, T v) {
            (static_cast<GNPrintPagewrightImage &>(f).*setter)(v);
        })) {
        clearCachedImage();
        didChange();
    }
}

void GNPrintPagewrightImage::setFlippedHorizontally(bool flag)
{
    changePlacement(mFlippedHorizontally, flag, "Flip Horizontally", &GNPrintPagewrightImage::setFlippedHorizontally);
}

void GNPrintPagewrightImage::setFlippedVertically(bool flag)
{
    changePlacement(mFlippedVertically, flag, "Flip Vertically", &GNPrintPagewrightImage::setFlippedVertically);
}

void GNPrintPagewrightImage::setImageScalingMethod(int method)
{
    if (method == mImageScalingMethod)
        return;
    UndoGroup group(undoManager());
    changePlacement(mImageScalingMethod, method, "Set Image Scaling Method", &GNPrintPagewrightImage::setImageScalingMethod);
    if (method != 3) {
        setHorizontalScale(100);
        setVerticalScale(100);
        // The step keeps the name of what the user chose.
        if (UndoManager *manager = undoManager())
            manager->setActionName(StringTable::undoActionName(QStringLiteral("Set Image Scaling Method")));
    }
}

void GNPrintPagewrightImage::setHorizontalScale(int percent)
{
    changePlacement(mHorizontalScale, percent, "Set Horizontal Scale", &GNPrintPagewrightImage::setHorizontalScale);
}

void GNPrintPagewrightImage::setVerticalScale(int percent)
{
    changePlacement(mVerticalScale, percent, "Set Vertical Scale", &GNPrintPagewrightImage::setVerticalScale);
}

void GNPrintPagewrightImage::setRotation(int degrees)
{
    changePlacement(mRotation, degrees > 360 ? 0 : degrees, "Set Rotation", &GNPrintPagewrightImage::setRotation);
}

// ---- Bounds ----

void GNPrintPagewrightImage::setBounds(const QRectF &bounds)
{
    // The percentages are not applied here: a move, a knob drag, an undo or
    // a printed page sets the bounds as often as it likes and the frame
    // stays the size asked for.
    QRectF rect = bounds;
    if (mImageScalingMethod == 1 && hasPicture() && !mOriginalImageSize.isEmpty())
        rect.setSize(mOriginalImageSize);
    GNPrinterLayoutField::setBounds(rect);
    clearCachedImage();
    didChange();
}

void GNPrintPagewrightImage::fitImageToBounds()
{
    clearCachedImage();
    GNPrinterLayoutField::setBounds(mBounds);
    didChange();
}

void GNPrintPagewrightImage::makeNaturalSize()
{
    QRectF rect = mBounds;
    if (hasPicture())
        rect.setSize(QSizeF(mOriginalImageSize.width() * factor(mHorizontalScale),
                            mOriginalImageSize.height() * factor(mVerticalScale)));
    GNPrinterLayoutField::setBounds(rect);
    clearCachedImage();
    didChange();
}

// ---- Drawing ----

QPainterPath GNPrintPagewrightImage::bezierPath() const
{
    return boundsPath();
}

void GNPrintPagewrightImage::drawCreationBorder(QPainter &painter)
{
    painter.save();
    painter.setPen(QPen(Qt::black, mLineWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(bezierPath());
    painter.restore();
}

GNPrintPagewrightImage::CacheKey GNPrintPagewrightImage::cacheKey() const
{
    return {mBounds.size(), mFlippedHorizontally, mFlippedVertically, mImageScalingMethod, mHorizontalScale,
            mVerticalScale};
}

GNLayoutPictureReader::PdfDrawing GNPrintPagewrightImage::paintCanvas(QPainter &painter, const QImage &image,
                                                                     std::function<void()> whenDrawnLater,
                                                                     const QByteArray &placedKey) const
{
    const qreal w = std::abs(mBounds.width());
    const qreal h = std::abs(mBounds.height());
    const qreal sx = mImageScalingMethod == 3 ? factor(mHorizontalScale) : 1;
    const qreal sy = mImageScalingMethod == 3 ? factor(mVerticalScale) : 1;
    // Scaled pictures stand on the frame's lower-left corner.
    const QRectF target(0, h - sy * h, sx * w, sy * h);
    painter.save();
    // Smoothed only when made smaller: enlarged, its pixels stay sharp
    // squares in the editor as on paper.
    painter.setRenderHint(QPainter::SmoothPixmapTransform,
                          target.width() < image.width() || target.height() < image.height());
    // A PDF would otherwise store the picture as JPEG, blurring the colours
    // of drawings and screenshots; a JPEG picture may stay one.
    painter.setRenderHint(QPainter::LosslessImageRendering, !mImageData.startsWith("\xFF\xD8"));
    if (mFlippedHorizontally || mFlippedVertically) {
        painter.translate(target.center());
        painter.scale(mFlippedHorizontally ? -1 : 1, mFlippedVertically ? -1 : 1);
        painter.translate(-target.center());
    }
    GNLayoutPictureReader::PdfDrawing drawn;
    if (mPdfPage) {
        drawn = GNLayoutPictureReader::drawPdfPage(painter, mPdfPage, target, std::move(whenDrawnLater));
    } else {
        GNLayoutPictureReader::placeImage(painter, target, image, placedKey);
        WorkMeter::add(qint64(image.width()) * image.height());
    }
    painter.restore();
    return drawn;
}

std::function<void()> GNPrintPagewrightImage::redrawWhenDrawn()
{
    // The field may be gone by the time the pixels come.
    return [weak = weak_from_this()] {
        if (const auto field = weak.lock())
            field->didChange();
    };
}

QImage GNPrintPagewrightImage::transformedImage()
{
    GNLayoutPictureReader::PdfDrawing drawn;
    return transformedImage({}, &drawn);
}

QImage GNPrintPagewrightImage::transformedImage(std::function<void()> whenDrawnLater,
                                                GNLayoutPictureReader::PdfDrawing *drawnState)
{
    // Any change of the bounds, also one that did not pass setBounds (the
    // bounds pane's part setters), makes the copy out of date.
    if (!mCachedImage.isNull() && mCachedFor == cacheKey())
        return mCachedImage;
    clearCachedImage();
    if (!hasPicture())
        return {};
    const qint64 width = qint64(std::ceil(std::abs(mBounds.width()) * kCacheScale));
    const qint64 height = qint64(std::ceil(std::abs(mBounds.height()) * kCacheScale));
    if (width < 1 || height < 1 || width * height > kMaxCachedPixels)
        return {};
    const qint64 bytes = width * height * 4;
    if (gAllCachedBytes.fetch_add(bytes) + bytes > kMaxAllCachedBytes) {
        gAllCachedBytes -= bytes;
        return {};
    }
    // A picture not decoded yet, drawn for the screen, comes later.
    if (whenDrawnLater && decodesLater(drawnPixels(kCacheScale), whenDrawnLater)) {
        gAllCachedBytes -= bytes;
        drawnState->state = GNLayoutPictureReader::PdfDrawing::Later;
        return {};
    }
    mCachedBytes = bytes;
    QImage canvas(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    canvas.setDevicePixelRatio(kCacheScale);
    GNLayoutPictureReader::PdfDrawing &drawn = *drawnState;
    {
        QPainter painter(&canvas);
        const QImage pixels = imageWithPixels(drawnPixels(kCacheScale), true, whenDrawnLater);
        drawn = paintCanvas(painter, pixels, std::move(whenDrawnLater));
    }
    if (drawn.state == GNLayoutPictureReader::PdfDrawing::Refused)
        giveUpPicture(drawn.error, drawn.tooCostly);
    // A picture that could not be decoded leaves no copy: its frame is
    // drawn instead; nor does one still being drawn.
    if (drawn.state != GNLayoutPictureReader::PdfDrawing::Drawn || !hasPicture()) {
        clearCachedImage();
        return {};
    }
    mCachedImage = canvas;
    mCachedFor = cacheKey();
    return mCachedImage;
}

QRectF GNPrintPagewrightImage::turnedPictureRect() const
{
    const QRectF r = imageableBounds();
    const qreal w = std::abs(mBounds.width());
    const qreal h = std::abs(mBounds.height());
    // Turned by a quarter, the picture stands on the frame's lower-left
    // corner with its sides exchanged; other angles keep the frame's size.
    const bool quarter = ((mRotation % 180) + 180) % 180 == 90;
    const qreal turnedWidth = quarter ? h : w;
    const qreal turnedHeight = quarter ? w : h;
    return QRectF(r.left(), r.bottom() - turnedHeight, turnedWidth, turnedHeight);
}

QRectF GNPrintPagewrightImage::drawingBounds() const
{
    const QRectF frame = GNPrinterLayoutField::drawingBounds();
    return hasPicture() ? frame.united(turnedPictureRect()) : frame;
}

void GNPrintPagewrightImage::drawMissingPicture(QPainter &painter) const
{
    drawFramedName(painter, imageableBounds().normalized(), pictureName());
}

void GNPrintPagewrightImage::drawPicture(QPainter &painter, bool useCache)
{
    if (mPending || !mChosenBeingRead.isEmpty()) {
        drawFramedName(painter, imageableBounds().normalized(),
                       QStringLiteral("Reading %1…").arg(mChosenBeingRead.isEmpty() ? mPending->name : mChosenBeingRead));
        return;
    }
    if (!hasPicture()) {
        if (isPictureMissing())
            drawMissingPicture(painter);
        return;
    }
    const qreal w = std::abs(mBounds.width());
    const qreal h = std::abs(mBounds.height());
    const QRectF turned = turnedPictureRect();
    const qreal turnedWidth = turned.width();
    const qreal turnedHeight = turned.height();

    painter.save();
    painter.translate(turned.topLeft());
    if (mRotation != 0) {
        // Turned about its middle; other angles than quarters cut corners.
        painter.setClipRect(QRectF(0, 0, turnedWidth, turnedHeight), Qt::IntersectClip);
        painter.translate(turnedWidth / 2, turnedHeight / 2);
        painter.rotate(-mRotation);
        painter.translate(-w / 2, -h / 2);
    }
    painter.setClipRect(QRectF(0, 0, w, h), Qt::IntersectClip);
    // A picture of fields for the clipboard draws a PDF page as the editor
    // does, on paper too: from the editor's copy, never waited for.
    const bool asOnScreen = mPdfPage && GNLayoutPictureReader::drawsPdfPicturesAsOnScreen();
    if (asOnScreen)
        useCache = true;
    // On the screen a PDF page still being drawn, or a picture still being
    // decoded (or decoded again larger), is shown when its pixels come; on
    // paper it is waited for.
    const std::function<void()> later
        = useCache && (mPdfPage || mImage.isNull() || !mImageData.isEmpty())
            && (asOnScreen || !GNLayoutPictureReader::waitsForPdfPictures())
        ? redrawWhenDrawn()
        : std::function<void()>();
    // A document's pictures drawn for the screen share its total.
    std::optional<GNPdfPictureProcess::ScreenTotal::Scope> screenTotal;
    if (later && mPdfPage) {
        if (const auto owner = document())
            screenTotal.emplace(owner->screenPictureTotal());
    }
    GNLayoutPictureReader::PdfDrawing drawn;
    const QImage cached = useCache ? transformedImage(later, &drawn) : QImage();
    if (!cached.isNull()) {
        painter.drawImage(QRectF(0, 0, w, h), cached);
    } else if (hasPicture() && drawn.state == GNLayoutPictureReader::PdfDrawing::Drawn) {
        // No copy could be kept for the frame: drawn from the picture.
        const QSize needed = drawnPixels(devicePixelsPerPoint(painter, asOnScreen));
        if (later && decodesLater(needed, later)) {
            drawn.state = GNLayoutPictureReader::PdfDrawing::Later;
        } else {
            // On paper, pixels placed in the document already (on an
            // earlier page, by another field) are placed again as they
            // were: not decoded anew, nor kept meanwhile.
            const QByteArray key = !useCache && !mPdfPage && !mImageData.isEmpty()
                ? GNLayoutPictureReader::placedKey(imageDigest(), needed)
                : QByteArray();
            const QImage pixels
                = GNLayoutPictureReader::isPlaced(painter, key) ? QImage() : imageWithPixels(needed, useCache, later);
            drawn = paintCanvas(painter, pixels, later, key);
            if (drawn.state == GNLayoutPictureReader::PdfDrawing::Refused)
                giveUpPicture(drawn.error, drawn.tooCostly);
        }
    }
    painter.restore();
    if (drawn.state == GNLayoutPictureReader::PdfDrawing::Later)
        drawFramedName(painter, imageableBounds().normalized(), QStringLiteral("Drawing %1…").arg(pictureName()));
    else if (!hasPicture())
        drawMissingPicture(painter);
}

qreal GNPrintPagewrightImage::devicePixelsPerPoint(const QPainter &painter, bool asOnScreen)
{
    // Whatever the PDF is written at, paper has at least its resolution.
    qreal deviceScale = std::sqrt(std::abs(painter.deviceTransform().determinant()));
    if (GNLayoutPictureReader::onPaper(painter))
        deviceScale = std::max(deviceScale, asOnScreen ? GNLayoutPictureReader::kAsOnScreenPixelsPerPoint
                                                       : GNLayoutPictureReader::kPaperPixelsPerPoint);
    return std::max<qreal>(deviceScale, 1);
}

qint64 GNPrintPagewrightImage::paperWork(const QPainter &painter)
{
    if (!hasPicture() || mPdfPage || isPictureBeingRead())
        return 0;
    const auto pixels = [](const QSize &size) { return qint64(size.width()) * size.height(); };
    // As imageWithPixels draws it: the pixels at hand when they will do.
    const QSize needed = drawnPixels(devicePixelsPerPoint(painter, false));
    const QSize own = mPicturePixels;
    if (!mImage.isNull()) {
        const bool reduced = mImage.width() < own.width() || mImage.height() < own.height();
        if (mImageData.isEmpty() || !reduced
            || (mImage.width() * kRedecodeAbove >= needed.width() && mImage.height() * kRedecodeAbove >= needed.height()))
            return pixels(mImage.size());
    }
    if (!own.isValid())
        return 0;
    // Decoded whole (unless shared decoded already), no larger than asked
    // for, then placed.
    const QSize asked = decodedSize(needed);
    const bool reducedToAsked = own.width() > asked.width() || own.height() > asked.height();
    const QSize decoded = reducedToAsked ? own.scaled(asked, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)) : own;
    const QByteArray &digest = imageDigest();
    qint64 work = pixels(decoded);
    if (!GNLayoutPictureReader::isShared(digest, reducedToAsked ? decoded : QSize()))
        work += GNLayoutPictureReader::decodeCost(mImageData, digest);
    // Decoded for the first time, a smaller copy of it is kept
    // (takeDecodedPicture), unless one is shared.
    const QSize kept = drawnPixels(kReadPixelsPerPoint);
    if (mImage.isNull() && !mDecodeWhole && (decoded.width() > kept.width() || decoded.height() > kept.height())
        && !GNLayoutPictureReader::isShared(digest, decoded.scaled(kept, Qt::KeepAspectRatio).expandedTo(QSize(1, 1))))
        work += pixels(decoded);
    return work;
}

void GNPrintPagewrightImage::leaveOutPicturesPastWork(const QPainter &painter,
                                                      const QList<std::shared_ptr<GNPrinterLayoutField>> &fields,
                                                      qint64 work)
{
    qint64 weighed = 0;
    for (const auto &field : fields) {
        const auto image = std::dynamic_pointer_cast<GNPrintPagewrightImage>(field);
        if (!image)
            continue;
        const qint64 cost = image->paperWork(painter);
        // One that does not fit is left out; a smaller one after it may.
        if (cost > work - weighed)
            image->giveUpPicture(GNLayoutPictureReader::pagePicturesTooCostly(), true);
        else
            weighed += cost;
    }
}

void GNPrintPagewrightImage::drawInViewSinglePage(QPainter &painter)
{
    // Printed or exported by the editor, the picture is drawn as on paper
    // from the catalog: from the picture itself, at the paper's resolution.
    drawPicture(painter, !GNLayoutPictureReader::onPaper(painter));
    painter.save();
    painter.setPen(QPen(GNPrintPagewrightPreferences::colorForKey(QStringLiteral("Pagewright_Guides_FieldsColor")), 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(mBounds);
    painter.restore();
}

void GNPrintPagewrightImage::drawInViewPrintSinglePage(QPainter &painter,
                                                       const std::shared_ptr<GNSetEntry> &selectedFontList,
                                                       const QList<int> &, int)
{
    if (!selectedFontList)
        return;
    // On paper the picture itself, at its own resolution; no frame. One
    // that cannot be drawn (too costly, damaged, stopped by its limits)
    // prints as the empty frame of a missing picture, and the print goes
    // on.
    try {
        drawPicture(painter, false);
    } catch (const PlatformException &) {
        // This field is lost on this page; printing goes on.
    }
}

void GNPrintPagewrightImage::drawInViewPrintSinglePageMultiFaceNew(QPainter &painter,
                                                                   const std::shared_ptr<GNSetEntryData_Font> &, int,
                                                                   int, const std::shared_ptr<GNSetEntry> &selectedFontList)
{
    drawInViewPrintSinglePage(painter, selectedFontList, {}, 1);
}

// ---- Property list ----

QVariantMap GNPrintPagewrightImage::propertyListRepresentation() const
{
    QVariantMap plist = GNPrinterLayoutField::propertyListRepresentation();
    plist.insert(QStringLiteral("StoreFileReference"), flagText(mStoreFileReference));
    if (mPending && mPending->allowedFile.isEmpty()) {
        // Still to be read: kept as the layout gave it.
        if (mPending->imagePath)
            plist.insert(QStringLiteral("ImagePath"), *mPending->imagePath);
        if (mPending->embedded.typeId() == QMetaType::QByteArray)
            plist.insert(QStringLiteral("Image"), mPending->embedded);
    } else {
        if (mFileAlias)
            plist.insert(QStringLiteral("ImagePath"), Base64::encodeBase64(mFileAlias->data()));
        // A picture with no file behind it is embedded whatever the flag
        // says, or it would be lost.
        if (hasPicture() && (!mStoreFileReference || !mFileAlias))
            plist.insert(QStringLiteral("Image"), imageData());
        else if (!hasPicture() && !mUnreadImageData.isEmpty())
            plist.insert(QStringLiteral("Image"), mUnreadImageData);
    }
    plist.insert(QStringLiteral("FlippedHorizontally"), flagText(mFlippedHorizontally));
    plist.insert(QStringLiteral("FlippedVertically"), flagText(mFlippedVertically));
    plist.insert(QStringLiteral("ImageRotation"), integerText(mRotation));
    plist.insert(QStringLiteral("ImageScaleMethod"), integerText(mImageScalingMethod));
    plist.insert(QStringLiteral("ImageHorizontalScale"), integerText(mHorizontalScale));
    plist.insert(QStringLiteral("ImageVerticalScale"), integerText(mVerticalScale));
    plist.insert(QStringLiteral("ImageOriginalSize"),
                 GeometryStrings::stringFromSize(mPending && mPending->originalSize ? *mPending->originalSize
                                                                                   : mOriginalImageSize));
    return plist;
}

bool GNPrintPagewrightImage::loadPicture(const QVariant &embedded, const std::optional<QString> &imagePath)
{
    mCheckPending = false;
    // The files a layout names are read off this thread when its pictures
    // are read after its window is up.
    const GNLayoutPictureQueue::FilesReadAside aside;
    if (embedded.typeId() == QMetaType::QByteArray) {
        // Checked only: decoded when drawn.
        const GNLayoutPictureReader::Picture picture = GNLayoutPictureReader::checkData(embedded.toByteArray());
        if (picture.checkPending)
            return false;
        if (!picture.error.isEmpty()) {
            // Kept as they came, so saving the document loses nothing.
            mImageError = picture.error;
            mPictureTooCostly = picture.tooCostly;
            mUnreadImageData = embedded.toByteArray();
            qWarning().noquote() << "Image field: embedded picture refused:" << picture.error;
        } else {
            setPicture(picture);
        }
    }
    if (const auto &text = imagePath) {
        QString error;
        // Written in lines, or (by another writer) as one line however long.
        const bool oneLine = !text->contains(QLatin1Char('\n'));
        if (const auto alias = AliasRecord::fromData(Base64::decodeBase64WithNewlines(*text, !oneLine), &error)) {
            setImageFileAlias(alias);
            // The file is read only as a regular picture file of bounded
            // size, and only from inside the layout's own folder: a layout
            // from someone else must not show (and a later save embed)
            // whatever else the user may read. A file no longer there
            // leaves the embedded picture.
            // A file the user chose (in the image pane, or by allowing it)
            // is read from wherever it lies.
            if (const auto path = alias->resolve()) {
                // Opened beneath the layout's folder, and checked and read
                // through that one descriptor; one the user recorded (chosen
                // or allowed) by the path recorded.
                bool taken = takePictureFile(*path, GNLayoutPictureReader::Reach::Named, true);
                if (!taken) {
                    const QString chosen = GNChosenPictureFiles::chosenFile(*path);
                    taken = !chosen.isEmpty() && takePictureFile(*path, GNLayoutPictureReader::Reach::Recorded, true, chosen);
                }
                if (mCheckPending)
                    return false;
                if (!taken) {
                    const QString problem = mImageError;
                    mImagePath = *path;
                    // There, but outside: the user may allow it, when it
                    // is a picture file (never a pipe, device, /proc entry
                    // or a file of another kind).
                    const QString file = QFileInfo(*path).canonicalFilePath();
                    if (!file.isEmpty() && GNChosenPictureFiles::pictureFileProblem(file).isEmpty())
                        mOutsideFile = file;
                    if (hasPicture())
                        mImageError.clear();
                    qWarning().noquote() << "Image field:" << problem;
                }
            } else {
                mImagePath = alias->path();
                if (!hasPicture())
                    mImageError = QStringLiteral("The picture file \"%1\" is not there.").arg(alias->path());
            }
        } else {
            if (!hasPicture())
                mImageError = QStringLiteral("The picture's file reference is refused: %1.").arg(error);
            qWarning().noquote() << "Image field: picture file reference refused:" << error;
        }
    }
    return true;
}

bool GNPrintPagewrightImage::readPendingPicture()
{
    if (!mPending)
        return true;
    const PendingPicture pending = *std::exchange(mPending, std::nullopt);
    // Read within the layout's folder, counted with its other pictures, as
    // when the layout was read; the picture's coming is no edit.
    const GNLayoutPictureReader::FolderScope folder(pending.folder);
    UndoManager *const undo = undoManager();
    if (undo)
        undo->disableUndoRegistration();
    const bool read = pending.allowedFile.isEmpty() ? loadPicture(pending.embedded, pending.imagePath)
                                                    : takeAllowedPicture(pending.allowedFile);
    if (undo)
        undo->enableUndoRegistration();
    if (!read) {
        mPending = pending;
        return false;
    }
    if (pending.originalSize)
        setOriginalImageSize(*pending.originalSize);
    clearCachedImage();
    didChange();
    return true;
}

void GNPrintPagewrightImage::loadPropertyListRepresentation(const QVariantMap &plist)
{
    GNPrinterLayoutField::loadPropertyListRepresentation(plist);
    if (const auto flag = readFlag(plist, "StoreFileReference"))
        setStoreFileReference(*flag);
    const QVariant embedded = plist.value(QStringLiteral("Image"));
    const std::optional<QString> imagePath = readText(plist, "ImagePath");
    // Once a field's picture waits for its check, those read after it wait
    // their turn: the layout's pictures are read in their order.
    const auto queue = GNLayoutPictureQueue::collecting();
    const bool read = queue && queue->stepsLeft() > 0 ? false : loadPicture(embedded, imagePath);
    if (!read && queue) {
        QString name = QStringLiteral("Embedded picture");
        if (imagePath) {
            QString error;
            const bool oneLine = !imagePath->contains(QLatin1Char('\n'));
            const auto alias = AliasRecord::fromData(Base64::decodeBase64WithNewlines(*imagePath, !oneLine), &error);
            if (alias && !QFileInfo(alias->path()).fileName().isEmpty())
                name = QFileInfo(alias->path()).fileName();
        }
        mPending = PendingPicture{embedded, imagePath, std::nullopt, name,
                                  GNLayoutPictureReader::FolderScope::current(), {}};
        readPictureLater(*queue);
    }
    if (const auto flag = readFlag(plist, "FlippedHorizontally"))
        setFlippedHorizontally(*flag);
    if (const auto flag = readFlag(plist, "FlippedVertically"))
        setFlippedVertically(*flag);
    if (const auto value = readInteger(plist, "ImageScaleMethod"))
        setImageScalingMethod(*value);
    if (const auto value = readInteger(plist, "ImageHorizontalScale"))
        setHorizontalScale(*value);
    if (const auto value = readInteger(plist, "ImageVerticalScale"))
        setVerticalScale(*value);
    if (const auto text = readText(plist, "ImageOriginalSize")) {
        const QSizeF size = GeometryStrings::sizeFromString(*text);
        if (std::isfinite(size.width()) && std::isfinite(size.height()) && size.width() >= 0 && size.height() >= 0) {
            setOriginalImageSize(size);
            if (mPending)
                mPending->originalSize = size;
        }
    }
    if (const auto value = readInteger(plist, "ImageRotation"))
        setRotation(*value);
    clearCachedImage();
}
