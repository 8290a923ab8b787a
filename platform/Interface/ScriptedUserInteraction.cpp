/*
 * Answers interface questions from a queue and records each one asked. The answer methods append
 * to mAnswers; every question goes through take(), which logs it in mAsked and removes the front
 * answer if its type fits, while a mismatch ends in fail(). The constructor and destructor swap
 * the current interaction, so nested responders must be destroyed in the reverse order of their
 * making.
 */
#include "platform/Interface/ScriptedUserInteraction.h"

#include <QDebug>
#include <QFileInfo>

namespace {
// Answers are held in the order of Question::Kind, so one table names both.
const char *answerKind(std::size_t index)
{
    static const char *const kinds[] = {"alert", "folder panel", "files panel", "colour panel"};
    return kinds[index];
}

QString describe(const ScriptedUserInteraction::Question &question)
{
    return QStringLiteral("%1 \"%2\"").arg(QLatin1String(answerKind(question.kind)), question.text);
}
} // namespace

ScriptedUserInteraction::ScriptedUserInteraction(FailureHandler onFailure)
    : mOnFailure(std::move(onFailure))
{
    mPrevious = UserInteraction::setCurrent(this);
}

// Verifies while this responder is still current. The failure handler may be called from here, so
// it must not throw: an exception leaving a destructor ends the program.
ScriptedUserInteraction::~ScriptedUserInteraction()
{
    verify();
    UserInteraction::setCurrent(mPrevious);
}

// Without a handler a failure is only logged, and a test would go on as if nothing had happened.
void ScriptedUserInteraction::fail(const QString &message)
{
    if (mOnFailure)
        mOnFailure(message);
    else
        qWarning().noquote() << "Scripted user interaction:" << message;
}

void ScriptedUserInteraction::verify()
{
    for (const Answer &answer : std::as_const(mAnswers))
        fail(QStringLiteral("answer for a %1 was never asked for").arg(QLatin1String(answerKind(answer.index()))));
    // Emptied so that the destructor does not report the same answers again after an explicit
    // verify().
    mAnswers.clear();
}

void ScriptedUserInteraction::answerAlert(const QString &buttonTitle, const QString &expectedText)
{
    mAnswers.append(AlertAnswer{buttonTitle, expectedText});
}

void ScriptedUserInteraction::answerChooseFolder(const std::optional<QString> &folder) { mAnswers.append(folder); }

void ScriptedUserInteraction::answerChooseFiles(const QStringList &files) { mAnswers.append(files); }

void ScriptedUserInteraction::answerChooseColor(const std::optional<QColor> &color) { mAnswers.append(color); }

void ScriptedUserInteraction::answerChooseSaveFile(const std::optional<QString> &path) { mAnswers.append(path); }

// An empty result means no fitting answer. For the optional types that differs from a present but
// empty inner value, which is a scripted Cancel; the callers fold both into "nothing" with
// value_or().
template<class T>
std::optional<T> ScriptedUserInteraction::take(const Question &question)
{
    // Recorded before any check, so asked() also lists questions that got no answer.
    mAsked.append(question);
    if (mAnswers.isEmpty()) {
        fail(QStringLiteral("unexpected %1").arg(describe(question)));
        return std::nullopt;
    }
    // An answer of another type stays at the front, where a later question may take it or verify()
    // will report it.
    if (!std::holds_alternative<T>(mAnswers.constFirst())) {
        fail(QStringLiteral("unexpected %1 (the next answer is for a %2)")
                 .arg(describe(question), QLatin1String(answerKind(mAnswers.constFirst().index()))));
        return std::nullopt;
    }
    return std::get<T>(mAnswers.takeFirst());
}

int ScriptedUserInteraction::alert(QWidget *, const AlertRequest &request)
{
    // An alert without buttons counts as having a single "OK", so an answer of "OK" gives index 0.
    const QStringList buttons = request.buttons.isEmpty() ? QStringList{QStringLiteral("OK")} : request.buttons;
    const Question question{.kind = Question::Alert,
                            .text = request.messageText + QLatin1Char('\n') + request.informativeText,
                            .buttons = buttons,
                            .details = request.detailedText};
    const auto answer = take<AlertAnswer>(question);
    if (!answer)
        return -1;
    // The answer has already been taken from the queue here, so a text that does not match still
    // uses it up.
    if (!answer->expectedText.isEmpty() && !question.text.contains(answer->expectedText)) {
        fail(QStringLiteral("%1 does not say \"%2\"").arg(describe(question), answer->expectedText));
        return -1;
    }
    // The title must match exactly. With the buttons "Replace" and "Cancel", the answer "Cancel"
    // gives 1; an unknown title is reported and gives -1.
    const int index = int(buttons.indexOf(answer->button));
    if (index < 0)
        fail(QStringLiteral("%1 has no button \"%2\" (it has %3)")
                 .arg(describe(question), answer->button, buttons.join(QStringLiteral(", "))));
    return index;
}

std::optional<QString> ScriptedUserInteraction::chooseFolder(QWidget *, const FolderRequest &request)
{
    return take<std::optional<QString>>(Question{Question::ChooseFolder, request.prompt, {}, request.startFolder})
        .value_or(std::nullopt);
}

QStringList ScriptedUserInteraction::chooseFiles(QWidget *, const FilesRequest &request)
{
    return take<QStringList>(Question{Question::ChooseFiles, request.message, {}, request.startFolder})
        .value_or(QStringList());
}

std::optional<QColor> ScriptedUserInteraction::chooseColor(QWidget *, const QColor &, const QString &title)
{
    return take<std::optional<QColor>>(Question{Question::ChooseColor, title, {}}).value_or(std::nullopt);
}

// For "/tmp/a.txt" the folder recorded is "/tmp". For a bare "a.txt" it stays empty, where
// absolutePath() would have named the current directory.
std::optional<QString> ScriptedUserInteraction::chooseSaveFile(QWidget *, const SaveFileRequest &request)
{
    // The folder of the name offered, when it names one.
    const QString folder = request.suggestedPath.contains(QLatin1Char('/')) ? QFileInfo(request.suggestedPath).absolutePath()
                                                                            : QString();
    return take<std::optional<QString>>(Question{Question::ChooseSaveFile, request.title, {}, folder})
        .value_or(std::nullopt);
}
