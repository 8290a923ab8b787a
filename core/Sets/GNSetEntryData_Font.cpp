#include "core/Sets/GNSetEntry.h"
#include "core/Sets/GNSetEntryData_Font.h"

#include "core/Files/GNFileRef.h"
#include "core/Fonts/GNFont.h"
#include "core/Fonts/GNFontFile.h"
#include "core/Sets/GNDetachedSetTree.h"
#include "core/Misc/Base64.h"
#include "core/Misc/XMLValueHelpers.h"
#include "platform/Files/AliasRecord.h"
#include "platform/Foundation/PlatformException.h"

#include <QDebug>

#include <optional>

GNSetEntryData_Font::GNSetEntryData_Font() : GNSetEntryData(QLatin1String(""), false, FontType)
{
    mIconRep = QStringLiteral("UnknownFont.pdf");
}

void GNSetEntryData_Font::chooseIcon()
{
    switch (mFont ? mFont->type() : 3) {
    case 0:
        setIconRep(QStringLiteral("TrueTypeFont.pdf"));
        break;
    case 1:
        setIconRep(QStringLiteral("Type1Font.pdf"));
        break;
    default:
        setIconRep(QStringLiteral("UnknownFont.pdf"));
        break;
    }
}

std::shared_ptr<GNSetEntryData_Font> GNSetEntryData_Font::payloadOfChild(const std::shared_ptr<GNSetEntry> &set,
                                                                         int index)
{
    const auto child = set ? set->setEntryAtIndex(index) : nullptr;
    return child ? std::dynamic_pointer_cast<GNSetEntryData_Font>(child->setEntryData()) : nullptr;
}

std::shared_ptr<GNFont> GNSetEntryData_Font::fontOfChild(const std::shared_ptr<GNSetEntry> &set, int index)
{
    const auto payload = payloadOfChild(set, index);
    return payload ? payload->font() : nullptr;
}

QString GNSetEntryData_Font::nameOfFont(GNFont &font)
{
    // A face that cannot be used has no names of its own (the file answers
    // "Helvetica" for them): it is called by what is wrong with it.
    QString name = font.familyName();
    if (font.faceStatus(0) != 0)
        name = font.faceStatusDescription(0);
    if (name.isEmpty())
        name = font.postscriptName(0);
    if (name.isEmpty())
        name = QStringLiteral("Bad font - unknown reason");
    return name;
}

std::shared_ptr<GNSetEntryData_Font> GNSetEntryData_Font::initWithFont(const std::shared_ptr<GNFont> &font)
{
    auto data = std::make_shared<GNSetEntryData_Font>();
    data->mFont = font;
    if (font)
        data->mName = nameOfFont(*font);
    data->chooseIcon();
    return data;
}

std::shared_ptr<GNSetEntryData_Font> GNSetEntryData_Font::initWithXML(const XMLElement &element, IdentityLookup *lookup)
{
    GN_ASSERT_DESCRIPTION(!element.isNull(), QStringLiteral("Invalid parameter not satisfying: inXMLNode != nil"));
    auto data = std::make_shared<GNSetEntryData_Font>();
    const XMLElement aliasNode = element.childNamed("GNFontAlias");
    const XMLElement systemNode = element.childNamed("GNIsSystemFont");
    const bool isSystemFont = !systemNode.isNull() && systemNode.textUtf8() == "YES";

    // Where the file the alias records is now, and the record of the file
    // found there, which the font file keeps.
    std::optional<AliasRecord> alias;
    std::optional<AliasRecord> current;
    if (!aliasNode.isNull()) {
        QByteArray storage;
        alias = AliasRecord::fromData(Base64::decodeBase64Utf8(aliasNode.textUtf8View(storage)));
        if (alias)
            current = alias->resolveToRecord(lookup);
    }
    if (current) {
        const QString path = alias->path();
        // Where the alias holds a clean path, resolving it has just found the
        // file there: the reference does not look again.
        auto fileRef = current->path() == path ? std::make_shared<GNFileRef>(FileReference::fromFoundPath(path))
                                               : GNFileRef::initWithPath(path);
        auto fontFile = GNFontFile::initWithFile(std::move(fileRef), isSystemFont, *current);
        GNDetachedSetTree::noteFontFile(fontFile);
        data->mFont = GNFont::initWithFontFile(fontFile);
        data->mFont->readXMLData(element);
        // The name the font was catalogued under stays its name, so a font
        // is called the same in every run (and needs no activation to be
        // named).
        const XMLElement name = element.childNamed("GNNodeName");
        if (!name.isNull())
            data->mName = name.text();
    } else if (!aliasNode.isNull()) {
        // The file is not there now (an unmounted disk, a moved folder):
        // keep the record as it was so the next save writes it back.
        data->mUnresolvedAlias = aliasNode.text();
        const XMLElement classification = element.childNamed("GNFontClassification");
        data->mUnresolvedClassification = classification.isNull() ? QString() : classification.text();
        data->mUnresolvedIsSystemFont = isSystemFont;
        const XMLElement name = element.childNamed("GNNodeName");
        if (!name.isNull())
            data->mName = name.text();
        GNDetachedSetTree::log(QtInfoMsg, QStringLiteral("Font file not found, keeping its catalog entry: ") + data->mName);
    }
    data->chooseIcon();
    return data;
}

QString GNSetEntryData_Font::name()
{
    if (!mName.isEmpty())
        return mName;
    if (!mFont)
        return hasUnresolvedRecord() ? mName : QString();
    mName = nameOfFont(*mFont);
    return mName;
}

void GNSetEntryData_Font::writeXMLDataSelf(QDomElement element)
{
    if (mFont) {
        mFont->writeXMLData(element);
        return;
    }
    if (hasUnresolvedRecord()) {
        addStringValueToXMLElement(element, QStringLiteral("GNFontAlias"), mUnresolvedAlias);
        if (!mUnresolvedClassification.isNull())
            addStringValueToXMLElement(element, QStringLiteral("GNFontClassification"), mUnresolvedClassification);
        if (mUnresolvedIsSystemFont)
            addStringValueToXMLElement(element, QStringLiteral("GNIsSystemFont"), QStringLiteral("YES"));
    }
}
