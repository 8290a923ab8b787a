#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// Reports an exception that reached the event loop: a critical alert with
// its name, reason and stack trace, and the same report in the log. The
// program goes on running.
class GNExceptionReporter
{
public:
    static void reportException(const QString &name, const QString &reason, QWidget *window = nullptr);
    static void reportException(const QString &name, const QString &reason, const QStringList &trace,
                                QWidget *window);
    // Runs call; an exception it lets through is reported and the answer is
    // false.
    static bool callReportingExceptions(const std::function<bool()> &call, QWidget *window = nullptr);
    // The frames of the calling stack, symbolised in the process (no
    // external tool or shell), one a line.
    static QStringList stackTrace();
    static QStringList symbolise(const QList<quintptr> &returnAddresses);
    // The log lines of a report.
    static QStringList reportLines(const QString &name, const QStringList &trace);
};
