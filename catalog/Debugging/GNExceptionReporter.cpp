/*
 * Turns an exception into alert text and a readable stack trace. Each recorded address is first
 * looked up with dladdr inside the process; frames that lie in a known object but have no exported
 * symbol are then passed to an outside tool, grouped by object. The trace goes to standard error
 * as a side effect of building the alert's text, and the alert itself is shown last. An exception
 * given only by name and reason skips the stack work and goes straight to the alert.
 */
#include "GNExceptionReporter.h"

#include "platform/Foundation/PlatformException.h"
#include "platform/Interface/UserInteraction.h"

#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <dlfcn.h>
#include <memory>

namespace {

// Frames at the top of the recorded stack that belong to the recording
// (the exception's constructor), and at the bottom that belong to the C
// library's start-up.
constexpr qsizetype kRecordingFrames = 2;
constexpr qsizetype kStartupFrames = 2;

QString demangled(const char *name)
{
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter. A name that
    // is not a mangled C++ name, such as that of a C function, fails here and is returned as it
    // stands.
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> plain(abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    return status == 0 && plain ? QString::fromUtf8(plain.get()) : QString::fromUtf8(name);
}

// One line of the trace in the making. objectPath and offset are filled only for a frame that the
// outside tool should name; an empty objectPath means that symbol already holds the final text.
// named records that the tool succeeded, which decides whether the "symbols unavailable" note is
// added.
struct Frame
{
    quintptr address = 0;
    QString objectPath;
    quintptr offset = 0;
    QString symbol;
    bool named = false;
};

// A function-local static gives the getter, the setter and the trace one shared setting, made at
// first use.
GNExceptionReporter::Symboliser &currentSymboliser()
{
    static GNExceptionReporter::Symboliser symboliser;
    return symboliser;
}

// Names the frames whose object carries no exported symbol for them from
// the object's own debugging information, through the symboliser started
// with an argument list (never a shell). Frames it does not name in time
// keep their address and say that their symbols are unavailable.
void nameFramesFromDebugInformation(QList<Frame> &frames)
{
    const GNExceptionReporter::Symboliser &symboliser = currentSymboliser();
    const QString tool = symboliser.program.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("addr2line"))
                                                      : symboliser.program;
    // Frames are grouped so that the tool starts once for each object, not once for each frame.
    // The lists hold indices into frames, in stack order, so that the answers can be matched back
    // by position.
    QHash<QString, QList<qsizetype>> byObject;
    for (qsizetype i = 0; i < frames.size(); ++i)
        if (!frames[i].objectPath.isEmpty())
            byObject[frames[i].objectPath].append(i);
    for (auto it = byObject.cbegin(); it != byObject.cend(); ++it) {
        QStringList arguments = {QStringLiteral("-C"), QStringLiteral("-f"), QStringLiteral("-e"), it.key()};
        for (qsizetype index : it.value())
            arguments.append(QStringLiteral("0x%1").arg(frames[index].offset, 0, 16));
        // Without a tool the loop ends early, and the frames still get their note below.
        if (tool.isEmpty())
            break;
        QProcess process;
        process.start(tool, arguments);
        // The wait also returns false when the tool could not be started or ran out of time. All
        // these failures cost only this object's names: the process is ended, its frames stay
        // unnamed and the next object is tried. The limit applies to each object, so a trace
        // through three objects can wait three times as long.
        if (!process.waitForFinished(int(symboliser.timeLimit.count())) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0) {
            process.kill();
            process.waitForFinished();
            continue;
        }
        const QStringList lines = QString::fromLocal8Bit(process.readAllStandardOutput()).split(u'\n');
        for (qsizetype k = 0; k < it.value().size() && 2 * k + 1 < lines.size(); ++k) {
            const QString function = lines[2 * k].trimmed();
            const QString where = lines[2 * k + 1].trimmed();
            if (function.isEmpty() || function == QLatin1String("??"))
                continue;
            Frame &frame = frames[it.value()[k]];
            frame.symbol = function;
            // The place is cut at its first space and stripped of its directories: "/src/a.cpp:42
            // (discriminator 3)" becomes "a.cpp:42". An unknown place is left out, but the
            // function name is still used.
            if (!where.startsWith(QLatin1String("??")))
                frame.symbol += QStringLiteral(" at ") + QFileInfo(where.section(u' ', 0, 0)).fileName();
            frame.symbol += QStringLiteral(" (%1)").arg(QFileInfo(frame.objectPath).fileName());
            frame.named = true;
        }
    }
    for (Frame &frame : frames)
        if (!frame.objectPath.isEmpty() && !frame.named)
            frame.symbol += QStringLiteral(": symbols unavailable");
}

} // namespace

