/*
 * Runs the file readers against real files made in a temporary folder and checks the bytes they
 * give and the exact error text they report. The whole-file readers and an opened file are held to
 * the same content and the same refusals. Further tests change, replace or remove a file between
 * calls, to pin down which readers follow the disk and which keep what they first read. The count
 * of shared files outlives a single test, so it is measured against a starting value. Windowed
 * reads are compared with plain reads of the same open file.
 */
#include "platform/Files/FileBytes.h"
#include "platform/Files/OpenFileWindows.h"
#include "platform/Files/SharedFileBytes.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <utility>
#include <vector>

TEST(FileBytes, EveryWayOfReadingAFileWholeGivesItsBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString font = TestSupport::fixturePath(QStringLiteral("fonts/GnfixSans.ttf"));
    const QString empty = dir.filePath(QStringLiteral("empty"));
    TestSupport::writeFile(empty, QByteArray());
    // One buffer through files of different sizes, as activation reads them.
    QByteArray buffer;
    // The empty file between two reads of the font makes the one buffer shrink to nothing and grow
    // again, so bytes left from the file before would show as a mismatch.
    for (const QString &path : {font, empty, font}) {
        QString error;
        const auto bytes = FileBytes::read(path, &error);
        ASSERT_TRUE(bytes) << error.toStdString();
        EXPECT_EQ(*bytes, TestSupport::readFile(path)) << path.toStdString();
        ASSERT_TRUE(FileBytes::readInto(path, buffer, &error)) << error.toStdString();
        EXPECT_EQ(buffer, TestSupport::readFile(path)) << path.toStdString();
        const auto file = OpenFile::open(path, &error);
        ASSERT_TRUE(file) << error.toStdString();
        ASSERT_TRUE(file->readAll(buffer, &error)) << error.toStdString();
        EXPECT_EQ(buffer, TestSupport::readFile(path)) << path.toStdString();
    }
}

