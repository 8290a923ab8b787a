#include "core/Misc/GNFaceCoverage.h"

#include "core/Misc/GNDrawerFont.h"
#include "platform/FaceRenderer.h"
#include "platform/PlatformException.h"

#include <QCache>
#include <QStringView>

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

template<class Value>
const Value *known(QCache<QString, Answer<Value>> &cache, const QString &key, const std::shared_ptr<FaceRenderer> &face)
{
    const Answer<Value> *answer = cache.object(key);
    return answer && answer->face.lock() == face ? &answer->value : nullptr;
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
    const auto renderer = rendererOf(font, face);
    if (!renderer)
        return false;
    static QCache<QString, Answer<bool>> answers(kCachedAnswers);
    const QString key = faceKey(renderer, text);
    if (const bool *answer = known(answers, key, renderer))
        return *answer;
    bool covers = true;
    for (const char32_t c : QStringView(text).toUcs4())
        if (!QChar::isSpace(c) && renderer->glyphForCodePoint(c) == 0) {
            covers = false;
            break;
        }
    answers.insert(key, new Answer<bool>{renderer, covers});
    return covers;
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
    if (const QString *sample = known(samples, key, renderer))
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
    samples.insert(key, new Answer<QString>{renderer, sample});
    return sample;
}
