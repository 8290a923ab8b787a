#include "platform/Fonts/FontActivation.h"

#include "platform/Files/AppleDouble.h"
#include "platform/Files/FileBytes.h"
#include "platform/Files/OpenFileWindows.h"
#include "platform/Coding/ByteReader.h"
#include "platform/Fonts/FontFaceReader.h"
#include "platform/Fonts/FontReadAhead.h"
#include "platform/Fonts/FontResolver.h"
#include "platform/Files/ResourceFile.h"
#include "platform/Files/SharedFileBytes.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>

#include <sys/stat.h>
#include <QFontDatabase>
#include <QGuiApplication>

namespace {
const uint32_t kSfnt = ResourceFile::fourCharCode("sfnt");
const uint32_t kFOND = ResourceFile::fourCharCode("FOND");
const uint32_t kPOST = ResourceFile::fourCharCode("POST");
const QString kNotAResourceFile = QStringLiteral("not a resource file");

using FaceInfo = FontActivation::FaceInfo;

// Set once, before the first activation, by the font model.
constinit FontActivation::PrinterFontLookup gPrinterFontLookup;

FaceInfo faceInfoFrom(const FontFaceReader::Face &face, const std::shared_ptr<LazyFileBytes> &bytes, bool isType1)
{
    FaceInfo info;
    info.bytes = bytes;
    info.indexInData = face.indexInData;
    info.postscriptName = face.postscriptName;
    info.familyName = face.familyName;
    info.styleName = face.styleName;
    info.fullName = face.fullName;
    // A font without a full name is called by its family and style.
    if (info.fullName.isEmpty())
        info.fullName = QStringList{face.familyName, face.styleName}.join(QLatin1Char(' ')).trimmed();
    info.symbolEncoded = face.symbolEncoded;
    info.isType1 = isType1;
    info.metrics = face.metrics;
    return info;
}

// The faces of one buffer, or none with reason set. Their bytes come from
// source, or without one are the buffer itself. A face without a
// PostScript name is left out: every valid sfnt and Type 1 font has one,
// and FreeType reads some damaged files (a name table outside the file) as
// faces without names.
QList<FaceInfo> facesOfBuffer(const QByteArray &data, bool isType1, QString *reason,
                              std::shared_ptr<LazyFileBytes> source = nullptr)
{
    QList<FaceInfo> out;
    const QList<FontFaceReader::Face> faces = FontFaceReader::read(data, reason);
    for (const FontFaceReader::Face &face : faces) {
        if (face.postscriptName.isEmpty())
            continue;
        if (!source)
            source = LazyFileBytes::ofBytes(data);
        out.append(faceInfoFrom(face, source, isType1));
    }
    if (out.isEmpty() && !faces.isEmpty() && reason)
        *reason = QStringLiteral("font has no PostScript name");
    return out;
}

// How the faces of a file are read: for activation, through the shared
// bytes, logging what is wrong once; for its name alone, from bytes of the
// read's own, which go with it (nothing is kept, and no file the program
// holds is pushed out of the shared ones), and in silence.
enum class FaceRead { ForActivation, ForName };

std::optional<QList<FaceInfo>> facesOfResourceFile(const ResourceFile &file, const QString &path, QString *reason,
                                                   FaceRead purpose)
{
    QList<FaceInfo> faces;
    const int sfntCount = file.count(kSfnt);
    if (sfntCount > 0) {
        for (int i = 0; i < sfntCount; ++i) {
            QString why;
            const QList<FaceInfo> found = facesOfBuffer(file.resourceAtIndex(kSfnt, i)->data, false, &why);
            if (found.isEmpty() && purpose == FaceRead::ForActivation)
                FontActivation::warnOnce(QStringLiteral("Font activation: %1 - 'sfnt' resource %2 skipped: %3").arg(path).arg(i).arg(why));
            faces += found;
        }
        if (faces.isEmpty()) {
            *reason = QStringLiteral("no 'sfnt' resource could be read");
            return std::nullopt;
        }
        return faces;
    }

    if (file.count(kFOND) > 0) {
        // A PostScript Type 1 suitcase: its outlines are in the printer font file.
        int error = 0;
        const QByteArray pfb = gPrinterFontLookup.pfbForSuitcase ? gPrinterFontLookup.pfbForSuitcase(path, &error)
                                                                 : QByteArray();
        if (pfb.isEmpty() && error == FontActivation::MissingPrinterFontError) {
            FaceInfo missing;
            missing.isType1 = true;
            missing.nameError = FontActivation::MissingPrinterFontError;
            missing.familyName = file.resourceAtIndex(kFOND, 0)->name;
            return QList<FaceInfo>{missing};
        }
        if (pfb.isEmpty()) {
            *reason = QStringLiteral("printer font file could not be read");
            return std::nullopt;
        }
        faces = facesOfBuffer(pfb, true, reason);
    } else if (file.count(kPOST) > 0) {
        // A printer font file itself.
        const QByteArray pfb = gPrinterFontLookup.assemblePFB ? gPrinterFontLookup.assemblePFB(file) : QByteArray();
        if (pfb.isEmpty()) {
            *reason = QStringLiteral("'POST' resources do not make a font");
            return std::nullopt;
        }
        faces = facesOfBuffer(pfb, true, reason);
    } else {
        *reason = QStringLiteral("no fonts in the resource file");
        return std::nullopt;
    }
    if (faces.isEmpty())
        return std::nullopt;
    return faces;
}

// Whether activation reads a file of size bytes that begins with header
// (its first 16 bytes) as a TrueType or OpenType file or collection (see
// facesOfSfntFile).
bool readsAsSfnt(QByteArrayView header, qint64 size)
{
    const ByteReader reader(header);
    const auto u32 = [&reader](int at) { return reader.u32At(quint64(at)).value_or(0); };
    if (size > FileBytes::DefaultLimit || !reader.contains(0, 16))
        return false;
    const quint32 tag = u32(0);
    if (tag != 0x00010000 && tag != ResourceFile::fourCharCode("OTTO") && tag != ResourceFile::fourCharCode("true")
        && tag != ResourceFile::fourCharCode("ttcf"))
        return false;
    // Read as a resource file's header, the same bytes put its map or its
    // data outside the file: so it is none (a '.dfont' is read whole).
    const bool dataInside = u32(0) >= 16 && qint64(u32(0)) + u32(8) <= size;
    const bool mapInside = u32(4) >= 16 && qint64(u32(4)) + u32(12) <= size;
    return !(dataInside && mapInside);
}

// Whether activation reads the open file as a TrueType or OpenType file or
// collection.
bool isSfntFile(const OpenFile &file)
{
    char header[16] = {};
    const qint64 got = file.readAt(0, header, sizeof header);
    return got >= 0 && readsAsSfnt(QByteArrayView(header, got), file.size());
}

// The faces of a TrueType or OpenType file or collection, read from what
// FreeType needs of it (its directory, names and character maps), not the
// whole file: its bytes are read when its faces are first drawn. Nothing
// when the file is not one, or does not read that way: the caller reads it
// whole then, and says why it is refused.
std::optional<QList<FaceInfo>> facesOfSfntFile(const OpenFile &file, const QString &path)
{
    if (!isSfntFile(file))
        return std::nullopt;
    const auto source = LazyFileBytes::ofFile(path);
    QList<FaceInfo> out;
    for (const FontFaceReader::Face &face : FontFaceReader::read(file))
        if (!face.postscriptName.isEmpty())
            out.append(faceInfoFrom(face, source, false));
    if (out.isEmpty())
        return std::nullopt;
    return out;
}

bool haveGuiApplication()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}
} // namespace