// What is not a regular file is refused when it is opened, without waiting
// for anything: a named pipe nobody writes to, a socket, a device.
TEST(FileBytes, RefusesWhatIsNotARegularFileOfTheSizeAllowedAndNeverWaits)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString small = dir.filePath(QStringLiteral("small"));
    TestSupport::writeFile(small, QByteArray(100, 'x'));
    const QString fifo = dir.filePath(QStringLiteral("fifo.ttf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString socketPath = dir.filePath(QStringLiteral("socket.otf"));
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listening, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketName = QFile::encodeName(socketPath);
    // The strict comparison leaves at least one byte of the zeroed sun_path as the terminator, and
    // a temporary folder with a very long path fails here instead of overrunning the array in the
    // memcpy.
    ASSERT_LT(size_t(socketName.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketName.constData(), size_t(socketName.size()));
    // Binding is what puts the socket's entry in the folder; nothing needs to listen on it or
    // connect to it for the path to be tried.
    ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    const QString linkToFifo = dir.filePath(QStringLiteral("link.ttf"));
    ASSERT_TRUE(QFile::link(fifo, linkToFifo));
    const struct
    {
        QString path;
        // The small file holds 100 bytes and its limit is 99, so it is refused for being a single
        // byte over.
        qint64 limit;
        const char *error;
    } cases[] = {
        {dir.filePath(QStringLiteral("missing")), FileBytes::DefaultLimit, "cannot open file"},
        {dir.path(), FileBytes::DefaultLimit, "not a regular file"},
        {small, 99, "file too large"},
        {fifo, FileBytes::DefaultLimit, "not a regular file"},
        {linkToFifo, FileBytes::DefaultLimit, "not a regular file"},
        {socketPath, FileBytes::DefaultLimit, "not a regular file"},
        {QStringLiteral("/dev/zero"), FileBytes::DefaultLimit, "not a regular file"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // The buffer starts out filled so that the emptiness check below proves a failed read
        // clears it, rather than leaving bytes a caller could take for the file's.
        QByteArray buffer("left over");
        QString error;
        EXPECT_FALSE(FileBytes::readInto(c.path, buffer, &error, c.limit));
        EXPECT_EQ(error, QString::fromLatin1(c.error));
        EXPECT_TRUE(buffer.isEmpty());
        EXPECT_FALSE(FileBytes::read(c.path, &error, c.limit));
        EXPECT_EQ(error, QString::fromLatin1(c.error));
        EXPECT_FALSE(SharedFileBytes::read(c.path, &error, c.limit));
        EXPECT_EQ(error, QString::fromLatin1(c.error));
        // readAt is passed no limit, so the case that fails only by its limit has no counterpart
        // here.
        if (c.limit == FileBytes::DefaultLimit) {
            EXPECT_FALSE(FileBytes::readAt(c.path, 0, 16, &error));
            EXPECT_EQ(error, QString::fromLatin1(c.error));
        }
    }
    ::close(listening);

    // A link where links are refused is not opened, whatever it leads to.
    const QString linkToSmall = dir.filePath(QStringLiteral("link to small"));
    // The link leads to a regular file that opens when links are followed, so the refusal below
    // can only come from the link itself.
    ASSERT_TRUE(QFile::link(small, linkToSmall));
    QString error;
    EXPECT_TRUE(OpenFile::open(linkToSmall, &error, OpenFile::Links::Follow)) << error.toStdString();
    EXPECT_FALSE(OpenFile::open(linkToSmall, &error, OpenFile::Links::Refuse));
    EXPECT_EQ(error, QStringLiteral("not a regular file"));
    EXPECT_TRUE(OpenFile::open(small, &error, OpenFile::Links::Refuse)) << error.toStdString();
}

// A file opened by its name in a folder held open: what the folder's path
// names meanwhile does not matter, and nothing but a regular file of that
// one name, never a link, is opened, without waiting.
TEST(OpenFile, AFileInAFolderHeldOpenIsOpenedBeneathItAndNeverThroughALink)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("mine/sub")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("theirs")));
    TestSupport::writeFile(dir.filePath(QStringLiteral("mine/layout")), "mine");
    TestSupport::writeFile(dir.filePath(QStringLiteral("theirs/layout")), "theirs");
    TestSupport::writeFile(dir.filePath(QStringLiteral("mine/sub/layout")), "below");
    const QByteArray mine = QFile::encodeName(dir.filePath(QStringLiteral("mine")));
    ASSERT_EQ(::mkfifo((mine + "/fifo").constData(), 0600), 0);
    ASSERT_EQ(::symlink("../theirs/layout", (mine + "/link").constData()), 0);
    // This link stays within the folder and leads to a regular file, which shows that links are
    // refused even when they do not lead outside.
    ASSERT_EQ(::symlink("layout", (mine + "/link inside").constData()), 0);
    // An O_PATH descriptor stands for the folder itself and not for its name, so it still leads to
    // the same folder after the rename below.
    const int folder = ::open(mine.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    const auto closeFolder = qScopeGuard([folder] { ::close(folder); });

    // The folder renamed away and another put in its place by a link.
    ASSERT_EQ(::rename(mine.constData(), (mine + ".away").constData()), 0);
    // From here the path mine/layout leads to the file holding "theirs", so getting "mine" back
    // proves the lookup went through the descriptor and not through the path.
    ASSERT_EQ(::symlink("theirs", mine.constData()), 0);
    QString error;
    const auto file = OpenFile::openIn(folder, QStringLiteral("layout"), &error);
    ASSERT_TRUE(file) << error.toStdString();
    QByteArray bytes;
    ASSERT_TRUE(file->readAll(bytes, &error)) << error.toStdString();
    EXPECT_EQ(bytes, QByteArray("mine"));

    // Both names with a slash lead to files that exist, seen from the folder held open, so their
    // refusal is about the form of the name and not about a missing file.
    const struct
    {
        const char *name;
        const char *error;
    } refused[] = {
        {"missing", "cannot open file"},
        {"sub", "not a regular file"},
        {"fifo", "not a regular file"},
        {"link", "not a regular file"},
        {"link inside", "not a regular file"},
        {"sub/layout", "cannot open file"},
        {"../theirs/layout", "cannot open file"},
        {"", "cannot open file"},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(OpenFile::openIn(folder, QString::fromLatin1(c.name), &error));
        EXPECT_EQ(error, QString::fromLatin1(c.error));
    }
    EXPECT_FALSE(OpenFile::openIn(-1, QStringLiteral("layout"), &error));
    EXPECT_EQ(error, QStringLiteral("cannot open file"));
}

// A file another program rewrites in place while it is held open: reading
// it never faults, gives at most the bytes it has, and the change is seen.
TEST(OpenFile, AFileRewrittenOrCutShortWhileOpenIsReadSafelyAndSeenAsChanged)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("catalog"));
    TestSupport::writeFile(path, QByteArray(64 * 1024, 'a'));
    const auto file = OpenFile::open(path);
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->unchanged());
    const auto again = OpenFile::open(path);
    ASSERT_TRUE(again);
    // Two separate opens of an untouched file count as the same version, which gives the later
    // mismatch its meaning.
    EXPECT_TRUE(file->sameVersionAs(*again));

    // Cut short to a few bytes by another writer.
    {
        // Truncating keeps the same file on disk, so the descriptor already open sees the new
        // content; a file renamed over the path would have left it with the old one.
        QFile writer(path);
        ASSERT_TRUE(writer.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(writer.write("short"), 5);
    }
    QByteArray bytes;
    // The file had 65536 bytes when it was opened and has 5 now, so the read must go by what is
    // there and not by the earlier size.
    ASSERT_TRUE(file->readAll(bytes));
    EXPECT_EQ(bytes, QByteArray("short"));
    EXPECT_FALSE(file->unchanged());
    const auto now = OpenFile::open(path);
    ASSERT_TRUE(now);
    // Both objects now lead to the same file on disk, so only something noted before the rewrite
    // can tell them apart.
    EXPECT_FALSE(file->sameVersionAs(*now));
    EXPECT_EQ(now->size(), 5);
}

