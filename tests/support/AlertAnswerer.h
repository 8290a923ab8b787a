#pragma once

#include "platform/Interface/UserInteraction.h"

// A stand-in for the person, installed while it lives, for tests that
// answer alerts in code of their own: a subclass gives `alert`; every file,
// folder and colour panel is cancelled and a beep is silent.
class AlertAnswerer : public UserInteraction
{
public:
    AlertAnswerer() : mPrevious(UserInteraction::setCurrent(this)) {}
    ~AlertAnswerer() override { UserInteraction::setCurrent(mPrevious); }

    std::optional<QString> chooseFolder(QWidget *, const FolderRequest &) override { return std::nullopt; }
    QStringList chooseFiles(QWidget *, const FilesRequest &) override { return {}; }
    std::optional<QColor> chooseColor(QWidget *, const QColor &, const QString &) override { return std::nullopt; }
    std::optional<QString> chooseSaveFile(QWidget *, const SaveFileRequest &) override { return std::nullopt; }
    void beep() override {}

private:
    UserInteraction *mPrevious;
};
