#include "MainWindowTestSupport.h"

#include "catalog/UI/GNFontListNameDelegate.h"
#include "platform/Files/SharedFileBytes.h"
#include "platform/Fonts/FaceRenderer.h"

#include <QScrollBar>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

namespace {
// The font list in a window on screen: the PostScript names its searches
// use are read in the background once its rows have been drawn.
class FontListShownNames : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        start();
        const QString folder = temp(QStringLiteral("many"));
        for (int i = 0; i < 120; ++i)
            mFiles.append(copyFixture(i % 2 ? QStringLiteral("GnfixSans.ttf") : QStringLiteral("GnfixSerif.otf"), folder,
                                      QStringLiteral("f%1.%2").arg(i, 3, 10, QLatin1Char('0')).arg(i % 2 ? "ttf" : "otf")));
        makeSet(QStringLiteral("Many"), mFiles);
        ASSERT_TRUE(mController->saveSetsToFile());
        restart();
        showWindow();
    }

    void showWindow()
    {
        mController->mainWindow()->resize(1000, 700);
        mController->mainWindow()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mController->mainWindow()));
    }

    std::shared_ptr<GNSetEntry> many()
    {
        for (const auto &set : category(QStringLiteral("User Sets"))->setEntries())
            if (set->setEntryData()->name() == QLatin1String("Many"))
                return set;
        return nullptr;
    }

    void search(const QString &text)
    {
        QLineEdit *field = mController->searchField();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    QStringList mFiles;
};

TEST_F(FontListShownNames, ASearchTypedBeforeTheListIsDrawnIsAnsweredAndTheNamesAreReadOnceItIs)
{
    const auto set = many();
    ASSERT_TRUE(set);
    selectInTree(set);
    GNFontListModel *model = list().fontListModel();
    // Not drawn yet: the background read waits for the drawing, and says
    // it is under way.
    EXPECT_TRUE(model->namesAwaitPaint());
    EXPECT_TRUE(model->isReadingPostScriptNames());
    // A search by the PostScript name alone ("GnfixSans-Regular") still
    // finds every Sans, before anything was drawn.
    search(QStringLiteral("sans-regular"));
    EXPECT_EQ(list().model()->rowCount(), 60);
    search(QString());
    EXPECT_EQ(list().model()->rowCount(), 120);
    ASSERT_TRUE(namesReadInTime());
    EXPECT_FALSE(model->namesAwaitPaint());
    search(QStringLiteral("serif-regular"));
    EXPECT_EQ(list().model()->rowCount(), 60);
}

TEST_F(FontListShownNames, QuittingBeforeOrWhileTheNamesAreReadLeavesTheCatalogAsItWas)
{
    const QByteArray catalog = readFile(catalogPath());
    ASSERT_FALSE(catalog.isEmpty());
    // Quitting before the list is drawn, with its read waiting...
    selectInTree(many());
    ASSERT_TRUE(list().fontListModel()->namesAwaitPaint());
    restart();
    EXPECT_EQ(readFile(catalogPath()), catalog);
    // ...and once it is drawn, with the read under way.
    showWindow();
    selectInTree(many());
    mController->mainWindow()->repaint();
    QCoreApplication::processEvents();
    restart();
    EXPECT_EQ(readFile(catalogPath()), catalog);
    ASSERT_TRUE(many());
    EXPECT_EQ(many()->numberOfSetEntries(), 120);
}

TEST_F(FontListShownNames, ScrollingThroughKeepsNoFileOfTheRowsDrawnAndTheyAreDrawnAgainTheSame)
{
    // The files held once the faces made last are let go (as after a
    // printed page) and the unused ones kept for the next read are dropped.
    const auto filesHeld = [] {
        FaceRenderer::releaseRecent();
        SharedFileBytes::releaseUnused();
        return SharedFileBytes::filesHeld();
    };
    selectInTree(many());
    QWidget *rows = list().viewport();
    // Drawn once, and again with the rows' height fitted to their faces.
    rows->repaint();
    QCoreApplication::processEvents();
    const QImage top = rows->grab().toImage();
    // What the views beside the list hold (the selected font's faces).
    const int heldBeside = filesHeld();
    auto *names = static_cast<GNFontListNameDelegate *>(list().itemDelegateForColumn(GNFontListModel::NameColumn));
    names->clearCache();
    QScrollBar *bar = list().verticalScrollBar();
    for (int position = 0;; position += rows->height()) {
        bar->setValue(position);
        rows->repaint();
        if (position >= bar->maximum())
            break;
    }
    ASSERT_EQ(names->renderCount(), 120);
    EXPECT_LE(filesHeld(), heldBeside);
    // Drawn again from their files, the rows are the same.
    bar->setValue(0);
    names->clearCache();
    EXPECT_EQ(rows->grab().toImage(), top);
}

TEST_F(FontListShownNames, AListInAHiddenWindowReadsItsNamesAsASearchAsksForThem)
{
    mController->mainWindow()->hide();
    selectInTree(many());
    // Never drawn, so nothing is under way that a caller could wait for.
    EXPECT_FALSE(list().fontListModel()->isReadingPostScriptNames());
    search(QStringLiteral("sans-regular"));
    EXPECT_EQ(list().model()->rowCount(), 60);
}
} // namespace