void FontActivation::setPrinterFontLookup(const PrinterFontLookup &lookup)
{
    gPrinterFontLookup = lookup;
}

void FontActivation::warnOnce(const QString &message)
{
    // Read ahead on a worker, the message waits for the file to be taken.
    if (FontReadAhead::deferWarningOnce(message))
        return;
    // Faces are read on the font list's drawing workers too.
    static QMutex lock;
    const QMutexLocker locker(&lock);
    static QSet<QString> logged;
    if (!logged.contains(message)) {
        logged.insert(message);
        qWarning().noquote() << message;
    }
}

FontActivation &FontActivation::sharedInstance()
{
    static FontActivation instance;
    return instance;
}

namespace {
// notSfnt: the caller has just found that the file does not read as a
// TrueType or OpenType file or collection (openSfntFile), so it is not
// tried that way again.
std::optional<QList<FaceInfo>> facesOfFile(const QString &path, QString *reason, FaceRead purpose,
                                           bool notSfnt = false)
{
    QString why;
    auto fail = [&](const QString &text) -> std::optional<QList<FaceInfo>> {
        if (reason)
            *reason = text;
        return std::nullopt;
    };
    // Opened once, for the look at its header and the whole read alike.
    const auto file = OpenFile::open(path, &why);
    if (!file)
        return fail(why);
    if (!notSfnt) {
        if (auto faces = facesOfSfntFile(*file, path))
            return faces;
    }

    // For activation through the shared bytes: a file that is being drawn,
    // or whose information is being read, is not read again, and what is
    // read here is there for the face's drawing that usually follows.
    std::optional<QByteArray> read;
    if (purpose == FaceRead::ForActivation)
        read = SharedFileBytes::read(path, *file, &why);
    else if (QByteArray whole; file->readAll(whole, &why))
        read = std::move(whole);
    if (!read)
        return fail(why);
    const QByteArray *bytes = &*read;

    // A data fork that is a resource file is a suitcase (".dfont"); one that
    // claims to be and is damaged is refused rather than read otherwise.
    // Its resources are taken from a copy of the bytes, as they outlive the
    // mapping.
    if (ResourceFile::fromBytes(*bytes, &why)) {
        const auto dataFork = ResourceFile::fromBytes(QByteArray(bytes->constData(), bytes->size()), &why);
        auto faces = dataFork ? facesOfResourceFile(*dataFork, path, &why, purpose) : std::nullopt;
        return faces ? faces : fail(why);
    }
    if (why != kNotAResourceFile)
        return fail(why);

    QString dataForkReason = QStringLiteral("empty data fork");
    if (!bytes->isEmpty()) {
        // A Type 1 printer font file in binary (PFB) or ASCII (PFA) form.
        const bool isType1 = bytes->startsWith(QByteArrayView("\x80\x01", 2)) || bytes->startsWith("%!");
        // The faces keep the file, to be read when their bytes are needed.
        const QList<FaceInfo> faces = facesOfBuffer(*bytes, isType1, &dataForkReason, LazyFileBytes::ofFile(path));
        if (!faces.isEmpty())
            return faces;
    }

    const auto resourceFork = ResourceFile::openResourceFork(path, &why);
    if (!resourceFork)
        return fail(why == QLatin1String(AppleDouble::NoCompanion) ? dataForkReason : why);
    auto faces = facesOfResourceFile(*resourceFork, path, &why, purpose);
    return faces ? faces : fail(why);
}
} // namespace

