#include "MainWindowTestSupport.h"

#include <QTest>

// What a new user does first: drops a folder of fonts on the window, looks
// at the set, searches, deletes a font, takes it back, deletes another,
// quits, and finds the catalog as it was left.
TEST_F(MainWindowTest, ANewUsersFirstSessionIsThereAfterARestart)
{
    start();
    mController->mainWindow()->show();
    const QString folder = temp(QStringLiteral("My Fonts"));
    const QStringList files = fontFiles(folder);

    std::unique_ptr<QMimeData> drop(uriList({folder}));
    const QModelIndex userSets = treeModel().indexForEntry(category(QStringLiteral("User Sets")));
    ASSERT_TRUE(treeModel().canDropMimeData(drop.get(), Qt::CopyAction, -1, -1, userSets));
    ASSERT_TRUE(treeModel().dropMimeData(drop.get(), Qt::CopyAction, -1, -1, userSets));
    ASSERT_NE(mController->fontLoadingStartTimer(), nullptr);
    mController->beginFontLoading(mController->fontLoadingStartTimer());

    const auto set = category(QStringLiteral("User Sets"))->setEntryAtIndex(0);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->setEntryData()->name(), QStringLiteral("My Fonts"));
    EXPECT_EQ(fontPaths(set).size(), 3);
    EXPECT_TRUE(tree().isExpanded(userSets)) << "the new set shows";

    // The user clicks the set, then types in the search field.
    selectInTree(set);
    EXPECT_EQ(listedNames().size(), 3);
    QTest::keyClicks(mController->searchField(), QStringLiteral("GnfixSe"));
    ASSERT_EQ(listedNames(), QStringList{QStringLiteral("Gnfix Serif")});
    list().setFocus();
    QTest::keyClick(&list(), Qt::Key_Delete);
    EXPECT_EQ(fontPaths(set).size(), 2);
    mController->undoManager()->undo();
    EXPECT_EQ(fontPaths(set).size(), 3);

    // Clears the search and deletes the first font for good.
    mController->searchField()->clear();
    list().selectRow(0);
    QTest::keyClick(&list(), Qt::Key_Delete);
    const QStringList left = fontPaths(set);
    ASSERT_EQ(left.size(), 2);
    mController->fontListFontSizeStepper()->setValue(40);

    restart();
    const auto again = category(QStringLiteral("User Sets"))->setEntryAtIndex(0);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->setEntryData()->name(), QStringLiteral("My Fonts"));
    EXPECT_EQ(fontPaths(again), left);
    EXPECT_EQ(treeModel().indexForEntry(again).data(GNSetTreeModel::CountRole).toInt(), 2);
    // The list shows the size kept in the catalog.
    EXPECT_EQ(list().fontSize(), 40);
    EXPECT_TRUE(list().useActualFace());
    EXPECT_FALSE(mController->undoManager()->canUndo());
}
