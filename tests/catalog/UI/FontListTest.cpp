/*
 * Runs the catalog's font list inside a started main window and checks that the list, the set
 * behind it, the views beside it and the undo history agree after each action. The fixture makes a
 * set of three fonts and shows it, and the tests then search, resize, delete, undo, scroll, drop
 * and drag. A row in the list is a place among the fonts the search keeps, while the set has its
 * own order, so many checks compare both. The shown set and the selected rows are also read from
 * the shared GNSetsManager, which the window keeps in step.
 */
#include "MainWindowTestSupport.h"

#include "catalog/UI/GNFontFacesView.h"
#include "catalog/UI/GNFontInfoView.h"
#include "core/Sets/GNSetEntryData_Font.h"
#include "platform/Coding/IndexSetArchive.h"
#include "platform/Foundation/NotificationCenter.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>

namespace {
// Starts each test with the three-font set shown and its first font selected. Two of the fonts
// share the shown name "Gnfix Sans", so tests that must tell them apart compare file paths or
// entries and not names.
class FontList : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        start();
        mFiles = fontFiles(temp(QStringLiteral("fonts")));
        mSet = makeSet(QStringLiteral("Fonts"), mFiles);
        // The tester is attached before the set is selected, so that filling the list is checked
        // as well. In Fatal mode the first broken rule of the model ends the whole test program.
        mTester = std::make_unique<QAbstractItemModelTester>(list().model(),
                                                             QAbstractItemModelTester::FailureReportingMode::Fatal);
        selectInTree(mSet);
    }
    // The tester watches the list's model, so it goes before the base class takes the window down.
    // Otherwise it would still be checking a model being destroyed.
    void TearDown() override
    {
        mTester.reset();
        MainWindowTest::TearDown();
    }

    // The entry must hold a font: the cast gives null for other entries, and the result is used
    // unchecked.
    QString pathOf(const std::shared_ptr<GNSetEntry> &entry)
    {
        const auto data = std::dynamic_pointer_cast<GNSetEntryData_Font>(entry->setEntryData());
        return data->font()->fontFile()->fileRef()->fullFilePath();
    }

    // The paths in the order of the set, so mFiles[1] is the file of the set's entry 1, the Serif.
    QStringList mFiles;
    std::shared_ptr<GNSetEntry> mSet;
    std::unique_ptr<QAbstractItemModelTester> mTester;
};
} // namespace

TEST_F(FontList, ShowsTheSelectedSetsFontsWithTheFirstSelected)
{
    EXPECT_EQ(listedNames(), (QStringList{QStringLiteral("Gnfix Sans"), QStringLiteral("Gnfix Serif"),
                                          QStringLiteral("Gnfix Sans")}));
    EXPECT_EQ(list().selectedEntries(), QList<std::shared_ptr<GNSetEntry>>{mSet->setEntryAtIndex(0)});
    EXPECT_EQ(mController->fontFacesView()->setEntry(), mSet->setEntryAtIndex(0));
}

TEST_F(FontList, RowHeightAndNameColumnWidthFollowTheSize)
{
    const struct
    {
        // Both row heights are four thirds of the size: 18 gives 24 and 60 gives 80. The column
        // does not grow in proportion: it gains 86 while the size gains 42.
        int size, rowHeight, columnWidth;
    } cases[] = {{18, 24, 514}, {60, 80, 600}};
    for (const auto &c : cases) {
        mController->fontListFontSizeStepper()->setValue(c.size);
        EXPECT_EQ(list().fontSize(), c.size);
        EXPECT_EQ(list().rowHeight(0), c.rowHeight) << c.size;
        EXPECT_EQ(list().columnWidth(GNFontListModel::NameColumn), c.columnWidth) << c.size;
        EXPECT_EQ(mController->fontListFontSizeTextField()->text(), QString::number(c.size));
    }
}

