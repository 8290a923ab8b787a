// Opening a font in the desktop's font viewer: only font files, and only as
// an argument of the viewer itself.
#include "FontWindowsTestSupport.h"
#include "catalog/UI/GNFontViewerLauncher.h"

#include <QDir>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace FontWindowsTest;

TEST(FontViewerLauncher, OpensOnlyFontFilesAsTheViewersArgument)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A viewer of our own on the search path records what it was given.
    const QString bin = dir.filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    const QString viewer = bin + QStringLiteral("/gnome-font-viewer");
    TestSupport::writeFile(viewer, "#!/bin/sh\nexit 0\n");
    QFile::setPermissions(viewer, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", bin.toUtf8());

    // A script named like a font, a folder, a missing file and a named pipe
    // nobody writes to are refused before any program runs (and the pipe
    // without waiting for a writer).
    const QString script = dir.filePath(QStringLiteral("evil.ttf"));
    TestSupport::writeFile(script, "#!/bin/sh\ntouch pwned\n");
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QStringList started;
    const auto starter = [&](const QString &program, const QStringList &arguments) {
        started << program << arguments;
        return true;
    };
    const QString pipe = dir.filePath(QStringLiteral("pipe.otf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (const QString &path : {script, dir.path(), dir.filePath(QStringLiteral("missing.otf")), pipe})
        EXPECT_FALSE(GNFontViewerLauncher::open(path, starter).isEmpty()) << path.toStdString();
    EXPECT_TRUE(started.isEmpty());

    // A font file goes to the viewer as its one argument.
    const QString font = fixture(QStringLiteral("GnfixSans.ttf"));
    EXPECT_EQ(GNFontViewerLauncher::open(font, starter), QString());
    EXPECT_EQ(started, (QStringList{viewer, font}));

    // Without a viewer nothing runs and the user learns why.
    qputenv("PATH", dir.filePath(QStringLiteral("empty")).toUtf8());
    started.clear();
    EXPECT_EQ(GNFontViewerLauncher::open(font, starter), QStringLiteral("No font viewer is installed."));
    EXPECT_TRUE(started.isEmpty());
    qputenv("PATH", oldPath);
}
