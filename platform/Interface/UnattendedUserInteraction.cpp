/*
 * Declines every question without opening anything and keeps its text in mAsked, so the code that
 * made the object can call throwIfAsked() after the command to report the first question as a
 * script error.
 */
#include "platform/Interface/UnattendedUserInteraction.h"

#include "platform/Scripting/ScriptErrorNumbers.h"
#include "platform/Scripting/ScriptException.h"

UnattendedUserInteraction::UnattendedUserInteraction() : mPrevious(UserInteraction::setCurrent(this)) {}

// Puts back the interaction saved at construction, so nested objects must end in reverse order.
UnattendedUserInteraction::~UnattendedUserInteraction() { UserInteraction::setCurrent(mPrevious); }

int UnattendedUserInteraction::alert(QWidget *, const AlertRequest &request)
{
    mAsked.append(request.informativeText.isEmpty() ? request.messageText
                                                    : request.messageText + QLatin1Char(' ') + request.informativeText);
    // No button has index -1, so the caller sees that nothing was chosen.
    return -1;
}

std::optional<QString> UnattendedUserInteraction::chooseFolder(QWidget *, const FolderRequest &request)
{
    mAsked.append(QStringLiteral("A folder was asked for (%1).").arg(request.prompt));
    return std::nullopt;
}

QStringList UnattendedUserInteraction::chooseFiles(QWidget *, const FilesRequest &request)
{
    mAsked.append(QStringLiteral("Files were asked for (%1).").arg(request.message));
    return {};
}

std::optional<QColor> UnattendedUserInteraction::chooseColor(QWidget *, const QColor &, const QString &title)
{
    mAsked.append(QStringLiteral("A colour was asked for (%1).").arg(title));
    return std::nullopt;
}

std::optional<QString> UnattendedUserInteraction::chooseSaveFile(QWidget *, const SaveFileRequest &request)
{
    mAsked.append(QStringLiteral("A file to save to was asked for (%1).").arg(request.title));
    return std::nullopt;
}

// Has to be called explicitly, as the destructor does not report. The list is kept, so a second
// call throws again.
void UnattendedUserInteraction::throwIfAsked() const
{
    if (!mAsked.isEmpty())
        throw ScriptException(ScriptErrorNumber::HandlerFailed, mAsked.first());
}
