/*
 * Turns a PostScript name into a face that can be drawn. faceForName asks resolve, which answers
 * from a cache kept per name or searches the registrations and then fontconfig's list, and
 * searches again under the URW name when the requested one is missing. Misses are cached like
 * hits, so a change to the registrations has to go through clearCache, which also drops the
 * default face and moves the generation on. A ThreadFaces scope diverts faceForName and
 * defaultFace on its own thread before they reach this shared state.
 */
#include "platform/Fonts/FontResolver.h"

#include <QLoggingCategory>
#include <fontconfig/fontconfig.h>

Q_LOGGING_CATEGORY(lcFontResolver, "glyphnest.platform.fontresolver")

namespace {

// Names are compared whole and with case, so the entry for "Times-Roman" does not answer "Times".
struct Substitute
{
    const char *standard;
    const char *urw;
};

// The 35 fonts of PostScript printers and the URW fonts drawn to their
// metrics.
constexpr Substitute StandardSubstitutes[] = {
    {"AvantGarde-Book", "URWGothic-Book"},
    {"AvantGarde-BookOblique", "URWGothic-BookOblique"},
    {"AvantGarde-Demi", "URWGothic-Demi"},
    {"AvantGarde-DemiOblique", "URWGothic-DemiOblique"},
    {"Bookman-Demi", "URWBookman-Demi"},
    {"Bookman-DemiItalic", "URWBookman-DemiItalic"},
    {"Bookman-Light", "URWBookman-Light"},
    {"Bookman-LightItalic", "URWBookman-LightItalic"},
    {"Courier", "NimbusMonoPS-Regular"},
    {"Courier-Bold", "NimbusMonoPS-Bold"},
    {"Courier-BoldOblique", "NimbusMonoPS-BoldItalic"},
    {"Courier-Oblique", "NimbusMonoPS-Italic"},
    {"Helvetica", "NimbusSans-Regular"},
    {"Helvetica-Bold", "NimbusSans-Bold"},
    {"Helvetica-BoldOblique", "NimbusSans-BoldItalic"},
    {"Helvetica-Narrow", "NimbusSansNarrow-Regular"},
    {"Helvetica-Narrow-Bold", "NimbusSansNarrow-Bold"},
    {"Helvetica-Narrow-BoldOblique", "NimbusSansNarrow-BoldOblique"},
    {"Helvetica-Narrow-Oblique", "NimbusSansNarrow-Oblique"},
    {"Helvetica-Oblique", "NimbusSans-Italic"},
    {"NewCenturySchlbk-Bold", "C059-Bold"},
    {"NewCenturySchlbk-BoldItalic", "C059-BdIta"},
    {"NewCenturySchlbk-Italic", "C059-Italic"},
    {"NewCenturySchlbk-Roman", "C059-Roman"},
    {"Palatino-Bold", "P052-Bold"},
    {"Palatino-BoldItalic", "P052-BoldItalic"},
    {"Palatino-Italic", "P052-Italic"},
    {"Palatino-Roman", "P052-Roman"},
    {"Symbol", "StandardSymbolsPS"},
    {"Times-Bold", "NimbusRoman-Bold"},
    {"Times-BoldItalic", "NimbusRoman-BoldItalic"},
    {"Times-Italic", "NimbusRoman-Italic"},
    {"Times-Roman", "NimbusRoman-Regular"},
    {"ZapfChancery-MediumItalic", "Z003-MediumItalic"},
    {"ZapfDingbats", "D050000L"},
};

// Reads the first value of the property, empty when it is absent or not a string. The text belongs
// to the pattern; the returned QString is a copy and outlives FcPatternDestroy.
QString patternString(FcPattern *pattern, const char *object)
{
    FcChar8 *value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || !value)
        return QString();
    return QString::fromUtf8(reinterpret_cast<const char *>(value));
}

// fontconfig's best face for a pattern in its own syntax ("sans-serif",
// "serif:bold"), to be destroyed by the caller; null when there is none.
FcPattern *bestMatch(const QByteArray &pattern)
{
    FcPattern *wanted = FcNameParse(reinterpret_cast<const FcChar8 *>(pattern.constData()));
    if (!wanted)
        return nullptr;
    // FcFontMatch expects a pattern that has been through the configuration's rules and then the
    // defaults, in this order.
    FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(nullptr, wanted, &result);
    FcPatternDestroy(wanted);
    return match;
}

} // namespace

FontResolver &FontResolver::sharedInstance()
{
    // Created on first use and not deleted, so objects destroyed late at exit can still call it.
    static auto *resolver = new FontResolver;
    return *resolver;
}

