#pragma once

// What the benchmarks measure of memory: the peak resident size while one
// runs, and how far it grew over the size it started at.

#include <QByteArray>
#include <QFile>

#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {
// The peak resident size is counted from now on (Linux: writing 5 to
// clear_refs resets it to the present size).
void resetPeakMemory()
{
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    if (file.open(QIODevice::WriteOnly))
        file.write("5");
}

// A size line of /proc/self/status ("VmHWM", "VmRSS"), in MB.
double statusMegabytes(const char *key)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : file.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(qstrlen(key)) + 1).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// Starts the peak count; puts the peak and what it grew by over the start
// in the counters once the benchmark is done.
struct PeakMemory
{
    explicit PeakMemory(benchmark::State &state) : state(state)
    {
        // What the run before freed is given back first, so that the
        // allocator's leftovers from it are not counted in this one.
        malloc_trim(0);
        resetPeakMemory();
        start = statusMegabytes("VmRSS:");
    }
    ~PeakMemory()
    {
        const double peak = statusMegabytes("VmHWM:");
        state.counters["peak_mb"] = peak;
        state.counters["growth_mb"] = peak - start;
    }
    benchmark::State &state;
    double start = 0;
};
} // namespace
