#include "AppTestSupport.h"

#include "GNEmptySetNameDialog.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMainWindow>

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
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The command proposes "Untitled", then "Untitled 2"; any name goes,
    // an empty one too.
    mController->addEmptySet();
    auto *sheet = mController->mainWindow()->findChild<GNEmptySetNameDialog *>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("Untitled"));
    sheet->nameField()->setText(QString());
    sheet->okClick();
    EXPECT_EQ(childNames(userSets), QStringList{QString()});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    mController->addEmptySet();
    sheet = mController->mainWindow()->findChild<GNEmptySetNameDialog *>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("Untitled 2"));
    sheet->okClick();
    EXPECT_EQ(childNames(userSets), (QStringList{QString(), QStringLiteral("Untitled 2")}));
}
