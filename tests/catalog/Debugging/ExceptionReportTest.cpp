// The exception report: the alert's texts and the symbolised stack trace.

#include "TestSupport.h"
#include "GNApplication.h"
#include "catalog/Debugging/GNExceptionReporter.h"
#include "platform/PlatformException.h"
#include "platform/ScriptedUserInteraction.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <gtest/gtest.h>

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

} // namespace

TEST(ExceptionReport, TheAlertShowsNameReasonAndANumberedTrace)
{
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
    const QStringList lines = text.section(QStringLiteral("Stack Trace ---->\n"), 1).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 3);
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(lines[i].trimmed().startsWith(QString::number(i + 1) + QStringLiteral("  "))) << lines[i].toStdString();
    // The frames are named after the program and libraries they lie in.
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    EXPECT_TRUE(text.contains(QStringLiteral("(%1)").arg(program)) || text.contains(QStringLiteral("libQt6"))) << text.toStdString();
    // The program's own frames are named from its debugging information.
    // (The frame of the raise itself comes first where the compiler kept it.)
    if (TestSupport::haveTool(QStringLiteral("addr2line"))) {
        EXPECT_TRUE(lines.first().contains(QStringLiteral("raiseAndCatch()")) ||
                    (lines.first().contains(QStringLiteral("PlatformException::raise")) &&
                     lines.value(1).contains(QStringLiteral("raiseAndCatch()"))))
            << text.toStdString();
    }
    // Demangled where the symbol is exported.
    EXPECT_FALSE(text.contains(QStringLiteral("_ZN")));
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