TEST_F(FontList, SizeTextThatIsNoSizeLeavesTheSizeAsItWas)
{
    mController->fontListFontSizeStepper()->setValue(30);
    // Text is refused as a whole, so "12pt" must not be read as 12. The field has to go back to 30
    // as well, or it would show a size the list does not use.
    for (const char *text : {"abc", "0", "100000", "", "12pt"}) {
        mController->fontListFontSizeTextField()->setText(QString::fromLatin1(text));
        // Setting the text from code does not count as finishing an edit, so the signal that makes
        // the window read the field is sent by hand.
        Q_EMIT mController->fontListFontSizeTextField()->editingFinished();
        EXPECT_EQ(list().fontSize(), 30) << text;
        EXPECT_EQ(mController->fontListFontSizeTextField()->text(), QStringLiteral("30")) << text;
    }
    // Spaces around a number are no error: the list takes 42, and the stepper follows the field.
    mController->fontListFontSizeTextField()->setText(QStringLiteral(" 42 "));
    Q_EMIT mController->fontListFontSizeTextField()->editingFinished();
    EXPECT_EQ(list().fontSize(), 42);
    EXPECT_EQ(mController->fontListFontSizeStepper()->value(), 42);
}

TEST_F(FontList, WithASearchDeleteAndDoubleClickActOnTheFontShown)
{
    mController->mainWindow()->show();
    // The shown name "Gnfix Serif" has a space, so "gnfixse" can only match the PostScript name
    // "GnfixSerif-Regular". The one row left is row 0 of the list but entry 1 of the set, which is
    // what the rest of the test relies on.
    mController->searchField()->setText(QStringLiteral("gnfixse"));
    ASSERT_EQ(listedNames(), QStringList{QStringLiteral("Gnfix Serif")});
    EXPECT_EQ(list().selectedEntries().size(), 1);

    list().selectRow(0);
    // A view that passed its own row on unmapped would open the set's entry 0, a Sans. The path
    // below shows that the row was mapped back to the set's entry 1.
    Q_EMIT list().doubleClicked(list().model()->index(0, 0));
    const QList<GNFontPropertiesController *> opened = shownControllers<GNFontPropertiesController>();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(pathOf(opened[0]->setEntry()), mFiles[1]);
    delete opened[0]->window();
    // The rows printing uses are the entry's place in the set.
    EXPECT_EQ(GNSetsManager::sharedInstance().selectedEntryFonts(), IndexSet{1});

    // Held on to so that undo can be seen to put back this very entry and not a new one for the
    // same file.
    const auto serif = mSet->setEntryAtIndex(1);
    list().setFocus();
    QTest::keyClick(&list(), Qt::Key_Backspace);
    EXPECT_EQ(fontPaths(mSet), (QStringList{mFiles[0], mFiles[2]}));
    // The search is still in force and its only match is gone, so the list is empty although the
    // set keeps two fonts.
    EXPECT_TRUE(listedNames().isEmpty());
    EXPECT_EQ(treeModel().indexForEntry(mSet).data(GNSetTreeModel::CountRole).toInt(), 2);

    mController->undoManager()->undo();
    EXPECT_EQ(fontPaths(mSet), mFiles);
    EXPECT_EQ(mSet->setEntryAtIndex(1), serif);
    EXPECT_EQ(listedNames(), QStringList{QStringLiteral("Gnfix Serif")});
}

TEST_F(FontList, SearchTextMatchesAsItStands)
{
    // Read as a pattern, ".*" or "*" would keep every font and "[G]" would find the G. Taken
    // literally, none of these texts is in a name, so the list must be empty.
    for (const char *text : {"\"", "Gnfix\"", ".*", "[G]", "*", "\\"}) {
        mController->searchField()->setText(QString::fromLatin1(text));
        EXPECT_TRUE(listedNames().isEmpty()) << text;
    }
    const struct
    {
        const char *shown, *postscript, *search;
        bool matches;
    } cases[] = {
        {"DejaVu Sans", "DejaVuSans-Bold", "dejavu s", true},   // the shown name, any case
        {"DejaVu Sans", "DejaVuSans-Bold", "SANS", true},       // the middle of a name
        {"DejaVu Sans", "DejaVuSans-Bold", "u sans", true},
        {"DejaVu Sans", "DejaVuSans-Bold", "-bold", true},      // the PostScript name only
        {"DejaVu Sans", "DejaVuSans-Bold", "dejavusans", true},
        {"DejaVu Sans", "DejaVuSans-Bold", "serif", false},
        {"DejaVu Sans", "DejaVuSans-Bold", "", true},
        {"A\"B", "", "a\"", true},
        {"Grotesk (Pro)", "Grotesk-Pro", "k (p", true},
        {"Grotesk", "Grotesk", "G.", false},
        {"Straße", "Strasse", "STRASSE", true},
    };
    // Calls the filter's rule directly, for names the fixture fonts do not have. The space in "u
    // sans" is found only in the shown name, and "dejavusans" only in the PostScript name. In the
    // last case the PostScript name "Strasse" is enough for a match, so it does not show that ß is
    // folded to ss.
    for (const auto &c : cases)
        EXPECT_EQ(GNFontListFilter::matches(QString::fromUtf8(c.shown), QString::fromLatin1(c.postscript),
                                            QString::fromLatin1(c.search)),
                  c.matches)
            << c.shown << " / " << c.search;

    // In the list: what a row shows, in any case and from its middle, and
    // the PostScript name behind it.
    mController->searchField()->clear();
    // Copied while nothing is filtered, since the loop below changes what listedNames() returns.
    const QStringList all = listedNames();
    ASSERT_EQ(all.size(), 3);
    for (const QString &shown : all) {
        SCOPED_TRACE(shown.toStdString());
        // "Gnfix Sans" is searched for as "nfix sans", which keeps both Sans fonts. The check
        // therefore asks whether the name is listed and not whether it is alone.
        mController->searchField()->setText(shown.mid(1).toLower());
        EXPECT_TRUE(listedNames().contains(shown));
    }
    mController->searchField()->setText(QStringLiteral("serif-regular"));
    EXPECT_EQ(listedNames().size(), 1);
    mController->searchField()->clear();
    EXPECT_EQ(listedNames().size(), 3);
}

