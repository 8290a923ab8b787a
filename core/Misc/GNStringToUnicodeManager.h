#pragma once

#include <QHash>
#include <QString>
#include <cstdint>

// Maps text written in the symbol character set (the encoding of symbol
// fonts) to the Unicode characters its glyphs show: the letter a becomes the
// Greek alpha. The map comes from the program's text resource "SYMBOL"
// ("txt") in the format of the published vendor mapping tables and is loaded
// when a caller first announces the symbol encoding.
class GNStringToUnicodeManager
{
public:
    static constexpr uint32_t SymbolEncoding = 6;
    static constexpr const char *ResourceName = "SYMBOL";
    using Map = QHash<char16_t, char16_t>;

    // The one manager of the run: empty map, encoding 0.
    static GNStringToUnicodeManager &sharedInstance();

    // Stores a changed encoding; announcing the symbol encoding loads the map.
    void setCurrentEncoding(uint32_t encoding);
    uint32_t currentEncoding() const { return mCurrentEncoding; }

    // The text with every UTF-16 unit replaced by its entry in the map; a
    // line feed, and any unit the map has no entry for, stays as it is.
    QString charsFromString(const QString &string) const;

    void addDictionaryEntry(QChar key, uint16_t character);
    // The entry for that code, 0 when the map has none.
    static uint16_t lookupCharFromDict(const Map &dictionary, uint16_t character);
    const Map &unicodeCharacters() const { return mUnicodeCharacters; }

    // Adds the entries of the resource "SYMBOL" (whatever name is given: the
    // program carries one table). A missing resource changes nothing.
    void loadEncodingTableFromFile(const QString &resourceName);
    // Adds the entries of a text in the resource's format.
    void loadEncodingTableFromText(const QString &text);
    // How many times the resource was read, for checks.
    int tableLoadCount() const { return mTableLoadCount; }

    // Back to the state of the first use (tests).
    void reset();

private:
    GNStringToUnicodeManager() = default;
    GNStringToUnicodeManager(const GNStringToUnicodeManager &) = delete;
    GNStringToUnicodeManager &operator=(const GNStringToUnicodeManager &) = delete;

    Map mUnicodeCharacters;
    uint32_t mCurrentEncoding = 0;
    int mTableLoadCount = 0;
};
