#include "core/Fonts/GNFontFile.h"

#include "core/Files/GNFileRef.h"
#include "core/Fonts/GNFontFace.h"
#include "core/Fonts/GNFont_TrueTypeInfo.h"
#include "core/Fonts/Type1PrinterFont.h"
#include "platform/Files/FileBytes.h"
#include "platform/Fonts/FontActivation.h"
#include "platform/Foundation/PlatformException.h"
#include "platform/Files/ResourceFile.h"


#include <algorithm>
#include <atomic>

#include <sys/stat.h>

namespace {
// Starts at 1, so that 0 can stand for "never counted".
std::atomic<quint64> sActivations{1};

const QString kFallbackName = QStringLiteral("Helvetica");

// Activation reaches a Type 1 suitcase's printer font file through the font
// model. Every program that activates font files links this file, so the
// lookup is in place before main() runs and before any read-ahead worker.
[[maybe_unused]] const bool kPrinterFontLookupSet = [] {
    FontActivation::setPrinterFontLookup(Type1PrinterFont::activationLookup());
    return true;
}();
}

GNFontFile::GNFontFile() = default;

GNFontFile::GNFontFile(std::shared_ptr<GNFileRef> inFile, bool isSystemFont)
    : mIsSystemFont(isSystemFont)
{
    GN_PARAMETER_ASSERT(inFile != nullptr);
    setFileRef(std::move(inFile));
}

GNFontFile::~GNFontFile() = default;

std::shared_ptr<GNFontFile> GNFontFile::initWithFile(std::shared_ptr<GNFileRef> inFile, bool isSystemFont)
{
    return std::make_shared<GNFontFile>(std::move(inFile), isSystemFont);
}

void GNFontFile::setFileRef(std::shared_ptr<GNFileRef> file)
{
    mFileRef = std::move(file);
    // A file just looked at, and no link, has the identity found then.
    const auto &facts = mFileRef ? mFileRef->factsWhenMade() : std::nullopt;
    if (facts && S_ISREG(facts->mode))
        mFileAlias = AliasRecord::fromPath(mFileRef->fullFilePath(), facts->device, facts->inode);
    else
        mFileAlias = mFileRef ? AliasRecord::fromPath(mFileRef->fullFilePath()) : AliasRecord();
}

std::shared_ptr<GNFontFile> GNFontFile::initWithFile(std::shared_ptr<GNFileRef> inFile, bool isSystemFont,
                                                  const AliasRecord &currentAlias)
{
    GN_PARAMETER_ASSERT(inFile != nullptr);
    auto file = std::make_shared<GNFontFile>();
    file->mIsSystemFont = isSystemFont;
    file->setFileRef(std::move(inFile), currentAlias);
    return file;
}

void GNFontFile::setFileRef(std::shared_ptr<GNFileRef> file, const AliasRecord &currentAlias)
{
    if (!file || currentAlias.isNull() || file->fullFilePath() != currentAlias.path()) {
        setFileRef(std::move(file));
        return;
    }
    mFileRef = std::move(file);
    mFileAlias = currentAlias;
}

void GNFontFile::activate()
{
    if (mIsActive)
        return;
    const QString path = mFileRef ? mFileRef->fullFilePath() : QString();
    FontActivation::Container container = 0;
    if (path.isEmpty() || FontActivation::sharedInstance().activateFromFile(path, &container) != FontActivation::NoError) {
        mIsActive = false;
        mFaceRefs.clear();
        return;
    }
    mATSFontContainer = container;
    mIsActive = true;
    sActivations.fetch_add(1, std::memory_order_relaxed);
    loadFaces();
}

quint64 GNFontFile::activationCount() { return sActivations.load(std::memory_order_relaxed); }

void GNFontFile::loadFaces()
{
    // The list is rebuilt, not appended to: a file activated again after a
    // deactivation has its faces once.
    mFaceRefs.clear();
    const FontActivation &service = FontActivation::sharedInstance();
    QList<FontActivation::FontRef> refs;
    if (service.findFromContainer(mATSFontContainer, &refs) != FontActivation::NoError)
        return;
    for (FontActivation::FontRef ref : refs) {
        auto face = std::make_shared<GNFontFace>(ref, GNFontFace::StatusOK);
        if (const auto info = service.faceInfo(ref)) {
            face->setFaceData(info->bytes, info->indexInData);
            face->setSymbolEncoded(info->symbolEncoded);
            face->setType1(info->isType1);
            face->setStyleName(info->styleName);
            face->setFamilyName(info->familyName);
            face->setDesignMetrics(info->metrics);
        }
        mFaceRefs.append(face);
    }
}

void GNFontFile::deactivate()
{
    if (!mIsSystemFont && mIsActive)
        FontActivation::sharedInstance().deactivate(mATSFontContainer);
    mIsActive = false;
}

std::shared_ptr<GNFontFace> GNFontFile::face(int faceIndex) const
{
    if (faceIndex < 0 || faceIndex >= mFaceRefs.size())
        return nullptr;
    return mFaceRefs.at(faceIndex);
}

QString GNFontFile::faceName(int faceIndex, bool postscript)
{
    const auto f = face(faceIndex);
    if (!f || f->faceStatus() != GNFontFace::StatusOK)
        return kFallbackName;
    const QString &cached = postscript ? f->postscriptName() : f->fontName();
    if (!cached.isNull())
        return cached;
    const FontActivation &service = FontActivation::sharedInstance();
    QString name;
    const int error = postscript ? service.getPostScriptName(f->faceRef(), &name)
                                 : service.getName(f->faceRef(), &name);
    if (error != FontActivation::NoError) {
        f->setFaceStatus(error == FontActivation::MissingPrinterFontError ? GNFontFace::StatusMissingPrinterFont
                                                                          : GNFontFace::StatusNameLookupFailed);
        return kFallbackName;
    }
    if (postscript)
        f->setPostscriptName(name);
    else
        f->setFontName(name);
    return name;
}

