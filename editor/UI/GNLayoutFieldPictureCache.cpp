#include "editor/UI/GNLayoutFieldPictureCache.h"

#include "layout/Fields/GNPrinterLayoutField.h"
#include "layout/Layers/GNPrinterLayoutFieldViewServices.h"
#include "layout/Preferences/GNPrintPagewrightPreferences.h"
#include "platform/Fonts/FontResolver.h"
#include "platform/Foundation/PaintSteps.h"

#include <QPaintEngine>
#include <QPainter>
#include <cmath>
#include <cstring>

namespace {

// The same pixels in the image's rectangle as in the picture.
bool samePixels(const QImage &image, const QRect &rect, const QImage &picture)
{
    if (picture.size() != rect.size() || picture.format() != image.format())
        return false;
    const qsizetype bytes = qsizetype(rect.width()) * (image.depth() / 8);
    const qsizetype offset = qsizetype(rect.x()) * (image.depth() / 8);
    for (int y = 0; y < rect.height(); ++y) {
        if (std::memcmp(image.constScanLine(rect.y() + y) + offset, picture.constScanLine(y), size_t(bytes)) != 0)
            return false;
    }
    return true;
}

// Draws the kept picture over the device pixels it was taken from, pixel
// for pixel, straight from the kept image (never a copy of it): over what
// is there, or in its place (replacing).
void putBack(QPainter &painter, const QRect &pixels, const QImage &picture, bool replacing)
{
    painter.save();
    painter.setWorldTransform(QTransform());
    if (replacing)
        painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Whole device pixels, in the painter's coordinates.
    const QRectF target = painter.deviceTransform().inverted().mapRect(QRectF(pixels));
    painter.drawImage(target, picture, QRectF(picture.rect()));
    painter.restore();
}

QPointF phaseOf(const QTransform &toDevice, const QRectF &area)
{
    const QPointF corner = toDevice.map(area.topLeft());
    return QPointF(corner.x() - std::floor(corner.x()), corner.y() - std::floor(corner.y()));
}

} // namespace

GNLayoutFieldPictureCache::GNLayoutFieldPictureCache(qint64 byteLimit)
    : mByteLimit(byteLimit)
{
}

void GNLayoutFieldPictureCache::beginPaint(qreal scale)
{
    ++mPaint;
    checkContext(scale);
}

void GNLayoutFieldPictureCache::clear()
{
    mPictures.clear();
    mBytes = 0;
    mUnfinished.clear();
    mUnfinishedBytes = 0;
}

qint64 GNLayoutFieldPictureCache::bytesOf(const Picture &picture)
{
    return picture.under.sizeInBytes() + picture.drawn.sizeInBytes();
}

void GNLayoutFieldPictureCache::remove(QHash<const GNPrinterLayoutField *, Picture>::iterator it)
{
    mBytes -= bytesOf(*it);
    mPictures.erase(it);
}

void GNLayoutFieldPictureCache::checkContext(qreal scale)
{
    const QVariantMap &preferences = GNPrintPagewrightPreferences::sharedInstance()->preferences();
    const quint64 fontAnswers = FontResolver::sharedInstance().answersGeneration();
    if (scale == mScale && fontAnswers == mFontAnswers && preferences == mPreferences)
        return;
    clear();
    mScale = scale;
    mPreferences = preferences;
    mFontAnswers = fontAnswers;
}

void GNLayoutFieldPictureCache::evictUnusedUntilFits(qint64 bytes)
{
    for (auto it = mPictures.begin(); it != mPictures.end() && mBytes + bytes > mByteLimit;) {
        if (it->lastPaint == mPaint) {
            ++it;
            continue;
        }
        mBytes -= bytesOf(*it);
        it = mPictures.erase(it);
    }
}

bool GNLayoutFieldPictureCache::madeFor(const Picture &picture, const GNPrinterLayoutField &field, const QRectF &area,
                                        const QTransform &toDevice, QPointF phase)
{
    return picture.generation == field.drawingGeneration() && picture.area == area
        && picture.scaleX == toDevice.m11() && picture.scaleY == toDevice.m22() && picture.phase == phase;
}

