/*
 * Drives the sheet that names a new empty set and checks the result by the child names of the
 * "User Sets" category. One test calls the sheet's cancel and OK slots directly, the other goes
 * through the menu action, typed keys and the OK button. Both look the sheet up among the main
 * window's children, so a closed sheet must be gone before the next is sought.
 */
#include "AppTestSupport.h"

#include "GNEmptySetNameDialog.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

TEST_F(AppControllerTest, TheEmptySetSheetMakesASetOnlyWhenConfirmed)
{
    start();
    const auto userSets = category(QStringLiteral("User Sets"));
    {
        auto *sheet = new GNEmptySetNameDialog(mController.get(), mController->mainWindow());
        sheet->setNameFieldText(QStringLiteral("Untitled"));
        sheet->nameField()->setText(QStringLiteral("Specimens"));
        sheet->cancelClick();
        EXPECT_EQ(userSets->numberOfSetEntries(), 0);
        // Runs pending deferred deletions now, as no event loop does it here; otherwise findChild
        // below could return the closed sheet instead of the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The command proposes "Untitled", then "Untitled 2".
    mController->addEmptySet();
    auto *sheet = mController->mainWindow()->findChild<GNEmptySetNameDialog *>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("Untitled"));
    sheet->nameField()->setText(QStringLiteral("Specimens"));
    sheet->okClick();
    EXPECT_EQ(childNames(userSets), QStringList{QStringLiteral("Specimens")});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    mController->addEmptySet();
    sheet = mController->mainWindow()->findChild<GNEmptySetNameDialog *>();
    ASSERT_NE(sheet, nullptr);
    // The number follows the names already proposed, not the sets present: the first set was
    // renamed "Specimens", so no "Untitled" exists, yet "Untitled 2" is offered.
    EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("Untitled 2"));
    sheet->okClick();
    // The extra parentheses keep the macro from splitting its arguments at the list's comma.
    EXPECT_EQ(childNames(userSets), (QStringList{QStringLiteral("Specimens"), QStringLiteral("Untitled 2")}));
}

// Ctrl+N, a name of spaces (or none), OK: the sheet says why, in the words
// a script is refused with, and stays; no set is made until a name is.
TEST_F(AppControllerTest, TheNewSetSheetRefusesANameOfSpacesOrNone)
{
    start();
    const auto userSets = category(QStringLiteral("User Sets"));
    QAction *newSet = mController->mainWindow()->findChild<QAction *>(QStringLiteral("mAddEmptySetAction"));
    ASSERT_NE(newSet, nullptr);
    ASSERT_EQ(newSet->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
    // The shortcut is only compared above; triggering the action directly needs no window focus.
    newSet->trigger();
    auto *sheet = mController->mainWindow()->findChild<GNEmptySetNameDialog *>();
    ASSERT_NE(sheet, nullptr);
    QPushButton *ok = sheet->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    ASSERT_NE(ok, nullptr);
    const struct
    {
        const char *typed;
        const char *told;
    } refused[] = {{"   ", "A name can't be only spaces."}, {"", "A name can't be empty."}};
    for (const auto &row : refused) {
        SCOPED_TRACE(row.typed);
        // A refused sheet keeps its text: without this, the empty row would still hold the three
        // spaces of the row before.
        sheet->nameField()->clear();
        QTest::keyClicks(sheet->nameField(), QString::fromLatin1(row.typed));
        // Set up before the click, because the alert is raised and answered while the click runs.
        mResponder->answerAlert(QStringLiteral("OK"), QString::fromLatin1(row.told));
        ok->click();
        mResponder->verify();
        EXPECT_TRUE(childNames(userSets).isEmpty());
        EXPECT_TRUE(sheet->isVisible());
    }
    sheet->nameField()->clear();
    QTest::keyClicks(sheet->nameField(), QStringLiteral("Specimens"));
    ok->click();
    EXPECT_EQ(childNames(userSets), QStringList{QStringLiteral("Specimens")});
    EXPECT_FALSE(sheet->isVisible());
}
