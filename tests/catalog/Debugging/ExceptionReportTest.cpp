// The exception report: the alert's texts and the symbolised stack trace.

#include "TestSupport.h"
#include "GNApplication.h"
#include "catalog/Debugging/GNExceptionReporter.h"
#include "platform/Foundation/PlatformException.h"
#include "platform/Interface/ScriptedUserInteraction.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <utility>

namespace {

[[gnu::noinline]] PlatformException raiseAndCatch()
{
    try {
        PlatformException::raise(PlatformException::RangeException, QStringLiteral("index 7 beyond bounds [0 .. 2]"));
    } catch (const PlatformException &e) {
        return e;
    }
    return PlatformException(QString(), QString());
}

// Sets the report's symboliser for one test and puts the program's own back.
class SymboliserForTest
{
public:
    explicit SymboliserForTest(const GNExceptionReporter::Symboliser &symboliser)
        : mSaved(GNExceptionReporter::symboliser())
    {
        GNExceptionReporter::setSymboliser(symboliser);
    }
    ~SymboliserForTest() { GNExceptionReporter::setSymboliser(mSaved); }

private:
    GNExceptionReporter::Symboliser mSaved;
};

QStringList traceLines(const QString &informativeText)
{
    return informativeText.section(QStringLiteral("Stack Trace ---->\n"), 1).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

TEST(ExceptionReport, TheAlertShowsNameReasonAndANumberedTrace)
{
    // The debugging information of a sanitizer build is large and a busy
    // machine slow: this test waits for addr2line as long as it takes.
    ASSERT_TRUE(TestSupport::haveTool(QStringLiteral("addr2line"))) << "addr2line (binutils) is not installed";
    SymboliserForTest patient({QString(), std::chrono::minutes(10)});
    const PlatformException exception = raiseAndCatch();
    ASSERT_FALSE(exception.callStackReturnAddresses().isEmpty());

    ScriptedUserInteraction responder([](const QString &m) { ADD_FAILURE() << m.toStdString(); });
    responder.answerAlert(QStringLiteral("OK"), QStringLiteral("An NSRangeException has occurred"));
    GNExceptionReporter::reportException(exception);
    ASSERT_EQ(responder.asked().size(), 1);
    const auto &asked = responder.asked().first();
    EXPECT_EQ(asked.buttons, QStringList{QStringLiteral("OK")});

    const QString text = GNExceptionReporter::informativeText(exception);
    EXPECT_TRUE(text.startsWith(QStringLiteral("index 7 beyond bounds [0 .. 2]\n\nStack Trace ---->\n")))
        << text.toStdString();
    const QStringList lines = traceLines(text);
    ASSERT_GE(lines.size(), 3);
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(lines[i].trimmed().startsWith(QString::number(i + 1) + QStringLiteral("  "))) << lines[i].toStdString();
    // The frames are named after the program and libraries they lie in.
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    EXPECT_TRUE(text.contains(QStringLiteral("(%1)").arg(program)) || text.contains(QStringLiteral("libQt6"))) << text.toStdString();
    // The program's own frames are named from its debugging information.
    // (The frame of the raise itself comes first where the compiler kept it.)
    EXPECT_TRUE(lines.first().contains(QStringLiteral("raiseAndCatch()")) ||
                (lines.first().contains(QStringLiteral("PlatformException::raise")) &&
                 lines.value(1).contains(QStringLiteral("raiseAndCatch()"))))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("symbols unavailable"))) << text.toStdString();
    // Demangled where the symbol is exported.
    EXPECT_FALSE(text.contains(QStringLiteral("_ZN")));
}

