#pragma once

#include "platform/Interface/UserInteraction.h"

#include <QList>
#include <functional>
#include <variant>

// Answers the user's questions from a queue, for tests. Each question takes
// the next answer, which must be of its kind (and, when the answer says so,
// the question's text must contain a given text); a question with no
// fitting answer, or an answer left unused when the responder is verified
// or destroyed, is reported through the failure handler (tests pass one that
// fails the test). An unexpected question is answered as if cancelled.
//
// Making a responder installs it as the current interaction; destroying it
// puts back what was there before.
//
//   ScriptedUserInteraction responder([](const QString &m) { ADD_FAILURE() << m.toStdString(); });
//   responder.answerAlert(QStringLiteral("Try Again"), QStringLiteral("tidy the XML"));
class ScriptedUserInteraction : public UserInteraction
{
public:
    using FailureHandler = std::function<void(const QString &message)>;

    // What was asked, in order.
    struct Question
    {
        enum Kind { Alert, ChooseFolder, ChooseFiles, ChooseColor, ChooseSaveFile } kind;
        // The alert's message and informative text, or the panel's prompt.
        QString text;
        QStringList buttons;
        // The folder a file panel opens in (empty: where the panel likes).
        QString folder = {};
        // An alert's detailed text.
        QString details = {};
    };

    explicit ScriptedUserInteraction(FailureHandler onFailure = {});
    ~ScriptedUserInteraction() override;
    ScriptedUserInteraction(const ScriptedUserInteraction &) = delete;
    ScriptedUserInteraction &operator=(const ScriptedUserInteraction &) = delete;

    // Chooses the button of that title; expectedText, when given, must occur
    // in the alert's message or informative text.
    void answerAlert(const QString &buttonTitle, const QString &expectedText = {});
    // A folder, or nothing for Cancel.
    void answerChooseFolder(const std::optional<QString> &folder);
    // Files, or an empty list for Cancel.
    void answerChooseFiles(const QStringList &files);
    void answerChooseColor(const std::optional<QColor> &color);
    // A path to save to, or nothing for Cancel.
    void answerChooseSaveFile(const std::optional<QString> &path);

    int alert(QWidget *window, const AlertRequest &request) override;
    std::optional<QString> chooseFolder(QWidget *window, const FolderRequest &request) override;
    QStringList chooseFiles(QWidget *window, const FilesRequest &request) override;
    std::optional<QColor> chooseColor(QWidget *window, const QColor &initial, const QString &title) override;
    std::optional<QString> chooseSaveFile(QWidget *window, const SaveFileRequest &request) override;
    void beep() override { ++mBeepCount; }

    const QList<Question> &asked() const { return mAsked; }
    int beepCount() const { return mBeepCount; }
    int pendingAnswers() const { return int(mAnswers.size()); }
    // Reports every unused answer and drops them.
    void verify();

private:
    struct AlertAnswer
    {
        QString button;
        QString expectedText;
    };
    using Answer = std::variant<AlertAnswer, std::optional<QString>, QStringList, std::optional<QColor>>;

    void fail(const QString &message);
    // The next answer when it is of kind T; otherwise reports the question.
    template<class T>
    std::optional<T> take(const Question &question);

    FailureHandler mOnFailure;
    UserInteraction *mPrevious = nullptr;
    QList<Answer> mAnswers;
    QList<Question> mAsked;
    int mBeepCount = 0;
};
