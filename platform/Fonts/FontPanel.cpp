#include "platform/Fonts/FontPanel.h"

#include <QFontDialog>
#include <QFontInfo>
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
    FcPattern *pattern = FcPatternCreate();
    const QByteArray familyUtf8 = family.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(familyUtf8.constData()));
    const QByteArray styleUtf8 = style.toUtf8();
    if (!style.isEmpty())
        FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8 *>(styleUtf8.constData()));
    QStringList found = listFirst(pattern, {FC_POSTSCRIPT_NAME});
    if (found.isEmpty() && !style.isEmpty()) {
        // A style name fontconfig does not know: the family's regular face.
        FcPatternDel(pattern, FC_STYLE);
        found = listFirst(pattern, {FC_POSTSCRIPT_NAME});
    }
    FcPatternDestroy(pattern);
    return found.value(0);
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
