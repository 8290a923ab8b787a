#include "platform/Foundation/LongWork.h"

#include <QList>

namespace {
struct Installed
{
    LongWork::Pace pace;
    bool stopped = false;
};
// Main thread only, as the work it paces; the innermost pace last.
QList<Installed> gPaces;
} // namespace

LongWork::Scope::Scope(Pace pace) { gPaces.append({std::move(pace), false}); }

LongWork::Scope::~Scope() { gPaces.removeLast(); }

bool LongWork::itemDone()
{
    if (gPaces.isEmpty())
        return true;
    if (gPaces.last().stopped)
        return false;
    // A copy: a pace may turn the event loop, which may install others.
    const QList<Installed> paces = gPaces;
    for (const Installed &installed : paces) {
        if (installed.pace && !installed.pace()) {
            if (!gPaces.isEmpty())
                gPaces.last().stopped = true;
            return false;
        }
    }
    return true;
}

bool LongWork::stopped() { return !gPaces.isEmpty() && gPaces.last().stopped; }

bool LongWork::paced() { return !gPaces.isEmpty(); }
