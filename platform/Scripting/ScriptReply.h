#pragma once

#include <QString>
#include <QVariant>

// The answer to one scripting request: a result, or a script error number
// (ScriptErrorNumbers.h) with its message. A result may hold objects
// (ScriptableObject::scriptResult); nil is an invalid QVariant.
struct ScriptReply
{
    QVariant result;
    int errorNumber = 0;
    QString errorMessage;
    // The command was suspended: its answer comes later, through the
    // resumption its sender gave (ScriptCommand::suspendExecution).
    bool suspended = false;

    bool ok() const { return errorNumber == 0; }
    // "-1728: Can't get ..." (the form D-Bus errors carry), empty when ok.
    QString errorText() const;
};
