#pragma once

#include <QString>
#include <memory>

class AliasRecord;
class GNFileRef;

// A layout document the catalog can print through: its file and the name
// the layout chooser shows for it.
class GNSetsPrinterLayoutRef
{
public:
    GNSetsPrinterLayoutRef() = default;

    const QString &displayName() const { return mDisplayName; }
    void setDisplayName(const QString &name) { mDisplayName = name; }
    // What the chooser shows the user: the display name without the layout
    // documents' own extension ("Font List" for "Font List.gnly").
    QString title() const;

    // The layout file's full path; null when there is none.
    QString getPath() const;
    // Points the reference at the file at path, and names it after the
    // file (its name with the extension). An empty path changes nothing; a
    // path where no file is leaves the reference without a file and keeps
    // the display name.
    void setPath(const QString &path);
    // setPath with the path the alias records.
    void setAlias(const AliasRecord &alias);

    const std::shared_ptr<GNFileRef> &layoutFileRef() const { return mLayoutFileRef; }
    // The last path given, found or not, so a missing layout can be named.
    const QString &requestedPath() const { return mRequestedPath; }

private:
    QString mDisplayName;
    QString mRequestedPath;
    std::shared_ptr<GNFileRef> mLayoutFileRef;
};
