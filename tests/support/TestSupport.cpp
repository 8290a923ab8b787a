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
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
}

void TestSupport::storeUserDefaults(const QVariantMap &values)
{
    const QString path = UserDefaults::standardFilePath();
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
