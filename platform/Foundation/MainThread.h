#pragma once

// Marks the thread that runs the application's main loop, so code that must
// run there can check where it is.
class MainThread
{
public:
    static void markCurrentThread();
    static bool isMarked();
    static bool isMainThread();
};