bool GNLayoutFieldPictureCache::drawField(QPainter &painter, GNPrinterLayoutField &field, bool isSelected,
                                          GNPrinterLayoutFieldViewServices *view, qint64 workLeft, qint64 wholeWork)
{
    // Only an image in memory can be read back under the field.
    QPaintEngine *engine = painter.paintEngine();
    QPaintDevice *device = engine ? engine->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image)
        return false;
    QImage &target = *static_cast<QImage *>(device);
    const QTransform toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxScale)
        return false;

    const QRectF area = field.drawingBounds();
    const QRect pixels = toDevice.mapRect(area).toAlignedRect();
    if (pixels.isEmpty())
        return true;
    // A field reaching out of the image, or out of what this paint may
    // change, is drawn as it is: a picture of part of it would not hold.
    const QRegion paintable = engine->systemClip().isEmpty() ? QRegion(target.rect()) : engine->systemClip();
    // Outside what this paint exposes (the bounding rectangle the layer
    // went by may hold more) nothing of it would show.
    if (!paintable.intersects(pixels))
        return true;
    const bool keepable = target.rect().contains(pixels) && (QRegion(pixels) - paintable).isEmpty();
    const QPointF phase = phaseOf(toDevice, area);

    auto found = mPictures.find(&field);
    if (found != mPictures.end() && !madeFor(*found, field, area, toDevice, phase)) {
        remove(found);
        found = mPictures.end();
    }
    if (found != mPictures.end() && keepable && samePixels(target, pixels, found->under)) {
        putBack(painter, pixels, found->drawn, false);
        found->lastPaint = mPaint;
        ++mPicturesUsed;
    } else {
        // What of the field this paint can go on with later: the part of it
        // that this paint may change, when all of that is exposed now (not
        // only a strip of it). However large, the part lies in the image
        // painted (the window's pixels), so it is kept whatever its size: a
        // field left as far as one paint drew it would stay half drawn.
        const QRect part = pixels & target.rect() & paintable.boundingRect();
        const bool resumable = !part.isEmpty() && (QRegion(part) - paintable).isEmpty();
        auto unfinished = mUnfinished.find(&field);
        if (unfinished != mUnfinished.end()
            && (!resumable || !madeFor(unfinished->picture, field, area, toDevice, phase)
                || unfinished->part != part.translated(-pixels.topLeft())
                || !samePixels(target, part, unfinished->picture.under))) {
            mUnfinishedBytes -= bytesOf(unfinished->picture);
            mUnfinished.erase(unfinished);
            unfinished = mUnfinished.end();
        }
        Picture picture;
        if (keepable) {
            picture.under = target.copy(pixels);
            picture.under.setDevicePixelRatio(1);
        }
        qint64 from = 0;
        QImage underPart;
        if (unfinished != mUnfinished.end()) {
            // The steps drawn by earlier paints, put back pixel for pixel.
            putBack(painter, part, unfinished->picture.drawn, true);
            from = unfinished->steps;
            underPart = unfinished->picture.under;
            ++mUnfinishedResumed;
        } else if (resumable) {
            underPart = keepable ? picture.under : target.copy(part);
            underPart.setDevicePixelRatio(1);
        }
        bool stopped = false;
        qint64 stoppedAt = 0;
        qint64 stepsAsked = 0;
        {
            const PaintSteps::Scope steps(from, workLeft, wholeWork);
            field.drawInView(painter, view, false, nullptr);
            stopped = steps.stopped();
            stoppedAt = steps.stoppedAt();
            stepsAsked = steps.stepsAsked();
        }
        // Keeps what this paint drew of the part as the field's unfinished
        // picture, to go on with from step steps (finished: every step is
        // drawn).
        const auto keepDrawnPart = [&](qint64 steps, bool finished) {
            mUnfinishedBytes -= bytesOf(unfinished->picture);
            unfinished->picture.drawn = target.copy(part);
            unfinished->picture.drawn.setDevicePixelRatio(1);
            unfinished->steps = steps;
            unfinished->finished = finished;
            mUnfinishedBytes += bytesOf(unfinished->picture);
        };
        if (stopped) {
            if (resumable) {
                if (unfinished == mUnfinished.end()) {
                    // The unfinished pictures take a share of the bytes of
                    // their own; the oldest go to make room (one larger
                    // than the share is kept alone).
                    const qint64 bytes = 2 * underPart.sizeInBytes();
                    for (auto it = mUnfinished.begin();
                         it != mUnfinished.end() && mUnfinishedBytes + bytes > mByteLimit / 2;) {
                        mUnfinishedBytes -= bytesOf(it->picture);
                        it = mUnfinished.erase(it);
                    }
                    Unfinished kept;
                    kept.picture.generation = field.drawingGeneration();
                    kept.picture.area = area;
                    kept.picture.scaleX = toDevice.m11();
                    kept.picture.scaleY = toDevice.m22();
                    kept.picture.phase = phase;
                    kept.picture.under = underPart;
                    kept.part = part.translated(-pixels.topLeft());
                    unfinished = mUnfinished.insert(&field, std::move(kept));
                }
                keepDrawnPart(stoppedAt, false);
            }
            // A field that could not be gone on with because this paint
            // showed only part of it is drawn again where it all shows.
            if (view)
                view->layoutFieldLeftUndrawn(area);
            if (isSelected)
                field.drawHandlesInView(painter);
            return true;
        }
        const qint64 bytes = 2 * picture.under.sizeInBytes();
        const bool pictureFits = keepable && bytes <= mByteLimit / 4;
        if (!pictureFits && resumable && unfinished != mUnfinished.end()) {
            // Finished over several paints, but its whole picture cannot be
            // kept (the window shows only part of it, or it is too large):
            // the part drawn is kept as an unfinished one with every step
            // drawn, so a later paint puts it back rather than drawing the
            // field from its start again, stopping again, for ever.
            keepDrawnPart(stepsAsked, true);
        } else if (unfinished != mUnfinished.end()) {
            mUnfinishedBytes -= bytesOf(unfinished->picture);
            mUnfinished.erase(unfinished);
        }
        if (pictureFits) {
            if (found != mPictures.end())
                remove(found);
            evictUnusedUntilFits(bytes);
            if (mBytes + bytes <= mByteLimit) {
                picture.generation = field.drawingGeneration();
                picture.area = area;
                picture.scaleX = toDevice.m11();
                picture.scaleY = toDevice.m22();
                picture.phase = phase;
                picture.drawn = target.copy(pixels);
                picture.drawn.setDevicePixelRatio(1);
                picture.lastPaint = mPaint;
                mBytes += bytesOf(picture);
                ++mPicturesMade;
                mPictures.insert(&field, std::move(picture));
            }
        }
    }
    if (isSelected)
        field.drawHandlesInView(painter);
    return true;
}
