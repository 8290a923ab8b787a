#pragma once

// How far the process's resident memory rose above where it stood when one
// was made, from the kernel's high-water mark (VmHWM): made, it sets the
// mark back to the memory resident now where the kernel lets a process do
// so (else a peak of earlier work may hide some of the rise, never add to
// it).

#include <QFile>

class ResidentPeak
{
public:
    ResidentPeak()
    {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");
        mBefore = megabytes();
    }

    double riseMegabytes() const { return megabytes() - mBefore; }

    // The highest the process's resident memory has been, in megabytes.
    static double megabytes()
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
        }
        return 0;
    }

private:
    double mBefore = 0;
};
