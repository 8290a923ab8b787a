/*
 * Joins a failed reply's number and message into one text.
 */
#include "platform/Scripting/ScriptReply.h"

QString ScriptReply::errorText() const
{
    if (ok())
        return {};
    return QString::number(errorNumber) + QStringLiteral(": ") + errorMessage;
}
