#pragma once

#include "core/Misc/GNTextDrawing.h"
#include "platform/Fonts/TextLayout.h"

#include <QColor>
#include <QRectF>
#include <memory>
#include <optional>

class QImage;
class QPainter;
class QTransform;

// The first line of a text laid out into a rectangle as a single-line drawer
// draws it (GNSingleLineDrawer::drawFirstLine): shaped, placed and measured
// once in the rectangle's own units, then drawn as often as wanted at any
// transform of the painter, each time as laying it out afresh would draw it.
class GNLaidOutLine
{
public:
    // A line that draws nothing.
    GNLaidOutLine() = default;
    // The first line of the text, in its font attribute (the default font
    // without one), placed by the natural height of the whole text and
    // clipped as clip says. Exceptions pass.
    GNLaidOutLine(const GNTextStorage &text, const QRectF &rect, qint32 verticalJustification,
                  const GNLineClip &clip = {});

    bool isEmpty() const { return !mLayout; }
    // Draws the line; the painter's state is restored after. Into an image
    // in memory, a line cut at its rectangle is drawn without a clip of its
    // own: the pixels round it that the clip would keep are put back after.
    void draw(QPainter *painter) const;
    // Draws the line as draw() does, but where its ink lies inside its
    // rectangle with room to spare at the painter's transform, without
    // clipping and without saving the painter's state (its pen is left in
    // the line's colour): for many lines drawn under one saved state.
    void drawInside(QPainter *painter) const;

    // The pixels round many lines cut at their rectangles and drawn one
    // after another into one image (a character grid's cells), kept once
    // for them all instead of round each line: each line's rectangle is set
    // right from them before the line is drawn and read back after, and
    // what lies outside the rectangles is put back by finish() (or at the
    // end of its life), so the image ends as drawing each line alone leaves
    // it. The area kept grows with the lines, to a bound set by the image's
    // height; past it each line keeps its own pixels again.
    class KeptPixels
    {
    public:
        // The lines lie in within (in the painter's units): the pixels round
        // it are the first kept.
        explicit KeptPixels(const QRectF &within) : mWithin(within) {}
        ~KeptPixels() { finish(); }
        KeptPixels(const KeptPixels &) = delete;
        KeptPixels &operator=(const KeptPixels &) = delete;
        // Puts back every pixel kept and forgets them.
        void finish();

    private:
        friend class GNLaidOutLine;
        // Takes in the pixels of area (and keeps those kept already), false
        // when they would pass the bound.
        bool cover(QImage &image, const QRect &area, const QTransform &toDevice);
        // Copies the pixels of area between the image and the kept ones.
        void copy(const QRect &area, bool toImage);

        QRectF mWithin;
        QImage *mImage = nullptr;
        QRect mArea;
        std::unique_ptr<uchar[]> mPixels;
    };
    // Draws the line as drawInside() does, with the pixels round it kept in
    // kept along with those of the lines drawn before it.
    void drawInside(QPainter *painter, KeptPixels &kept) const;
    // Where the ink of the whole line lies, in the rectangle's units; empty
    // for a line without ink and for a line drawn in pieces (an ellipsis in
    // another face).
    QRectF ink() const { return mInk; }

    // The font a text is laid out in: its font attribute, else the default.
    static GNSizedFont fontOf(const GNTextStorage &text);

private:
    bool inkInsideRect(const QPainter &painter) const;
    bool drawClippedInImage(QPainter *painter) const;
    // The image the painter paints in memory where the line can be cut at its
    // rectangle there without a clip, the device pixels the clip would let
    // through (shown) and every pixel the line may change (around).
    QImage *cutInImage(const QPainter &painter, QRect &shown, QRect &around) const;
    void drawLine(QPainter *painter) const;

    QRectF mRect;
    bool mClipToRect = true;
    QColor mForeground;
    std::optional<QColor> mBackground;
    // The whole line, drawn with the container's corner at mOrigin.
    std::optional<TextLayout> mLayout;
    QPointF mOrigin;
    QRectF mInk;
    // A truncated line whose ellipsis is drawn in the standard face: what is
    // kept before and after it in the face, placed from mPiecesX.
    GNSizedFont mEllipsisFont;
    std::optional<TextLayout> mHead;
    std::optional<TextLayout> mTail;
    qreal mPiecesX = 0;
    qreal mHeadWidth = 0;
    qreal mEllipsisWidth = 0;
};
