/*
 * Builds the exception's two texts, and throws it for overlong input.
 */
#include "platform/Scripting/ScriptException.h"

#include "platform/Foundation/TextLimits.h"
#include "platform/Scripting/ScriptErrorNumbers.h"

// mWhat is made from mMessage because message is already moved from; mMessage must stay declared
// before mWhat.
ScriptException::ScriptException(int errorNumber, QString message)
    : mErrorNumber(errorNumber), mMessage(std::move(message)),
      mWhat(QStringLiteral("%1: %2").arg(errorNumber).arg(mMessage).toUtf8())
{
}

void ScriptException::checkLength(const QString &what, const QString &text, qsizetype limit)
{
    if (text.size() > limit)
        throw ScriptException(ScriptErrorNumber::CantCoerce, TextLimits::tooLongMessage(what, text.size(), limit));
}
