#pragma once

#include <functional>

// Long work on the main thread (a print of thousands of fonts) is made of
// small items, and the loop doing it calls itemDone() after each. Whoever
// runs the work installs a pace for it: what happens between items (the
// event loop turns, so the windows repaint and a click on Cancel is seen)
// and whether the work goes on. Outside such work itemDone() does nothing
// and answers true.
//
//   LongWork::Scope pacing([&] { return progress.itemDone(); });
//   for (item : items) { if (LongWork::stopped()) break; draw(item); LongWork::itemDone(); }
//
// Paces nest: each installed one is asked, the outermost first, and the
// work goes on only while all agree.
class LongWork
{
public:
    // Answers whether the work goes on.
    using Pace = std::function<bool()>;

    // Installs a pace for its own life.
    class Scope
    {
    public:
        explicit Scope(Pace pace);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;
    };

    // Told after each item; false once the work is to stop, so the loop
    // does no more items.
    static bool itemDone();
    // Whether a pace has asked the work to stop, since the innermost pace
    // was installed.
    static bool stopped();
    // Whether long work is paced now (a pace is installed).
    static bool paced();
};