QString FontResolver::standardSubstitute(const QString &postScriptName)
{
    for (const Substitute &s : StandardSubstitutes) {
        if (postScriptName == QLatin1String(s.standard))
            return QString::fromLatin1(s.urw);
    }
    return QString();
}

quint64 FontResolver::registerActivatedFace(const QString &postScriptName, const QByteArray &faceData, int faceIndex)
{
    return registerActivatedFace(postScriptName, LazyFileBytes::ofBytes(faceData), faceIndex);
}

quint64 FontResolver::registerActivatedFace(const QString &postScriptName, std::shared_ptr<LazyFileBytes> faceData,
                                            int faceIndex)
{
    // Tokens count up from 1 and are not reused, so 0 is never a registration. The same name
    // registered twice gets two tokens, say 1 and 2; removing 2 lets lookups find 1 again.
    const quint64 token = mNextToken++;
    mActivated.append(Registration{token, postScriptName, std::move(faceData), faceIndex});
    clearCache();
    return token;
}

void FontResolver::unregisterActivatedFace(quint64 registration)
{
    // An unknown token removes nothing and leaves the cache and the generation alone, so drawings
    // kept from earlier answers stay valid.
    if (mActivated.removeIf([registration](const Registration &r) { return r.token == registration; }) > 0)
        clearCache();
}

// Removes every registration of the name, whoever holds the tokens; unregistering one of those
// tokens later does nothing.
void FontResolver::unregisterActivatedFace(const QString &postScriptName)
{
    if (mActivated.removeIf([&](const Registration &r) { return r.postScriptName == postScriptName; }) > 0)
        clearCache();
}

void FontResolver::clearCache()
{
    mCache.clear();
    mDefaultLooked = false;
    mDefaultFace.reset();
    ++mAnswersGeneration;
}

std::optional<FontResolver::Resolution> FontResolver::resolve(const QString &postScriptName)
{
    if (postScriptName.isEmpty())
        return std::nullopt;
    // Finding the entry, rather than taking its value, tells a name cached as missing (nullopt)
    // from one not looked up yet.
    const auto cached = mCache.constFind(postScriptName);
    if (cached != mCache.cend())
        return *cached;
    // Both sources are searched for the requested name before any substitute, so an installed
    // Helvetica wins over an activated NimbusSans-Regular.
    std::optional<Resolution> found = find(postScriptName);
    if (!found) {
        const QString substitute = standardSubstitute(postScriptName);
        if (!substitute.isEmpty())
            found = find(substitute);
    }
    // Stored under the requested name even when the substitute was found: the entry for
    // "Times-Roman" can hold a Resolution named "NimbusRoman-Regular".
    mCache.insert(postScriptName, found);
    return found;
}

namespace {
// The scope living on this thread, not owned; null means the shared answers apply.
thread_local const FontResolver::ThreadFaces *tThreadFaces = nullptr;
} // namespace

FontResolver::ThreadFaces::ThreadFaces(QHash<QString, std::shared_ptr<FaceRenderer>> names,
                                       std::shared_ptr<FaceRenderer> face)
    : byName(std::move(names)), defaultFace(std::move(face))
{
    tThreadFaces = this;
}

// Clears the pointer of the thread it runs on, so the scope has to end on the thread that made it.
FontResolver::ThreadFaces::~ThreadFaces() { tThreadFaces = nullptr; }

std::shared_ptr<FaceRenderer> FontResolver::faceForName(const QString &postScriptName)
{
    // Standard names get no substitute here: "Helvetica" is found only if the scope holds that
    // very key.
    if (tThreadFaces)
        return tThreadFaces->byName.value(postScriptName);
    const std::optional<Resolution> found = resolve(postScriptName);
    return found ? found->face : nullptr;
}

std::optional<FontResolver::Resolution> FontResolver::find(const QString &postScriptName)
{
    if (auto activated = findActivated(postScriptName))
        return activated;
    return findInstalled(postScriptName);
}

std::optional<FontResolver::Resolution> FontResolver::findActivated(const QString &postScriptName)
{
    // Walks from the newest registration back. One that cannot be drawn is logged and passed over,
    // so an older one of the same name, or else an installed font, can still answer.
    for (auto it = mActivated.crbegin(); it != mActivated.crend(); ++it) {
        if (it->postScriptName != postScriptName)
            continue;
        QString error;
        auto face = FaceRenderer::fromData(it->data ? it->data->bytes() : QByteArray(), it->faceIndex, &error);
        if (!face) {
            qCWarning(lcFontResolver).noquote() << "activated face" << postScriptName << "cannot be drawn:" << error;
            continue;
        }
        return Resolution{face, Source::Activated, postScriptName, QString(), it->faceIndex};
    }
    return std::nullopt;
}

