#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

// Every question the programs put to the user (alerts, folder and file
// panels, the colour panel) and the system beep go through this one seam.
// The real one opens window-modal Qt dialogs over the given window
// (application-modal without one) and waits for the answer; tests install
// a ScriptedUserInteraction that answers from a queue.
class UserInteraction
{
public:
    enum class AlertStyle { Informational, Warning, Critical };

    struct AlertRequest
    {
        AlertStyle style = AlertStyle::Warning;
        // The main line, and the smaller text below it.
        QString messageText;
        QString informativeText;
        // Button titles, the default first; none gives a single "OK".
        QStringList buttons;
        // A longer text (a list of files) shown on request; none when empty.
        QString detailedText = {};
    };

    struct FolderRequest
    {
        // The title of the accept button ("Choose Folder").
        QString prompt;
        QString startFolder;
        bool canCreateDirectories = false;
    };

    struct FilesRequest
    {
        // The text the panel shows ("Please choose a font file.").
        QString message;
        QString startFolder;
        // Name filters ("Fonts (*.ttf *.otf)"); none lets any file be chosen.
        QStringList nameFilters;
        bool allowsMultipleSelection = true;
    };

    struct SaveFileRequest
    {
        // The panel's title ("Save Layout").
        QString title;
        // The file name offered, with or without a folder.
        QString suggestedPath;
        QStringList nameFilters;
        // Added to a name typed without one ("gnly").
        QString defaultSuffix;
    };

    virtual ~UserInteraction();

    // The index in the request's buttons of the one chosen (0 for the single
    // "OK"); -1 when the alert was closed without a choice.
    virtual int alert(QWidget *window, const AlertRequest &request) = 0;
    // The chosen folder; nothing when the panel was cancelled.
    virtual std::optional<QString> chooseFolder(QWidget *window, const FolderRequest &request) = 0;
    // The chosen files; empty when the panel was cancelled.
    virtual QStringList chooseFiles(QWidget *window, const FilesRequest &request) = 0;
    // The chosen colour; nothing when the panel was cancelled.
    virtual std::optional<QColor> chooseColor(QWidget *window, const QColor &initial, const QString &title) = 0;
    // The path to save to; nothing when the panel was cancelled.
    virtual std::optional<QString> chooseSaveFile(QWidget *window, const SaveFileRequest &request) = 0;
    virtual void beep() = 0;

    // The installed interaction, or the real one when none is installed.
    static UserInteraction &current();
    // Installs interaction (not owned) in place of the current one and
    // answers the one it replaces; null goes back to the real one.
    static UserInteraction *setCurrent(UserInteraction *interaction);

    // Shorthand for an alert with one "OK" button.
    static void inform(QWidget *window, AlertStyle style, const QString &messageText,
                       const QString &informativeText = {});
};

// The real interaction: Qt's message box, file dialog and colour dialog,
// window-modal over the window they are given.
class QtUserInteraction : public UserInteraction
{
public:
    int alert(QWidget *window, const AlertRequest &request) override;
    std::optional<QString> chooseFolder(QWidget *window, const FolderRequest &request) override;
    QStringList chooseFiles(QWidget *window, const FilesRequest &request) override;
    std::optional<QColor> chooseColor(QWidget *window, const QColor &initial, const QString &title) override;
    std::optional<QString> chooseSaveFile(QWidget *window, const SaveFileRequest &request) override;
    void beep() override;
};
