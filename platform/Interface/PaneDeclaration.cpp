/*
 * Turns a property list into declarations in the order of the list. listFromFile reads and parses
 * the file, then hands the value to listFromPropertyList, which checks each entry and fills in
 * defaults. An unreadable file or an invalid parse sets the error text; entries that are skipped
 * are not reported.
 */
#include "platform/Interface/PaneDeclaration.h"

#include "platform/Coding/PropertyList.h"
#include "platform/Coding/StringTable.h"

#include <QFile>
#include <QVariantMap>

namespace {

PaneDeclaration::Visibility visibilityFromText(const QString &text)
{
    // The match is exact, so "hidden" in lower case counts as Visible.
    if (text == QLatin1String("Hidden"))
        return PaneDeclaration::Visibility::Hidden;
    if (text == QLatin1String("Pinned"))
        return PaneDeclaration::Visibility::Pinned;
    return PaneDeclaration::Visibility::Visible;
}

QKeySequence shortcutFrom(const QVariantMap &entry)
{
    const QString key = entry.value(QStringLiteral("ShortcutKey")).toString();
    // Modifiers without a key make no shortcut.
    if (key.isEmpty())
        return {};
    QStringList parts;
    const QStringList known{QStringLiteral("Ctrl"), QStringLiteral("Alt"), QStringLiteral("Shift"),
                            QStringLiteral("Meta")};
    for (const QVariant &modifier : entry.value(QStringLiteral("ShortcutModifiers")).toList()) {
        const QString name = modifier.toString();
        // Unknown and repeated names are dropped, so one bad modifier does not spoil the rest.
        if (known.contains(name) && !parts.contains(name))
            parts.append(name);
    }
    parts.append(key);
    // The modifiers "Ctrl", "Shift" and the key "1" give "Ctrl+Shift+1", read in the portable form
    // so that it means the same in every language.
    return QKeySequence::fromString(parts.join(QLatin1Char('+')), QKeySequence::PortableText);
}

} // namespace

QList<PaneDeclaration> PaneDeclaration::listFromPropertyList(const QVariant &plist)
{
    QList<PaneDeclaration> declarations;
    // A parsed file whose root is not a list ends here, as an empty result with no error text.
    if (plist.typeId() != QMetaType::QVariantList)
        return declarations;
    for (const QVariant &item : plist.toList()) {
        if (item.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap entry = item.toMap();
        PaneDeclaration declaration;
        declaration.className = entry.value(QStringLiteral("ClassName")).toString();
        declaration.group = entry.value(QStringLiteral("Group")).toString();
        if (declaration.className.isEmpty() || declaration.group.isEmpty())
            continue;
        declaration.identifier = entry.value(QStringLiteral("Identifier")).toString();
        // Filled in before the name is looked up, since the identifier is the key in the string
        // table.
        if (declaration.identifier.isEmpty())
            declaration.identifier = declaration.className;
        declaration.displayName = StringTable::localizedString(QStringLiteral("Panes"), declaration.identifier);
        declaration.image = entry.value(QStringLiteral("Image")).toString();
        declaration.tabImage = entry.value(QStringLiteral("TabImage")).toString();
        declaration.visibility = visibilityFromText(entry.value(QStringLiteral("Visibility")).toString());
        declaration.shortcut = shortcutFrom(entry);
        // A missing or non-numeric order gives 0.
        declaration.order = entry.value(QStringLiteral("Order")).toInt();
        declarations.append(declaration);
    }
    return declarations;
}

QList<PaneDeclaration> PaneDeclaration::listFromFile(const QString &path, QString *errorString)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (errorString)
            *errorString = file.errorString();
        return {};
    }
    QString error;
    const QVariant plist = PropertyList::read(file.readAll(), &error);
    // An invalid value is what marks failure; an empty list is valid and passes on.
    if (!plist.isValid()) {
        if (errorString)
            *errorString = error;
        return {};
    }
    return listFromPropertyList(plist);
}
