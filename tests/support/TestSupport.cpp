/*
 * Static helpers the tests call to reach files, other programs and the kernel's view of this
 * process. They keep no state of their own: runRoot() relies on the environment that main() sets
 * before the tests run, and the rest work from their arguments or the system. Some failures come
 * back as a null, empty or -1 result for the caller to check, while a hung program or a failed
 * write is also recorded as a failure of the running test.
 */
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <QProcess>
#include <QStandardPaths>

#include "platform/Coding/PropertyList.h"
#include "platform/Foundation/UserDefaults.h"

QString TestSupport::runRoot()
{
    // The ".." stays in the result (<root>/runtime/..), so it opens the folder but does not match
    // the cleaned path as text.
    return QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).absoluteFilePath(QStringLiteral(".."));
}

QString TestSupport::fixturePath(const QString &relative)
{
    return QDir(QStringLiteral(GN_FIXTURES_DIR)).filePath(relative);
}

QString TestSupport::runTool(const QString &program, const QStringList &arguments, int *exitCode)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(kHangMsecs))
        return QString();
    if (!process.waitForFinished(kHangMsecs)) {
        ADD_FAILURE() << program.toStdString() << " did not end";
        process.kill();
        process.waitForFinished();
        return QString();
    }
    // Set before the crash check, and left untouched when the program never started or hung. A
    // nonzero exit still returns the output, so this code is how a caller notices it.
    if (exitCode)
        *exitCode = process.exitCode();
    if (process.exitStatus() != QProcess::NormalExit)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

bool TestSupport::haveTool(const QString &program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

QByteArray TestSupport::readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestSupport::writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failed ASSERT leaves only this function; the calling test goes on unless it checks for the
    // failure.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
}

void TestSupport::storeUserDefaults(const QVariantMap &values)
{
    const QString path = UserDefaults::standardFilePath();
    // The run's config folder starts out empty, and opening a file does not create its parent
    // folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(PropertyList::writeXml(values));
}

int TestSupport::modeOf(const QString &path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

QList<QByteArray> TestSupport::mappingOf(const void *address)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return {};
    const auto at = reinterpret_cast<quintptr>(address);
    QList<QByteArray> lines;
    bool inside = false;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        const qsizetype dash = line.indexOf('-');
        const qsizetype space = line.indexOf(' ');
        bool isRange = false;
        // A mapping's header starts with its range, as in "1000-3000 r-xp", while a field line
        // such as "Size: 8 kB" has no dash before its first space. Both halves must also parse as
        // hex.
        if (dash > 0 && space > dash) {
            bool startRead = false;
            bool endRead = false;
            const quintptr start = line.left(dash).toULongLong(&startRead, 16);
            const quintptr end = line.mid(dash + 1, space - dash - 1).toULongLong(&endRead, 16);
            isRange = startRead && endRead;
            // The end is exclusive: 0x3000 is outside 1000-3000. The answer holds for the field
            // lines that follow, until the next header.
            if (isRange)
                inside = start <= at && at < end;
        }
        if (inside && !isRange)
            lines.append(line);
    }
    return lines;
}

bool TestSupport::hugePagesCanBeAsked()
{
    // The kernel brackets the setting in force: "always [madvise] never" gives true, "always
    // madvise [never]" false.
    QFile setting(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
    return setting.open(QIODevice::ReadOnly) && !setting.readAll().contains("[never]");
}
