#pragma once

// For tests of a print whose document's end runs on a thread of its own.

#include "platform/Printing/PdfFileOutput.h"

#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

// Holds the thread finishing a document once it has written a number of
// faces, until released: the print is then known to answer before the
// writer has gone over the faces left. Released at the latest as it goes,
// the thread then awaited.
class FaceGate
{
public:
    explicit FaceGate(int at)
    {
        PdfFileOutput::setWhenFaceWrittenOnThread([this, at](int faces) {
            if (faces != at)
                return;
            std::unique_lock lock(mMutex);
            mReached = true;
            // Bounded only so that a broken print cannot hang the test.
            mReleasedChanged.wait_for(lock, std::chrono::minutes(5), [this] { return mReleased; });
        });
    }
    ~FaceGate()
    {
        release();
        EXPECT_TRUE(PdfFileOutput::waitForFinishedDocuments());
        PdfFileOutput::setWhenFaceWrittenOnThread({});
    }
    FaceGate(const FaceGate &) = delete;
    FaceGate &operator=(const FaceGate &) = delete;
    bool reached()
    {
        const std::lock_guard lock(mMutex);
        return mReached;
    }
    void release()
    {
        {
            const std::lock_guard lock(mMutex);
            mReleased = true;
        }
        mReleasedChanged.notify_all();
    }

private:
    std::mutex mMutex;
    std::condition_variable mReleasedChanged;
    bool mReached = false;
    bool mReleased = false;
};
