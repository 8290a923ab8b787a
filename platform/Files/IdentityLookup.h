#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

// The device and inode of the items at many paths, as stat gives them
// (links followed), for one pass over a list such as the catalog's fonts.
// The folder of the last item looked up stays open, so the next item in the
// same folder is looked up by its name alone rather than by a walk of its
// whole path. The folder is held only while the lookup lives.
class IdentityLookup
{
public:
    struct Identity
    {
        quint64 device;
        quint64 inode;
    };

    IdentityLookup() = default;
    IdentityLookup(const IdentityLookup &) = delete;
    IdentityLookup &operator=(const IdentityLookup &) = delete;
    ~IdentityLookup();

    // The identity of the item at the absolute path; nothing when there is
    // none or it cannot be looked at.
    std::optional<Identity> identityOf(const QString &path);

    // The same for one path on its own, with one stat.
    static std::optional<Identity> identityOfPath(const QString &path);

private:
    void closeFolder();

    QByteArray mFolder;
    QByteArray mEncoded;
    int mFolderDescriptor = -1;
};
