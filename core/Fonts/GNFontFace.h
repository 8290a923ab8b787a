#pragma once

#include "platform/Files/FileBytes.h"
#include "platform/Fonts/FaceDesignMetrics.h"

#include <QByteArray>
#include <QFont>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

// One face inside a font file: the activation service's reference for it,
// its names once looked up, and a status that tells whether it is usable.
// It also keeps the face's own font bytes and index in them, so a drawer
// can make the face from its bytes (QRawFont) rather than by family name.
class GNFontFace
{
public:
    // Statuses.
    static constexpr int StatusNotSet = -1;
    static constexpr int StatusOK = 0;
    static constexpr int StatusMissingPrinterFont = 1;
    static constexpr int StatusNameLookupFailed = 2;

    GNFontFace() = default;
    GNFontFace(uint32_t faceRef, int faceStatus) : mFaceRef(faceRef), mFaceStatus(faceStatus) {}

    uint32_t faceRef() const { return mFaceRef; }
    void setFaceRef(uint32_t ref) { mFaceRef = ref; }
    int faceStatus() const { return mFaceStatus; }
    void setFaceStatus(int status) { mFaceStatus = status; }
    // Null until looked up.
    const QString &postscriptName() const { return mPostscriptName; }
    void setPostscriptName(const QString &name) { mPostscriptName = name; }
    const QString &fontName() const { return mFontName; }
    void setFontName(const QString &name) { mFontName = name; }

    // The face at 12 points: the family and style its bytes were made
    // drawable under; "Helvetica" when the status is not OK or the bytes
    // could not be made drawable. Made once and kept.
    QFont nsFont();
    void setNSFont(const QFont &font) { mNSFont = font; }

    // What the activation service read for the face.
    // The bytes are read when first asked for, then kept.
    QByteArray faceData() const { return mFaceBytes ? mFaceBytes->bytes() : QByteArray(); }
    bool hasFaceData() const { return mFaceBytes != nullptr; }
    // Until they are next asked for.
    void releaseFaceData()
    {
        if (mFaceBytes)
            mFaceBytes->release();
    }
    int faceIndexInData() const { return mFaceIndexInData; }
    bool isSymbolEncoded() const { return mSymbolEncoded; }
    bool isType1() const { return mIsType1; }
    // The family Qt draws the face under. Asked of the activation service
    // on first use (which is when the face's bytes are made drawable) and
    // kept; empty when they could not be made drawable.
    const QString &drawableFamily() const;
    const QString &styleName() const { return mStyleName; }
    // The family name the face's font bytes give (FreeType's reading of
    // them), which is also the family Qt registers them under.
    const QString &familyName() const { return mFamilyName; }
    void setFamilyName(const QString &family) { mFamilyName = family; }
    void setFaceData(std::shared_ptr<LazyFileBytes> bytes, int indexInData)
    {
        mFaceBytes = std::move(bytes);
        mFaceIndexInData = indexInData;
    }
    void setSymbolEncoded(bool symbol) { mSymbolEncoded = symbol; }
    // The line metrics the activation service read for the face.
    const FaceDesignMetrics &designMetrics() const { return mDesignMetrics; }
    void setDesignMetrics(const FaceDesignMetrics &metrics) { mDesignMetrics = metrics; }
    void setType1(bool type1) { mIsType1 = type1; }
    void setDrawableFamily(const QString &family, const QString &styleName)
    {
        mDrawableFamily = family;
        mStyleName = styleName;
    }
    // The style only: the family is asked of the service when first needed.
    void setStyleName(const QString &styleName) { mStyleName = styleName; }

private:
    uint32_t mFaceRef = 0;
    FaceDesignMetrics mDesignMetrics;
    int mFaceStatus = StatusNotSet;
    QString mPostscriptName;
    QString mFontName;
    std::optional<QFont> mNSFont;

    std::shared_ptr<LazyFileBytes> mFaceBytes;
    int mFaceIndexInData = 0;
    bool mSymbolEncoded = false;
    bool mIsType1 = false;
    mutable std::optional<QString> mDrawableFamily;
    QString mStyleName;
    QString mFamilyName;
};
