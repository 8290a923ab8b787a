#include "platform/Files/AliasRecord.h"
#include "platform/Files/IdentityLookup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

// Resolving a stored record into the record of the file there now gives
// what a record made afresh from the path gives, for clean paths and for
// paths that fromPath would clean, and nothing for a missing file.
TEST(AliasRecord, ResolvingToARecordMatchesARecordMadeFromThePath)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("font.ttf"));
    QFile(file).open(QIODevice::WriteOnly);
    const QString paths[] = {file, dir.path() + QStringLiteral("/./sub/../font.ttf"),
                             dir.path() + QStringLiteral("//font.ttf")};
    QDir().mkpath(dir.filePath(QStringLiteral("sub")));
    for (const QString &path : paths) {
        // A stored record may keep a path as written, so build it from bytes.
        QByteArray bytes = AliasRecord::fromPath(file).data();
        const QByteArray utf8 = path.toUtf8();
        bytes.truncate(bytes.size() - AliasRecord::fromPath(file).path().toUtf8().size() - 4);
        const quint32 length = qToBigEndian(quint32(utf8.size()));
        bytes.append(reinterpret_cast<const char *>(&length), 4);
        bytes.append(utf8);
        const auto read = AliasRecord::fromData(bytes);
        ASSERT_TRUE(read) << path.toStdString();
        const auto resolved = read->resolveToRecord();
        ASSERT_TRUE(resolved) << path.toStdString();
        EXPECT_EQ(*resolved, AliasRecord::fromPath(path)) << path.toStdString();
        EXPECT_EQ(resolved->path(), file);
        // Through a lookup of many records in a row, the same.
        IdentityLookup lookup;
        EXPECT_EQ(read->resolveToRecord(&lookup), resolved) << path.toStdString();
    }
    // Names that only begin with dots are names like any other.
    QDir().mkpath(dir.filePath(QStringLiteral(".d/...")));
    const QString dotted = dir.filePath(QStringLiteral(".d/.../..x.ttf"));
    QFile(dotted).open(QIODevice::WriteOnly);
    const auto record = AliasRecord::fromPath(dotted);
    EXPECT_EQ(record.path(), dotted);
    EXPECT_EQ(record.resolveToRecord(), record);
    QFile::remove(file);
    EXPECT_FALSE(AliasRecord::fromPath(file).resolveToRecord());
}
