/*
 * Reads the colour forms of a face's glyphs through FreeType and paints them with QPainter.
 * Opening a face fixes the bitmap strike and the palette that later loads rely on. Drawing asks
 * for a glyph's colour form, which is built once and cached, and paints its layers, or its picture
 * when it has no layers. Layer outlines have a cache of their own, and either cache is emptied
 * whole when it reaches its bound.
 */
#include "platform/Fonts/ColorGlyphs.h"

#include <QPainter>
#include <QTransform>

#include FT_COLOR_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

namespace {
// Outlines kept at most, and layers read of one glyph at most (a damaged
// table must not make a glyph endless).
constexpr qsizetype kOutlinesKept = 4096;
constexpr int kMostLayers = 1024;

// The user pointer is the QPainterPath that outline() hands to FT_Outline_Decompose.
QPainterPath &pathOf(void *user)
{
    return *static_cast<QPainterPath *>(user);
}

int moveTo(const FT_Vector *to, void *user)
{
    pathOf(user).moveTo(qreal(to->x), qreal(to->y));
    // Zero tells FreeType to go on; another value would end the walk over the outline.
    return 0;
}

int lineTo(const FT_Vector *to, void *user)
{
    pathOf(user).lineTo(qreal(to->x), qreal(to->y));
    return 0;
}

int conicTo(const FT_Vector *control, const FT_Vector *to, void *user)
{
    pathOf(user).quadTo(qreal(control->x), qreal(control->y), qreal(to->x), qreal(to->y));
    return 0;
}

int cubicTo(const FT_Vector *control1, const FT_Vector *control2, const FT_Vector *to, void *user)
{
    pathOf(user).cubicTo(qreal(control1->x), qreal(control1->y), qreal(control2->x), qreal(control2->y),
                         qreal(to->x), qreal(to->y));
    return 0;
}
} // namespace

std::unique_ptr<ColorGlyphs> ColorGlyphs::of(const QByteArray &faceData)
{
    std::unique_ptr<ColorGlyphs> glyphs(new ColorGlyphs(faceData));
    const FT_Face face = glyphs->mFace.face();
    // FT_HAS_COLOR reads through the face, so the null test has to come first.
    if (!face || !FT_HAS_COLOR(face))
        return nullptr;
    return glyphs;
}

ColorGlyphs::ColorGlyphs(const QByteArray &faceData) : mFace(faceData)
{
    const FT_Face face = mFace.face();
    if (!face)
        return;
    mBitmapsOnly = !FT_IS_SCALABLE(face);
    // A face of bitmaps alone has its em in its header only: FreeType gives
    // it no units per em of its own.
    const auto *head = static_cast<const TT_Header *>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD));
    mUnitsPerEm = face->units_per_EM > 0 ? face->units_per_EM
                                         : (head && head->Units_Per_EM > 0 ? head->Units_Per_EM : 1000);
    // The largest strike: pictures are scaled down for small sizes, which
    // loses less than scaling a small one up for print.
    for (int i = 0; i < face->num_fixed_sizes; ++i) {
        // y_ppem is in 64ths of a pixel: 6976 means 109 pixels per em.
        const qreal ppem = face->available_sizes[i].y_ppem / 64.0;
        if (ppem > mStrikePpem) {
            mStrike = i;
            mStrikePpem = ppem;
        }
    }
    // The strike stays selected on the face, and glyph() loads its bitmaps at that size. If
    // FreeType refuses it, -1 turns pictures off while layers still work.
    if (mStrike >= 0 && FT_Select_Size(face, mStrike) != 0)
        mStrike = -1;
    FT_Palette_Data palettes;
    FT_Color *colors = nullptr;
    if (FT_Palette_Data_Get(face, &palettes) == 0 && palettes.num_palettes > 0
        && FT_Palette_Select(face, 0, &colors) == 0 && colors) {
        // The colours belong to the face, so they are copied; only palette 0 is used.
        for (FT_UShort i = 0; i < palettes.num_palette_entries; ++i)
            mPalette.append(QColor(colors[i].red, colors[i].green, colors[i].blue, colors[i].alpha));
    }
}

ColorGlyphs::~ColorGlyphs() = default;

