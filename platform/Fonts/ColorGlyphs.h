#pragma once

#include "platform/Fonts/FreeTypeMemoryFace.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <memory>

class QPainter;

// The colour glyphs of a face, as FreeType loads them: colour bitmaps
// (CBDT, sbix), taken from the face's largest bitmap strike and scaled to
// the size asked, and layered colour glyphs (COLR with its CPAL palette),
// each layer an outline filled in its palette colour or in the text's own.
// Both are drawn through the painter as pictures and filled paths, so they
// reach a PDF in colour as they reach the screen.
class ColorGlyphs
{
public:
    // Nothing for a face without colour glyphs, or bytes FreeType refuses.
    // The bytes must outlive the colour glyphs.
    static std::unique_ptr<ColorGlyphs> of(const QByteArray &faceData);
    ~ColorGlyphs();
    ColorGlyphs(const ColorGlyphs &) = delete;
    ColorGlyphs &operator=(const ColorGlyphs &) = delete;

    // Whether the face has bitmap strikes and no outlines: every glyph it
    // draws is a colour bitmap.
    bool bitmapsOnly() const { return mBitmapsOnly; }
    // Whether the glyph has a colour form (layers or a colour bitmap).
    bool isColored(quint32 glyph) const;
    // Draws the glyph's colour form with the pen at origin on the baseline
    // (y grows down) at size (an em in the painter's units); layers of the
    // text's colour take the painter's pen colour. Draws nothing and answers
    // false for a glyph without one.
    bool draw(QPainter *painter, quint32 glyph, QPointF origin, qreal size) const;

    // About how many bytes of pictures a face keeps before it starts again
    // (a bitmap of Noto Color Emoji takes 70 kB).
    static constexpr qsizetype kPictureBytesKept = 24 << 20;

private:
    explicit ColorGlyphs(const QByteArray &faceData);

    struct Layer
    {
        quint32 glyph = 0;
        bool textColor = false; // the text's colour, not the palette's
        QColor color;
    };
    struct Glyph
    {
        QImage picture;          // a colour bitmap, premultiplied
        QPointF pictureTopLeft;  // from the pen, in the strike's pixels (y down)
        QList<Layer> layers;
    };
    const Glyph &glyph(quint32 index) const;
    const QPainterPath &outline(quint32 index) const;

    FreeTypeMemoryFace mFace;
    bool mBitmapsOnly = false;
    int mUnitsPerEm = 1000;
    int mStrike = -1;      // the bitmap strike pictures come from, -1 without one
    qreal mStrikePpem = 0; // its pixels per em
    QList<QColor> mPalette;
    mutable QHash<quint32, Glyph> mGlyphs;
    mutable QHash<quint32, QPainterPath> mOutlines;
    mutable qsizetype mBytesKept = 0;
};
