#pragma once

// Exceptions no caller foresees, thrown from deep inside some work (a
// field's drawing): memory run out, and a library's error. Each with what
// the user is told of it.

#include <QList>
#include <QString>

#include <functional>
#include <new>
#include <stdexcept>

struct UnforeseenFailure
{
    const char *name;
    std::function<void()> raise;
    // Its name and reason as the program tells them.
    QString told;
};

inline QList<UnforeseenFailure> unforeseenFailures()
{
    return {
        {"memory run out", [] { throw std::bad_alloc(); }, QStringLiteral("std::bad_alloc: not enough memory")},
        {"a library's error", [] { throw std::runtime_error("the outline could not be read"); },
         QStringLiteral("std::runtime_error: the outline could not be read")},
    };
}
