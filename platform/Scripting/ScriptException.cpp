#include "platform/Scripting/ScriptException.h"

ScriptException::ScriptException(int errorNumber, QString message)
    : mErrorNumber(errorNumber), mMessage(std::move(message)),
      mWhat(QStringLiteral("%1: %2").arg(errorNumber).arg(mMessage).toUtf8())
{
}
