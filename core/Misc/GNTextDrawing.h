#pragma once

#include "platform/Fonts/FaceRenderer.h"

#include <QColor>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class GNDrawerFont;
class QPainter;

// A face at a point size: the font a drawer lays its text out in.
struct GNSizedFont
{
    std::shared_ptr<FaceRenderer> face;
    qreal size = 0;

    explicit operator bool() const { return face != nullptr; }
    bool operator==(const GNSizedFont &) const = default;
};

// What cuts a drawn line and where its ink may rise to. A line drawn into a
// field's box is clipped to that box (toRect), and where the ink of the
// glyphs it draws rises above inkTop (the box's top when not given) the line
// moves down as far as its ink needs. A line that is one of several in a box
// is not clipped to its own line: the box around all of them clips it, and
// only the box's first line moves for its ink.
struct GNLineClip
{
    bool toRect = true;
    std::optional<qreal> inkTop;
};

// The paragraph settings a drawer gives its text: an alignment and a
// line-break mode (TextLayout's values). Setting one makes a fresh default
// style with that one setting, so the other goes back to its default.
struct GNParagraphStyle
{
    int alignment = 0;
    int lineBreakMode = 0;
    bool operator==(const GNParagraphStyle &) const = default;
};

// The text of a drawer with its attributes, which always cover the whole
// text: colours, paragraph style and, while a draw or a measurement runs,
// the font. An empty text has no attributes.
class GNTextStorage
{
public:
    struct Attributes
    {
        std::optional<QColor> foreground;
        std::optional<QColor> background;
        std::optional<GNParagraphStyle> paragraphStyle;
        std::optional<GNSizedFont> font;
        // Names are set without the optional features that join or swap
        // glyphs, so the printed text is the name character for character.
        bool literalShaping = false;
        bool operator==(const Attributes &) const = default;
    };

    GNTextStorage() = default;
    GNTextStorage(QString text, Attributes attributes);

    const QString &string() const { return mText; }
    bool isEmpty() const { return mText.isEmpty(); }
    const Attributes &attributes() const { return mAttributes; }

    // Replaces the characters; the new ones take the attributes of the old
    // ones (none when the text was empty).
    void replaceCharacters(const QString &text);
    // Replaces characters and attributes.
    void setAttributedString(const GNTextStorage &other) { *this = other; }

    // Set over the whole current text; nothing when it is empty.
    void setForeground(const QColor &color);
    void setBackground(const QColor &color);
    void setParagraphStyle(const GNParagraphStyle &style);
    void setFont(const GNSizedFont &font);
    void removeFont();
    void setLiteralShaping(bool literal);

    bool operator==(const GNTextStorage &) const = default;

private:
    QString mText;
    Attributes mAttributes;
};

namespace GNTextDrawing {

// The text system's default font: Helvetica at 12 points.
constexpr qreal DefaultFontSize = 12;
GNSizedFont defaultFont();

// A drawer's integer size as the text system takes it: 0 or less means the
// default size.
qreal pointSize(qint32 size);

// The height of a line of the font: the face's ascent, where a line's
// baseline stands below its top, and how far its glyphs reach below the
// baseline, at its size, rounded up to whole points
// (FaceDesignMetrics::lineAbove and lineBelow, which hold a damaged face to
// 1.5 em above and 1 em below). Every line box of the drawers and the
// fields comes from here; marks above the ascent are not cut by it.
int lineBoxHeight(const GNSizedFont &font);
int lineBoxHeight(const FaceDesignMetrics &metrics, qreal size);
// The face's own line height (ascent, descent and line gap under the same
// cap), rounded up: how far apart its lines stand.
int lineSpacing(const GNSizedFont &font);
int lineSpacing(const FaceDesignMetrics &metrics, qreal size);

// The font of that PostScript name at that size; empty when the name is
// unknown.
GNSizedFont namedFont(const QString &name, qint32 size);

// The standard face, "Helvetica": text a face cannot draw (a Latin name in a
// face for another script, a page number in a face without digits) is drawn
// in it, measured in it and cut in it.
extern const QString StandardFaceName;
GNSizedFont standardFont(qint32 size);

// A catalog font's face at that size; empty without a font or when the face
// gives none.
GNSizedFont faceFont(const std::shared_ptr<GNDrawerFont> &font, int faceIndex, qreal size);

// Whether texts in symbol fonts are mapped to Unicode: the catalog
// preference "Fonts_MapSymbolFontsToUnicodeChars", read at each use. A
// reader set here answers instead (null goes back to the preference).
void setSymbolMappingPreference(std::function<bool()> reader);
bool symbolMappingEnabled();

// The name a drawer records for a catalog font's face: its PostScript name
// (when usePostscriptName) or family name, mapped from the symbol character
// set for a symbol font when the preference is on; the face's status
// description when the face has no name (or, with emptyIsMissing, an empty
// one).
QString recordedFaceName(GNDrawerFont &font, bool usePostscriptName, int faceIndex, bool emptyIsMissing = false);

// Whether the text of a font of that encoding is to be mapped, and the map.
QString mappedForEncoding(const QString &text, unsigned encoding);

// Saves the painter's state and restores it when it goes out of scope,
// also when an exception passes.
class GraphicsStateGuard
{
public:
    explicit GraphicsStateGuard(QPainter *painter);
    ~GraphicsStateGuard();
    GraphicsStateGuard(const GraphicsStateGuard &) = delete;
    GraphicsStateGuard &operator=(const GraphicsStateGuard &) = delete;

private:
    QPainter *mPainter;
};

} // namespace GNTextDrawing