std::optional<QList<FaceInfo>> FontActivation::readFaces(const QString &path, QString *reason)
{
    return facesOfFile(path, reason, FaceRead::ForActivation);
}

namespace {
// readFirstPostScriptName; isSfnt tells whether the file was read as a
// TrueType or OpenType file or collection (false when it cannot be opened).
std::optional<QString> firstSfntPostScriptName(const QString &path, bool &isSfnt)
{
    // Activation takes the faces of such a file as FreeType reads them from
    // it, leaving out those without a PostScript name; face 0 is the first
    // that has one. Where none has, activation reads the file otherwise.
    // The header and what FreeType asks for come through a few windows of
    // the file, mostly two or three preads for the whole name.
    isSfnt = false;
    const auto file = OpenFile::open(path);
    if (!file)
        return std::nullopt;
    OpenFileWindows windows(*file);
    char header[16] = {};
    const qint64 got = windows.readAt(0, header, sizeof header);
    if (got < 0 || !readsAsSfnt(QByteArrayView(header, got), file->size()))
        return std::nullopt;
    isSfnt = true;
    return FontFaceReader::firstPostScriptName(windows);
}
} // namespace

std::optional<QString> FontActivation::readFirstPostScriptName(const QString &path)
{
    bool isSfnt = false;
    return firstSfntPostScriptName(path, isSfnt);
}

