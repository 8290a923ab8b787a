#pragma once

#include "core/Fonts/GNFont_FontInfo.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <cstdint>
#include <functional>
#include <optional>

// The reader of TrueType and OpenType files: the table directory and the
// name table, from the file's data fork or from the first 'sfnt' resource of
// a suitcase. Copyright, family, style, version and trademark come from the
// Macintosh name records (language 0 before others) and, for a name without
// one, from the Windows Unicode records (US English before others), then
// from the Unicode platform's; the language text from the language IDs of
// all records. The full name is not filled.
class GNFont_TrueTypeInfo : public GNFont_FontInfo
{
public:
    // Platform IDs of name records.
    enum PlatformID : uint16_t { UnicodePlatform = 0, MacintoshPlatform = 1, WindowsPlatform = 3 };
    // Encoding IDs that this reader decodes.
    enum EncodingID : uint16_t { MacRomanEncoding = 0, WindowsSymbolEncoding = 0, WindowsUnicodeBMPEncoding = 1,
                                 WindowsUnicodeFullEncoding = 10 };
    static constexpr uint16_t kWindowsUSEnglish = 0x409;
    // Name IDs.
    enum NameID : uint16_t {
        CopyrightNameID = 0,
        FamilyNameID = 1,
        StyleNameID = 2,
        UniqueNameID = 3,
        FullNameID = 4,
        VersionNameID = 5,
        PostScriptNameID = 6,
        TrademarkNameID = 7,
    };

    struct TableRecord
    {
        uint32_t tag = 0;      // four characters, first in the high byte
        uint32_t checksum = 0;
        uint32_t offset = 0;   // from the start of the font data
        uint32_t length = 0;
    };

    struct NameRecord
    {
        uint16_t platformID = 0;
        uint16_t encodingID = 0;
        uint16_t languageID = 0;
        uint16_t nameID = 0;
        QByteArray bytes;      // the string's bytes as stored
    };

    // What the reader keeps of a font.
    struct SfntFont
    {
        uint32_t version = 0;
        QList<TableRecord> tables;   // in file order
        QList<NameRecord> names;     // the readable records, in table order
        // Why the name table gave no records ("no name table", "name table
        // outside file", ...); empty when it was read.
        QString nameTableError;
    };

    GNFont_TrueTypeInfo() = default;

    // Reads the font at path and fills the strings. Sent once, right after
    // the reader is made.
    void loadTrueTypeLibForFont(const QString &path);
    // The same from font data already in memory.
    void loadFontData(QByteArrayView data);

    // The string of the last decodable name record with both IDs, or null.
    QString fontNameInfoString(int platformID, int nameID) const;
    // "English", "French" and "German", each at most once, in the order in
    // which language IDs 0, 1 and 2 first appear among the name records (for
    // a font without Macintosh records, the Windows records' primary
    // languages English, French and German).
    QString fontNameInfoLanguageString() const;

    const std::optional<SfntFont> &font() const { return mFont; }

    // The font data of the file at path: the first 'sfnt' resource when the
    // file is a resource file that holds one, else the data fork. Nothing,
    // with error set, when the file cannot be read.
    static std::optional<QByteArray> readFontData(const QString &path, QString *error = nullptr);
    // The header, table directory and name table of sfnt font data. Nothing,
    // with error set, when the data is not an sfnt font ("not an sfnt font")
    // or its table directory does not fit ("table directory outside file").
    // A collection is read through its first font.
    // A damaged name table leaves the font without names and says why in
    // nameTableError; a single record whose string lies outside the table
    // is dropped and the others kept.
    static std::optional<SfntFont> parseFont(QByteArrayView data, QString *error = nullptr);
    // The table directory of the sfnt font file at path (of a collection,
    // its first font), read from the file's header and directory alone,
    // whatever the file's size. Nothing, with error set, as parseFont.
    static std::optional<QList<TableRecord>> readTableDirectory(const QString &path, QString *error = nullptr);
    // A name record's text: Macintosh Roman, or UTF-16BE for the Unicode
    // and Windows platforms, up to the first zero; null for an encoding
    // this reader does not know.
    static QString decodeName(const NameRecord &record);

private:
    void fillStrings();
    // The text a name is shown with: see the class comment.
    QString nameString(int nameID) const;
    // The last decodable record with both IDs that accept takes, or null.
    QString lastNameString(int platformID, int nameID, const std::function<bool(const NameRecord &)> &accept) const;

    std::optional<SfntFont> mFont;
};
