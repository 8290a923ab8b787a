/*
 * Puts alerts, file, folder and colour panels and the beep on screen with Qt, behind a replaceable
 * interface. Callers go through current(), which hands back whatever setCurrent() installed, or a
 * built-in Qt implementation when the slot is empty. Each Qt method builds its dialog on the
 * stack, fills it from the request, makes it modal and blocks in exec(), so the answer is ready
 * when the call returns. Empty request fields are skipped and leave Qt's defaults.
 */
#include "platform/Interface/UserInteraction.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {
// Returns a reference to the one shared slot, so current() reads and setCurrent() writes the same
// pointer.
UserInteraction *&installedInteraction()
{
    static UserInteraction *installed = nullptr;
    return installed;
}

// Window-modal over the window, application-modal without one.
void makeModal(QDialog &dialog, QWidget *window)
{
    // Has to run before exec(), since Qt ignores a change of modality on a dialog that is already
    // visible.
    dialog.setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
}
} // namespace

UserInteraction::~UserInteraction() = default;

UserInteraction &UserInteraction::current()
{
    if (UserInteraction *installed = installedInteraction())
        return *installed;
    // Built on the first call that finds nothing installed, then kept for the rest of the run.
    static QtUserInteraction real;
    return real;
}

UserInteraction *UserInteraction::setCurrent(UserInteraction *interaction)
{
    // Read before the slot is overwritten, so a caller can pass the result back later to restore
    // it; null means none was installed.
    UserInteraction *previous = installedInteraction();
    installedInteraction() = interaction;
    return previous;
}

void UserInteraction::inform(QWidget *window, AlertStyle style, const QString &messageText,
                             const QString &informativeText)
{
    // The empty button list asks for the single "OK", so the returned index says nothing and is
    // dropped.
    current().alert(window, AlertRequest{style, messageText, informativeText, {}});
}

int QtUserInteraction::alert(QWidget *window, const AlertRequest &request)
{
    QMessageBox box(window);
    switch (request.style) {
    case AlertStyle::Informational:
        box.setIcon(QMessageBox::Information);
        break;
    case AlertStyle::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case AlertStyle::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    box.setText(request.messageText);
    box.setInformativeText(request.informativeText);
    if (!request.detailedText.isEmpty())
        box.setDetailedText(request.detailedText);
    const QStringList titles = request.buttons.isEmpty() ? QStringList{QStringLiteral("OK")} : request.buttons;
    QList<QAbstractButton *> buttons;
    for (qsizetype i = 0; i < titles.size(); ++i) {
        // The default button accepts; a "Cancel" rejects, so Escape chooses it.
        const bool isCancel = titles.at(i) == QLatin1String("Cancel");
        // For "Save", "Cancel", "Don't Save" the roles are accept, reject and action. A "Cancel"
        // in first place takes the accept role but is still the escape button.
        QPushButton *button = box.addButton(titles.at(i), i == 0 ? QMessageBox::AcceptRole
                                                          : isCancel ? QMessageBox::RejectRole
                                                                     : QMessageBox::ActionRole);
        if (i == 0)
            box.setDefaultButton(button);
        if (isCancel)
            box.setEscapeButton(button);
        // Kept in request order, because the box may lay buttons out differently by role and
        // platform.
        buttons.append(button);
    }
    makeModal(box, window);
    box.exec();
    // Clicking "Cancel" in "Save", "Cancel" gives 1. A null clicked button is not in the list, so
    // indexOf gives -1.
    return int(buttons.indexOf(box.clickedButton()));
}

std::optional<QString> QtUserInteraction::chooseFolder(QWidget *window, const FolderRequest &request)
{
    QFileDialog dialog(window);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    // Read-only mode is what takes away the dialog's means of creating folders.
    dialog.setOption(QFileDialog::ReadOnly, !request.canCreateDirectories);
    if (!request.prompt.isEmpty()) {
        dialog.setLabelText(QFileDialog::Accept, request.prompt);
        dialog.setWindowTitle(request.prompt);
    }
    if (!request.startFolder.isEmpty())
        dialog.setDirectory(request.startFolder);
    makeModal(dialog, window);
    // constFirst() needs a non-empty list, so an accepted dialog without a selection counts as
    // cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

QStringList QtUserInteraction::chooseFiles(QWidget *window, const FilesRequest &request)
{
    QFileDialog dialog(window);
    // Both modes accept existing files only; a single choice still comes back as a list of one.
    dialog.setFileMode(request.allowsMultipleSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (!request.message.isEmpty())
        dialog.setWindowTitle(request.message);
    if (!request.nameFilters.isEmpty())
        dialog.setNameFilters(request.nameFilters);
    if (!request.startFolder.isEmpty())
        dialog.setDirectory(request.startFolder);
    makeModal(dialog, window);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

std::optional<QString> QtUserInteraction::chooseSaveFile(QWidget *window, const SaveFileRequest &request)
{
    QFileDialog dialog(window);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Lets the user name a file that does not exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!request.title.isEmpty())
        dialog.setWindowTitle(request.title);
    if (!request.nameFilters.isEmpty())
        dialog.setNameFilters(request.nameFilters);
    if (!request.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.defaultSuffix);
    // An absolute path also moves the dialog to that folder, so no start folder is set separately.
    if (!request.suggestedPath.isEmpty())
        dialog.selectFile(request.suggestedPath);
    makeModal(dialog, window);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QColor> QtUserInteraction::chooseColor(QWidget *window, const QColor &initial, const QString &title)
{
    QColorDialog dialog(initial, window);
    dialog.setOption(QColorDialog::ShowAlphaChannel, true);
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
    makeModal(dialog, window);
    // Cancelling gives nothing rather than the initial colour, so callers can tell it from
    // accepting that colour unchanged.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedColor();
}

void QtUserInteraction::beep() { QApplication::beep(); }
