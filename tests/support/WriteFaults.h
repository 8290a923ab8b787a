#pragma once

#include "TestSupport.h"
#include "platform/Files/AtomicFileWriter.h"

#include <QCoreApplication>
#include <QProcess>

#include <cerrno>
#include <csignal>

// The failures a save meets on a real disk, made through the writer's seam,
// with the start of the system's message each one is told with.
struct WriteFault
{
    AtomicFileWriter::Step step;
    int error;
    const char *said;
};

inline constexpr WriteFault kWriteFaults[] = {{AtomicFileWriter::Step::Write, ENOSPC, "No space left on device"},
                                              {AtomicFileWriter::Step::Sync, EIO, "Input/output error"},
                                              {AtomicFileWriter::Step::Rename, EXDEV, "Invalid cross-device link"}};

// A save cut short, as a kill or a power cut leaves it: a test of this
// program (childTest, a step that runs only when its variables are set)
// runs in a process of its own, which calls killBeforeRename() and saves.
// Its temporary folder is made inside folder, so nothing of it outlives
// the test. Answers whether the child was killed.
inline void killBeforeRename()
{
    AtomicFileWriter::setBeforeStep([](AtomicFileWriter::Step step) {
        if (step == AtomicFileWriter::Step::Rename)
            ::raise(SIGKILL);
    });
}

inline bool runSaveCutShort(const QString &childTest, const QProcessEnvironment &variables, const QString &folder)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(variables);
    environment.insert(QStringLiteral("TMPDIR"), folder);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + childTest});
    return child.waitForFinished(TestSupport::kHangMsecs) && child.exitStatus() == QProcess::CrashExit;
}
