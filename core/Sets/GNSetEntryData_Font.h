#pragma once

#include "core/Sets/GNSetEntryData.h"

class GNFont;
class GNSetEntry;
class IdentityLookup;

// The payload of a font in a set. A font read from the catalog whose file
// cannot be found keeps the record it was read from, so that writing the
// catalog again does not lose it.
class GNSetEntryData_Font : public GNSetEntryData
{
public:
    GNSetEntryData_Font();
    static std::shared_ptr<GNSetEntryData_Font> initWithFont(const std::shared_ptr<GNFont> &font);
    // From a "GNSetEntrySetFont" element of the catalog file; its file is
    // looked up through lookup when given (for many fonts in a row).
    static std::shared_ptr<GNSetEntryData_Font> initWithXML(const XMLElement &element, IdentityLookup *lookup = nullptr);

    const std::shared_ptr<GNFont> &font() const { return mFont; }
    void setFont(const std::shared_ptr<GNFont> &font) { mFont = font; }

    // The stored name (the one the catalog keeps); else, and then stored,
    // the font's name as an import gives it (nameOfFont); null without a font.
    QString name() override;
    // A font's one name: the status text when face 0 is faulty; else its
    // family name, or its face-0 PostScript name when it has none.
    static QString nameOfFont(GNFont &font);

    // The font payload of a set's child at index, and its font; null when
    // there is no such child or it is not a font.
    static std::shared_ptr<GNSetEntryData_Font> payloadOfChild(const std::shared_ptr<GNSetEntry> &set, int index);
    static std::shared_ptr<GNFont> fontOfChild(const std::shared_ptr<GNSetEntry> &set, int index);

    void writeXMLDataSelf(QDomElement element) override;

    // Whether this payload stands for a font whose file was not found.
    bool hasUnresolvedRecord() const { return !mUnresolvedAlias.isNull(); }

private:
    void chooseIcon();

    std::shared_ptr<GNFont> mFont;
    // The alias and classification texts of a font whose file was not found.
    QString mUnresolvedAlias;
    QString mUnresolvedClassification;
    bool mUnresolvedIsSystemFont = false;
};