TEST(LazyFileBytes, ReadsTheFileOnTheFirstRequestAndKeepsThatRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("font"));
    // The file does not exist yet, so an object that read it at this point could not give "first"
    // below.
    const auto lazy = LazyFileBytes::ofFile(path);
    TestSupport::writeFile(path, "first");
    EXPECT_EQ(lazy->bytes(), QByteArray("first"));
    TestSupport::writeFile(path, "second");
    // With the file rewritten and then removed, the second request can only be answered from what
    // the first one kept.
    QFile::remove(path);
    EXPECT_EQ(lazy->bytes(), QByteArray("first"));

    // The path is missing by now, and a missing file shows as empty bytes, just as an empty file
    // would.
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
    // The counts cover the whole process, so the checks below use differences from these starting
    // values and hold whichever tests ran before.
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
    // The sizes differ, 5 bytes against 10, so noticing the change need not depend on timestamps,
    // which two quick writes can share. A failed read becomes empty bytes and fails the
    // comparison.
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
        // The result is dropped at the end of the statement, so each of these files is unused as
        // soon as it has been read.
        ASSERT_TRUE(SharedFileBytes::read(other));
    }
    EXPECT_LE(SharedFileBytes::filesHeld(), heldElsewhere + SharedFileBytes::kKeptUnusedFiles + 1);
    SharedFileBytes::releaseUnused();
    // The first read is still alive in held and again, yet the count is back at its start: bytes
    // of a file since replaced are no longer counted.
    EXPECT_EQ(SharedFileBytes::filesHeld(), heldElsewhere);
}

TEST(OpenFileWindows, EveryReadGivesWhatAReadOfTheFileGives)
{
    // Reads inside, across and past the windows and the file's end, in an
    // order that reuses and replaces windows: each answers as a pread does.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("bytes"));
    // The extra 1000 bytes make the length no multiple of the window size, so the end of the file
    // falls inside a window.
    QByteArray bytes(3 * OpenFileWindows::Size + 1000, Qt::Uninitialized);
    // The term i / 251 keeps the pattern from repeating every 256 bytes: positions 0, 256 and 512
    // hold 0, 1 and 2, where i * 7 alone would give 0 each time. Bytes taken from the wrong place
    // therefore show.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xff);
    TestSupport::writeFile(path, bytes);
    const auto file = OpenFile::open(path);
    ASSERT_TRUE(file);
    OpenFileWindows windows(*file);
    const qint64 size = bytes.size(), window = OpenFileWindows::Size;
    // The pairs are offset and length, set around the edges: {16, window - 16} ends exactly at a
    // multiple of the window size and {17, window - 16} one byte after it, while {size - 10, 11}
    // asks for one byte more than the file has. Negative values are included to compare refusals
    // too.
    std::vector<std::pair<qint64, qint64>> reads = {
        {0, 16}, {12, 300}, {0, window}, {window - 1, 1}, {window - 1, 2}, {16, window - 16}, {17, window - 16},
        {size - 10, 10}, {size - 10, 11}, {size - 10, 100}, {size, 4}, {size + 5, 4}, {100, 0}, {-1, 4}, {4, -1},
        {window * 2, window + 1}, {size - window - 3, window}, {1, 1},
    };
    // A fixed seed makes the same reads come up on every run, so a failure can be repeated.
    quint32 seed = 12345;
    const auto next = [&seed](quint32 below) {
        // Unsigned arithmetic wraps by definition, and the shift drops the low bits, which repeat
        // quickly in a generator of this kind. The result lies from 0 to below - 1.
        seed = seed * 1103515245u + 12345u;
        return qint64((seed >> 8) % below);
    };
    for (int i = 0; i < 3000; ++i) {
        // Mostly short reads near a few places, as a font's reader asks.
        const qint64 base = std::array<qint64, 4>{0, window - 40, size / 2, size - 200}[size_t(next(4))];
        // Offsets run from 100 before the chosen place to 299 after it, with negative ones raised
        // to 0; near size - 200 some start past the end. About one read in ten may be up to almost
        // two windows long, the others at most 299 bytes.
        reads.emplace_back(std::max<qint64>(0, base + next(400) - 100), next(10) == 0 ? next(2 * quint32(window)) : next(300));
    }
    for (const auto &[offset, length] : reads) {
        SCOPED_TRACE(QStringLiteral("read %1 bytes at %2").arg(length).arg(offset).toStdString());
        // The copy shares its memory with plain until data() is called on a non-const array, which
        // detaches it, so the two reads fill separate buffers. A negative length gives empty
        // buffers but is still passed on as it is.
        QByteArray plain(qsizetype(std::max<qint64>(length, 0)), '\0'), windowed = plain;
        const qint64 expected = file->readAt(offset, plain.data(), length);
        ASSERT_EQ(windows.readAt(offset, windowed.data(), length), expected);
        // Only the bytes reported as read are compared; when there are none, equal return values
        // are all that is asked.
        if (expected > 0) {
            ASSERT_EQ(windowed.left(expected), plain.left(expected));
        }
    }
}
