/*
 * Keeps one atomic pointer to the marked thread, so any thread may ask; before marking,
 * isMainThread() answers false.
 */
#include "platform/Foundation/MainThread.h"

#include <QThread>
#include <atomic>

namespace {
std::atomic<QThread *> gMainThread{nullptr};
}

void MainThread::markCurrentThread() { gMainThread = QThread::currentThread(); }

bool MainThread::isMarked() { return gMainThread.load() != nullptr; }

bool MainThread::isMainThread() { return gMainThread.load() == QThread::currentThread(); }
