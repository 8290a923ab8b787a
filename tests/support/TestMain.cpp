// The main() of every test program: no test touches the user's real catalog,
// settings or display.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // One fresh folder per run, also when test discovery lists the tests.
    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/gn-test-XXXXXX"));
    if (!root.isValid())
        return 2;
    const QStringList sub{QStringLiteral("config"), QStringLiteral("data"), QStringLiteral("runtime")};
    for (const QString &name : sub)
        QDir(root.path()).mkpath(name);
    QFile::setPermissions(root.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_CONFIG_HOME", root.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", root.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", root.filePath(QStringLiteral("runtime")).toUtf8());

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("GlyphnestTests"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
