#include "platform/Files/FileBytes.h"
#include "platform/Files/SharedFileBytes.h"

#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

TEST(MappedFileBytes, ViewsTheFileAsFileBytesReadsIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString font = TestSupport::fixturePath(QStringLiteral("fonts/GnfixSans.ttf"));
    const QString empty = dir.filePath(QStringLiteral("empty"));
    TestSupport::writeFile(empty, QByteArray());
    // One buffer through files of different sizes, as activation reads them.
    QByteArray buffer;
    for (const QString &path : {font, empty, font}) {
        QString error;
        const auto mapped = MappedFileBytes::open(path, &error);
        ASSERT_TRUE(mapped) << error.toStdString();
        EXPECT_EQ(mapped->bytes(), TestSupport::readFile(path)) << path.toStdString();
        ASSERT_TRUE(FileBytes::readInto(path, buffer, &error)) << error.toStdString();
        EXPECT_EQ(buffer, TestSupport::readFile(path)) << path.toStdString();
    }
}

TEST(MappedFileBytes, RefusesWhatFileBytesRefuses)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString small = dir.filePath(QStringLiteral("small"));
    TestSupport::writeFile(small, QByteArray(100, 'x'));
    // A named pipe nobody writes to: reading it would wait for ever.
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct
    {
        QString path;
        qint64 limit;
        const char *error;
    } cases[] = {
        {dir.filePath(QStringLiteral("missing")), FileBytes::DefaultLimit, "cannot open file"},
        {dir.path(), FileBytes::DefaultLimit, "not a regular file"},
        {small, 99, "file too large"},
        {fifo, FileBytes::DefaultLimit, "not a regular file"},
    };
    for (const auto &c : cases) {
        QByteArray buffer("left over");
        QString error;
        EXPECT_FALSE(FileBytes::readInto(c.path, buffer, &error, c.limit)) << c.error;
        EXPECT_EQ(error, QString::fromLatin1(c.error));
        EXPECT_TRUE(buffer.isEmpty());
    }
    for (const auto &c : cases) {
        if (c.path == fifo)
            continue;
        QString error;
        EXPECT_FALSE(MappedFileBytes::open(c.path, &error, c.limit)) << c.error;
        EXPECT_EQ(error, QString::fromLatin1(c.error));
        EXPECT_FALSE(FileBytes::read(c.path, &error, c.limit));
        EXPECT_EQ(error, QString::fromLatin1(c.error));
    }
}

TEST(LazyFileBytes, ReadsTheFileOnTheFirstRequestAndKeepsThatRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("font"));
    const auto lazy = LazyFileBytes::ofFile(path);
    TestSupport::writeFile(path, "first");
    EXPECT_EQ(lazy->bytes(), QByteArray("first"));
    TestSupport::writeFile(path, "second");
    QFile::remove(path);
    EXPECT_EQ(lazy->bytes(), QByteArray("first"));

    EXPECT_TRUE(LazyFileBytes::ofFile(path)->bytes().isEmpty());
    EXPECT_EQ(LazyFileBytes::ofBytes("given")->bytes(), QByteArray("given"));
}

TEST(SharedFileBytes, OneReadWhileHeldANewReadForAReplacedFileAndFewUnusedFilesKept)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("font"));
    TestSupport::writeFile(path, "first");
    // What other tests of this run still hold stays.
    SharedFileBytes::releaseUnused();
    const int heldElsewhere = SharedFileBytes::filesHeld();
    const quint64 before = SharedFileBytes::filesRead();
    const auto held = SharedFileBytes::read(path);
    ASSERT_TRUE(held);
    const auto again = SharedFileBytes::read(path);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->constData(), held->constData()); // the same bytes, not a copy
    EXPECT_EQ(SharedFileBytes::filesRead() - before, 1u);

    // Replaced on disk (another size), the file is read anew; what was
    // handed out before stays as it was.
    TestSupport::writeFile(path, "second one");
    EXPECT_EQ(SharedFileBytes::read(path).value_or(QByteArray()), QByteArray("second one"));
    EXPECT_EQ(*held, QByteArray("first"));
    EXPECT_EQ(SharedFileBytes::filesRead() - before, 2u);

    QString error;
    EXPECT_FALSE(SharedFileBytes::read(dir.filePath(QStringLiteral("missing")), &error));
    EXPECT_EQ(error, QStringLiteral("cannot open file"));

    // Many files read and dropped: only a few stay (and the one read last),
    // however many were read.
    for (int i = 0; i < 3 * SharedFileBytes::kKeptUnusedFiles; ++i) {
        const QString other = dir.filePath(QStringLiteral("other%1").arg(i));
        TestSupport::writeFile(other, QByteArray(1000, char('a' + i % 26)));
        ASSERT_TRUE(SharedFileBytes::read(other));
    }
    EXPECT_LE(SharedFileBytes::filesHeld(), heldElsewhere + SharedFileBytes::kKeptUnusedFiles + 1);
    SharedFileBytes::releaseUnused();
    EXPECT_EQ(SharedFileBytes::filesHeld(), heldElsewhere);
}
