#pragma once

#include "platform/Files/AliasRecord.h"
#include "platform/Fonts/FaceDesignMetrics.h"

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

class GNFileRef;
class GNFontFace;

// One font file on disk as the catalog knows it: its file reference, an
// alias record of it, whether it came from a system font folder, and, while
// the activation service has it active in this program's context, the
// container and the faces found in it.
class GNFontFile
{
public:
    // Container types (fontContainerType).
    enum ContainerType {
        UnknownContainer = 0,
        Type1SuitcaseContainer = 3,  // resource-fork suitcase without 'sfnt'
        DataForkSuitcaseContainer = 4, // ".dfont"
        OpenTypeContainer = 5,       // ".otf"
        TrueTypeContainer = 6,       // ".ttf", 'tfil', or a suitcase with 'sfnt'
        PFBContainer = 7,            // ".pfb"
    };
    // Font types (fontType).
    enum FontType { TrueTypeFont = 0, PostScriptFont = 1, OpenTypeFont = 2, UnknownFontType = 3 };

    // A file without a reference.
    GNFontFile();
    // Raises the parameter assertion "inFile != nil" without a file.
    GNFontFile(std::shared_ptr<GNFileRef> inFile, bool isSystemFont);
    ~GNFontFile();
    GNFontFile(const GNFontFile &) = delete;
    GNFontFile &operator=(const GNFontFile &) = delete;

    static std::shared_ptr<GNFontFile> initWithFile(std::shared_ptr<GNFileRef> inFile, bool isSystemFont);
    // As above, with an alias record already made of the file (one the
    // catalog just resolved); it is taken when it records the reference's
    // path, saving a second look at the file.
    static std::shared_ptr<GNFontFile> initWithFile(std::shared_ptr<GNFileRef> inFile, bool isSystemFont,
                                                    const AliasRecord &currentAlias);

    // Takes the reference and makes a new alias record from its path.
    void setFileRef(std::shared_ptr<GNFileRef> file);
    // Takes the reference and the alias when the alias records the
    // reference's path; otherwise as setFileRef(file).
    void setFileRef(std::shared_ptr<GNFileRef> file, const AliasRecord &currentAlias);
    const std::shared_ptr<GNFileRef> &fileRef() const { return mFileRef; }
    const AliasRecord &fileAlias() const { return mFileAlias; }

    // Activates the file in this program's context and (re)builds the face
    // list from what the service finds. Nothing happens for a file that is
    // already active. A file the service cannot read stays inactive with
    // no faces.
    void activate();
    // Ends the activation (a system font only loses its active mark). The
    // faces and their names stay; the next activation rebuilds them.
    void deactivate();
    bool isActive() const { return mIsActive; }
    // How many times a file of this program has become active so far: a
    // list that found its fonts inactive when the count stood at a value
    // knows they still are while it stands there.
    static quint64 activationCount();
    bool isSystemFont() const { return mIsSystemFont; }
    uint32_t atsFontContainer() const { return mATSFontContainer; }

    int numberFaces() const { return int(mFaceRefs.size()); }
    const QList<std::shared_ptr<GNFontFace>> &faces() const { return mFaceRefs; }
    // The face at index, or null when the index is outside the list.
    std::shared_ptr<GNFontFace> face(int faceIndex) const;

    // The face's PostScript name, respectively full name, looked up once
    // and cached; "Helvetica" for a face that is not there or not usable.
    QString postscriptName(int faceIndex);
    QString fontName(int faceIndex);
    // The family of the font that face 0's PostScript name names, as its
    // font bytes give it (the family Qt draws it under); null when the face
    // has no bytes or no family; "Helvetica" for a face that is not there
    // or not usable. Does not make the face drawable.
    QString familyName();
    // The face's font object at 12 points; nothing for an index outside the list.
    std::optional<QFont> nsFont(int faceIndex);
    void setNSFont(int faceIndex, const QFont &font);

    // The face's own font bytes (an sfnt, the whole file, or a PFB) and its
    // index in them, for drawing the face itself (QRawFont); empty, 0 for a
    // face that is not there or has no outlines.
    QByteArray faceData(int faceIndex) const;
    int faceIndexInData(int faceIndex) const;
    // Lets go of the file's bytes that its faces keep once read: they are
    // read again (or taken from whoever still holds them) when next asked
    // for. The file stays active.
    void releaseFaceData();
    // The face's line metrics as activation read them; none for a face
    // without font bytes.
    std::optional<FaceDesignMetrics> designMetrics(int faceIndex) const;
    // A (3,0) symbol cmap, or a Type 1 symbol font's built-in encoding.
    bool isSymbolEncoded(int faceIndex) const;

    int fontContainerType();
    int fontType();
    // -1 without faces (also for an index outside the list), else the face's status.
    int faceStatus(int faceIndex) const;
    QString faceStatusDescription(int faceIndex) const;

    // The container type worked out from the reference, without the cache.
    int calcFontContainerType() const;
    static int fontTypeForContainerType(int containerType);

private:
    void loadFaces();
    QString faceName(int faceIndex, bool postscript);

    std::shared_ptr<GNFileRef> mFileRef;
    AliasRecord mFileAlias;
    bool mIsActive = false;
    bool mIsSystemFont = false;
    uint32_t mATSFontContainer = 0;
    QList<std::shared_ptr<GNFontFace>> mFaceRefs;
    int mFontContainerType = 0;
};