TEST_F(FontList, DeletingFromASmartSetsListingLeavesTheSourceSetAlone)
{
    // A smart set lists the very font entries of the set they were found in.
    const auto smartSets = category(QStringLiteral("Smart Sets"));
    const auto smart = GNSetEntry::initWithData(
        std::make_shared<GNSetEntryData>(QStringLiteral("Found"), false, GNSetEntryData::SmartSets), smartSets);
    smartSets->addSetEntry(smart);
    // Adding an entry here does not change its parent, which stays the source set. The checks on
    // nodeParent() below depend on that.
    for (const auto &font : mSet->setEntries())
        smart->addSetEntry(font);
    mController->reloadTablesData();
    selectInTree(smart);
    ASSERT_EQ(listedNames().size(), 3);

    const auto first = smart->setEntryAtIndex(0);
    list().selectRow(0);
    list().cutFontEntry();
    // The shown set loses the entry, not the entry's parent. Deleting through the parent would
    // have taken the font out of the source set.
    EXPECT_EQ(smart->numberOfSetEntries(), 2);
    EXPECT_EQ(fontPaths(mSet), mFiles) << "the source set keeps its fonts";
    EXPECT_EQ(first->nodeParent(), mSet);
    EXPECT_EQ(GNSetsManager::sharedInstance().selectedSetEntry(), smart) << "the smart set stays shown";

    mController->undoManager()->undo();
    EXPECT_EQ(smart->setEntryAtIndex(0), first);
    EXPECT_EQ(first->nodeParent(), mSet);
}

TEST_F(FontList, ASetHoldingEntriesThatAreNoFontsListsItsFontsAloneInTheirOrder)
{
    // Forty entries, so that the fill's look-ahead runs past both ends: the
    // fonts between sets and an entry that says it is a font but holds none.
    const auto smartSets = category(QStringLiteral("Smart Sets"));
    const auto mixed = GNSetEntry::initWithData(
        std::make_shared<GNSetEntryData>(QStringLiteral("Mixed"), false, GNSetEntryData::SmartSets), smartSets);
    smartSets->addSetEntry(mixed);
    QList<std::shared_ptr<GNSetEntry>> fonts;
    // Entries 1, 4, 7 and so on up to 37 are no fonts, nor is the last, 39, which makes 14 of them
    // and leaves 26 fonts. The set thus begins with a font and ends with something else.
    for (int i = 0; i < 40; ++i) {
        if (i % 3 == 1 || i == 39) {
            // Entry 7 has the font type but plain entry data, so a fill that trusted the type
            // alone would make a row without a font.
            const int type = i == 7 ? GNSetEntryData::FontType : GNSetEntryData::UserSets;
            mixed->addSetEntry(GNSetEntry::initWithData(
                std::make_shared<GNSetEntryData>(QStringLiteral("Not a font %1").arg(i), false, type), mixed));
        } else {
            // The size is read before the append, so the set's three entries are taken in turn: 0,
            // 1, 2, 0 and so on. The same entry fills several rows, and only its place tells them
            // apart.
            fonts.append(mSet->setEntryAtIndex(int(fonts.size() % 3)));
            mixed->addSetEntry(fonts.constLast());
        }
    }
    mController->reloadTablesData();
    selectInTree(mixed);
    const GNFontListModel *model = list().fontListModel();
    ASSERT_EQ(model->rowCount(), fonts.size());
    for (int row = 0; row < int(fonts.size()); ++row) {
        // Entry 1 is skipped, so row 1 must be the mixed set's entry 2 and row 2 its entry 3.
        // Comparing pointers shows that a row holds the entry itself, with its own font.
        EXPECT_EQ(model->entryAt(row).get(), fonts[row].get()) << "row " << row;
        const auto data = std::dynamic_pointer_cast<GNSetEntryData_Font>(fonts[row]->setEntryData());
        EXPECT_EQ(model->fontAt(row).get(), data->font().get()) << "row " << row;
    }
}

