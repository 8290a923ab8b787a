#include "MainWindowTestSupport.h"
#include "TestSupport.h"

#include "catalog/UI/GNFontListNameDelegate.h"
#include "platform/Files/SharedFileBytes.h"
#include "platform/Fonts/FaceRenderer.h"

#include <QClipboard>
#include <QLineEdit>
#include <QScrollBar>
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
        mFiles = manyFontFiles(temp(QStringLiteral("many")), 120);
        makeSet(QStringLiteral("Many"), mFiles);
        ASSERT_TRUE(mController->saveSetsToFile());
        restart();
        showWindow();
    }

    void showWindow()
    {
        mController->mainWindow()->resize(1000, 700);
        mController->mainWindow()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mController->mainWindow(), TestSupport::kHangMsecs));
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

TEST_F(FontListShownNames, ASearchTypedBeforeTheListIsDrawnStartsTheReadOfTheNamesAndKeepsTheirFontsOnceTheyAreIn)
{
    const auto set = many();
    ASSERT_TRUE(set);
    selectInTree(set);
    GNFontListModel *model = list().fontListModel();
    // Not drawn yet: the background read waits for the drawing, and says
    // it is under way.
    EXPECT_TRUE(model->namesAwaitPaint());
    EXPECT_TRUE(model->isReadingPostScriptNames());
    // A search by the PostScript name alone ("GnfixSerif-Regular") keeps
    // only the font selected, whose name its drawing told, until the names
    // it starts reading are in; then every Serif.
    search(QStringLiteral("serif-regular"));
    EXPECT_FALSE(model->namesAwaitPaint());
    EXPECT_EQ(list().model()->rowCount(), 1);
    ASSERT_TRUE(namesReadInTime());
    QCoreApplication::processEvents();
    EXPECT_EQ(list().model()->rowCount(), 60);
    search(QString());
    EXPECT_EQ(list().model()->rowCount(), 120);
    search(QStringLiteral("sans-regular"));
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
    ASSERT_TRUE(rowsDrawn());
    const QImage top = rows->grab().toImage();
    // What the views beside the list hold (the selected font's faces).
    const int heldBeside = filesHeld();
    GNFontListNameDelegate *names = &nameDelegate();
    names->clearCache();
    QScrollBar *bar = list().verticalScrollBar();
    for (int position = 0;; position += rows->height()) {
        bar->setValue(position);
        ASSERT_TRUE(rowsDrawn());
        if (position >= bar->maximum())
            break;
    }
    ASSERT_EQ(names->renderCount(), 120);
    EXPECT_LE(filesHeld(), heldBeside);
    // Drawn again from their files, the rows are the same.
    bar->setValue(0);
    names->clearCache();
    ASSERT_TRUE(rowsDrawn());
    EXPECT_EQ(rows->grab().toImage(), top);
}

TEST_F(FontListShownNames, AListInAHiddenWindowReadsItsNamesAsASearchAsksForThem)
{
    mController->mainWindow()->hide();
    selectInTree(many());
    // Never drawn, so nothing is under way that a caller could wait for.
    EXPECT_FALSE(list().fontListModel()->isReadingPostScriptNames());
    search(QStringLiteral("sans-regular"));
    EXPECT_TRUE(list().fontListModel()->isReadingPostScriptNames());
    ASSERT_TRUE(namesReadInTime());
    QCoreApplication::processEvents();
    EXPECT_EQ(list().model()->rowCount(), 60);
}
} // namespace

TEST_F(FontListShownNames, NamesComingInFilterTheListAgainKeepingTheSelectionAndTheRowsInView)
{
    // "r" is in every Serif's shown name ("Gnfix Serif") and in every
    // PostScript name ("GnfixSans-Regular"): right after it is typed the
    // list keeps the 60 Serifs, and all 120 fonts once the names are in,
    // each Sans joining the list beside a Serif, above and below the rows
    // in view. The window is hidden, so that no row is drawn (which would
    // name its font) and the rows keep their height.
    const struct
    {
        const char *what;
        int selected;  // the Serif selected, by its place among them
        int topRow;    // the Serif scrolled to the top of the list
        bool selectedInView;
    } cases[] = {
        {"selection in view", 30, 26, true},
        {"selection out of view", 2, 30, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        showWindow();
        mController->mainWindow()->hide();
        selectInTree(many());
        QCoreApplication::processEvents();
        search(QStringLiteral("r"));
        ASSERT_TRUE(list().fontListModel()->isReadingPostScriptNames());
        ASSERT_EQ(list().model()->rowCount(), 60);
        list().selectRow(c.selected);
        const auto selected = list().selectedEntries();
        ASSERT_EQ(selected.size(), 1);
        QScrollBar *bar = list().verticalScrollBar();
        bar->setValue(list().rowHeight(0) * c.topRow + 5);
        const int top = list().rowAt(0);
        ASSERT_EQ(top, c.topRow);
        const int selectedRow = list().currentIndex().row();
        const int bottom = list().rowAt(list().viewport()->height() - 1);
        ASSERT_EQ(selectedRow >= top && selectedRow <= bottom, c.selectedInView);
        // The row held where it shows: the selected one, or else the top one.
        const auto held = list().fontListModel()->entryAt(list().sourceRow(c.selectedInView ? selectedRow : top));
        const int heldAt = list().rowViewportPosition(c.selectedInView ? selectedRow : top);

        ASSERT_TRUE(namesReadInTime());
        QCoreApplication::processEvents();
        EXPECT_EQ(list().model()->rowCount(), 120);
        EXPECT_EQ(list().selectedEntries(), selected);
        EXPECT_EQ(list().fontListModel()->entryAt(list().sourceRow(list().currentIndex().row())), selected.first());
        const int heldRow = list().viewRow(list().fontListModel()->rowForEntry(held));
        EXPECT_EQ(list().rowViewportPosition(heldRow), heldAt);
        // The Sans now listed above the held row, which was a Serif's.
        EXPECT_NE(heldRow, c.selectedInView ? selectedRow : top);
    }
}

TEST_F(FontListShownNames, TheFirstFontSelectedWhenTheNamesComeInIsTheProgramsPickNotAChoice)
{
    // "sans-regular", pasted, is in no shown name: the list keeps no font
    // until the PostScript names are in, then selects the first it keeps,
    // which, like the first row of a set shown, is no choice of a font to
    // print alone.
    mController->mainWindow()->hide();
    selectInTree(many());
    QApplication::clipboard()->setText(QStringLiteral("sans-regular"));
    QTest::keyClick(mController->searchField(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(list().model()->rowCount(), 0);
    ASSERT_TRUE(namesReadInTime());
    QCoreApplication::processEvents();
    ASSERT_EQ(list().model()->rowCount(), 60);
    EXPECT_EQ(list().selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(GNSetsManager::sharedInstance().selectedEntryFonts().size(), 1);
    EXPECT_FALSE(GNSetsManager::sharedInstance().selectedFontsChosen());
}
