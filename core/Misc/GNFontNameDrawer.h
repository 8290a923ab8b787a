#pragma once

#include "core/Misc/GNSingleLineDrawer.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <memory>
#include <optional>

class GNDrawerFont;
class QPainter;

// What the two font-name drawers share: their settings and the name line
// they compose, the face's name optionally followed by its style and its
// font type in parentheses, optionally in capitals. A drawer kind supplies
// how the line is drawn and how a faulty face shows.
class GNFontNameDrawer
{
public:
    virtual ~GNFontNameDrawer();

    // Stores the catalog font (not owned) and face; with a font, the name
    // text and the drawing font's name come from the face: its PostScript
    // name when usePostscriptName, else the family name (see the kinds).
    virtual void setGNFont(const std::shared_ptr<GNDrawerFont> &font, bool usePostscriptName, qint32 faceIndex);
    std::shared_ptr<GNDrawerFont> gnFont() const { return mGNFont.lock(); }
    qint32 faceIndex() const { return mFaceIndex; }

    void setFontName(const QString &name) { mFontNameString = name; }
    const QString &fontNameString() const { return mFontNameString; }
    void setFontNameContentString(const QString &text) { mFontNameContentString = text; }
    const QString &fontNameContentString() const { return mFontNameContentString; }
    void setFontSize(qint32 size) { mFontSize = size; }
    qint32 fontSize() const { return mFontSize; }
    virtual void setFamilyNameSize(qint32 size);
    // Sets the size and makes the face's PostScript name the drawing font,
    // "Helvetica" when the face has none.
    void setFontFaceAndSize(qint32 faceIndex, qint32 size);
    virtual void setTextJustification(qint32 alignment) { mTextJustification = alignment; }
    qint32 textJustification() const { return mTextJustification; }
    void setVerticalJustification(qint32 placement) { mVerticalJustification = placement; }
    qint32 verticalJustification() const { return mVerticalJustification; }
    virtual void setForegroundColor(const QColor &color) { mForegroundColor = color; }
    const std::optional<QColor> &foregroundColor() const { return mForegroundColor; }
    virtual void setBackgroundColor(const QColor &color) { mBackgroundColor = color; }
    const std::optional<QColor> &backgroundColor() const { return mBackgroundColor; }
    void setAllCaps(bool on) { mAllCaps = on; }
    bool allCaps() const { return mAllCaps; }
    void setShowStyle(bool on) { mShowStyle = on; }
    bool showStyle() const { return mShowStyle; }
    void setShowType(bool on) { mShowType = on; }
    bool showType() const { return mShowType; }
    // The truncating modes (3 head, 4 tail, 5 middle) put an ellipsis where
    // a name too wide for its rectangle is cut; with any other mode the line
    // is laid out with word wrapping and only its first line shows.
    void setLineBreakMode(qint32 mode) { mLineBreakMode = mode; }
    qint32 lineBreakMode() const { return mLineBreakMode; }

    // What cuts the name line and where its ink may rise to
    // (GNSingleLineDrawer::Clip): by default the rectangle it is drawn in.
    void setClip(const GNSingleLineDrawer::Clip &clip) { mClip = clip; }
    const GNSingleLineDrawer::Clip &clip() const { return mClip; }
    // The line as it is drawn.
    QString composedLine();
    virtual void draw(QPainter *painter, const QRectF &rect) = 0;
    // The sized face the line as it is now set is drawn in; none where it
    // cannot be had.
    virtual GNSizedFont drawnFont() = 0;

protected:
    GNFontNameDrawer() = default;

    // The line-break mode the line is drawn with.
    qint32 drawnLineBreakMode() const;

    // Whether a catalog font is set and its face is faulty.
    bool faceIsFaulty();
    // The user kind shows a faulty face's status description instead of the
    // formatted line.
    virtual bool showsStatusForFaultyFace() const { return false; }
    // The user kind also treats an empty name as missing.
    virtual bool emptyNameIsMissing() const { return false; }

    QString mFontNameString;
    qint32 mFontSize = 0;
    std::optional<QColor> mForegroundColor;
    std::optional<QColor> mBackgroundColor;
    qint32 mTextJustification = 0;
    QString mFontNameContentString;
    std::weak_ptr<GNDrawerFont> mGNFont;
    qint32 mFaceIndex = 0;
    qint32 mLineBreakMode = 0;
    qint32 mVerticalJustification = 0;
    bool mAllCaps = false;
    bool mShowStyle = false;
    bool mShowType = false;
    GNSingleLineDrawer::Clip mClip;
};
