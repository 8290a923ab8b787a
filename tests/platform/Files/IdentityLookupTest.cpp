#include "platform/Files/IdentityLookup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
bool sameIdentity(const std::optional<IdentityLookup::Identity> &a, const std::optional<IdentityLookup::Identity> &b)
{
    return a.has_value() == b.has_value() && (!a || (a->device == b->device && a->inode == b->inode));
}

void touchFile(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}
} // namespace

// Looked up folder by folder, every path gives what one stat of the whole
// path gives: files, links (followed), missing and dangling items, folders,
// and paths in the same folder, in other folders and back again.
TEST(IdentityLookup, AgreesWithAStatOfTheWholePath)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    QDir().mkpath(root + QStringLiteral("/a"));
    QDir().mkpath(root + QStringLiteral("/b"));
    touchFile(root + QStringLiteral("/a/one.ttf"));
    touchFile(root + QStringLiteral("/a/two.ttf"));
    touchFile(root + QStringLiteral("/b/three.ttf"));
    touchFile(root + QStringLiteral("/a/not-a-folder"));
    QFile::link(root + QStringLiteral("/a/one.ttf"), root + QStringLiteral("/b/link.ttf"));
    QFile::link(root + QStringLiteral("/a"), root + QStringLiteral("/linked-folder"));
    QFile::link(root + QStringLiteral("/nowhere"), root + QStringLiteral("/b/dangling.ttf"));
    const QString paths[] = {
        root + QStringLiteral("/a/one.ttf"),
        root + QStringLiteral("/a/two.ttf"),
        root + QStringLiteral("/a/missing.ttf"),
        root + QStringLiteral("/b/three.ttf"),
        root + QStringLiteral("/b/link.ttf"),
        root + QStringLiteral("/b/dangling.ttf"),
        root + QStringLiteral("/a/one.ttf"),
        root + QStringLiteral("/linked-folder/two.ttf"),
        root + QStringLiteral("/no-folder/one.ttf"),
        root + QStringLiteral("/a/not-a-folder/one.ttf"),
        root + QStringLiteral("/a/"),
        root + QStringLiteral("/a/.."),
        QStringLiteral("/"),
        QStringLiteral("/tmp"),
        root + QStringLiteral("/b/three.ttf"),
    };
    IdentityLookup lookup;
    for (int pass = 0; pass < 2; ++pass)
        for (const QString &path : paths)
            EXPECT_TRUE(sameIdentity(lookup.identityOf(path), IdentityLookup::identityOfPath(path))) << path.toStdString();
    EXPECT_TRUE(lookup.identityOf(root + QStringLiteral("/a/one.ttf")).has_value());
    EXPECT_FALSE(lookup.identityOf(root + QStringLiteral("/a/missing.ttf")).has_value());

    // A file replaced while the folder is held is seen as the new file.
    const QString replaced = root + QStringLiteral("/a/two.ttf");
    const auto before = lookup.identityOf(replaced);
    touchFile(root + QStringLiteral("/a/two.new"));
    ASSERT_TRUE(QFile::remove(replaced));
    ASSERT_TRUE(QFile::rename(root + QStringLiteral("/a/two.new"), replaced));
    const auto after = lookup.identityOf(replaced);
    ASSERT_TRUE(before && after);
    EXPECT_NE(before->inode, after->inode);
    EXPECT_TRUE(sameIdentity(after, IdentityLookup::identityOfPath(replaced)));
}