TEST_F(FontList, DeletingSeveralFontsUndoesInOneStep)
{
    list().selectAll();
    list().cutFontEntry();
    EXPECT_EQ(mSet->numberOfSetEntries(), 0);
    EXPECT_EQ(mController->fontFacesView()->setEntry(), nullptr) << "the last font gone, no font is shown";
    EXPECT_EQ(mController->undoManager()->undoMenuItemTitle(), QStringLiteral("Undo Delete fonts"));
    // Another set is shown by now; undo puts the fonts back into theirs.
    const auto other = makeSet(QStringLiteral("Other"), {});
    selectInTree(other);
    mController->undoManager()->undo();
    // The step remembers the set it deleted from. Undo fills that set, leaves the one shown empty,
    // and shows the first again.
    EXPECT_EQ(fontPaths(mSet), mFiles);
    EXPECT_TRUE(fontPaths(other).isEmpty());
    EXPECT_EQ(GNSetsManager::sharedInstance().selectedSetEntry(), mSet);
    EXPECT_EQ(mController->undoManager()->redoMenuItemTitle(), QStringLiteral("Redo Delete fonts"));
    mController->undoManager()->redo();
    EXPECT_EQ(mSet->numberOfSetEntries(), 0) << "redo deletes all three again, in one step";
    mController->undoManager()->undo();
    EXPECT_EQ(fontPaths(mSet), mFiles);
}

TEST_F(FontList, UndoOfSizeAndColoursBringsTheControlsBack)
{
    ColorWell *fore = mController->fontListForecolorColorWell();
    ColorWell *back = mController->fontListBackcolorColorWell();
    // Three changes make three undo steps: size, foreground, background. They come back in the
    // opposite order, and each time both the list and its control are checked.
    mController->fontListFontSizeStepper()->setValue(30);
    fore->setColor(Qt::red);
    Q_EMIT fore->colorChanged(Qt::red);
    back->setColor(Qt::yellow);
    Q_EMIT back->colorChanged(Qt::yellow);
    EXPECT_EQ(list().fontListForeColor(), QColor(Qt::red));
    EXPECT_EQ(list().fontListBackColor(), QColor(Qt::yellow));
    EXPECT_EQ(mController->fontFacesView()->backgroundColor(), QColor(Qt::yellow));
    UndoManager *undo = mController->undoManager();
    EXPECT_EQ(undo->undoMenuItemTitle(), QStringLiteral("Undo Set Background Color"));

    undo->undo();
    EXPECT_EQ(list().fontListBackColor(), QColor(Qt::white));
    EXPECT_EQ(back->color(), QColor(Qt::white));
    EXPECT_EQ(undo->undoMenuItemTitle(), QStringLiteral("Undo Set Foreground Color"));
    undo->undo();
    EXPECT_EQ(list().fontListForeColor(), QColor(Qt::black));
    EXPECT_EQ(fore->color(), QColor(Qt::black));
    undo->undo();
    EXPECT_EQ(list().fontSize(), 18);
    EXPECT_EQ(mController->fontListFontSizeStepper()->value(), 18);
    EXPECT_EQ(mController->fontListFontSizeTextField()->text(), QStringLiteral("18"));
    EXPECT_FALSE(undo->canUndo()) << "start-up's own settings are no step";
    // Redo starts with the step undone last, which is the size.
    undo->redo();
    EXPECT_EQ(list().fontSize(), 30);
}

