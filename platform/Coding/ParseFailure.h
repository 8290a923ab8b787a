#pragma once

#include <QString>
#include <optional>

// The one shape of a reader's refusal: sets the short reason (when the
// caller asked for one) and answers "nothing", which converts to any
// std::optional result.
inline std::nullopt_t fail(QString *error, const char *reason)
{
    if (error)
        *error = QString::fromLatin1(reason);
    return std::nullopt;
}
