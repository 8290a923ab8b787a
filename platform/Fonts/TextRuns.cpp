#include "platform/Fonts/TextRuns.h"

#include <QChar>
#include <QString>

#include <hb.h>
#include <unicode/ubidi.h>

namespace {

// Whether a character can give itself or what follows a level other than 0
// in a paragraph that starts left to right: a right-to-left letter, an
// Arabic digit or an explicit direction control. Most texts hold none, and
// are one left-to-right level without the bidirectional algorithm.
bool needsBidi(char32_t c)
{
    switch (QChar::direction(c)) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirAN:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirRLI:
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirLRI:
    case QChar::DirFSI:
        return true;
    default:
        return false;
    }
}

// The embedding level of every UTF-16 unit; false when the algorithm failed
// (the text is then taken as one left-to-right level).
bool bidiLevels(QStringView text, QList<quint8> &levels, bool &rightToLeft)
{
    UErrorCode error = U_ZERO_ERROR;
    const auto length = int32_t(text.size());
    UBiDi *bidi = ubidi_openSized(length, 0, &error);
    if (U_FAILURE(error) || !bidi)
        return false;
    ubidi_setPara(bidi, reinterpret_cast<const UChar *>(text.utf16()), length, UBIDI_DEFAULT_LTR, nullptr, &error);
    const UBiDiLevel *found = U_SUCCESS(error) ? ubidi_getLevels(bidi, &error) : nullptr;
    const bool ok = U_SUCCESS(error) && found;
    if (ok) {
        rightToLeft = (ubidi_getParaLevel(bidi) & 1) != 0;
        for (int32_t i = 0; i < length; ++i)
            levels[i] = found[i];
    }
    ubidi_close(bidi);
    return ok;
}

bool hasNoScriptOfItsOwn(hb_script_t script)
{
    return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN
        || script == HB_SCRIPT_INVALID;
}

} // namespace

TextRuns TextRuns::of(QStringView paragraph)
{
    TextRuns result;
    const qsizetype n = paragraph.size();
    if (n == 0)
        return result;

    // The script of every unit: a character of no script of its own takes
    // the script of the run it follows; those before the first character
    // of a script take that one's. The same pass finds whether the text
    // needs the bidirectional algorithm.
    hb_unicode_funcs_t *unicode = hb_unicode_funcs_get_default();
    QList<hb_script_t> scripts(n, HB_SCRIPT_COMMON);
    hb_script_t current = HB_SCRIPT_COMMON;
    qsizetype firstWithScript = -1;
    bool bidi = false;
    for (qsizetype i = 0; i < n;) {
        char32_t c = paragraph.at(i).unicode();
        qsizetype units = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < n && paragraph.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(paragraph.at(i), paragraph.at(i + 1));
            units = 2;
        }
        bidi = bidi || needsBidi(c);
        const hb_script_t script = hb_unicode_script(unicode, c);
        if (!hasNoScriptOfItsOwn(script)) {
            current = script;
            if (firstWithScript < 0)
                firstWithScript = i;
        }
        for (qsizetype u = 0; u < units; ++u)
            scripts[i + u] = current;
        i += units;
    }
    if (firstWithScript > 0) {
        for (qsizetype i = 0; i < firstWithScript; ++i)
            scripts[i] = scripts[firstWithScript];
    }

    QList<quint8> levels(n, 0);
    if (bidi && !bidiLevels(paragraph, levels, result.mRightToLeft))
        levels.fill(0);

    // Runs in logical order, split wherever the level or the script changes.
    QList<Run> logical;
    QList<UBiDiLevel> runLevels;
    for (qsizetype i = 0; i < n;) {
        qsizetype end = i + 1;
        while (end < n && levels[end] == levels[i] && scripts[end] == scripts[i])
            ++end;
        logical.append(Run{i, end - i, quint32(scripts[i]), (levels[i] & 1) != 0});
        runLevels.append(UBiDiLevel(levels[i]));
        i = end;
    }

    // Visual order: each sequence of runs at a higher level is reversed.
    QList<int32_t> visualToLogical(logical.size());
    ubidi_reorderVisual(runLevels.constData(), int32_t(runLevels.size()), visualToLogical.data());
    result.mRuns.reserve(logical.size());
    for (const int32_t index : visualToLogical)
        result.mRuns.append(logical.at(index));
    return result;
}