TEST_F(FontList, EverySelectionChangeCountsByKeyboardToo)
{
    mController->mainWindow()->show();
    // The observer writes to this variable by reference. Declared first, it is destroyed last and
    // so outlives the observer.
    std::shared_ptr<GNSetEntry> changed;
    auto observer = NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("FontChanged"), [&changed](const Notification &n) { changed = n.objectAs<GNSetEntry>(); });
    list().setFocus();
    QTest::keyClick(&list(), Qt::Key_Down);
    EXPECT_EQ(changed, mSet->setEntryAtIndex(1));
    EXPECT_EQ(mController->fontFacesView()->setEntry(), mSet->setEntryAtIndex(1));
    // value(0) gives an empty pair when the view has no rows, so the check fails instead of
    // reading past the end.
    EXPECT_EQ(mController->fontInfoView()->rows().value(0).second, QStringLiteral("GnfixSerif-Regular"));
    EXPECT_EQ(GNSetsManager::sharedInstance().selectedEntryFonts(), IndexSet{1});
    QTest::keyClick(&list(), Qt::Key_End);
    EXPECT_EQ(changed, mSet->setEntryAtIndex(2));
    // Down typed in the search field moves through the list as well.
    mController->searchField()->setFocus();
    // End left the selection on row 2, so Up must bring it to row 1 although the search field has
    // the focus.
    QTest::keyClick(mController->searchField(), Qt::Key_Up);
    EXPECT_EQ(changed, mSet->setEntryAtIndex(1));
}

TEST_F(FontList, AutoscrollRunsToTheEndAndStops)
{
    QStringList many;
    for (int i = 0; i < 40; ++i)
        many.append(copyFixture(QStringLiteral("GnfixSans.ttf"), temp(QStringLiteral("many")),
                                QStringLiteral("Copy%1.ttf").arg(i)));
    const auto big = makeSet(QStringLiteral("Many"), many);
    selectInTree(big);
    mController->mainWindow()->resize(900, 600);
    mController->mainWindow()->show();
    QScrollBar *bar = list().verticalScrollBar();
    // Without something to scroll, the loop below would stop at once and prove nothing.
    ASSERT_GT(bar->maximum(), 0);

    mController->toggleAutoscroll();
    EXPECT_TRUE(mController->isAutoscrolling());
    EXPECT_EQ(mController->autoscrollTimer()->interval(), 500);
    int steps = 0;
    // The steps are called directly and not awaited at 500 ms each. The limit of 1000 ends the
    // loop should autoscroll never stop itself.
    while (mController->isAutoscrolling() && steps < 1000) {
        mController->doAutoscrollStep();
        ++steps;
    }
    EXPECT_FALSE(mController->isAutoscrolling());
    EXPECT_EQ(bar->value(), bar->maximum());
    // 24 is the row height at size 18, so the average move per step must be less than one row. A
    // range of 480, for example, would need at least 21 steps.
    EXPECT_GT(steps, bar->maximum() / 24);

    // A list shorter than its view stops at the first step.
    selectInTree(mSet);
    mController->toggleAutoscroll();
    mController->doAutoscrollStep();
    EXPECT_FALSE(mController->isAutoscrolling());
}

TEST_F(FontList, ASetSelectedByAScriptIsShown)
{
    // Only made, not selected in the tree: select() alone has to bring the tree, the list and the
    // faces view to it.
    const auto other = makeSet(QStringLiteral("Other"), {mFiles[1]});
    other->select(nullptr);
    EXPECT_EQ(tree().selectedEntry(), other);
    EXPECT_EQ(listedNames(), QStringList{QStringLiteral("Gnfix Serif")});
    EXPECT_EQ(mController->fontFacesView()->setEntry(), other->setEntryAtIndex(0));
}

