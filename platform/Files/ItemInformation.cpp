/*
 * Answers questions about an item from its name, its mode or its Finder information, keeping
 * nothing between calls. The codes come from the AppleDouble companion first and the extended
 * attribute second. typeCode and creatorCode each repeat that whole lookup, so a caller that wants
 * both reads the disk less by calling codes once.
 */
#include "platform/Files/ItemInformation.h"

#include "platform/Files/AppleDouble.h"

#include <QFile>

#include <sys/stat.h>
#include <sys/xattr.h>

QString ItemInformation::extension(QStringView fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // No dot gives -1 and a leading dot 0, so one test covers both. In "a.tar.gz" the last dot is
    // at 5, which gives "gz".
    if (dot <= 0 || dot == fileName.size() - 1)
        return QString(QLatin1String(""));
    const QStringView ext = fileName.mid(dot + 1);
    if (ext.contains(QLatin1Char(' ')))
        return QString(QLatin1String(""));
    return ext.toString();
}

QString ItemInformation::extension(const FileReference &ref)
{
    if (!ref.isSet())
        return extension(QStringView());
    const QString &path = ref.path();
    return extension(QStringView(path).mid(path.lastIndexOf(QLatin1Char('/')) + 1));
}

bool ItemInformation::isFolder(const FileReference &ref)
{
    if (!ref.isSet())
        return false;
    struct stat info;
    if (::lstat(QFile::encodeName(ref.path()).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode);
}

ItemInformation::Codes ItemInformation::codes(const FileReference &ref)
{
    Codes codes;
    if (!ref.isSet())
        return codes;
    std::optional<AppleDouble::FinderInfo> info = AppleDouble::companionFinderInfo(ref.path());
    if (!info) {
        // Finder information is 32 bytes; a longer attribute makes the call fail, and the codes
        // stay 0.
        char buffer[32];
        const ssize_t n = ::lgetxattr(QFile::encodeName(ref.path()).constData(), FinderInfoAttribute, buffer,
                                      sizeof buffer);
        if (n > 0)
            info = AppleDouble::finderInfoFromBytes(QByteArrayView(buffer, n));
    }
    if (info) {
        codes.type = info->type;
        codes.creator = info->creator;
    }
    return codes;
}

uint32_t ItemInformation::typeCode(const FileReference &ref)
{
    return codes(ref).type;
}

uint32_t ItemInformation::creatorCode(const FileReference &ref)
{
    return codes(ref).creator;
}