GNExceptionReporter::Symboliser GNExceptionReporter::symboliser()
{
    return currentSymboliser();
}

void GNExceptionReporter::setSymboliser(const Symboliser &symboliser)
{
    currentSymboliser() = symboliser;
}

QString GNExceptionReporter::symbolForAddress(quintptr address)
{
    Dl_info info{};
    // A return address points after the call; one byte back lies inside it.
    if (!dladdr(reinterpret_cast<void *>(address - 1), &info))
        return QStringLiteral("0x%1").arg(address, 0, 16);
    const QString file = info.dli_fname ? QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName() : QString();
    if (info.dli_sname && info.dli_saddr) {
        // The offset is counted from the return address itself, in decimal: a function at 0x1000
        // with a return address of 0x1024 shows "+ 36".
        const quintptr offset = address - reinterpret_cast<quintptr>(info.dli_saddr);
        return QStringLiteral("%1 + %2 (%3)").arg(demangled(info.dli_sname)).arg(offset).arg(file);
    }
    // Without a symbol the offset is taken from the object's load base and shown in hexadecimal,
    // so it does not depend on where the object was loaded.
    const quintptr offset = address - reinterpret_cast<quintptr>(info.dli_fbase);
    return QStringLiteral("0x%1 (%2)").arg(offset, 0, 16).arg(file);
}

std::optional<QString> GNExceptionReporter::printStackTrace(const PlatformException &exception)
{
    const QList<quintptr> &stack = exception.callStackReturnAddresses();
    if (stack.isEmpty())
        return std::nullopt;
    // Of ten recorded addresses, 2 to 7 are kept and numbered 1 to 6. The bounds also hold for
    // short stacks: with three addresses first and last are both 2, which gives an empty trace
    // rather than none.
    const qsizetype first = qMin(kRecordingFrames, stack.size());
    const qsizetype last = qMax(first, stack.size() - kStartupFrames);
    QList<Frame> frames;
    for (qsizetype i = first; i < last; ++i) {
        Frame frame;
        frame.address = stack[i];
        frame.symbol = symbolForAddress(stack[i]);
        Dl_info info{};
        // Only frames without an exported symbol need the debugging
        // information.
        if (dladdr(reinterpret_cast<void *>(stack[i] - 1), &info) && info.dli_fname && !info.dli_sname) {
            frame.objectPath = QString::fromLocal8Bit(info.dli_fname);
            // The same step back by one byte as in the lookup, so that the tool reports the line
            // of the call and not the one after it.
            frame.offset = stack[i] - 1 - reinterpret_cast<quintptr>(info.dli_fbase);
        }
        frames.append(frame);
    }
    nameFramesFromDebugInformation(frames);
    QString trace;
    for (qsizetype i = 0; i < frames.size(); ++i)
        trace += QStringLiteral("%1  %2\n").arg(i + 1, 4).arg(frames[i].symbol);

    std::fprintf(stderr, "An exception of type %s occured.\r%s\r", exception.name().toUtf8().constData(),
                 exception.reason().toUtf8().constData());
    const QByteArray bytes = trace.toUtf8();
    // Written in pieces of at most 512 bytes: 1200 bytes go out as 512, 512 and 176.
    for (qsizetype offset = 0; offset < bytes.size(); offset += 512)
        std::fwrite(bytes.constData() + offset, 1, size_t(qMin<qsizetype>(512, bytes.size() - offset)), stderr);
    std::fflush(stderr);
    return trace;
}

namespace {
QString messageFor(const QString &name) { return QStringLiteral("An %1 has occurred").arg(name); }

QString informativeFor(const QString &reason, const QString &trace)
{
    return QStringLiteral("%1\n\nStack Trace ---->\n%2").arg(reason, trace);
}

void runReport(const QString &messageText, const QString &informativeText)
{
    UserInteraction::AlertRequest request;
    request.style = UserInteraction::AlertStyle::Critical;
    request.messageText = messageText;
    request.informativeText = informativeText;
    request.buttons = {QStringLiteral("OK")};
    UserInteraction::current().alert(nullptr, request);
}
} // namespace

QString GNExceptionReporter::messageText(const PlatformException &exception) { return messageFor(exception.name()); }

QString GNExceptionReporter::informativeText(const PlatformException &exception)
{
    // Asking for this text also prints the trace, so each call writes it to standard error again.
    // Without a recorded stack the heading stays, with nothing under it.
    return informativeFor(exception.reason(), printStackTrace(exception).value_or(QString()));
}

void GNExceptionReporter::reportException(const PlatformException &exception)
{
    runReport(messageText(exception), informativeText(exception));
}

void GNExceptionReporter::reportException(const QString &name, const QString &reason)
{
    runReport(messageFor(name), informativeFor(reason, QString()));
}
