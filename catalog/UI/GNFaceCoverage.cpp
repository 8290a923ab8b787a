/*
 * Answers which characters a face has by asking its renderer for glyph numbers, where 0 means no
 * glyph. Both methods look in their own cache first and store every computed answer, including
 * negative and empty ones, so a face that failed is not tried again while its entry stays cached.
 */
#include "GNFaceCoverage.h"

#include "core/Fonts/GNFont.h"
#include "core/Fonts/GNFontFile.h"
#include "core/Files/GNFileRef.h"
#include "platform/FaceRenderer.h"
#include "platform/PlatformException.h"

#include <QCache>
#include <QStringView>

namespace {
// Plenty for every face and text shown in a session.
constexpr int kCachedAnswers = 8192;

// The key names the file path and face number rather than the font object, so two GNFont objects
// on the same file share answers.
QString faceKey(const std::shared_ptr<GNFont> &font, int face)
{
    const auto &file = font->fontFile();
    const QString path = file && file->fileRef() ? file->fileRef()->fullFilePath() : QString();
    return path + QLatin1Char('#') + QString::number(face);
}
} // namespace

bool GNFaceCoverage::coversText(const std::shared_ptr<GNFont> &font, int face, const QString &text)
{
    if (!font)
        return false;
    static QCache<QString, bool> answers(kCachedAnswers);
    const QString key = faceKey(font, face) + QLatin1Char('|') + text;
    if (const bool *known = answers.object(key))
        return *known;
    bool covers = false;
    try {
        if (const auto renderer = font->faceRenderer(face)) {
            covers = true;
            // Converting to UCS-4 joins surrogate pairs, so a character above U+FFFF is looked up
            // once as a whole. Text that is empty or all white space counts as covered once there
            // is a renderer.
            for (const char32_t c : QStringView(text).toUcs4())
                if (!QChar::isSpace(c) && renderer->glyphForCodePoint(c) == 0) {
                    covers = false;
                    break;
                }
        }
    } catch (const PlatformException &) {
        covers = false;
    }
    // The cache takes ownership of the new value and may discard it later, which is why the local
    // copy is returned.
    answers.insert(key, new bool(covers));
    return covers;
}

QString GNFaceCoverage::ownCharacters(const std::shared_ptr<GNFont> &font, int face, int lines, int perLine)
{
    if (!font || lines <= 0 || perLine <= 0)
        return {};
    static QCache<QString, QString> samples(256);
    const QString key = faceKey(font, face) + QStringLiteral("|%1x%2").arg(lines).arg(perLine);
    if (const QString *known = samples.object(key))
        return *known;
    QString sample;
    try {
        if (const auto renderer = font->faceRenderer(face)) {
            int count = 0;
            // The scan stops as soon as the sample is full: 3 lines of 26 need 78 characters. A
            // face with few glyphs is scanned up to U+2FFFF, and the cache spares repeating that.
            for (char32_t c = 0x21; c < 0x30000 && count < lines * perLine; ++c) {
                if (QChar::isSpace(c) || QChar::category(c) == QChar::Mark_NonSpacing ||
                    QChar::category(c) == QChar::Mark_Enclosing || QChar::category(c) == QChar::Other_Control ||
                    QChar::category(c) == QChar::Other_Surrogate || QChar::category(c) == QChar::Other_NotAssigned ||
                    QChar::category(c) == QChar::Other_Format || renderer->glyphForCodePoint(c) == 0)
                    continue;
                // The break goes before the first character of a further line, here the 27th and
                // 53rd for 26 per line, so the sample never ends in an empty line.
                if (count > 0 && count % perLine == 0)
                    sample += QLatin1Char('\n');
                sample += QString::fromUcs4(&c, 1);
                ++count;
            }
        }
    } catch (const PlatformException &) {
        // A sample cut short by a failure is dropped whole.
        sample.clear();
    }
    samples.insert(key, new QString(sample));
    return sample;
}
