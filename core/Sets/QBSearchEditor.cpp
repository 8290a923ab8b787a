/*
 * Keeps the shared editor in a function-local static that getter and setter both reach by
 * reference, and picks the window a sheet is shown on.
 */
#include "core/Sets/QBSearchEditor.h"

#include <QApplication>
#include <QMainWindow>

namespace {
std::shared_ptr<QBSearchEditor> &sharedEditorSlot()
{
    static std::shared_ptr<QBSearchEditor> editor;
    return editor;
}
} // namespace

QBSearchControllerDelegate::~QBSearchControllerDelegate() = default;

QBSearchEditor::~QBSearchEditor() = default;

std::shared_ptr<QBSearchEditor> QBSearchEditor::sharedQBSearchQueryController() { return sharedEditorSlot(); }

void QBSearchEditor::setSharedQBSearchQueryController(std::shared_ptr<QBSearchEditor> editor)
{
    sharedEditorSlot() = std::move(editor);
}

QWidget *QBSearchEditor::applicationMainWindow()
{
    // Under a plain QCoreApplication, or none at all, the cast gives null; the widget calls below
    // need a QApplication.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return nullptr;
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        if (qobject_cast<QMainWindow *>(window))
            return window;
    return QApplication::activeWindow();
}
