#include "platform/Fonts/FontPanel.h"

#include <QFontDialog>
#include <QFontInfo>
#include <QRegularExpression>

#include <cstdlib>
#include <tuple>
#include <fontconfig/fontconfig.h>

namespace {

QString patternText(FcPattern *pattern, const char *object)
{
    FcChar8 *value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || !value)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char *>(value));
}

// The first listed font of the pattern's family and style (or PostScript
// name) that answers the object asked for; no substitutes.
QStringList listFirst(FcPattern *pattern, std::initializer_list<const char *> objects)
{
    FcObjectSet *set = FcObjectSetCreate();
    for (const char *object : objects)
        FcObjectSetAdd(set, object);
    FcFontSet *fonts = FcFontList(nullptr, pattern, set);
    FcObjectSetDestroy(set);
    QStringList answer;
    if (fonts) {
        for (int i = 0; i < fonts->nfont && answer.isEmpty(); ++i) {
            QStringList values;
            for (const char *object : objects)
                values.append(patternText(fonts->fonts[i], object));
            if (!values.first().isEmpty())
                answer = values;
        }
        FcFontSetDestroy(fonts);
    }
    return answer;
}

// One face fontconfig lists: its PostScript name, its own style name (the
// first it lists), every style name it lists, and its weight (on the
// OpenType scale QFont uses), width and slant.
struct ListedFace
{
    QString postScriptName;
    QString ownStyle;
    QStringList styles;
    int weight = 400;
    int width = 100;
    bool slanted = false;
};

// Every face of the family that has a PostScript name.
QList<ListedFace> listFaces(const QString &family)
{
    FcPattern *pattern = FcPatternCreate();
    const QByteArray familyUtf8 = family.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(familyUtf8.constData()));
    FcObjectSet *set = FcObjectSetBuild(FC_POSTSCRIPT_NAME, FC_STYLE, FC_WEIGHT, FC_WIDTH, FC_SLANT, nullptr);
    FcFontSet *fonts = FcFontList(nullptr, pattern, set);
    FcObjectSetDestroy(set);
    FcPatternDestroy(pattern);
    QList<ListedFace> faces;
    if (!fonts)
        return faces;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcPattern *font = fonts->fonts[i];
        ListedFace face;
        face.postScriptName = patternText(font, FC_POSTSCRIPT_NAME);
        if (face.postScriptName.isEmpty())
            continue;
        FcChar8 *style = nullptr;
        for (int n = 0; FcPatternGetString(font, FC_STYLE, n, &style) == FcResultMatch; ++n)
            face.styles.append(QString::fromUtf8(reinterpret_cast<const char *>(style)));
        face.ownStyle = face.styles.value(0);
        double value = 0;
        if (FcPatternGetDouble(font, FC_WEIGHT, 0, &value) == FcResultMatch)
            face.weight = int(FcWeightToOpenTypeDouble(value));
        else if (int whole = 0; FcPatternGetInteger(font, FC_WEIGHT, 0, &whole) == FcResultMatch)
            face.weight = FcWeightToOpenType(whole);
        if (FcPatternGetDouble(font, FC_WIDTH, 0, &value) == FcResultMatch)
            face.width = int(value);
        else if (int whole = 0; FcPatternGetInteger(font, FC_WIDTH, 0, &whole) == FcResultMatch)
            face.width = whole;
        if (int slant = 0; FcPatternGetInteger(font, FC_SLANT, 0, &slant) == FcResultMatch)
            face.slanted = slant != FC_SLANT_ROMAN;
        faces.append(face);
    }
    FcFontSetDestroy(fonts);
    return faces;
}

} // namespace

FontPanel &FontPanel::sharedFontPanel()
{
    static FontPanel *panel = new FontPanel;
    return *panel;
}