TEST(ExceptionReport, ASymboliserThatRunsOutOfTimeLeavesTheFramesMarkedUnavailable)
{
    // A symboliser that never answers: the report gives up at its limit and
    // says so beside each address it could not name.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString hanging = dir.filePath(QStringLiteral("hanging-symboliser"));
    TestSupport::writeFile(hanging, "#!/bin/sh\nexec sleep 600\n");
    ASSERT_TRUE(QFile::setPermissions(hanging, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    SymboliserForTest hangs({hanging, std::chrono::milliseconds(100)});

    const QStringList lines = traceLines(GNExceptionReporter::informativeText(raiseAndCatch()));
    ASSERT_GE(lines.size(), 3);
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const QString unavailable = QStringLiteral("(%1): symbols unavailable").arg(program);
    EXPECT_TRUE(lines.first().contains(unavailable)) << lines.join(u'\n').toStdString();
    for (const QString &line : lines) {
        EXPECT_FALSE(line.contains(QStringLiteral("raiseAndCatch"))) << line.toStdString();
        // Every frame of the program itself is either named or marked.
        if (line.contains(QStringLiteral("(%1)").arg(program))) {
            EXPECT_TRUE(line.contains(QStringLiteral(" + ")) || line.endsWith(QStringLiteral("symbols unavailable")))
                << line.toStdString();
        }
    }
}

TEST(ExceptionReport, AnAddressOutsideEveryObjectIsShownAsANumber)
{
    EXPECT_EQ(GNExceptionReporter::symbolForAddress(0x10), QStringLiteral("0x10"));
}

TEST(ExceptionReport, AnExceptionThatReachesTheEventLoopIsReportedToTheUser)
{
    ScriptedUserInteraction responder([](const QString &m) { ADD_FAILURE() << m.toStdString(); });
    responder.answerAlert(QStringLiteral("OK"), QStringLiteral("An NSRangeException has occurred"));
    GNApplication::reportUncaughtException(raiseAndCatch());
    ASSERT_EQ(responder.asked().size(), 1);
    EXPECT_TRUE(responder.asked().first().text.contains(QStringLiteral("index 7 beyond bounds")))
        << responder.asked().first().text.toStdString();
}

namespace {
// An object whose handler of the user's event fails once as it is told to,
// and counts the events it handled.
class FailingReceiver : public QObject
{
public:
    std::function<void()> failure;
    int handled = 0;

    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        if (const std::function<void()> fail = std::exchange(failure, {}))
            fail();
        ++handled;
        return true;
    }
};
} // namespace

TEST(ExceptionReport, AnyExceptionOutOfAnEventHandlerIsReportedAndTheProgramGoesOn)
{
    ScriptedUserInteraction responder([](const QString &m) { ADD_FAILURE() << m.toStdString(); });
    const struct
    {
        const char *name;
        std::function<void()> failure;
        QString message;
        QString reason;
    } cases[] = {
        {"memory run out", [] { throw std::bad_alloc(); }, QStringLiteral("An std::bad_alloc has occurred"),
         QStringLiteral("not enough memory")},
        {"a library's error", [] { throw std::runtime_error("the handler failed"); },
         QStringLiteral("An std::runtime_error has occurred"), QStringLiteral("the handler failed")},
        {"not an exception class", [] { throw 7; }, QStringLiteral("An unknown exception has occurred"), QString()},
        {"the platform's", [] { PlatformException::raise(PlatformException::RangeException, QStringLiteral("index 4")); },
         QStringLiteral("An NSRangeException has occurred"), QStringLiteral("index 4")},
    };
    FailingReceiver receiver;
    QEvent event(QEvent::User);
    const auto deliver = [&] {
        return GNApplication::callReportingExceptions([&] { return QCoreApplication::sendEvent(&receiver, &event); });
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int handledBefore = receiver.handled;
        receiver.failure = c.failure;
        responder.answerAlert(QStringLiteral("OK"), c.message);
        EXPECT_FALSE(deliver());
        responder.verify();
        ASSERT_FALSE(responder.asked().isEmpty());
        EXPECT_TRUE(responder.asked().last().text.contains(c.reason + QStringLiteral("\n\nStack Trace ---->\n")))
            << responder.asked().last().text.toStdString();
        EXPECT_EQ(receiver.handled, handledBefore);
        // The next event is handled as ever, nothing reported.
        const qsizetype asked = responder.asked().size();
        EXPECT_TRUE(deliver());
        EXPECT_EQ(receiver.handled, handledBefore + 1);
        EXPECT_EQ(responder.asked().size(), asked);
    }
}
