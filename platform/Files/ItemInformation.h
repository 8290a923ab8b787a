#pragma once

#include "platform/Files/FileReference.h"

#include <QString>
#include <cstdint>
#include <optional>

// What the file system tells about an item beyond its path.
//
// The type and creator codes of a classic Mac file live in its Finder
// information. On this system that is kept in the file's AppleDouble
// companion ("._Name" beside it, entry 9), or, where a file was copied with
// its extended attributes, in "user.com.apple.FinderInfo"; without either
// the codes are 0.
class ItemInformation
{
public:
    static inline const char FinderInfoAttribute[] = "user.com.apple.FinderInfo";

    // The extension from the name: the text after the last ".", when that
    // dot is not the name's first character, the text is not empty and it
    // holds no space ("Times.suit" -> "suit"; ".hidden", "name.", "A.b c" -> "").
    static QString extension(QStringView fileName);
    // The same for the item's name, taken from its path in place.
    static QString extension(const FileReference &ref);

    // Whether the item is a folder, by lstat: a link to a folder is not one.
    static bool isFolder(const FileReference &ref);

    static uint32_t typeCode(const FileReference &ref);
    static uint32_t creatorCode(const FileReference &ref);

    struct Codes
    {
        uint32_t type = 0;
        uint32_t creator = 0;
    };
    // Type and creator from the companion, else from the extended attribute,
    // else zeros.
    static Codes codes(const FileReference &ref);
};
