#pragma once

#include "core/Misc/GNDrawerFont.h"

#include "core/Misc/XMLElement.h"

#include <QDomElement>
#include <QString>
#include <memory>
#include <utility>

class GNFontFile;
class GNFont_FontInfo;
class QFont;

// One font as the catalog lists it: a font file plus the user's
// classification, the information read from the file, and cached kind and
// encoding. Asking for names, kind or information activates the file.
class GNFont : public GNDrawerFont, public std::enable_shared_from_this<GNFont>
{
public:
    // The encoding value that marks a symbol font.
    static constexpr unsigned SymbolEncoding = 6;
    static constexpr unsigned MacRomanEncoding = 30;

    GNFont();
    explicit GNFont(std::shared_ptr<GNFontFile> fontFile);
    ~GNFont() override;

    static std::shared_ptr<GNFont> initWithFontFile(std::shared_ptr<GNFontFile> fontFile);
    // Same file, classification (marking the catalog changed) and container type.
    std::shared_ptr<GNFont> copy() const;

    const std::shared_ptr<GNFontFile> &fontFile() const { return mFontFile; }

    void activate();
    void deactivate();
    bool isActive() const;
    int numberFaces() const;

    QString postscriptName(int faceIndex) override;
    QString fontName(int faceIndex);
    QString familyName() override;
    QString name() { return postscriptName(0); }
    QFont nsFont(int faceIndex) const;
    int faceStatus(int faceIndex) const;
    QString faceStatusDescription(int faceIndex) const;
    int faceStatus(int faceIndex) override { return std::as_const(*this).faceStatus(faceIndex); }
    QString faceStatusDescription(int faceIndex) override
    {
        return std::as_const(*this).faceStatusDescription(faceIndex);
    }
    // The face drawn from its own bytes, without activating the file; null
    // for an index outside the faces, a faulty face or an inactive file.
    std::shared_ptr<FaceRenderer> faceRenderer(int faceIndex) override;
    // The face's line metrics as activation read them; an inactive file is
    // activated first. None for an index outside the faces or a faulty face.
    std::optional<FaceDesignMetrics> faceDesignMetrics(int faceIndex) override;
    // Lets go of the file's bytes its faces keep once read (for a view done
    // with drawing it); the font stays active.
    void releaseFaceData();
    QString description();

    QString copyright();
    QString family();
    QString language();
    QString trademark();
    QString version();
    QString fontStyle(int faceIndex) override;

    // "True Type", "Postscript", "Open Type"; null for an unknown type.
    QString fontKind() override;
    int containerType();
    void setContainerType(int type) { mFontContainerType = type; }
    int type();
    unsigned fontEncoding() override;

    int classification() const { return mClassification; }
    void setClassification(int index);
    QString classificationString() const;

    // Compares the other font's face-0 PostScript name with this one's.
    int compare(GNFont &other);

    void writeXMLData(QDomElement element) const;
    void readXMLData(const XMLElement &element);

private:
    GNFont_FontInfo *fontInfo(bool activateFirst);
    bool allocFontInfoHelper();

    std::shared_ptr<GNFontFile> mFontFile;
    int mClassification = 0;
    std::unique_ptr<GNFont_FontInfo> mFontInfo;
    int mFontContainerType = 0;
    unsigned mFontEncoding = 0;
};