// The reference points into the cache and holds only until the next call, which may insert or
// clear.
const ColorGlyphs::Glyph &ColorGlyphs::glyph(quint32 index) const
{
    if (const auto found = mGlyphs.constFind(index); found != mGlyphs.cend())
        return *found;
    const FT_Face face = mFace.face();
    Glyph made;
    FT_LayerIterator iterator = {};
    FT_UInt layerGlyph = 0;
    FT_UInt colorIndex = 0;
    // The zeroed iterator makes FreeType start at the glyph's first layer; the call answers 0
    // after the last one, or at once for a glyph without layers.
    while (made.layers.size() < kMostLayers
           && FT_Get_Color_Glyph_Layer(face, FT_UInt(index), &layerGlyph, &colorIndex, &iterator)) {
        Layer layer;
        layer.glyph = layerGlyph;
        // Index 0xFFFF is the format's mark for the text colour, not a palette entry. Other
        // indices beyond the palette fall back to black.
        layer.textColor = colorIndex == 0xFFFF;
        layer.color = mPalette.value(colorIndex, QColor(Qt::black));
        made.layers.append(layer);
    }
    // A picture is sought only when there are no layers, and only BGRA bitmaps count as coloured.
    if (made.layers.isEmpty() && mStrike >= 0 && FT_Load_Glyph(face, FT_UInt(index), FT_LOAD_COLOR) == 0
        && face->glyph->format == FT_GLYPH_FORMAT_BITMAP && face->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_BGRA
        && face->glyph->bitmap.width > 0 && face->glyph->bitmap.rows > 0) {
        const FT_Bitmap &bitmap = face->glyph->bitmap;
        QImage picture(int(bitmap.width), int(bitmap.rows), QImage::Format_ARGB32_Premultiplied);
        for (unsigned y = 0; y < bitmap.rows; ++y) {
            // pitch is the signed byte step from one row to the next and may include padding,
            // hence the signed cast before multiplying.
            const unsigned char *from = bitmap.buffer + qptrdiff(y) * bitmap.pitch;
            auto *to = reinterpret_cast<QRgb *>(picture.scanLine(int(y)));
            for (unsigned x = 0; x < bitmap.width; ++x, from += 4)
                to[x] = qRgba(from[2], from[1], from[0], from[3]); // premultiplied blue, green, red, alpha
        }
        made.picture = picture;
        // FreeType counts bitmap_top upwards from the baseline while the picture's y grows down:
        // 101 becomes -101.
        made.pictureTopLeft = QPointF(face->glyph->bitmap_left, -face->glyph->bitmap_top);
    }
    // The flat 64 makes glyphs without a colour form count too, since they are cached as well. A
    // 136 by 128 picture counts 69632 + 64 = 69696 bytes, so 361 of them fit and the next one
    // empties the cache.
    const qsizetype bytes = 64 + made.picture.sizeInBytes() + made.layers.size() * qsizetype(sizeof(Layer));
    if (mBytesKept + bytes > kPictureBytesKept) {
        mGlyphs.clear();
        mBytesKept = 0;
    }
    mBytesKept += bytes;
    return *mGlyphs.insert(index, made);
}

const QPainterPath &ColorGlyphs::outline(quint32 index) const
{
    if (const auto found = mOutlines.constFind(index); found != mOutlines.cend())
        return *found;
    if (mOutlines.size() >= kOutlinesKept)
        mOutlines.clear();
    const FT_Face face = mFace.face();
    QPainterPath path;
    // With the winding rule, overlapping contours that run the same way stay filled; the default
    // odd-even rule would cut holes.
    path.setFillRule(Qt::WindingFill);
    // Unscaled loading gives font units whatever strike is selected. When the load fails, the
    // empty path is cached and the layer paints nothing.
    if (FT_Load_Glyph(face, FT_UInt(index), FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) == 0
        && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        static const FT_Outline_Funcs funcs = {moveTo, lineTo, conicTo, cubicTo, 0, 0};
        FT_Outline_Decompose(&face->glyph->outline, &funcs, &path);
    }
    return *mOutlines.insert(index, path);
}

bool ColorGlyphs::isColored(quint32 index) const
{
    const Glyph &found = glyph(index);
    return !found.picture.isNull() || !found.layers.isEmpty();
}

bool ColorGlyphs::draw(QPainter *painter, quint32 index, QPointF origin, qreal size) const
{
    const Glyph &found = glyph(index);
    if (!found.layers.isEmpty()) {
        // Outlines in font units, y up, each filled in its layer's colour.
        const qreal scale = size / mUnitsPerEm;
        // The negative y scale turns the outline over: at size 20 with 1000 units per em and
        // origin y 100, a point at y 700 lands at 100 - 14 = 86.
        const QTransform toPainter(scale, 0, 0, -scale, origin.x(), origin.y());
        const QColor textColor = painter->pen().color();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // Later layers cover earlier ones, so the order matters. map() makes its own path before
        // the next outline() call can clear the cache.
        for (const Layer &layer : found.layers)
            painter->fillPath(toPainter.map(outline(layer.glyph)), layer.textColor ? textColor : layer.color);
        painter->restore();
        return true;
    }
    if (found.picture.isNull())
        return false;
    // Scales from strike pixels to the size asked: for a strike of 109 and size 54.5 the factor is
    // 0.5, so a 136 by 128 picture covers 68 by 64.
    const qreal scale = size / mStrikePpem;
    const QRectF target(origin + found.pictureTopLeft * scale, QSizeF(found.picture.size()) * scale);
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, found.picture);
    painter->restore();
    return true;
}
