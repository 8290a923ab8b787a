/*
 * Keeps a text together with the attributes that cover it, and gathers the font, line-height and
 * symbol-mapping rules for drawing text. namedFont() and faceFont() return an empty GNSizedFont
 * when no face is found, and the height functions turn that into 0, so results can be chained
 * without a check in between. Symbol text passes through mappedForEncoding(), which asks the
 * preference first and then uses the shared GNStringToUnicodeManager.
 */
#include "core/Misc/GNTextDrawing.h"

#include "core/Misc/GNDrawerFont.h"
#include "core/Misc/GNStringToUnicodeManager.h"
#include "core/Preferences/GNPreferences.h"
#include "platform/Fonts/FontResolver.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

GNTextStorage::GNTextStorage(QString text, Attributes attributes)
    : mText(std::move(text)), mAttributes(std::move(attributes))
{
    // Keeping empty text free of attributes makes two empty storages compare equal, whatever they
    // were built with.
    if (mText.isEmpty())
        mAttributes = {};
}

void GNTextStorage::replaceCharacters(const QString &text)
{
    mText = text;
    if (mText.isEmpty())
        mAttributes = {};
}

void GNTextStorage::setForeground(const QColor &color)
{
    if (!mText.isEmpty())
        mAttributes.foreground = color;
}

void GNTextStorage::setBackground(const QColor &color)
{
    if (!mText.isEmpty())
        mAttributes.background = color;
}

void GNTextStorage::setParagraphStyle(const GNParagraphStyle &style)
{
    if (!mText.isEmpty())
        mAttributes.paragraphStyle = style;
}

void GNTextStorage::setFont(const GNSizedFont &font)
{
    if (!mText.isEmpty())
        mAttributes.font = font;
}

void GNTextStorage::removeFont() { mAttributes.font.reset(); }

void GNTextStorage::setLiteralShaping(bool literal)
{
    if (!mText.isEmpty())
        mAttributes.literalShaping = literal;
}

namespace GNTextDrawing {

namespace {
std::function<bool()> &symbolPreference()
{
    static std::function<bool()> reader;
    return reader;
}
} // namespace

GNSizedFont defaultFont()
{
    return GNSizedFont{FontResolver::sharedInstance().defaultFace(), DefaultFontSize};
}

namespace {
// The 1e-3 keeps rounding noise from adding a point: 14.0004 gives 14, while 14.2 gives 15. The
// clamp bounds the height before the conversion to int.
int roundedUp(qreal height) { return int(std::ceil(std::clamp<qreal>(height, 0, 1 << 24) - 1e-3)); }
} // namespace

int lineBoxHeight(const GNSizedFont &font) { return font ? lineBoxHeight(font.face->designMetrics(), font.size) : 0; }

int lineBoxHeight(const FaceDesignMetrics &metrics, qreal size)
{
    if (size <= 0)
        return 0;
    return roundedUp(metrics.lineAbove(size) + metrics.lineBelow(size));
}

int lineSpacing(const GNSizedFont &font) { return font ? lineSpacing(font.face->designMetrics(), font.size) : 0; }

int lineSpacing(const FaceDesignMetrics &metrics, qreal size)
{
    if (size <= 0)
        return 0;
    // Starts from the box height already rounded: 14.2 points above and below the baseline make
    // 15, and a gap of 0.5 then makes 16, where the plain sum of 14.7 would give 15.
    return roundedUp(lineBoxHeight(metrics, size) + metrics.lineGapBounded(size));
}

qreal pointSize(qint32 size) { return size > 0 ? qreal(size) : DefaultFontSize; }

GNSizedFont namedFont(const QString &name, qint32 size)
{
    if (name.isEmpty())
        return {};
    auto face = FontResolver::sharedInstance().faceForName(name);
    return face ? GNSizedFont{face, pointSize(size)} : GNSizedFont{};
}

const QString StandardFaceName = QStringLiteral("Helvetica");

GNSizedFont standardFont(qint32 size) { return namedFont(StandardFaceName, size); }

GNSizedFont faceFont(const std::shared_ptr<GNDrawerFont> &font, int faceIndex, qreal size)
{
    auto face = font ? font->faceRenderer(faceIndex) : nullptr;
    // The size is taken as given, without pointSize()'s replacement of 0 by 12.
    return face ? GNSizedFont{std::move(face), size} : GNSizedFont{};
}

void setSymbolMappingPreference(std::function<bool()> reader) { symbolPreference() = std::move(reader); }

bool symbolMappingEnabled()
{
    const auto &reader = symbolPreference();
    return reader ? reader() : GNPreferences::boolForKey(QStringLiteral("Fonts_MapSymbolFontsToUnicodeChars"));
}

QString mappedForEncoding(const QString &text, unsigned encoding)
{
    if (encoding != GNStringToUnicodeManager::SymbolEncoding || !symbolMappingEnabled())
        return text;
    GNStringToUnicodeManager &map = GNStringToUnicodeManager::sharedInstance();
    // Must come before charsFromString(): the change to the symbol encoding is what fills the map,
    // and repeated calls return early.
    map.setCurrentEncoding(encoding);
    return map.charsFromString(text);
}

QString recordedFaceName(GNDrawerFont &font, bool usePostscriptName, int faceIndex, bool emptyIsMissing)
{
    const QString name = usePostscriptName ? font.postscriptName(faceIndex) : font.familyName();
    // A null name always falls back to the status description, an empty one only on request; the
    // description is returned unmapped.
    if (name.isNull() || (emptyIsMissing && name.isEmpty()))
        return font.faceStatusDescription(faceIndex);
    return mappedForEncoding(name, font.fontEncoding());
}

GraphicsStateGuard::GraphicsStateGuard(QPainter *painter) : mPainter(painter)
{
    // The destructor makes the same null test, which keeps save() and restore() paired.
    if (mPainter)
        mPainter->save();
}

GraphicsStateGuard::~GraphicsStateGuard()
{
    if (mPainter)
        mPainter->restore();
}

} // namespace GNTextDrawing
