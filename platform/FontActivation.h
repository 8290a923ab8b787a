#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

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
//   - any other data fork that FreeType reads (TrueType, OpenType, a
//     collection, a PFB): the whole file.
// FreeType reads faces and names; each distinct buffer of font bytes is
// given once to Qt's application fonts (QFontDatabase), which is what makes
// the faces drawable. Activations are counted per file: activating a file
// that is active again gives the same container, and only the last
// deactivation takes its faces away. Qt registrations are counted per
// buffer, since Qt gives a second registration of the same bytes no family.
//
// Each face with outlines is also registered with the FontResolver under its
// PostScript name, so a font given by name finds this program's own faces
// first; the last deactivation unregisters them.
//
// A Type 1 suitcase whose printer font file is missing still has its face,
// but the face's name lookups answer MissingPrinterFontError. A file that
// cannot be read activates nothing.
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
        // its index in them; empty for a face without a printer font.
        QByteArray data;
        int indexInData = 0;
        QString postscriptName;
        QString fullName;
        QString familyName;
        QString styleName;
        // NoError, or the error its name lookups answer.
        int nameError = NoError;
        bool symbolEncoded = false;
        bool isType1 = false;
        // The family Qt registered the face's bytes under; empty when Qt
        // could not register them.
        QString qtFamily;
    };

    static FontActivation &sharedInstance();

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
    // How many activations of the file at path are outstanding.
    int activationCount(const QString &path) const;
    // How many distinct font buffers Qt holds for this service.
    int registeredBufferCount() const { return int(mBuffers.size()); }

    // Reads the faces of a file as activation would, without activating it.
    // Nothing, with reason set, for a file that cannot be read.
    static std::optional<QList<FaceInfo>> readFaces(const QString &path, QString *reason = nullptr);

private:
    FontActivation() = default;

    struct Activation
    {
        QString key;
        int count = 0;
        QList<FontRef> faces;
        QList<QByteArray> buffers; // hashes of the buffers given to Qt
        QList<quint64> resolverRegistrations;
    };
    struct Buffer
    {
        int qtId = -1;
        int count = 0;
        QStringList families;
    };

    QString registerBuffer(const QByteArray &data, const QString &preferredFamily, QByteArray *hash);
    void releaseBuffer(const QByteArray &hash);

    QHash<Container, Activation> mActivations;
    QHash<QString, Container> mContainerByKey;
    QHash<FontRef, FaceInfo> mFaces;
    QHash<QByteArray, Buffer> mBuffers;
    uint32_t mNextContainer = 1;
    uint32_t mNextFont = 1;
};
