#pragma once

#include "core/Files/GNFileIteratorFilter.h"

#include <QStringList>
#include <optional>

// Keeps font files and folders: files whose extension or type code is a
// tag of the font-suitcase type or of the forms Linux ships fonts in (Type 1
// printer font files, collections), files with the extensions "otf",
// "dfont" and "ttf", and every folder. Extensions are compared without regard to
// case, so "FOO.TTF" is a font file like "foo.ttf".
class GNFontFileIteratorFilter : public GNFileIteratorFilter
{
public:
    GNFontFileIteratorFilter();

    // The extensions and quoted type codes ("'FFIL'") declared for a type
    // identifier; nothing for an identifier that is not data or is unknown,
    // or that declares neither kind of tag.
    static std::optional<QStringList> fontExtensionAndOSTypesForUTI(const QString &identifier);

    bool isValid(GNFileRef &file) const override;

    const QStringList &fontFileUTIs() const { return mFontFileUTIs; }
    const QStringList &allowableTypes() const { return mAllowableTypes; }

private:
    QStringList mFontFileUTIs;
    QStringList mAllowableTypes;
};