TEST_F(FontList, FilesDroppedOnTheListJoinTheShownSetOrANewOne)
{
    // The same font as the set's Serif under another file name, so its path tells it apart. The
    // folder's name, "extra", becomes the name of the new set further down.
    const QString extra = copyFixture(QStringLiteral("GnfixSerif.otf"), temp(QStringLiteral("extra")), QStringLiteral("Extra.otf"));
    std::unique_ptr<QMimeData> drop(uriList({extra}));
    GNFontListModel *model = list().fontListModel();
    ASSERT_TRUE(model->canDropMimeData(drop.get(), Qt::CopyAction, -1, -1, QModelIndex()));
    // Row and column -1 with no parent are what Qt passes for a drop on the view outside any item.
    // The file then joins at the end of the set.
    model->dropMimeData(drop.get(), Qt::CopyAction, -1, -1, QModelIndex());
    EXPECT_EQ(fontPaths(mSet), (QStringList{mFiles[0], mFiles[1], mFiles[2], extra}));
    EXPECT_EQ(listedNames().size(), 4);

    // With no set shown the file makes a set of its own folder.
    tree().clearSelection();
    ASSERT_EQ(GNSetsManager::sharedInstance().selectedSetEntry(), nullptr);
    model->dropMimeData(drop.get(), Qt::CopyAction, -1, -1, QModelIndex());
    const auto userSets = category(QStringLiteral("User Sets"));
    EXPECT_EQ(childNames(userSets), (QStringList{QStringLiteral("Fonts"), QStringLiteral("extra")}));
    EXPECT_EQ(fontPaths(userSets->setEntryAtIndex(1)), QStringList{extra});
}

// Rows picked with the mouse and dragged carry the list's row indexes, as
// shown (a search filtering them), archived under the row-list type, to be
// copied or linked, never moved; no view of the program takes them.
TEST_F(FontList, DraggedRowsCarryTheirArchivedIndexesWhichNoViewHereTakes)
{
    mController->mainWindow()->show();
    const struct
    {
        // In the last case the Serif is row 0 of the filtered list but entry 1 of the set, and the
        // archive must hold 0.
        const char *search;
        QList<int> clicked;
        IndexSet dragged;
    } cases[] = {
        {"", {0, 2}, {0, 2}},
        {"", {1}, {1}},
        {"gnfixse", {0}, {0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.search);
        mController->searchField()->setText(QString::fromLatin1(c.search));
        // Empty for the first click, which replaces the old selection. Later clicks hold Control
        // and so add their row, and the position stays that of the last one for the press below.
        Qt::KeyboardModifiers modifiers;
        QPoint at;
        for (const int row : c.clicked) {
            at = list().visualRect(list().model()->index(row, GNFontListModel::NameColumn)).center();
            QTest::mouseClick(list().viewport(), Qt::LeftButton, modifiers, at);
            modifiers = Qt::ControlModifier;
        }
        // Pressed on the last row picked and pulled down: the drag starts
        // (the platform here ends it at once, dropped nowhere).
        qDeleteAll(list().findChildren<QDrag *>());
        // A press without Control on a row already selected keeps the others selected, so rows 0
        // and 2 are dragged together.
        QTest::mousePress(list().viewport(), Qt::LeftButton, {}, at);
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(list().viewport(), at + QPoint(0, step * QApplication::startDragDistance()));
        QTest::mouseRelease(list().viewport(), Qt::LeftButton, {}, at + QPoint(0, 4 * QApplication::startDragDistance()));
        const QList<QDrag *> drags = list().findChildren<QDrag *>();
        ASSERT_EQ(drags.size(), 1);
        QDrag *drag = drags.first();
        EXPECT_EQ(drag->supportedActions(), Qt::CopyAction | Qt::LinkAction);
        // The data belongs to the drag, which therefore has to stay alive through the checks
        // below.
        const QMimeData *data = drag->mimeData();
        ASSERT_TRUE(data);
        EXPECT_EQ(data->formats(), QStringList{QStringLiteral("MyRowListPasteboardType")});
        QString error;
        const auto rows = IndexSetArchive::indexSetFromData(data->data(GNFontListModel::RowListType), &error);
        ASSERT_TRUE(rows) << error.toStdString();
        EXPECT_EQ(*rows, c.dragged);

        // Neither the list nor the set tree takes them.
        for (QAbstractItemView *view : {static_cast<QAbstractItemView *>(&list()), static_cast<QAbstractItemView *>(&tree())}) {
            QDragEnterEvent enter(view->viewport()->rect().center(), Qt::CopyAction | Qt::LinkAction, data,
                                  Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(view->viewport(), &enter);
            EXPECT_FALSE(enter.isAccepted()) << view->objectName().toStdString();
            // Same action and place as the file drop that the list's model accepts, so here it is
            // the kind of data that is refused.
            EXPECT_FALSE(view->model()->canDropMimeData(data, Qt::CopyAction, -1, -1, QModelIndex()));
        }
        EXPECT_EQ(fontPaths(mSet), mFiles);
    }
}