QString GNFontFile::postscriptName(int faceIndex)
{
    return faceName(faceIndex, true);
}

QString GNFontFile::fontName(int faceIndex)
{
    return faceName(faceIndex, false);
}

QString GNFontFile::familyName()
{
    // Asking the name first settles the face's status.
    postscriptName(0);
    const auto f = face(0);
    // The family is the one face 0's bytes name, which Qt registers them
    // under when they are drawn; naming alone does not give them to Qt.
    if (f && f->faceStatus() == GNFontFace::StatusOK)
        return !f->hasFaceData() || f->familyName().isEmpty() ? QString() : f->familyName();
    // Otherwise the name is "Helvetica", as for the face's other names, in
    // every run: not the family that the font resolver finds for it here.
    return kFallbackName;
}

std::optional<QFont> GNFontFile::nsFont(int faceIndex)
{
    const auto f = face(faceIndex);
    if (!f)
        return std::nullopt;
    return f->nsFont();
}

void GNFontFile::setNSFont(int faceIndex, const QFont &font)
{
    if (const auto f = face(faceIndex))
        f->setNSFont(font);
}

QByteArray GNFontFile::faceData(int faceIndex) const
{
    const auto f = face(faceIndex);
    return f ? f->faceData() : QByteArray();
}

std::optional<FaceDesignMetrics> GNFontFile::designMetrics(int faceIndex) const
{
    const auto f = face(faceIndex);
    return f && f->hasFaceData() ? std::optional(f->designMetrics()) : std::nullopt;
}

void GNFontFile::releaseFaceData()
{
    for (const auto &face : std::as_const(mFaceRefs))
        face->releaseFaceData();
}

int GNFontFile::faceIndexInData(int faceIndex) const
{
    const auto f = face(faceIndex);
    return f ? f->faceIndexInData() : 0;
}

bool GNFontFile::isSymbolEncoded(int faceIndex) const
{
    const auto f = face(faceIndex);
    return f && f->isSymbolEncoded();
}

int GNFontFile::fontContainerType()
{
    if (mFontContainerType == UnknownContainer)
        mFontContainerType = calcFontContainerType();
    return mFontContainerType;
}

int GNFontFile::calcFontContainerType() const
{
    if (!mFileRef || !mFileRef->isSet())
        return UnknownContainer;
    // Extensions count without regard to case, as the font filter takes them.
    const QString extension = mFileRef->fileExtension().toLower();
    if (extension == QLatin1String("otf"))
        return OpenTypeContainer;
    if (extension == QLatin1String("dfont"))
        return DataForkSuitcaseContainer;
    if (extension == QLatin1String("ttf"))
        return TrueTypeContainer;
    // Type 1 printer font files, binary or ASCII.
    if (extension == QLatin1String("pfb") || extension == QLatin1String("pfa") || extension == QLatin1String("t1"))
        return PFBContainer;
    // A collection is OpenType or TrueType by the outlines of its first
    // face, which its table directory tells: the rest is not read.
    if (extension == QLatin1String("ttc") || extension == QLatin1String("otc")) {
        const auto tables = GNFont_TrueTypeInfo::readTableDirectory(mFileRef->fullFilePath());
        const bool cff = tables && std::any_of(tables->cbegin(), tables->cend(), [](const auto &table) {
            return table.tag == ResourceFile::fourCharCode("CFF ") || table.tag == ResourceFile::fourCharCode("CFF2");
        });
        return cff ? OpenTypeContainer : TrueTypeContainer;
    }

    const uint32_t type = mFileRef->fileOSType();
    if (type == ResourceFile::fourCharCode("tfil"))
        return TrueTypeContainer;
    if (type == ResourceFile::fourCharCode("FFIL")) {
        // The fork's map tells whether it holds TrueType outlines; the
        // fonts themselves (megabytes, maybe) are not read for that.
        const auto outlines = ResourceFile::countInResourceFork(mFileRef->fullFilePath(), ResourceFile::fourCharCode("sfnt"));
        return outlines.value_or(0) > 0 ? TrueTypeContainer : Type1SuitcaseContainer;
    }
    return UnknownContainer;
}

int GNFontFile::fontTypeForContainerType(int containerType)
{
    switch (containerType) {
    case Type1SuitcaseContainer:
    case PFBContainer:
        return PostScriptFont;
    case DataForkSuitcaseContainer:
    case TrueTypeContainer:
        return TrueTypeFont;
    case OpenTypeContainer:
        return OpenTypeFont;
    default:
        return UnknownFontType;
    }
}

int GNFontFile::fontType()
{
    return fontTypeForContainerType(fontContainerType());
}

int GNFontFile::faceStatus(int faceIndex) const
{
    const auto f = face(faceIndex);
    return f ? f->faceStatus() : GNFontFace::StatusNotSet;
}

QString GNFontFile::faceStatusDescription(int faceIndex) const
{
    switch (faceStatus(faceIndex)) {
    case GNFontFace::StatusOK:
        return QStringLiteral("OK");
    case GNFontFace::StatusMissingPrinterFont:
        return QStringLiteral("Missing printer font file");
    default:
        return QStringLiteral("Bad font - unknown reason");
    }
}
