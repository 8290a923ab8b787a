#include "editor/UI/GNLayoutFieldPictureCache.h"

#include "layout/Fields/GNPrinterLayoutField.h"
#include "layout/Preferences/GNPrintPagewrightPreferences.h"
#include "platform/Fonts/FontResolver.h"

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

bool GNLayoutFieldPictureCache::drawField(QPainter &painter, GNPrinterLayoutField &field, bool isSelected,
                                          GNPrinterLayoutFieldViewServices *view)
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
    if (found != mPictures.end()
        && (found->generation != field.drawingGeneration() || found->area != area || found->scaleX != toDevice.m11()
            || found->scaleY != toDevice.m22() || found->phase != phase)) {
        remove(found);
        found = mPictures.end();
    }
    if (found != mPictures.end() && keepable && samePixels(target, pixels, found->under)) {
        painter.save();
        painter.setWorldTransform(QTransform());
        // Whole device pixels: the picture lands pixel for pixel.
        const QTransform base = painter.deviceTransform().inverted();
        QImage drawn = found->drawn;
        drawn.setDevicePixelRatio(device->devicePixelRatio());
        painter.drawImage(base.map(QPointF(pixels.topLeft())), drawn);
        painter.restore();
        found->lastPaint = mPaint;
        ++mPicturesUsed;
    } else {
        Picture picture;
        if (keepable) {
            picture.under = target.copy(pixels);
            picture.under.setDevicePixelRatio(1);
        }
        field.drawInView(painter, view, false, nullptr);
        const qint64 bytes = 2 * picture.under.sizeInBytes();
        if (keepable && bytes <= mByteLimit / 4) {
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
