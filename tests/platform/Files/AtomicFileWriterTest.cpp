// The writer every save goes through: the modes of the files it makes, and
// the clean-up that removes only what one of its writes left behind.

#include "platform/Files/AtomicFileWriter.h"

#include "TestSupport.h"
#include "WriteFaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

namespace {
constexpr char kChildTarget[] = "GN_TEST_CUT_SHORT_TARGET";

gid_t groupOf(const QString &path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_gid : gid_t(-1);
}

// A group other than the process's own that its files may be given: one
// of its supplementary groups, or any group for the superuser; none when
// there is no such group.
std::optional<gid_t> otherGroup()
{
    gid_t groups[64];
    const int count = ::getgroups(64, groups);
    for (int i = 0; i < count; ++i)
        if (groups[i] != ::getegid())
            return groups[i];
    if (::geteuid() == 0)
        return ::getegid() == 65534 ? gid_t(65533) : gid_t(65534);
    return std::nullopt;
}

// The hidden files beside path whose names the writer gives what it writes.
QStringList writerFilesBeside(const QString &path)
{
    const QFileInfo info(path);
    const QString pattern = QFileInfo(AtomicFileWriter::temporaryNamePattern(path)).fileName();
    const QString start = pattern.left(pattern.indexOf(QStringLiteral("XXXXXXXX")));
    QStringList names = info.dir().entryList({start + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}
} // namespace

TEST(AtomicFileWriter, NewFilesAreMadeAsTheUmaskSaysAndReplacedOnesKeepModeAndGroup)
{
    QTemporaryDir dir;
    const struct
    {
        mode_t umask;
        int mode;
    } table[] = {{022, 0644}, {077, 0600}, {002, 0664}, {0, 0666}};
    for (const auto &row : table) {
        SCOPED_TRACE(row.umask);
        const QString path = dir.filePath(QStringLiteral("new-%1").arg(row.umask, 3, 8, QLatin1Char('0')));
        {
            const TestSupport::ScopedUmask mask(row.umask);
            ASSERT_TRUE(AtomicFileWriter::write(path, "new"));
        }
        EXPECT_EQ(TestSupport::modeOf(path), row.mode);
    }

    // A file replaced keeps what it had, whatever the umask says.
    const TestSupport::ScopedUmask mask(022);
    const QString shared = dir.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(AtomicFileWriter::write(shared, "old"));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0640), 0);
    const std::optional<gid_t> group = otherGroup();
    if (group)
        ASSERT_EQ(::chown(QFile::encodeName(shared).constData(), uid_t(-1), *group), 0);
    ASSERT_TRUE(AtomicFileWriter::write(shared, "new"));
    EXPECT_EQ(TestSupport::readFile(shared), "new");
    EXPECT_EQ(TestSupport::modeOf(shared), 0640);
    if (group)
        EXPECT_EQ(groupOf(shared), *group);
    // Owner-only stays owner-only.
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0600), 0);
    ASSERT_TRUE(AtomicFileWriter::write(shared, "newer"));
    EXPECT_EQ(TestSupport::modeOf(shared), 0600);
    EXPECT_EQ(writerFilesBeside(shared), QStringList());
}

// Run by the test below in a process of its own, with kChildTarget set:
// writes the file and is killed just before the new file is renamed into
// place, as a save cut short by a kill or a power cut.
TEST(AtomicFileWriter, ASaveKilledBeforeItsEndInAProcessOfItsOwn)
{
    const QString target = qEnvironmentVariable(kChildTarget);
    if (target.isEmpty())
        GTEST_SKIP() << "not a test of its own: a step that only runs in the child process "
                        "OnlyWhatASaveCutShortLeftIsRemoved starts";
    killBeforeRename();
    AtomicFileWriter::write(target, "half a layout");
    ADD_FAILURE() << "the process was not killed";
}

TEST(AtomicFileWriter, OnlyWhatASaveCutShortLeftIsRemoved)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("x.gnly"));
    TestSupport::writeFile(target, "the layout");

    QProcessEnvironment variables;
    variables.insert(QLatin1String(kChildTarget), target);
    ASSERT_TRUE(runSaveCutShort(QStringLiteral("AtomicFileWriter.ASaveKilledBeforeItsEndInAProcessOfItsOwn"), variables,
                                dir.path()));
    const QStringList leftover = writerFilesBeside(target);
    ASSERT_EQ(leftover.size(), 1);
    EXPECT_EQ(TestSupport::readFile(dir.filePath(leftover.first())), "half a layout");
    EXPECT_EQ(TestSupport::readFile(target), "the layout");

    // Copies a person made, under any name, and whatever only looks like
    // the writer's (a link, a folder, a name a letter short, another
    // file's) are not the writer's own.
    const QString kept[] = {QStringLiteral("x.gnly.201512"), QStringLiteral("x.gnly.Backup"),
                            QStringLiteral("x.gnly.v2copy"), QStringLiteral("x.gnly.OLD001"),
                            QStringLiteral("x.gnly.a1B2c3"), QStringLiteral(".x.gnly.gnsave-abcdefg.tmp"),
                            QStringLiteral(".x.gnly.gnsave-abcdefgh.tmp.1"), QStringLiteral(".y.gnly.gnsave-abcdefgh.tmp"),
                            QStringLiteral(".x.gnly.gnsave-abc-efgh.tmp")};
    for (const QString &name : kept)
        TestSupport::writeFile(dir.filePath(name), "someone's own");
    const QString link = dir.filePath(QStringLiteral(".x.gnly.gnsave-L1nk0000.tmp"));
    ASSERT_TRUE(QFile::link(dir.filePath(kept[0]), link));
    const QString folder = dir.filePath(QStringLiteral(".x.gnly.gnsave-F0lder00.tmp"));
    ASSERT_TRUE(QDir().mkpath(folder));

    // A save under way is its writer's: the clean-up leaves it alone.
    QStringList removedMeanwhile{QStringLiteral("not asked")};
    AtomicFileWriter::setBeforeStep([&](AtomicFileWriter::Step step) {
        if (step == AtomicFileWriter::Step::Rename)
            removedMeanwhile = AtomicFileWriter::removeLeftovers(target);
    });
    ASSERT_TRUE(AtomicFileWriter::write(target, "saved again"));
    AtomicFileWriter::setBeforeStep({});
    EXPECT_EQ(removedMeanwhile, leftover) << "only the one a kill left";
    EXPECT_EQ(TestSupport::readFile(target), "saved again");

    EXPECT_EQ(AtomicFileWriter::removeLeftovers(target), QStringList());
    for (const QString &name : kept)
        EXPECT_EQ(TestSupport::readFile(dir.filePath(name)), "someone's own") << name.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST(AtomicFileWriter, ANameTooLongToTakeTheMarkIsStillWrittenAndCleanedUp)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QString(250, QLatin1Char('n')));
    ASSERT_TRUE(AtomicFileWriter::write(target, "long"));
    EXPECT_EQ(TestSupport::readFile(target), "long");
    // What a cut-short save of it leaves is known for the writer's own.
    const QString pattern = AtomicFileWriter::temporaryNamePattern(target);
    EXPECT_LE(QFile::encodeName(QFileInfo(pattern).fileName()).size(), 255);
    const QString leftover = QString(pattern).replace(QStringLiteral("XXXXXXXX"), QStringLiteral("k3J9x0a2"));
    TestSupport::writeFile(leftover, "half");
    EXPECT_EQ(AtomicFileWriter::removeLeftovers(target), QStringList{QFileInfo(leftover).fileName()});
    EXPECT_FALSE(QFileInfo::exists(leftover));
}
