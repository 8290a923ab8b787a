#pragma once

#include <QDomElement>
#include <QString>
#include <memory>

class GNFontFile;
class GNFont_FontInfo;
class QFont;

// One font as the catalog lists it: a font file plus the user's
// classification, the information read from the file, and cached kind and
// encoding. Asking for names, kind or information activates the file.
class GNFont : public std::enable_shared_from_this<GNFont>
{
public:
    // The encoding value that marks a symbol font.
    static constexpr unsigned SymbolEncoding = 6;
    static constexpr unsigned MacRomanEncoding = 30;

    GNFont();
    explicit GNFont(std::shared_ptr<GNFontFile> fontFile);
    ~GNFont();

    static std::shared_ptr<GNFont> initWithFontFile(std::shared_ptr<GNFontFile> fontFile);
    // Same file, classification (marking the catalog changed) and container type.
    std::shared_ptr<GNFont> copy() const;

    const std::shared_ptr<GNFontFile> &fontFile() const { return mFontFile; }

    void activate();
    void deactivate();
    bool isActive() const;
    int numberFaces() const;

    QString postscriptName(int faceIndex);
    QString fontName(int faceIndex);
    QString familyName();
    QString name() { return postscriptName(0); }
    QFont nsFont(int faceIndex) const;
    int faceStatus(int faceIndex) const;
    QString faceStatusDescription(int faceIndex) const;
    QString description();

    QString copyright();
    QString family();
    QString language();
    QString trademark();
    QString version();
    QString fontStyle(int faceIndex);

    // "True Type", "Postscript", "Open Type"; null for an unknown type.
    QString fontKind();
    int containerType();
    void setContainerType(int type) { mFontContainerType = type; }
    int type();
    unsigned fontEncoding();

    int classification() const { return mClassification; }
    void setClassification(int index);
    QString classificationString() const;

    // Compares the other font's face-0 PostScript name with this one's.
    int compare(GNFont &other);

    void writeXMLData(QDomElement element) const;
    void readXMLData(const QDomElement &element);

private:
    GNFont_FontInfo *fontInfo(bool activateFirst);
    bool allocFontInfoHelper();

    std::shared_ptr<GNFontFile> mFontFile;
    int mClassification = 0;
    std::unique_ptr<GNFont_FontInfo> mFontInfo;
    int mFontContainerType = 0;
    unsigned mFontEncoding = 0;
};
