#pragma once

#include "platform/Files/FileReference.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

// A file the catalog touches (font file, suitcase, printer font file, layout
// document, folder being imported), with its path, name and extension
// cached on first use. The type code and the folder flag are asked anew
// each time.
class GNFileRef
{
public:
    // An unset reference: no path, no name.
    GNFileRef() = default;
    // The reference for path; unset when the path names no item.
    explicit GNFileRef(const QString &path);
    explicit GNFileRef(const FileReference &ref) : mFileRef(ref) {}

    static std::shared_ptr<GNFileRef> initWithPath(const QString &path)
    {
        return std::make_shared<GNFileRef>(path);
    }

    // Points the reference at the item at path. When the path names no
    // item the reference keeps its previous value and nothing is reported.
    void setFromFullFilePath(const QString &path);
    void setFileRef(const FileReference &ref);
    // The same, with what was found of the item when ref was made.
    void setFileRef(const FileReference &ref, const FileReference::ItemFacts &facts);
    const FileReference &fileRef() const { return mFileRef; }
    bool isSet() const { return mFileRef.isSet(); }

    // The absolute path; null for an unset reference (not cached, so a later
    // call sees a reference set since).
    QString fullFilePath();
    // The last path component; null when there is no path.
    QString fileName();
    // The extension ("" for none); worked out once and cached.
    QString fileExtension();
    // The four-character file type code; 0 when there is none.
    uint32_t fileOSType() const;
    bool isDirectory() const;
    // What lstat found of the item when the reference was made (its kind,
    // a link as a link, and its identity): for a walk that looks at each
    // item once. None when the reference was set without it.
    const std::optional<FileReference::ItemFacts> &factsWhenMade() const { return mFacts; }

private:
    void clearCaches();

    FileReference mFileRef;
    std::optional<QString> mFileExtension;
    std::optional<QString> mFullPath;
    std::optional<QString> mFileName;
    std::optional<FileReference::ItemFacts> mFacts;
};
