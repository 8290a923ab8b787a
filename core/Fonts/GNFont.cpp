#include "core/Fonts/GNFont.h"

#include "core/Files/GNFileRef.h"
#include "core/Fonts/GNFontFile.h"
#include "core/Fonts/GNFont_FontInfo.h"
#include "core/Fonts/GNFont_TrueTypeInfo.h"
#include "core/Fonts/GNFont_Type1Info.h"
#include "core/Misc/Base64.h"
#include "core/Misc/Utilities.h"
#include "core/Misc/XMLValueHelpers.h"
#include "core/Preferences/GNClassification.h"
#include "core/Preferences/GNPreferences.h"
#include "core/Sets/GNDetachedSetTree.h"
#include "platform/Fonts/FaceRenderer.h"
#include "platform/Foundation/PlatformException.h"

#include <QFont>
#include <algorithm>

namespace {
const QString kHelvetica = QStringLiteral("Helvetica");
}

GNFont::GNFont() = default;

GNFont::GNFont(std::shared_ptr<GNFontFile> fontFile) : mFontFile(std::move(fontFile)) {}

GNFont::~GNFont() = default;

std::shared_ptr<GNFont> GNFont::initWithFontFile(std::shared_ptr<GNFontFile> fontFile)
{
    return std::make_shared<GNFont>(std::move(fontFile));
}

std::shared_ptr<GNFont> GNFont::copy() const
{
    // The copy shares the font file, so activating either font activates both; the information
    // reader and the encoding are not carried over and are worked out again on demand.
    auto font = std::make_shared<GNFont>(mFontFile);
    font->setClassification(mClassification);
    font->mFontContainerType = mFontContainerType;
    return font;
}

void GNFont::activate()
{
    if (mFontFile)
        mFontFile->activate();
}

void GNFont::deactivate()
{
    if (mFontFile)
        mFontFile->deactivate();
}

bool GNFont::isActive() const { return mFontFile && mFontFile->isActive(); }

int GNFont::numberFaces() const { return mFontFile ? mFontFile->numberFaces() : 0; }

QString GNFont::postscriptName(int faceIndex)
{
    if (!mFontFile)
        return kHelvetica;
    // The file's faces are listed during activation. If that fails there are none, and the file
    // answers "Helvetica" just as the branch above does.
    if (!mFontFile->isActive())
        mFontFile->activate();
    return mFontFile->postscriptName(faceIndex);
}

QString GNFont::fontName(int faceIndex)
{
    if (!mFontFile)
        return kHelvetica;
    if (!mFontFile->isActive())
        mFontFile->activate();
    return mFontFile->fontName(faceIndex);
}

QString GNFont::familyName()
{
    if (!mFontFile)
        return QString();
    if (!mFontFile->isActive())
        mFontFile->activate();
    return mFontFile->familyName();
}

QFont GNFont::nsFont(int faceIndex) const
{
    if (!mFontFile)
        return QFont();
    return mFontFile->nsFont(faceIndex).value_or(QFont());
}

int GNFont::faceStatus(int faceIndex) const { return mFontFile ? mFontFile->faceStatus(faceIndex) : -1; }

QString GNFont::faceStatusDescription(int faceIndex) const
{
    return mFontFile ? mFontFile->faceStatusDescription(faceIndex) : QStringLiteral("Bad font - unknown reason");
}

std::shared_ptr<FaceRenderer> GNFont::faceRenderer(int faceIndex)
{
    // Nothing is activated here: a file never activated has no faces, so its status is -1 and
    // there is no renderer.
    if (!mFontFile || mFontFile->faceStatus(faceIndex) != 0)
        return nullptr;
    const QByteArray data = mFontFile->faceData(faceIndex);
    if (data.isEmpty())
        return nullptr;
    return FaceRenderer::fromData(data, mFontFile->faceIndexInData(faceIndex));
}

std::optional<FaceDesignMetrics> GNFont::faceDesignMetrics(int faceIndex)
{
    // As faceRenderer, whose face these are, but from what activation read:
    // a font not active yet is activated first, as for its names, so a face
    // measures the same whether or not it was shown before.
    if (mFontFile && !mFontFile->isActive())
        mFontFile->activate();
    if (!mFontFile || mFontFile->faceStatus(faceIndex) != 0)
        return std::nullopt;
    return mFontFile->designMetrics(faceIndex);
}

void GNFont::releaseFaceData()
{
    if (mFontFile)
        mFontFile->releaseFaceData();
}

QString GNFont::description()
{
    // An inactive font is not asked for its name, because that would activate it.
    if (isActive())
        return postscriptName(0);
    return QStringLiteral("Font not active yet");
}

