#pragma once

#include <QHash>
#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QVariantMap>

class GNPrinterLayoutField;
class GNPrinterLayoutFieldViewServices;
class QPainter;

// The page view's pictures of its fields, so a repaint copies a field's
// pixels instead of laying out its text and shapes again.
//
// A picture is the field drawn, in device pixels at the view's zoom, over
// what lay under it then (the page, the grid, guides and the fields behind),
// kept with a copy of those pixels under it. It is used only where the
// pixels under the field are those same pixels again, so it holds exactly
// what drawing the field there would give, antialiasing and text included.
// It is made again when the field's drawing generation, its drawing bounds
// or where it falls in the device pixels change; all are dropped when the
// zoom, the layout preferences or the fonts that names find change. The knobs of a selected field are drawn
// over it, never kept in it.
//
// The pictures take at most byteLimit() bytes: when a new one would pass
// it, those not drawn in the current paint go first; a field whose picture
// does not fit even then is drawn directly.
class GNLayoutFieldPictureCache
{
public:
    static constexpr qint64 kDefaultByteLimit = qint64(128) << 20;

    explicit GNLayoutFieldPictureCache(qint64 byteLimit = kDefaultByteLimit);

    // Marks the start of a paint of the view at the scale from page points
    // to device pixels: a new scale drops the pictures of the last one.
    void beginPaint(qreal scale);
    // Draws the field (and its knobs when selected) with the painter,
    // clipped as the painter is, from its picture when the picture holds;
    // otherwise draws it directly and keeps what it drew. False when the
    // painter is not one a picture can be kept for (not painting into an
    // image in memory, or turned), and the caller draws the field.
    bool drawField(QPainter &painter, GNPrinterLayoutField &field, bool isSelected,
                   GNPrinterLayoutFieldViewServices *view);
    void clear();

    qint64 byteLimit() const { return mByteLimit; }
    qint64 byteCount() const { return mBytes; }
    int pictureCount() const { return int(mPictures.size()); }
    // How many fields were drawn from their picture, and how many pictures
    // were made, so far (tests and a benchmark read them).
    quint64 picturesUsed() const { return mPicturesUsed; }
    quint64 picturesMade() const { return mPicturesMade; }

private:
    struct Picture
    {
        quint64 generation = 0;
        QRectF area;
        // The scale, and where a page point falls inside its device pixel.
        qreal scaleX = 0;
        qreal scaleY = 0;
        QPointF phase;
        QImage under;
        QImage drawn;
        quint64 lastPaint = 0;
    };
    void checkContext(qreal scale);
    void evictUnusedUntilFits(qint64 bytes);
    void remove(QHash<const GNPrinterLayoutField *, Picture>::iterator it);
    static qint64 bytesOf(const Picture &picture);

    QHash<const GNPrinterLayoutField *, Picture> mPictures;
    qint64 mByteLimit;
    qint64 mBytes = 0;
    quint64 mPaint = 0;
    quint64 mPicturesUsed = 0;
    quint64 mPicturesMade = 0;
    // What every picture was made for.
    qreal mScale = 0;
    QVariantMap mPreferences;
    quint64 mFontAnswers = 0;
};
