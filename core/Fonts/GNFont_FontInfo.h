#pragma once

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcFontInfo)

// The information a font file stores about itself: copyright, version, full
// name, family, style, language and trademark. A reader kind (TrueType and
// OpenType, or Type 1) fills it once, when it is made; the strings never
// change afterwards. A string the file does not give is null.
class GNFont_FontInfo
{
public:
    GNFont_FontInfo() = default;
    virtual ~GNFont_FontInfo();
    GNFont_FontInfo(const GNFont_FontInfo &) = delete;
    GNFont_FontInfo &operator=(const GNFont_FontInfo &) = delete;

    QString copyright() const { return mCopyrightString; }
    QString family() const { return mFamilyNameString; }
    QString version() const { return mVersionString; }
    QString style() const { return mStyleString; }
    QString language() const { return mLanguageString; }
    QString trademark() const { return mTrademarkString; }
    QString fullName() const { return mFullNameString; }

    // Why the file gave no information ("not an sfnt font", "name table
    // outside file", ...); empty when it was read.
    QString errorString() const { return mErrorString; }

protected:
    // Keeps the reason and logs it once with the file's path.
    void setError(const QString &path, const QString &reason);

    QString mCopyrightString;
    QString mVersionString;
    QString mFullNameString;
    QString mFamilyNameString;
    QString mStyleString;
    QString mLanguageString;
    QString mTrademarkString;
    QString mErrorString;
};