void FontPanel::openForTarget(const void *target, const QString &postScriptName, double pointSize)
{
    mTarget = target;
    if (!mDialog) {
        mDialog = new QFontDialog;
        mDialog->setWindowTitle(tr("Fonts"));
        mDialog->setOption(QFontDialog::NoButtons);
        mDialog->setAttribute(Qt::WA_DeleteOnClose, false);
        connect(mDialog, &QFontDialog::currentFontChanged, this, &FontPanel::chooseFont);
    }
    const QFont font = fontForPostScriptName(postScriptName, pointSize);
    if (!font.family().isEmpty()) {
        const QSignalBlocker blocker(mDialog);
        mDialog->setCurrentFont(font);
    }
    mSelectedPostScriptName = postScriptName;
    mSelectedPointSize = pointSize;
    mDialog->show();
    mDialog->raise();
}

void FontPanel::releaseTarget(const void *target)
{
    if (mTarget == target)
        mTarget = nullptr;
}

void FontPanel::chooseFont(const QFont &font)
{
    mSelectedPostScriptName = postScriptNameForFont(font);
    mSelectedPointSize = font.pointSizeF() > 0 ? font.pointSizeF() : QFontInfo(font).pointSizeF();
    if (!mSelectedPostScriptName.isEmpty())
        Q_EMIT fontChanged();
}

QString FontPanel::postScriptNameForFont(const QFont &font)
{
    const QString family = font.family();
    if (family.isEmpty())
        return {};
    QString style = font.styleName();
    if (style.isEmpty())
        style = QFontInfo(font).styleName();
    // Every face of the family. fontconfig lists a face under each of its
    // style names, and a static face of a large family often gives its own
    // style first and "Regular" after it (Noto Serif Tibetan ExtraBold is
    // "ExtraBold,Regular"): the style chosen is the face whose own (first)
    // style name it is, never another face that only lists it too.
    QList<ListedFace> faces = listFaces(family);
    // A family installed by more than one foundry is named in the panel
    // with its foundry after it ("Nimbus Sans [urw]"): fontconfig knows the
    // family without it.
    static const QRegularExpression withFoundry(QStringLiteral("^(.+) \\[[^\\]]*\\]$"));
    if (const QRegularExpressionMatch match = withFoundry.match(family); faces.isEmpty() && match.hasMatch())
        faces = listFaces(match.captured(1));

    const ListedFace *best = nullptr;
    for (const ListedFace &face : faces) {
        if (!style.isEmpty() && face.ownStyle == style && (!best || face.postScriptName < best->postScriptName))
            best = &face;
    }
    if (best)
        return best->postScriptName;
    // A style name no face of the family has as its own: the face nearest
    // to the font's weight, width and slant; among faces equally near, one
    // that lists the style name at all, then the first by name, so the
    // answer does not depend on the order of fontconfig's caches.
    const int weight = int(font.weight());
    const int width = font.stretch() > 0 ? font.stretch() : 100;
    const bool slanted = font.style() != QFont::StyleNormal;
    const auto distance = [&](const ListedFace &face) {
        return std::tuple(std::abs(face.weight - weight) + std::abs(face.width - width) + (face.slanted != slanted) * 1000,
                          !face.styles.contains(style), face.postScriptName);
    };
    for (const ListedFace &face : faces) {
        if (!best || distance(face) < distance(*best))
            best = &face;
    }
    return best ? best->postScriptName : QString();
}

QFont FontPanel::fontForPostScriptName(const QString &postScriptName, double pointSize)
{
    if (postScriptName.isEmpty())
        return QFont(QString());
    FcPattern *pattern = FcPatternCreate();
    const QByteArray utf8 = postScriptName.toUtf8();
    FcPatternAddString(pattern, FC_POSTSCRIPT_NAME, reinterpret_cast<const FcChar8 *>(utf8.constData()));
    const QStringList found = listFirst(pattern, {FC_FAMILY, FC_STYLE});
    FcPatternDestroy(pattern);
    if (found.isEmpty())
        return QFont(QString());
    QFont font(found.value(0));
    font.setStyleName(found.value(1));
    if (pointSize > 0)
        font.setPointSizeF(pointSize);
    return font;
}
