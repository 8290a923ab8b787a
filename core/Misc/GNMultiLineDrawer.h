#pragma once

#include "core/Misc/GNSingleLineDrawer.h"

#include <QColor>
#include <QRectF>
#include <QStringList>
#include <memory>

class QPainter;

// What the two multi-line drawers share: breaking a text into lines at a
// rectangle's width, placing the block at the top, centre or bottom, and
// drawing the lines one leading apart, each through a single-line drawer of
// the matching kind. A drawer kind supplies its font, the font it measures
// in, and its single-line drawer.
class GNMultiLineDrawer
{
public:
    virtual ~GNMultiLineDrawer();

    void setContents(const QString &string) { mContents = string; }
    const QString &contents() const { return mContents; }
    void setFontSize(qint32 size) { mFontSize = size; }
    qint32 fontSize() const { return mFontSize; }
    void setForegroundColor(const QColor &color) { mForegroundColor = color; }
    const QColor &foregroundColor() const { return mForegroundColor; }
    void setBackgroundColor(const QColor &color) { mBackgroundColor = color; }
    const QColor &backgroundColor() const { return mBackgroundColor; }
    void setTextJustification(qint32 alignment) { mTextJustification = alignment; }
    qint32 textJustification() const { return mTextJustification; }
    // Kept for callers; lines always break by words.
    void setLineBreakMode(qint32 mode) { mLineBreakMode = mode; }
    qint32 lineBreakMode() const { return mLineBreakMode; }
    void setVerticalJustification(qint32 placement) { mVerticalJustification = placement; }
    qint32 verticalJustification() const { return mVerticalJustification; }
    // Points from the top of one line to the top of the next; 0 or less is
    // replaced by the computed leading at the next draw or height query.
    void setLeading(qint32 leading) { mLeading = leading; }
    qint32 leading() const { return mLeading; }
    void setFontNameString(const QString &name) { mFontNameString = name; }
    // Whether the block is drawn as part of long work (a print), which
    // LongWork paces; never for a window's paint, which must not turn the
    // event loop.
    void setStepOfLongWork(bool flag) { mStepOfLongWork = flag; }
    const QString &fontNameString() const { return mFontNameString; }

    // The leading becomes the face's own line height at the drawer's size
    // (Without a font the lines are drawn in the default font, whose line
    // height it then is.)
    void calcLeading();
    // How far apart the lines are drawn: the leading, but never less than
    // the face's ascent and descent (GNTextDrawing::lineBoxHeight), so that
    // no line's glyphs are cut by the next line's box.
    qint32 lineAdvance();
    // The lines of the text broken at the rectangle's width less the text
    // system's 5-point inset at both ends; each keeps its trailing spaces and
    // its end of line.
    QStringList lines(const QString &text, const QRectF &bounds);
    // The first maxLines of those (all of them when maxLines is negative),
    // breaking only as much of the text as they take: a long text costs
    // what its first lines cost, not what all of it would.
    QStringList lines(const QString &text, const QRectF &bounds, qsizetype maxLines);
    // Number of lines at the rectangle's width times the leading.
    qint32 heightNeededForLines(const QRectF &bounds);
    // Draws one line through a fresh single-line drawer of the same kind.
    void drawLineOfTextInRect(QPainter *painter, const QRectF &rect, const QString &text,
                              const GNSingleLineDrawer::Clip &clip = {});
    // Whether the block is clipped to the rectangle it is drawn in (a
    // field's box: the default) or only by the painter's clip (a list
    // item's sample, cut by its column).
    void setClipsToRect(bool on) { mClipsToRect = on; }
    bool clipsToRect() const { return mClipsToRect; }
    // Draws the block, clipped as clipsToRect says, starting lines while their
    // top is not below its bottom. Only the lines that can show (in the
    // rectangle and in what the painter's clip leaves of it) are broken and
    // drawn, so the text's length beyond them costs nothing. As a step of
    // long work (setStepOfLongWork), LongWork is told of each line drawn,
    // and once it is to stop the block ends there. The platform's exception
    // is dropped.
    void draw(QPainter *painter, const QRectF &rect);
    // The height of the whole text laid out at that width.
    qint32 desiredHeightForWidth(qint32 width);

protected:
    GNMultiLineDrawer() = default;
    GNMultiLineDrawer(const GNMultiLineDrawer &) = default;

    // The drawer's font at its size, or none.
    virtual GNSizedFont drawerFont() = 0;
    // The font desiredHeightForWidth lays the text out in, or none.
    virtual GNSizedFont measuringFont() { return drawerFont(); }
    // A single-line drawer with the drawer's font source set.
    virtual std::unique_ptr<GNSingleLineDrawer> makeLineDrawer() = 0;

    QString mContents;
    QColor mForegroundColor = Qt::black;
    QColor mBackgroundColor = Qt::white;
    qint32 mTextJustification = 0;
    qint32 mVerticalJustification = 0;
    qint32 mLineBreakMode = 0;
    qint32 mFontSize = 18;
    QString mFontNameString;
    qint32 mLeading = 0;
    bool mClipsToRect = true;
    bool mStepOfLongWork = false;
};
