#pragma once

#include <QString>
#include <chrono>
#include <optional>

class PlatformException;

// Shows an exception to the user: its name, its reason and the call stack
// where it was raised, symbolised inside the program, in a critical alert.
class GNExceptionReporter
{
public:
    // "An <name> has occurred".
    static QString messageText(const PlatformException &exception);
    // The reason, then the stack trace (empty when there is none).
    static QString informativeText(const PlatformException &exception);
    // Runs the alert (through the user-interaction seam) with one "OK".
    static void reportException(const PlatformException &exception);
    // The same alert for an exception of another kind, which records no
    // call stack: its trace part is empty.
    static void reportException(const QString &name, const QString &reason);

    // The numbered, symbolised call stack of the exception, one frame a
    // line, leaving out the frames that recorded it and the program's
    // start-up frames; nothing when no stack was recorded. Also written to
    // the standard error stream with the exception's name and reason.
    static std::optional<QString> printStackTrace(const PlatformException &exception);
    // One return address as "function + offset (file)", demangled where
    // the symbol is known.
    static QString symbolForAddress(quintptr address);

    // The outside program that names the frames the program's exported
    // symbols do not cover, from its debugging information (addr2line when
    // the program is empty), and how long a report waits for it on each
    // object: a report must never hang the program. Frames it does not name
    // in time say "symbols unavailable".
    struct Symboliser
    {
        QString program;
        std::chrono::milliseconds timeLimit{5000};
    };
    static Symboliser symboliser();
    static void setSymboliser(const Symboliser &symboliser);
};
