#include "core/Misc/GNFaceCoverage.h"

#include "core/Misc/GNDrawerFont.h"
#include "platform/Fonts/FaceRenderer.h"
#include "platform/Foundation/PlatformException.h"

#include <QCache>
#include <QMutex>
#include <algorithm>
#include <optional>
#include <string_view>
#include <QRegularExpression>
#include <QStringView>

#include <hb.h>

namespace {
// Plenty for every face and text shown in a session.
constexpr int kCachedAnswers = 8192;
constexpr int kCachedSamples = 256;

// An answer about one loaded face. Faces made from the same bytes are
// shared while held, so the face's address names it; the weak reference
// tells a face loaded later at a freed address from the one asked about.
template<class Value>
struct Answer
{
    std::weak_ptr<FaceRenderer> face;
    Value value;
};

QString faceKey(const std::shared_ptr<FaceRenderer> &face, const QString &what)
{
    return QString::number(quintptr(face.get()), 16) + QLatin1Char('|') + what;
}

// The answers are asked for by the font list's drawing workers too, each
// about faces of its own.
QMutex gAnswersLock;

template<class Value>
void keep(QCache<QString, Answer<Value>> &cache, const QString &key, const std::shared_ptr<FaceRenderer> &face,
          const Value &value)
{
    const QMutexLocker locker(&gAnswersLock);
    cache.insert(key, new Answer<Value>{face, value});
}

template<class Value>
std::optional<Value> known(QCache<QString, Answer<Value>> &cache, const QString &key, const std::shared_ptr<FaceRenderer> &face)
{
    const QMutexLocker locker(&gAnswersLock);
    const Answer<Value> *answer = cache.object(key);
    if (answer && answer->face.lock() == face)
        return answer->value;
    return std::nullopt;
}

std::shared_ptr<FaceRenderer> rendererOf(const std::shared_ptr<GNDrawerFont> &font, int face)
{
    if (!font)
        return nullptr;
    try {
        return font->faceRenderer(face);
    } catch (const PlatformException &) {
        return nullptr;
    }
}

// A glyph name that says nothing of the character: what converters give
// glyphs they have no name for.
bool isGenericName(const QString &name)
{
    static const QRegularExpression generic(QStringLiteral("^(glyph|gid|cid|index|g)[0-9]+$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return name.isEmpty() || generic.match(name).hasMatch();
}

// Whether a glyph name is the Latin letter's own, alone or with a suffix
// ("a.ss01", "a_alt"), or its code point ("uni0061", "u0061").
bool namesLetter(const QString &name, char32_t letter)
{
    const QString own = QString::fromUcs4(&letter, 1);
    if (name == own || name.startsWith(own + QLatin1Char('.')) || name.startsWith(own + QLatin1Char('_')))
        return true;
    const QString code = QStringLiteral("%1").arg(quint32(letter), 4, 16, QLatin1Char('0')).toUpper();
    return name.startsWith(QStringLiteral("uni") + code) || name.startsWith(QStringLiteral("u") + code);
}

// Whether the face puts other glyphs at the codes of the Latin letters: a
// dingbat or symbol face whose Unicode cmap maps the ASCII codes to its
// pictures or Greek letters ("D" is the dingbat "a31" in URW's D050000L,
// "Delta" in Standard Symbols). Only the glyph names tell; a face without
// them, or with names that say nothing, is taken at its cmap's word.
bool placesOtherGlyphsAtLatinCodes(const FaceRenderer &renderer)
{
    const QByteArray data = renderer.faceData();
    hb_blob_t *blob = hb_blob_create(data.constData(), unsigned(data.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t *face = hb_face_create(blob, 0);
    hb_font_t *font = hb_font_create(face);
    int named = 0;
    int ownNames = 0;
    for (const char32_t letter : std::u32string_view(U"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) {
        const quint32 glyph = renderer.glyphForCodePoint(letter);
        char buffer[64] = {};
        if (glyph == 0 || !hb_font_get_glyph_name(font, glyph, buffer, sizeof buffer))
            continue;
        const QString name = QString::fromLatin1(buffer);
        if (isGenericName(name))
            continue;
        ++named;
        if (namesLetter(name, letter))
            ++ownNames;
    }
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    return named > 0 && ownNames == 0;
}

bool isLatinLetterOrDigit(char32_t c)
{
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9');
}

bool isSampleCharacter(char32_t c)
{
    if (QChar::isSpace(c))
        return false;
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_Enclosing:
    case QChar::Other_Control:
    case QChar::Other_Surrogate:
    case QChar::Other_NotAssigned:
    case QChar::Other_Format:
        return false;
    default:
        return true;
    }
}
} // namespace

bool GNFaceCoverage::coversText(const std::shared_ptr<GNDrawerFont> &font, int face, const QString &text)
{
    return coversText(rendererOf(font, face), text);
}

bool GNFaceCoverage::coversText(const std::shared_ptr<FaceRenderer> &renderer, const QString &text)
{
    if (!renderer)
        return false;
    static QCache<QString, Answer<bool>> answers(kCachedAnswers);
    const QString key = faceKey(renderer, text);
    if (const std::optional<bool> answer = known(answers, key, renderer))
        return *answer;
    bool covers = true;
    for (const char32_t c : QStringView(text).toUcs4())
        if (!QChar::isSpace(c) && renderer->glyphForCodePoint(c) == 0) {
            covers = false;
            break;
        }
    if (covers && std::any_of(text.cbegin(), text.cend(), [](QChar c) { return isLatinLetterOrDigit(char32_t(c.unicode())); }))
        covers = !hasOtherGlyphsAtLatinCodes(renderer);
    keep(answers, key, renderer, covers);
    return covers;
}

bool GNFaceCoverage::hasOtherGlyphsAtLatinCodes(const std::shared_ptr<FaceRenderer> &renderer)
{
    if (!renderer)
        return false;
    static QCache<QString, Answer<bool>> answers(kCachedAnswers);
    const QString key = faceKey(renderer, QStringLiteral("latin"));
    if (const std::optional<bool> answer = known(answers, key, renderer))
        return *answer;
    const bool other = placesOtherGlyphsAtLatinCodes(*renderer);
    keep(answers, key, renderer, other);
    return other;
}

QString GNFaceCoverage::ownCharacters(const std::shared_ptr<GNDrawerFont> &font, int face, int lines, int perLine)
{
    if (lines <= 0 || perLine <= 0)
        return {};
    const auto renderer = rendererOf(font, face);
    if (!renderer)
        return {};
    static QCache<QString, Answer<QString>> samples(kCachedSamples);
    const QString key = faceKey(renderer, QStringLiteral("%1x%2").arg(lines).arg(perLine));
    if (const std::optional<QString> sample = known(samples, key, renderer))
        return *sample;
    QString sample;
    int count = 0;
    for (char32_t c = 0x21; c < 0x30000 && count < lines * perLine; ++c) {
        if (!isSampleCharacter(c) || renderer->glyphForCodePoint(c) == 0)
            continue;
        if (count > 0 && count % perLine == 0)
            sample += QLatin1Char('\n');
        sample += QString::fromUcs4(&c, 1);
        ++count;
    }
    keep(samples, key, renderer, sample);
    return sample;
}