std::optional<QString> FontActivation::readFaceZeroPostScriptName(const QString &path)
{
    bool isSfnt = false;
    if (auto name = firstSfntPostScriptName(path, isSfnt))
        return name;
    // Every other file is read as activation reads it, and its face 0 is
    // the one activation lists first. A file just found not to read as an
    // sfnt is not opened for that again.
    const auto faces = facesOfFile(path, nullptr, FaceRead::ForName, !isSfnt);
    if (!faces || faces->isEmpty() || faces->constFirst().nameError != NoError
        || faces->constFirst().postscriptName.isEmpty())
        return std::nullopt;
    return faces->constFirst().postscriptName;
}

FontActivation::FolderBatch::FolderBatch() { ++sharedInstance().mFolderBatches; }

FontActivation::FolderBatch::~FolderBatch()
{
    FontActivation &service = sharedInstance();
    if (--service.mFolderBatches == 0) {
        service.mRealFolders.clear();
        service.mItemPath.clear();
    }
}

void FontActivation::FolderBatch::itemLookedAt(const QString &path, quint32 mode)
{
    FontActivation &service = sharedInstance();
    service.mItemPath = path;
    service.mItemMode = mode;
}

QString FontActivation::keyOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (mFolderBatches == 0 || slash < 0 || !QDir::isAbsolutePath(path) || QDir::cleanPath(path) != path)
        return QFileInfo(path).canonicalFilePath();
    struct stat info;
    if (path == mItemPath)
        info.st_mode = mItemMode;
    else if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return QString();
    if (S_ISLNK(info.st_mode))
        return QFileInfo(path).canonicalFilePath();
    const QString folder = slash == 0 ? QStringLiteral("/") : path.left(slash);
    auto it = mRealFolders.constFind(folder);
    if (it == mRealFolders.constEnd())
        it = mRealFolders.insert(folder, QFileInfo(folder).canonicalFilePath());
    if (it->isEmpty())
        return QFileInfo(path).canonicalFilePath();
    return (*it == QLatin1String("/") ? QString() : *it) + path.mid(slash);
}

int FontActivation::activateFromFile(const QString &path, Container *container)
{
    const QString key = keyOf(path);
    if (key.isEmpty()) {
        warnOnce(QStringLiteral("Font activation: %1 - no such file").arg(path));
        return UnreadableFontError;
    }
    if (const auto it = mContainerByKey.constFind(key); it != mContainerByKey.constEnd()) {
        ++mActivations[*it].count;
        if (container)
            *container = *it;
        return NoError;
    }

    QString reason;
    std::optional<QList<FaceInfo>> faces;
    if (!FontReadAhead::take(path, &faces, &reason))
        faces = readFaces(path, &reason);
    if (!faces) {
        warnOnce(QStringLiteral("Font activation: %1 - %2").arg(path, reason));
        return UnreadableFontError;
    }

    Activation activation;
    activation.key = key;
    activation.count = 1;
    const Container c = mNextContainer++;
    for (const FaceInfo &face : *faces) {
        if (face.bytes && face.nameError == NoError && !face.postscriptName.isEmpty())
            activation.resolverRegistrations.append(FontResolver::sharedInstance().registerActivatedFace(
                face.postscriptName, face.bytes, face.indexInData));
        const FontRef ref = mNextFont++;
        mFaces.insert(ref, Face{face, c, false});
        activation.faces.append(ref);
    }
    mActivations.insert(c, activation);
    mContainerByKey.insert(key, c);
    if (container)
        *container = c;
    return NoError;
}

