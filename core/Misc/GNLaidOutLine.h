#pragma once

#include "core/Misc/GNTextDrawing.h"
#include "platform/Fonts/TextLayout.h"

#include <QColor>
#include <QRectF>
#include <optional>

class QPainter;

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
    // Where the ink of the whole line lies, in the rectangle's units; empty
    // for a line without ink and for a line drawn in pieces (an ellipsis in
    // another face).
    QRectF ink() const { return mInk; }

    // The font a text is laid out in: its font attribute, else the default.
    static GNSizedFont fontOf(const GNTextStorage &text);

private:
    bool inkInsideRect(const QPainter &painter) const;
    bool drawClippedInImage(QPainter *painter) const;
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
