// Every command of the main window's menus, walked as a user would: each is
// reachable from a menu, enabled with a set and a font selected and,
// triggered, does something a user sees. Quit comes last and ends the run.

#include "MainWindowTestSupport.h"

#include "MenuCommands.h"
#include "ModalDialogAnswerer.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <functional>

namespace {

class CatalogMenus : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        start();
        mController->mainWindow()->show();
        mSet = makeSet(QStringLiteral("Fonts"), fontFiles(temp(QStringLiteral("fonts"))));
    }

    // Where the walk starts each command from: the set chosen, one font
    // selected, no other window open.
    void prepare()
    {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window != mController->mainWindow() && window->isVisible())
                window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        mController->mainWindow()->activateWindow();
        selectInTree(mSet);
        list().selectRow(0);
        mController->validateUserInterfaceItems();
    }

    // What a user could see of the program.
    QStringList state()
    {
        QStringList parts;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->isVisible())
                parts << QString::fromLatin1(top->metaObject()->className()) + QLatin1Char(':') + top->objectName();
        parts.sort();
        parts << QString::number(treeModel().rowCount()) << QString::number(list().model()->rowCount());
        parts << QString::number(mController->undoManager()->undoCount());
        for (QAction *action : mController->mainWindow()->findChildren<QAction *>())
            parts << action->text() + QString::number(action->isChecked());
        QWidget *focus = QApplication::focusWidget();
        parts << (focus ? focus->objectName() : QString());
        parts << QString::number(mResponder->asked().size());
        return parts;
    }

    std::shared_ptr<GNSetEntry> mSet;
};

} // namespace

TEST_F(CatalogMenus, EveryMenuCommandIsReachableEnabledAndDoesSomething)
{
    QMenuBar *bar = mController->mainWindow()->menuBar();
    const QList<QPointer<QAction>> commands = menuCommands(bar);
    ASSERT_GT(commands.size(), 15);

    // Nothing is left out of the menus: each toolbar item has its menu
    // command.
    const QMap<QString, QString> toolbarItems{
        {QStringLiteral("NewSetItem"), QStringLiteral("mAddEmptySetAction")},
        {QStringLiteral("AddFontItem"), QStringLiteral("mChooseFontAction")},
        {QStringLiteral("PrintItem"), QStringLiteral("mPrintDocumentAction")},
        {QStringLiteral("SlideShowItem"), QStringLiteral("mSlideShowAction")},
        {QStringLiteral("QuickViewItem"), QStringLiteral("mQuickViewAction")},
        {QStringLiteral("AutoscrollItem"), QStringLiteral("mAutoscrollAction")},
        {QStringLiteral("SearchItem"), QStringLiteral("mFindAction")},
    };
    auto inMenus = [&](const QString &name) {
        return std::any_of(commands.begin(), commands.end(),
                           [&](const QPointer<QAction> &c) { return c && c->objectName() == name; });
    };
    for (QAction *action : mController->mainWindow()->findChildren<QAction *>()) {
        if (action->isSeparator() || action->menu() || commands.contains(QPointer<QAction>(action)) ||
            qobject_cast<QMenu *>(action->parent()) || action->objectName().isEmpty() ||
            action->objectName().startsWith(QLatin1String("_q_")))
            continue;
        if (toolbarItems.contains(action->objectName()) && inMenus(toolbarItems.value(action->objectName())))
            continue;
        ADD_FAILURE() << "no menu reaches " << action->objectName().toStdString() << " ("
                      << action->text().toStdString() << ")";
    }

    // Quit ends the walk.
    const QStringList notHere{QStringLiteral("mQuitAction")};
    // Answers for the commands that ask through the dialog seam.
    const QMap<QString, std::function<void()>> answers{
        {QStringLiteral("mChooseFolderAction"), [&] { mResponder->answerChooseFolder(std::nullopt); }},
        {QStringLiteral("mChooseFontAction"), [&] { mResponder->answerChooseFiles({}); }},
    };
    // Commands that cannot act from the walk's start, with the reason.
    const QMap<QString, QString> disabled{
        {QStringLiteral("mUndoAction"), QStringLiteral("nothing done yet")},
        {QStringLiteral("mRedoAction"), QStringLiteral("nothing undone")},
        {QStringLiteral("mShowWindowAction"), QStringLiteral("the main window is shown")},
    };
    ModalDialogAnswerer modal(false);
    for (const QPointer<QAction> &action : commands) {
        ASSERT_TRUE(action);
        const QString name = action->objectName();
        SCOPED_TRACE(name.toStdString());
        if (notHere.contains(name))
            continue;
        prepare();
        if (disabled.contains(name)) {
            EXPECT_FALSE(action->isEnabled()) << disabled.value(name).toStdString();
            continue;
        }
        EXPECT_TRUE(action->isEnabled());
        if (!action->isEnabled())
            continue;
        if (answers.contains(name))
            answers.value(name)();
        const QStringList before = state();
        const int modalBefore = modal.answered();
        action->trigger();
        QCoreApplication::processEvents();
        EXPECT_TRUE(state() != before || modal.answered() != modalBefore) << "nothing changed";
    }
    mResponder->verify();

    // Quit ends the event loop.
    prepare();
    QAction *quit = mController->quitAction();
    ASSERT_TRUE(commands.contains(QPointer<QAction>(quit)));
    QTimer::singleShot(0, quit, &QAction::trigger);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QApplication::exit(7); });
    watchdog.start(120000);
    EXPECT_EQ(QApplication::exec(), 0);
}
