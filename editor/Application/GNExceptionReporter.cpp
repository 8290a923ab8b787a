/*
 * Turns a thrown exception into a critical alert and a framed block of log lines.
 * callReportingExceptions wraps a call and catches what leaves it; the trace comes from the return
 * addresses a PlatformException carries or, failing those, from the stack at the time of
 * reporting. Raw addresses become readable lines through symbolise, which passes each frame to
 * demangledFrame. No state is kept between reports.
 */
#include "editor/Application/GNExceptionReporter.h"

#include "platform/Foundation/CaughtException.h"
#include "platform/Foundation/PlatformException.h"
#include "platform/Interface/UserInteraction.h"

#include <QDebug>
#include <cstdlib>
#include <cxxabi.h>
#include <execinfo.h>
#include <memory>

namespace {

// "binary(mangled+0x1c) [0x...]" with the name demangled.
QString demangledFrame(const char *symbol)
{
    QString text = QString::fromLocal8Bit(symbol);
    const qsizetype open = text.indexOf(QLatin1Char('('));
    const qsizetype plus = text.indexOf(QLatin1Char('+'), open);
    if (open < 0 || plus < 0)
        return text;
    // For "app(_Z3foov+0x1c) [0x1]", open is 3 and plus is 11, so the 7 characters "_Z3foov" are
    // cut out and the line becomes "app(foo()+0x1c) [0x1]".
    const QByteArray mangled = text.mid(open + 1, plus - open - 1).toLocal8Bit();
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status),
                                                      &std::free);
    // A name that is not a mangled C++ one, such as main, gives a nonzero status, and the frame
    // stays as it came.
    if (status != 0 || !name)
        return text;
    return text.left(open + 1) + QString::fromLocal8Bit(name.get()) + text.mid(plus);
}

} // namespace

QStringList GNExceptionReporter::symbolise(const QList<quintptr> &addresses)
{
    QList<void *> frames;
    for (quintptr address : addresses)
        frames.append(reinterpret_cast<void *>(address));
    QStringList lines;
    if (frames.isEmpty())
        return lines;
    // backtrace_symbols allocates one block for the pointers and their strings: freeing the array
    // frees them all, and no single entry may be freed.
    std::unique_ptr<char *, decltype(&std::free)> symbols(backtrace_symbols(frames.data(), int(frames.size())),
                                                           &std::free);
    if (!symbols)
        return lines;
    for (qsizetype i = 0; i < frames.size(); ++i)
        lines.append(demangledFrame(symbols.get()[i]));
    return lines;
}

QStringList GNExceptionReporter::stackTrace()
{
    // A stack deeper than 64 frames loses its outermost ones.
    void *frames[64];
    const int count = backtrace(frames, 64);
    QList<quintptr> addresses;
    // Leaves out this function's own frame.
    for (int i = 1; i < count; ++i)
        addresses.append(reinterpret_cast<quintptr>(frames[i]));
    return symbolise(addresses);
}

QStringList GNExceptionReporter::reportLines(const QString &name, const QStringList &trace)
{
    const QString rule(121, QLatin1Char('='));
    QStringList lines = {rule, QStringLiteral("<----------------> BEGIN EXCEPTION REPORT HERE <---------------->"), rule,
                         name};
    lines += trace;
    lines += {rule, QStringLiteral("<----------------> END EXCEPTION REPORT HERE <---------------->"), rule};
    return lines;
}

void GNExceptionReporter::reportException(const QString &name, const QString &reason, QWidget *window)
{
    reportException(name, reason, stackTrace(), window);
}

void GNExceptionReporter::reportException(const QString &name, const QString &reason, const QStringList &trace,
                                          QWidget *window)
{
    UserInteraction::AlertRequest request;
    request.style = UserInteraction::AlertStyle::Critical;
    request.messageText = QStringLiteral("An %1 has occurred").arg(name);
    request.informativeText = reason + QStringLiteral("\n\nSTACK TRACE ---->\n") + trace.join(QLatin1Char('\n'));
    request.buttons = {QStringLiteral("OK")};
    UserInteraction::current().alert(window, request);
    for (const QString &line : reportLines(name, trace))
        qWarning().noquote() << line;
}

bool GNExceptionReporter::callReportingExceptions(const std::function<bool()> &call, QWidget *window)
{
    try {
        return call();
    } catch (const PlatformException &e) {
        // Where it was raised, as the platform recorded it.
        const QStringList trace = symbolise(e.callStackReturnAddresses());
        // Without recorded addresses the trace is that of this handler: it shows where the
        // exception was caught, not where it was raised.
        reportException(e.name(), e.reason(), trace.isEmpty() ? stackTrace() : trace, window);
    } catch (...) {
        const CaughtException caught = CaughtException::current();
        reportException(caught.name(), caught.reason(), window);
    }
    // The call may answer false itself, so a caller cannot tell from the answer alone that
    // something was thrown.
    return false;
}
