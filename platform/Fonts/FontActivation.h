#pragma once

#include "platform/Files/FileBytes.h"
#include "platform/Fonts/FaceDesignMetrics.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>

class ResourceFile;

// The font activation service: makes the faces of a font file drawable by
// this program only, and tells their names.
//
// Activating a file reads it (never through the file's name or type code):
//   - a data fork that is a resource file (".dfont") or, failing that, a
//     resource fork in the AppleDouble companion: its 'sfnt' resources, one
//     face each, in map order; without any, a Type 1 suitcase: the printer
//     font file found beside it through its 'FOND', its 'POST' resources
//     assembled into PFB form; or, for a printer font file itself, its own
//     'POST' resources;
//   - a TrueType or OpenType file or collection: FreeType reads its faces
//     from the parts of the file it needs (directory, names, character
//     maps), not the outlines;
//   - any other data fork that FreeType reads (a PFB, a PFA): the whole
//     file, through SharedFileBytes.
//   The file's bytes are read whole only when something first asks for
//   them (drawing, the FontResolver, Qt), through SharedFileBytes, and let
//   go with the file's last deactivation (or releaseFaceBytes).
// FreeType reads faces and names. A face becomes drawable through Qt's
// application fonts (QFontDatabase) the first time something asks for the
// family Qt knows it by (drawableFamily); reading names alone never
// registers anything with Qt. Each distinct buffer of font bytes is given to
// Qt once. Activations are counted per file: activating a file that is
// active again gives the same container, and only the last deactivation
// takes its faces away. Qt registrations are counted per buffer (per face
// registered), since Qt gives a second registration of the same bytes no
// family and the family stays until every registration is removed.
//
// Each face with outlines is also registered with the FontResolver under its
// PostScript name, so a font given by name finds this program's own faces
// first; the last deactivation unregisters them.
//
// A Type 1 suitcase whose printer font file is missing still has its face,
// but the face's name lookups answer MissingPrinterFontError. A file that
// cannot be read activates nothing. How a suitcase reaches its printer font
// file is the font model's knowledge, handed over as a PrinterFontLookup.
class FontActivation
{
public:
    using Container = uint32_t; // 0 is never a container
    using FontRef = uint32_t;   // 0 is never a face

    static constexpr int NoError = 0;
    // Not read: missing, unreadable, not a font, or damaged.
    static constexpr int UnreadableFontError = -1;
    // A container or face that is not (or no longer) active.
    static constexpr int NotActiveError = -2;
    // The printer font file of a Type 1 suitcase is missing.
    static constexpr int MissingPrinterFontError = -984;

    // What the service knows of one active face.
    struct FaceInfo
    {
        // The face's own font bytes (an sfnt, a whole file, or a PFB) and
        // its index in them; none for a face without a printer font. A
        // whole file is read only when its bytes are first asked for.
        std::shared_ptr<LazyFileBytes> bytes;
        int indexInData = 0;
        QByteArray data() const { return bytes ? bytes->bytes() : QByteArray(); }
        QString postscriptName;
        QString fullName;
        QString familyName;
        QString styleName;
        // NoError, or the error its name lookups answer.
        int nameError = NoError;
        bool symbolEncoded = false;
        bool isType1 = false;
        // The face's line metrics, read with its names.
        FaceDesignMetrics metrics;
        // The family Qt registered the face's bytes under; empty when Qt
        // could not register them, or before drawableFamily was asked.
        QString qtFamily;
    };

    // The way from a Type 1 suitcase to its outlines: the suitcase's 'FOND'
    // names the printer font file beside it, whose 'POST' resources make a
    // PFB. The font model sets it before anything is activated (it is read
    // on the read-ahead's workers too); without one, the faces of suitcases
    // and printer font files cannot be read.
    struct PrinterFontLookup
    {
        // The PFB bytes of a suitcase's printer font; empty with error set to
        // MissingPrinterFontError when the printer font file is not there,
        // or to another value for any other failure.
        QByteArray (*pfbForSuitcase)(const QString &suitcasePath, int *error) = nullptr;
        // A printer font file's own 'POST' resources as PFB bytes; empty when
        // they make none.
        QByteArray (*assemblePFB)(const ResourceFile &printerFontFile) = nullptr;
    };
    static void setPrinterFontLookup(const PrinterFontLookup &lookup);

    static FontActivation &sharedInstance();