QString FontActivation::drawableFamily(FontRef font)
{
    const auto it = mFaces.find(font);
    if (it == mFaces.end())
        return QString();
    Face &face = *it;
    if (!face.askedQt && face.info.bytes) {
        face.askedQt = true;
        const QByteArray data = face.info.data();
        if (!data.isEmpty()) {
            face.info.qtFamily = registerBuffer(data, face.info.familyName);
            mActivations[face.container].buffers.append(data);
        }
    }
    return face.info.qtFamily;
}

QString FontActivation::registerBuffer(const QByteArray &data, const QString &preferredFamily)
{
    auto it = mBuffers.find(data);
    if (it == mBuffers.end()) {
        Buffer buffer;
        if (haveGuiApplication()) {
            buffer.qtId = QFontDatabase::addApplicationFontFromData(data);
            if (buffer.qtId >= 0)
                buffer.families = QFontDatabase::applicationFontFamilies(buffer.qtId);
        }
        it = mBuffers.insert(data, buffer);
    }
    ++it->count;
    if (it->families.contains(preferredFamily))
        return preferredFamily;
    return it->families.value(0);
}

void FontActivation::releaseBuffer(const QByteArray &data)
{
    const auto it = mBuffers.find(data);
    if (it == mBuffers.end() || --it->count > 0)
        return;
    if (it->qtId >= 0 && haveGuiApplication())
        QFontDatabase::removeApplicationFont(it->qtId);
    mBuffers.erase(it);
}

int FontActivation::findFromContainer(Container container, QList<FontRef> *fonts) const
{
    const auto it = mActivations.constFind(container);
    if (it == mActivations.constEnd())
        return NotActiveError;
    if (fonts)
        *fonts = it->faces;
    return NoError;
}

int FontActivation::getPostScriptName(FontRef font, QString *name) const
{
    const auto it = mFaces.constFind(font);
    if (it == mFaces.constEnd())
        return NotActiveError;
    if (it->info.nameError != NoError)
        return it->info.nameError;
    if (name)
        *name = it->info.postscriptName;
    return NoError;
}

int FontActivation::getName(FontRef font, QString *name) const
{
    const auto it = mFaces.constFind(font);
    if (it == mFaces.constEnd())
        return NotActiveError;
    if (it->info.nameError == MissingPrinterFontError)
        return it->info.nameError;
    if (name)
        *name = it->info.fullName;
    return NoError;
}

int FontActivation::deactivate(Container container)
{
    const auto it = mActivations.find(container);
    if (it == mActivations.end())
        return NotActiveError;
    if (--it->count > 0)
        return NoError;
    for (const quint64 registration : it->resolverRegistrations)
        FontResolver::sharedInstance().unregisterActivatedFace(registration);
    for (const QByteArray &data : it->buffers)
        releaseBuffer(data);
    for (FontRef ref : it->faces) {
        // The face's bytes are let go with it, also where the catalog's
        // faces still refer to them.
        if (const auto face = mFaces.constFind(ref); face != mFaces.constEnd() && face->info.bytes)
            face->info.bytes->release();
        mFaces.remove(ref);
    }
    mContainerByKey.remove(it->key);
    mActivations.erase(it);
    return NoError;
}

void FontActivation::releaseFaceBytes()
{
    for (const Face &face : std::as_const(mFaces))
        if (face.info.bytes)
            face.info.bytes->release();
    SharedFileBytes::releaseUnused();
}

std::optional<FontActivation::FaceInfo> FontActivation::faceInfo(FontRef font) const
{
    const auto it = mFaces.constFind(font);
    if (it == mFaces.constEnd())
        return std::nullopt;
    return it->info;
}

int FontActivation::activationCount(const QString &path) const
{
    const auto it = mContainerByKey.constFind(QFileInfo(path).canonicalFilePath());
    return it == mContainerByKey.constEnd() ? 0 : mActivations.value(*it).count;
}