std::optional<FontResolver::Resolution> FontResolver::findInstalled(const QString &postScriptName)
{
    // FcFontList answers only fonts that match the pattern; unlike matching,
    // it never offers a substitute. Its comparison of PostScript names is
    // loose (case, spaces), so each answer is checked again exactly.
    FcPattern *pattern = FcPatternCreate();
    const QByteArray utf8 = postScriptName.toUtf8();
    FcPatternAddString(pattern, FC_POSTSCRIPT_NAME, reinterpret_cast<const FcChar8 *>(utf8.constData()));
    // The listed fonts carry only these properties, so one read in the loop below has to be named
    // here too.
    FcObjectSet *objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_POSTSCRIPT_NAME, FC_FONTFORMAT, nullptr);
    FcFontSet *fonts = FcFontList(nullptr, pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    if (!fonts)
        return std::nullopt;

    struct Candidate
    {
        QString file;
        int index;
        bool outlineSfnt;
    };
    QList<Candidate> candidates;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcPattern *font = fonts->fonts[i];
        if (patternString(font, FC_POSTSCRIPT_NAME) != postScriptName)
            continue;
        // Faces this program gave the font database, from memory
        // (":qmemoryfonts/…") or as files to print from, are not installed fonts.
        const QString file = patternString(font, FC_FILE);
        if (!file.startsWith(QLatin1Char('/')) || FaceRenderer::isPrintFaceFile(file))
            continue;
        // Stays 0 when the font has no index property.
        int index = 0;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        // A named instance of a variable font (index above 0xFFFF) cannot be
        // drawn from its bytes as that instance.
        if (index < 0 || index > 0xFFFF)
            continue;
        const QString format = patternString(font, FC_FONTFORMAT);
        candidates.append(Candidate{file, index,
                                    format == QLatin1String("TrueType") || format == QLatin1String("CFF")});
    }
    // The candidates hold copies of the strings, so the set can go before they are sorted and
    // opened.
    FcFontSetDestroy(fonts);
    // OpenType and TrueType files before Type 1 copies of the same face
    // (they carry kerning HarfBuzz reads), then by path, so the answer does
    // not depend on the order of fontconfig's caches.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate &a, const Candidate &b) {
        // With an outline sfnt at /b/x.otf and a Type 1 font at /a/x.pfb, the first is tried first
        // despite its later path.
        if (a.outlineSfnt != b.outlineSfnt)
            return a.outlineSfnt;
        return std::tie(a.file, a.index) < std::tie(b.file, b.index);
    });
    // Files are opened one at a time until one works; the rest are left unopened.
    for (const Candidate &c : candidates) {
        QString error;
        auto face = FaceRenderer::fromFile(c.file, c.index, &error);
        if (face)
            return Resolution{face, Source::Installed, postScriptName, c.file, c.index};
        qCWarning(lcFontResolver).noquote() << "installed font" << c.file << "cannot be drawn:" << error;
    }
    return std::nullopt;
}

QString FontResolver::bestMatchFamily(const QString &pattern)
{
    FcPattern *match = bestMatch(pattern.toUtf8());
    if (!match)
        return QString();
    const QString family = patternString(match, FC_FAMILY);
    FcPatternDestroy(match);
    return family;
}

std::shared_ptr<FaceRenderer> FontResolver::defaultFace()
{
    if (tThreadFaces)
        return tThreadFaces->defaultFace;
    if (mDefaultLooked)
        return mDefaultFace;
    // Set before the search, so finding no font is remembered too and not tried again until
    // clearCache.
    mDefaultLooked = true;
    mDefaultFace = faceForName(QStringLiteral("Helvetica"));
    if (mDefaultFace)
        return mDefaultFace;
    // Without Helvetica or its substitute, fontconfig's choice for sans-serif
    // is the default: here a substitute is what is asked for.
    if (FcPattern *match = bestMatch("sans-serif")) {
        int index = 0;
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        // The low 16 bits are the face's place in the file and the higher ones a named instance:
        // 0x20001 opens face 1 without its instance. findInstalled skips such an index, but here
        // any face of the file will do.
        mDefaultFace = FaceRenderer::fromFile(patternString(match, FC_FILE), index & 0xFFFF);
        FcPatternDestroy(match);
    }
    if (!mDefaultFace)
        qCWarning(lcFontResolver) << "no font is usable as the default font";
    return mDefaultFace;
}
