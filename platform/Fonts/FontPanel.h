#pragma once

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QFontDialog>

// The font panel: one non-modal QFontDialog for the run, opened for one
// target at a time. Whoever opens it becomes its only target; a change made
// in it is announced with fontChanged(), and only the current target
// applies it. Fonts are named as the layouts name them, by PostScript name:
// the chosen family and style are resolved to one through fontconfig.
class FontPanel : public QObject
{
    Q_OBJECT
public:
    static FontPanel &sharedFontPanel();

    // Shows the panel for target with that font selected (none when the name
    // is not installed) and makes target the only one it serves.
    void openForTarget(const void *target, const QString &postScriptName, double pointSize);
    bool isTarget(const void *target) const { return target && target == mTarget; }
    // Forgets the target (it is going away).
    void releaseTarget(const void *target);

    // What was chosen last: the PostScript name (empty when the chosen face
    // has none) and the point size.
    QString selectedPostScriptName() const { return mSelectedPostScriptName; }
    double selectedPointSize() const { return mSelectedPointSize; }

    // The user's choice (the dialog's, or a test's).
    void chooseFont(const QFont &font);

    // The dialog; null before the panel was first opened.
    QFontDialog *dialog() const { return mDialog; }

    // The PostScript name of the installed face of the font's family and
    // style; empty when there is none.
    static QString postScriptNameForFont(const QFont &font);
    // A font of the installed face with that PostScript name at the size;
    // nothing (an empty family) when the name is not installed.
    static QFont fontForPostScriptName(const QString &postScriptName, double pointSize);

Q_SIGNALS:
    void fontChanged();

private:
    FontPanel() = default;

    QPointer<QFontDialog> mDialog;
    const void *mTarget = nullptr;
    QString mSelectedPostScriptName;
    double mSelectedPointSize = 0;
};
