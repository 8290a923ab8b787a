#pragma once

#include <QHash>
#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QTransform>
#include <QVariantMap>
#include <algorithm>
#include <limits>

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
//
// A field drawn directly is drawn in its steps (PaintSteps) while the
// paint's work lasts. One that stops before its end keeps what it drew so
// far, with the pixels under it, as an unfinished picture; the next paint
// that finds those same pixels under it puts the unfinished picture back and
// goes on from the step it stopped at, until the field is whole, exactly as
// drawn in one go. The view is told of each field left unfinished. A field
// finished so whose whole picture cannot be kept (the paint showed only part
// of it, or it is too large) keeps its part the same way, every step drawn,
// so a later paint puts it back instead of starting it over. The
// unfinished pictures take half of byteLimit() of their own, or more for
// one alone whose part of the window is larger (twice that part at most).
class GNLayoutFieldPictureCache
{
public:
    static constexpr qint64 kDefaultByteLimit = qint64(128) << 20;
    static constexpr qint64 kNoBound = std::numeric_limits<qint64>::max();

    explicit GNLayoutFieldPictureCache(qint64 byteLimit = kDefaultByteLimit);

    // Marks the start of a paint of the view at the scale from page points
    // to device pixels: a new scale drops the pictures of the last one.
    void beginPaint(qreal scale);
    // Draws the field (and its knobs when selected) with the painter,
    // clipped as the painter is, from its picture when the picture holds;
    // otherwise draws it directly, in steps while workLeft lasts (no step
    // doing more than wholeWork), and keeps what it drew. False when the
    // painter is not one a picture can be kept for (not painting into an
    // image in memory, or turned), and the caller draws the field.
    bool drawField(QPainter &painter, GNPrinterLayoutField &field, bool isSelected,
                   GNPrinterLayoutFieldViewServices *view, qint64 workLeft = kNoBound, qint64 wholeWork = kNoBound);
    void clear();
    // How many fields are drawn part of the way, and how many paints went on
    // with one (tests read them).
    int unfinishedCount() const
    {
        return int(std::count_if(mUnfinished.cbegin(), mUnfinished.cend(), [](const Unfinished &u) { return !u.finished; }));
    }
    quint64 unfinishedResumed() const { return mUnfinishedResumed; }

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
    // A field drawn part of the way: its picture so far (what lay under it,
    // what it looked like after the steps drawn), the device pixels that
    // picture covers, from the corner of the field's own (so a paint into
    // another image of the page goes on with it too), and the steps drawn.
    struct Unfinished
    {
        Picture picture;
        QRect part;
        qint64 steps = 0;
        // Every step drawn: the part of a field whose whole picture could
        // not be kept.
        bool finished = false;
    };
    // Whether the picture was made of the field as it is now, at the same
    // scale and in the same place within its device pixels.
    static bool madeFor(const Picture &picture, const GNPrinterLayoutField &field, const QRectF &area,
                        const QTransform &toDevice, QPointF phase);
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
    QHash<const GNPrinterLayoutField *, Unfinished> mUnfinished;
    qint64 mUnfinishedBytes = 0;
    quint64 mUnfinishedResumed = 0;
    // What every picture was made for.
    qreal mScale = 0;
    QVariantMap mPreferences;
    quint64 mFontAnswers = 0;
};
