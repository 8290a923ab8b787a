#pragma once

#include <QHash>
#include <QString>
#include <cstdint>

// The texts the character details drawer shows for one code point: its
// Unicode name and its decimal, hexadecimal, escaped, plane and HTML forms.
struct GNCharacterCodes
{
    QString name;
    QString decimal;
    QString hexadecimal;
    QString escaped;
    QString plane;
    QString html;

    // The decimal references ("&#169;") with their entity names ("copy"); an
    // empty table leaves the HTML field empty.
    using EntityTable = QHash<QString, QString>;

    static GNCharacterCodes forCodePoint(uint32_t codePoint, const EntityTable &entities);
    // A name as the platform delivers it ("\N{DIGIT ZERO}") made readable;
    // "<unknown>" for none.
    static QString displayName(const QString &deliveredName);
    // The program's table of named HTML entities (the resource
    // "HTMLEntities.plist"); empty when the resource is missing.
    static const EntityTable &htmlEntities();
};
