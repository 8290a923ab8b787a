#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QVariant>

// One pane as a program declares it to the pane-panel framework,
// read from the program's declaration list (a property list: an array of
// dictionaries):
//
//   ClassName           the pane's class ("PW_BoundsInspector")
//   Identifier          looked up in the string table "Panes" for the
//                       display name (the identifier itself when missing)
//   Image, TabImage     resource paths of its images (may be empty)
//   Visibility          "Hidden", "Visible" or "Pinned" (shown and never
//                       closed); anything else is "Visible"
//   ShortcutKey         a key ("1"), with ShortcutModifiers, a list of
//                       "Ctrl", "Alt", "Shift", "Meta"; shows or hides the
//                       panel of the pane's group
//   Order               the place in its group (integer, ascending)
//   Group               the panel the pane is shown in
//
// An entry without a class name or a group is skipped.
struct PaneDeclaration
{
    enum class Visibility { Hidden, Visible, Pinned };

    QString className;
    QString identifier;
    QString displayName;
    QString image;
    QString tabImage;
    Visibility visibility = Visibility::Visible;
    QKeySequence shortcut;
    int order = 0;
    QString group;

    // The declarations of a property-list value (the array above); entries
    // that are not dictionaries or lack a class or group are skipped.
    static QList<PaneDeclaration> listFromPropertyList(const QVariant &plist);
    // The declarations of the property-list file (a resource path works);
    // empty, with the reason in *errorString, when it cannot be read.
    static QList<PaneDeclaration> listFromFile(const QString &path, QString *errorString = nullptr);
};
