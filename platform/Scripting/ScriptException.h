#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// A failed scripting request: the script error number (ScriptErrorNumbers.h)
// and a message for the person running the script. Scriptable objects throw
// it from their getters, setters and command handlers; the scripting engine
// turns it into the reply.
class ScriptException : public std::exception
{
public:
    ScriptException(int errorNumber, QString message);

    // Refuses a text longer than limit with -1700 (it cannot be taken),
    // saying what it is ("The <what> is <n> characters long; ...").
    static void checkLength(const QString &what, const QString &text, qsizetype limit);

    int errorNumber() const { return mErrorNumber; }
    const QString &message() const { return mMessage; }
    const char *what() const noexcept override { return mWhat.constData(); }

private:
    int mErrorNumber;
    QString mMessage;
    QByteArray mWhat;
};
