#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// A small built-in table of uniform type identifiers: what each declares it
// conforms to, and its tags (file-name extensions and four-character file
// type codes). Only the types the programs ask about are here.
class TypeTable
{
public:
    static inline const QString Item = QStringLiteral("public.item");
    static inline const QString Data = QStringLiteral("public.data");
    static inline const QString Content = QStringLiteral("public.content");
    static inline const QString Folder = QStringLiteral("public.folder");
    static inline const QString Font = QStringLiteral("public.font");
    static inline const QString FontSuitcase = QStringLiteral("com.apple.font-suitcase");
    static inline const QString TrueTypeFont = QStringLiteral("public.truetype-ttf-font");
    static inline const QString OpenTypeFont = QStringLiteral("public.opentype-font");
    static inline const QString PostScriptBinaryFont = QStringLiteral("com.adobe.postscript-pfb-font");
    static inline const QString PostScriptASCIIFont = QStringLiteral("com.adobe.postscript-pfa-font");
    static inline const QString TrueTypeCollectionFont = QStringLiteral("public.truetype-collection-font");
    static inline const QString OpenTypeCollectionFont = QStringLiteral("public.opentype-collection-font");

    // The types under which Linux ships font files that carry no type code:
    // Type 1 printer font files (".pfb", ".pfa", and ".t1" as Debian's URW
    // fonts name the ASCII form) and collections (".ttc", ".otc"). The font filter takes their extensions beside the suitcase's.
    static QStringList linuxFontFileTypes();

    struct Declaration
    {
        QString identifier;
        QStringList conformsTo;   // direct parents
        QStringList extensions;   // file-name extension tags
        QList<uint32_t> osTypes;  // file type code tags
    };

    // The declaration of an identifier, or nothing for one the table lacks.
    static std::optional<Declaration> declaration(const QString &identifier);
    // Whether identifier is parent or declares it, directly or through its parents.
    static bool conformsTo(const QString &identifier, const QString &parent);

    // 'FFIL' -> "'FFIL'", the quoted form in which file type codes are
    // listed beside extensions. Bytes are taken as Mac Roman characters.
    static QString fileTypeForHFSTypeCode(uint32_t code);
    // "'FFIL'" or "FFIL" -> 'FFIL'; 0 for text that is not four characters
    // (in quotes or not) of Mac Roman.
    static uint32_t hfsTypeCodeFromFileType(const QString &fileType);
};
