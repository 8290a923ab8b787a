#pragma once

#include "core/Misc/GNTextDrawing.h"

#include <QColor>
#include <QRectF>
#include <QString>

class GNLaidOutLine;
class QPainter;

// What the two single-line drawers share: a text with its attributes, the
// settings that act on it, and drawing its first line into a rectangle. A
// drawer kind supplies only its font (applyFont). Coordinates are the
// painter's, y growing downwards; a rectangle's top is its smallest y.
//
// Callers set the text first, then the font, size, colours and alignment:
// colours and paragraph settings act on the text present when they are set.
class GNSingleLineDrawer
{
public:
    virtual ~GNSingleLineDrawer();

    // Replaces the characters, keeping the attributes of the text replaced
    // (none when it was empty). A null string changes nothing; an empty one
    // empties the drawer.
    void setContents(const QString &string);
    // Replaces characters and attributes.
    void setContents(const GNTextStorage &storage);
    const GNTextStorage &contents() const { return mContents; }

    void setFontSize(qint32 size) { mFontSize = size; }
    qint32 fontSize() const { return mFontSize; }
    void setForegroundColor(const QColor &color);
    const QColor &foregroundColor() const { return mForegroundColor; }
    void setBackgroundColor(const QColor &color);
    const QColor &backgroundColor() const { return mBackgroundColor; }
    // Each gives the text a fresh default paragraph style with this one
    // setting, so the other goes back to its default.
    void setTextJustification(qint32 alignment);
    qint32 textJustification() const { return mTextJustification; }
    void setLineBreakMode(qint32 mode);
    qint32 lineBreakMode() const { return mLineBreakMode; }
    // Both at once, for a line that is placed and truncated.
    void setTextJustificationAndLineBreakMode(qint32 alignment, qint32 mode);
    // Sets the text (a name) without ligatures or other optional shaping,
    // so that the printed text reads as the characters given.
    void setLiteralShaping(bool literal) { mContents.setLiteralShaping(literal); }
    // Whether a text the drawer's face cannot draw whole (a page number in
    // a face without digits, a Latin name in a face for another script) is
    // drawn in the standard face instead (GNTextDrawing::standardFont), the
    // face the name lines fall back to. Off: the face shows its
    // missing-glyph box for each character it lacks.
    void setDrawsUncoveredTextInStandardFace(bool on) { mDrawsUncoveredTextInStandardFace = on; }
    bool drawsUncoveredTextInStandardFace() const { return mDrawsUncoveredTextInStandardFace; }
    // 0 top, 1 centre, 2 bottom; other values place like 0.
    void setVerticalJustification(qint32 placement) { mVerticalJustification = placement; }
    qint32 verticalJustification() const { return mVerticalJustification; }

    // What cuts the line and where its ink may rise to (GNLineClip).
    using Clip = GNLineClip;
    void setClip(const Clip &clip) { mClip = clip; }
    const Clip &clip() const { return mClip; }

    // Draws the first line of the text into the rectangle, clipped as
    // clip() says. The platform's exception is dropped and the painter's
    // state restored.
    void draw(QPainter *painter, const QRectF &rect);
    // The first line laid out as draw() would draw it into the rectangle,
    // to be drawn later, as often as wanted, at any transform; a line that
    // draws nothing where draw() would draw nothing (the platform's
    // exception dropped).
    GNLaidOutLine layOut(const QRectF &rect);
    // The height of the whole text laid out at that width.
    qint32 desiredHeightForWidth(qint32 width);

    // Draws the first line of a text as draw() does, in the text's font
    // attribute (the default font without one), placed by the natural height
    // of the whole text and clipped as clip says. With a truncating
    // line-break mode a line wider than the rectangle shows an ellipsis
    // where characters were taken away, in the standard face where the
    // text's face has no "…". Exceptions pass.
    static void drawFirstLine(QPainter *painter, const GNTextStorage &text, const QRectF &rect,
                              qint32 verticalJustification, const Clip &clip = {});

protected:
    GNSingleLineDrawer() = default;
    GNSingleLineDrawer(const GNSingleLineDrawer &) = default;

    // The font the drawer's source gives at its size, or none; called before
    // every draw and measurement.
    virtual GNSizedFont fontToApply() = 0;

private:
    // Applies the font the source gives, or the standard face where that
    // cannot draw the text and the drawer is asked to fall back.
    void applyFont();
    // The font a text is laid out in: its font attribute, else the default.
    static GNSizedFont layoutFont(const GNTextStorage &text);

protected:
    GNTextStorage mContents;
    QColor mForegroundColor = Qt::black;
    QColor mBackgroundColor = Qt::transparent;
    qint32 mTextJustification = 0;
    qint32 mVerticalJustification = 0;
    qint32 mLineBreakMode = 0;
    qint32 mFontSize = 0;
    bool mDrawsUncoveredTextInStandardFace = false;
    Clip mClip;
};