bool GNFont::allocFontInfoHelper()
{
    if (!mFontFile || !mFontFile->fileRef())
        return false;
    const QString path = mFontFile->fileRef()->fullFilePath();
    // The numbers are the file's font types: 0 TrueType and 2 OpenType share one reader, 1
    // PostScript has its own, and 3, unknown, gets none.
    switch (mFontFile->fontType()) {
    case 0:
    case 2: {
        auto info = std::make_unique<GNFont_TrueTypeInfo>();
        info->loadTrueTypeLibForFont(path);
        mFontInfo = std::move(info);
        return true;
    }
    case 1: {
        auto info = std::make_unique<GNFont_Type1Info>();
        info->loadType1LibForFont(path);
        mFontInfo = std::move(info);
        return true;
    }
    default:
        return false;
    }
}

GNFont_FontInfo *GNFont::fontInfo(bool activateFirst)
{
    if (activateFirst && mFontFile && !mFontFile->isActive())
        mFontFile->activate();
    // A reader once made is kept; when none could be made, the next call tries again.
    if (!mFontInfo)
        allocFontInfoHelper();
    return mFontInfo.get();
}

QString GNFont::copyright()
{
    auto *info = fontInfo(true);
    return info ? info->copyright() : QString();
}

QString GNFont::family()
{
    auto *info = fontInfo(true);
    return info ? info->family() : QString();
}

QString GNFont::language()
{
    auto *info = fontInfo(true);
    return info ? info->language() : QString();
}

QString GNFont::trademark()
{
    auto *info = fontInfo(true);
    return info ? info->trademark() : QString();
}

QString GNFont::version()
{
    auto *info = fontInfo(true);
    return info ? info->version() : QString();
}

QString GNFont::fontStyle(int)
{
    // The style is read from the file's path without activating it, and one style serves whichever
    // face index is passed.
    auto *info = fontInfo(false);
    return info ? info->style() : QString();
}

QString GNFont::fontKind()
{
    if (mFontFile && !mFontFile->isActive())
        mFontFile->activate();
    switch (mFontFile ? mFontFile->fontType() : 3) {
    case 0:
        return QStringLiteral("True Type");
    case 1:
        return QStringLiteral("Postscript");
    case 2:
        return QStringLiteral("Open Type");
    default:
        return QString();
    }
}

int GNFont::containerType()
{
    // 0 means not worked out, so an unknown container is examined again at each call, while a
    // nonzero value from setContainerType stands.
    if (mFontContainerType == 0)
        mFontContainerType = mFontFile ? mFontFile->calcFontContainerType() : 0;
    return mFontContainerType;
}

// Follows this font's own container type, so a value given to setContainerType counts here,
// whereas fontKind asks the file.
int GNFont::type() { return GNFontFile::fontTypeForContainerType(containerType()); }

unsigned GNFont::fontEncoding()
{
    if (mFontEncoding != 0 || !mFontFile)
        return mFontEncoding;
    if (!mFontFile->isActive())
        mFontFile->activate();
    // Without a usable face 0 the value stays 0 and is not settled, so a later call can still find
    // the encoding.
    if (mFontFile->numberFaces() == 0 || mFontFile->faceStatus(0) != 0)
        return mFontEncoding;
    mFontEncoding = mFontFile->isSymbolEncoded(0) ? SymbolEncoding : MacRomanEncoding;
    return mFontEncoding;
}

void GNFont::setClassification(int index)
{
    mClassification = index;
    // Reported even when the index is unchanged; copy and readXMLData come through here as well.
    GNDetachedSetTree::noteChange();
}

QString GNFont::classificationString() const
{
    if (mClassification == 0)
        return QStringLiteral(" ");
    const auto classification = GNPreferences::sharedInstance()->classification(mClassification + 1);
    return classification ? classification->name() : QString();
}

int GNFont::compare(GNFont &other)
{
    const QString mine = postscriptName(0);
    const QString theirs = other.postscriptName(0);
    // The other name is the left operand: with "A" here and "B" there the result is 1, and swapped
    // it is -1.
    return theirs < mine ? -1 : (theirs == mine ? 0 : 1);
}

void GNFont::writeXMLData(QDomElement element) const
{
    GN_ASSERT_DESCRIPTION(!element.isNull(), QStringLiteral("Invalid parameter not satisfying: inXMLElement != nil"));
    const QByteArray alias = mFontFile ? mFontFile->fileAlias().data() : QByteArray();
    addStringValueToXMLElement(element, QStringLiteral("GNFontAlias"), Base64::encodeBase64(alias));
    addNSIntegerValueToXMLElement(element, QStringLiteral("GNFontClassification"), mClassification);
}

void GNFont::readXMLData(const XMLElement &element)
{
    const XMLElement child = element.childNamed("GNFontClassification");
    // An element without the child leaves the classification alone and reports no change.
    if (child.isNull())
        return;
    // ASCII text (the writer's digits) is read where it stands.
    QByteArray storage;
    const QByteArrayView text = child.textUtf8View(storage);
    // Bytes from 0x80 up belong to multi-byte UTF-8 characters, which a Latin-1 view would
    // misread, so such text is decoded first.
    const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return uchar(c) < 0x80; });
    setClassification(ascii ? integerFromLeadingDigits(QLatin1StringView(text)) : integerFromLeadingDigits(child.text()));
}
