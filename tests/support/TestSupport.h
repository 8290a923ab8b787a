#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <sys/stat.h>
#include <sys/types.h>

// Helpers shared by the tests.
class TestSupport
{
public:
    // How long a test waits for what it needs (a process's end, a window, a
    // D-Bus reply) before it calls it a hang: far above any run on the
    // busiest machine, so only a hang reaches it.
    static constexpr int kHangMsecs = 5 * 60 * 1000;

    // The per-run temporary folder that XDG_CONFIG_HOME, XDG_DATA_HOME and
    // XDG_RUNTIME_DIR point into.
    static QString runRoot();
    // tests/fixtures/<relative>
    static QString fixturePath(const QString &relative);
    // Runs a program with arguments (no shell); answers its standard output,
    // or a null string when it could not run or failed.
    static QString runTool(const QString &program, const QStringList &arguments, int *exitCode = nullptr);
    static bool haveTool(const QString &program);
    // The whole file, or empty when it cannot be read.
    static QByteArray readFile(const QString &path);
    // Writes the file whole; a test assertion fails when it cannot.
    static void writeFile(const QString &path, const QByteArray &bytes);
    // Writes the values as the standard user defaults file, as a previous
    // run of the program would have left them.
    static void storeUserDefaults(const QVariantMap &values);
    // The permission bits of what path names (0644), or -1 when nothing
    // is there.
    static int modeOf(const QString &path);
    // The lines /proc/self/smaps gives for the mapping that holds address
    // (its size, resident pages, "VmFlags: ..."); empty when none does.
    static QList<QByteArray> mappingOf(const void *address);
    // Whether this kernel lets a program ask for huge pages for a mapping.
    static bool hugePagesCanBeAsked();

    // While one lives, the process's umask is the one given (022 as an
    // ordinary account has); the one before comes back after.
    class ScopedUmask
    {
    public:
        explicit ScopedUmask(mode_t mask) : mBefore(::umask(mask)) {}
        ~ScopedUmask() { ::umask(mBefore); }
        ScopedUmask(const ScopedUmask &) = delete;
        ScopedUmask &operator=(const ScopedUmask &) = delete;

    private:
        mode_t mBefore;
    };
};
