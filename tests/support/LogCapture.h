/*
 * Diverts Qt's log messages into a static list, which a handler without an object can reach, until
 * the destructor puts the previous handler back.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects, in order, every message logged while it lives (one at a time).
class LogCapture
{
public:
    // The list outlives each capture, so it is emptied before the handler goes in.
    LogCapture() { sLines.clear(), mPrevious = qInstallMessageHandler(&LogCapture::handler); }
    ~LogCapture() { qInstallMessageHandler(mPrevious); }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    static const QStringList &lines() { return sLines; }
    static QString text() { return sLines.join(QLatin1Char('\n')); }

private:
    // Nothing is passed on to mPrevious, so captured messages don't reach the usual output.
    static void handler(QtMsgType, const QMessageLogContext &, const QString &message) { sLines.append(message); }
    static inline QStringList sLines;
    QtMessageHandler mPrevious = nullptr;
};
