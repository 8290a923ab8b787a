#pragma once

#include <QString>

// The programs' string tables ("UndoStrings", "LayoutFieldClassNames",
// "ErrorStrings"), carried as resources ":/strings/<table>.strings" in the
// old-style text property-list form, a dictionary of key to text:
//
//   { "Set Bounds" = "Set Bounds"; "Fill Color" = "Fill Colour"; }
//
// Each table is read once. A key the table lacks (or a table that is not
// there or does not read) answers the key itself.
class StringTable
{
public:
    static QString localizedString(const QString &table, const QString &key);

    // The undo action name for a key of "UndoStrings".
    static QString undoActionName(const QString &key) { return localizedString(QStringLiteral("UndoStrings"), key); }
    // The display name of a field kind ("Circle") from "LayoutFieldClassNames".
    static QString fieldClassName(const QString &key)
    {
        return localizedString(QStringLiteral("LayoutFieldClassNames"), key);
    }
    // A message of "ErrorStrings".
    static QString errorString(const QString &key) { return localizedString(QStringLiteral("ErrorStrings"), key); }
};