    // While one lives, activation takes a file's real path as its folder's
    // real path, found once per folder, and the file's name: an import of
    // many files in few folders walks each folder's links once, not once a
    // file. A file that is itself a link is still followed to its end. For
    // the length of one import only: folder links changed meanwhile are not
    // seen.
    //
    // The import may also say what it has just found of the item it is at
    // (its lstat mode), so activating it does not look again whether it is
    // a link.
    class FolderBatch
    {
    public:
        FolderBatch();
        ~FolderBatch();
        FolderBatch(const FolderBatch &) = delete;
        FolderBatch &operator=(const FolderBatch &) = delete;

        void itemLookedAt(const QString &path, quint32 mode);
    };

    // Activates the file at path in this program's context. On success
    // sets container and answers NoError.
    int activateFromFile(const QString &path, Container *container);
    // The faces of an active container, in file order.
    int findFromContainer(Container container, QList<FontRef> *fonts) const;
    int getPostScriptName(FontRef font, QString *name) const;
    // The face's full name.
    int getName(FontRef font, QString *name) const;
    // Ends one activation of the container's file.
    int deactivate(Container container);

    std::optional<FaceInfo> faceInfo(FontRef font) const;
    // Lets go of the file bytes every active face keeps since it was last
    // drawn (they are read again when next asked for), and of every file
    // nothing holds any more: after a printed page, whose faces are done.
    // Bytes given to Qt stay with it until the file is deactivated.
    void releaseFaceBytes();
    // The family Qt draws the face under, registering the face's bytes with
    // Qt on the first request; empty for a face that is not active, has no
    // bytes, or that Qt could not register.
    QString drawableFamily(FontRef font);
    // How many activations of the file at path are outstanding.
    int activationCount(const QString &path) const;
    // How many distinct font buffers Qt holds for this service.
    int registeredBufferCount() const { return int(mBuffers.size()); }

    // Reads the faces of a file as activation would, without activating it.
    // Nothing, with reason set, for a file that cannot be read. Safe on any
    // thread; what it logs once per run goes through warnOnce.
    static std::optional<QList<FaceInfo>> readFaces(const QString &path, QString *reason = nullptr);

    // The PostScript name that face 0 of the file at path has once the file
    // is activated, read from the file's directory and name table without
    // activating it; nothing for a file activation does not read that way
    // (suitcases, Type 1, damaged files), whose name only activation tells.
    // Safe on any thread; logs nothing.
    static std::optional<QString> readFirstPostScriptName(const QString &path);

    // The PostScript name that face 0 of the file at path has once the file
    // is activated, whatever kind of font file it is, read without
    // activating it: from the name table where readFirstPostScriptName
    // reads it, else from the faces read as activation reads them (a
    // suitcase's resources, a Type 1 printer font, through its suitcase
    // too, a file FreeType must open whole). Nothing where activation gives
    // face 0 no name: a Type 1 suitcase without its printer font file, a
    // file that cannot be read. Safe on any thread; logs nothing and keeps
    // nothing of the file.
    static std::optional<QString> readFaceZeroPostScriptName(const QString &path);

    // Writes a failure to the log the first time it happens in a run: a file
    // that cannot be activated is tried again at every request for its
    // names. On a worker of a FontReadAhead the message is written when the
    // file read there is taken.
    static void warnOnce(const QString &message);

private:
    FontActivation() = default;

    struct Activation
    {
        QString key;
        int count = 0;
        QList<FontRef> faces;
        QList<QByteArray> buffers; // the buffers given to Qt, one per face registered
        QList<quint64> resolverRegistrations;
    };
    struct Buffer
    {
        int qtId = -1;
        int count = 0;
        QStringList families;
    };

    struct Face
    {
        FaceInfo info;
        Container container = 0;
        bool askedQt = false; // drawableFamily registered the bytes already
    };

    // The real path activations are keyed by; empty when there is no file.
    QString keyOf(const QString &path);

    QString registerBuffer(const QByteArray &data, const QString &preferredFamily);
    void releaseBuffer(const QByteArray &data);

    QHash<Container, Activation> mActivations;
    QHash<QString, Container> mContainerByKey;
    // The real paths of the folders seen while a FolderBatch lives.
    int mFolderBatches = 0;
    QHash<QString, QString> mRealFolders;
    QString mItemPath; // the item the import last looked at, and its lstat mode
    quint32 mItemMode = 0;
    QHash<FontRef, Face> mFaces;
    // Keyed by the bytes themselves: the hash only picks the bucket, equal
    // bytes decide. The key shares its memory with the face's own bytes.
    QHash<QByteArray, Buffer> mBuffers;
    uint32_t mNextContainer = 1;
    uint32_t mNextFont = 1;
};
