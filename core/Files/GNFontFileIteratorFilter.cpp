/*
 * Builds a list of extensions and type codes from the font types in the type table, then keeps a
 * file that matches it by either one. Folders are kept too.
 */
#include "core/Files/GNFontFileIteratorFilter.h"

#include "core/Files/GNFileRef.h"
#include "platform/Files/TypeTable.h"

GNFontFileIteratorFilter::GNFontFileIteratorFilter()
{
    mFontFileUTIs.append(TypeTable::FontSuitcase);
    mFontFileUTIs += TypeTable::linuxFontFileTypes();
    // A type that gives no result adds nothing to the list.
    for (const QString &identifier : mFontFileUTIs)
        mAllowableTypes += fontExtensionAndOSTypesForUTI(identifier).value_or(QStringList());
}

std::optional<QStringList> GNFontFileIteratorFilter::fontExtensionAndOSTypesForUTI(const QString &identifier)
{
    if (!TypeTable::conformsTo(identifier, TypeTable::Data))
        return std::nullopt;
    const auto declaration = TypeTable::declaration(identifier);
    if (!declaration || (declaration->extensions.isEmpty() && declaration->osTypes.isEmpty()))
        return std::nullopt;
    QStringList result = declaration->extensions;
    // Type codes join the same list in their text form, so one list serves both tests in isValid.
    for (uint32_t code : declaration->osTypes)
        result.append(TypeTable::fileTypeForHFSTypeCode(code));
    return result;
}

bool GNFontFileIteratorFilter::isValid(GNFileRef &file) const
{
    // A font's extension, or else its type code: the extension is looked at
    // first, as it is known without reading the file's companion or
    // attributes.
    const QString extension = file.fileExtension();
    if (!extension.isEmpty()) {
        if (mAllowableTypes.contains(extension, Qt::CaseInsensitive))
            return true;
        // These five are kept whether or not the type table declares them.
        for (const char *known : {"otf", "dfont", "ttf", "ttc", "otc"})
            if (extension.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
                return true;
    }
    const uint32_t osType = file.fileOSType();
    // Unlike extensions, type codes are compared with case: "Font.TTF" matches ttf, but a code
    // must match exactly.
    if (osType != 0 && mAllowableTypes.contains(TypeTable::fileTypeForHFSTypeCode(osType)))
        return true;
    return file.isDirectory();
}
