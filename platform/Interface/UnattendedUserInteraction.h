#pragma once

#include "platform/Interface/UserInteraction.h"

#include <QStringList>

// Stands in for the person while a script's command runs, so a script
// never waits on a dialog: nothing opens, an alert is answered as closed
// without a choice and a panel as cancelled, and what was asked is kept so
// the command can answer the script with it instead (throwIfAsked()).
//
// Making one installs it as the current interaction; destroying it puts
// back what was there before.
class UnattendedUserInteraction : public UserInteraction
{
public:
    UnattendedUserInteraction();
    ~UnattendedUserInteraction() override;
    UnattendedUserInteraction(const UnattendedUserInteraction &) = delete;
    UnattendedUserInteraction &operator=(const UnattendedUserInteraction &) = delete;

    int alert(QWidget *window, const AlertRequest &request) override;
    std::optional<QString> chooseFolder(QWidget *window, const FolderRequest &request) override;
    QStringList chooseFiles(QWidget *window, const FilesRequest &request) override;
    std::optional<QColor> chooseColor(QWidget *window, const QColor &initial, const QString &title) override;
    std::optional<QString> chooseSaveFile(QWidget *window, const SaveFileRequest &request) override;
    void beep() override {}

    // What would have been asked, in order (an alert's texts, a panel's
    // prompt).
    const QStringList &asked() const { return mAsked; }
    // Throws ScriptException (HandlerFailed) with the first question when
    // anything was asked.
    void throwIfAsked() const;

private:
    UserInteraction *mPrevious = nullptr;
    QStringList mAsked;
};
