#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Reports an exception that reached the event loop: a critical alert with
// its name, reason and stack trace, and the same report in the log. The
// program goes on running.
class GNExceptionReporter
{
public:
    static void reportException(const QString &name, const QString &reason, QWidget *window = nullptr);
    // The frames of the calling stack, symbolised in the process (no
    // external tool or shell), one a line.
    static QStringList stackTrace();
    // The log lines of a report.
    static QStringList reportLines(const QString &name, const QStringList &trace);
};
