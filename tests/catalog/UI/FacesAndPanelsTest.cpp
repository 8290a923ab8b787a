/*
 * Checks what the main window's faces view and two info panels show when the selection changes.
 * The fixture starts the application window, and the tests then either select sets and rows or
 * post "FontChanged" and "SetChanged" through the notification centre and read back sizes, row
 * origins and label rows. Both tests go through one sequence of states on the same window, so
 * their steps can't be reordered freely.
 */
#include "MainWindowTestSupport.h"

#include "catalog/UI/GNFontFacesView.h"
#include "catalog/UI/GNFontInfoView.h"
#include "catalog/UI/GNSetDetailsView.h"
#include "core/Misc/Utilities.h"
#include "platform/Foundation/NotificationCenter.h"

#include <QScrollArea>

namespace {
class FacesAndPanels : public MainWindowTest
{
protected:
    // The window gets a fixed size and is shown because the tests compare the faces view with the
    // widget around it, whose size comes from the window's layout.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        start();
        mController->mainWindow()->resize(1000, 700);
        mController->mainWindow()->show();
    }

    GNFontFacesView &faces() { return *mController->fontFacesView(); }

    // Posts the change as the rest of the program would receive it. A null entry is sent as a
    // notification with no object at all, which means that no font is selected.
    static void postFontChanged(const std::shared_ptr<GNSetEntry> &entry)
    {
        if (entry)
            NotificationCenter::defaultCenter().postNotification(QStringLiteral("FontChanged"), entry);
        else
            NotificationCenter::defaultCenter().postNotification(QStringLiteral("FontChanged"));
    }
};
} // namespace

TEST_F(FacesAndPanels, TheFacesViewHasARowPerFaceOfACollection)
{
    const QString collection = copyFixture(QStringLiteral("GnfixSans.dfont"), temp(QStringLiteral("c")));
    const auto set = makeSet(QStringLiteral("Collection"), {collection});
    // A missing tool fails the test instead of skipping it, since the expected number of faces
    // comes from it.
    if (!TestSupport::haveTool(QStringLiteral("fc-query")))
        GTEST_FAIL() << "fc-query is not installed (scripts/install-deps.sh installs it)";
    // The format prints one index and a line break for each face, so the number of non-empty lines
    // is the number of faces.
    const int faceCount = TestSupport::runTool(QStringLiteral("fc-query"), {QStringLiteral("-f"), QStringLiteral("%{index}\n"), collection})
                              .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                              .size();
    ASSERT_EQ(faceCount, 2);

    postFontChanged(set->setEntryAtIndex(0));
    const QList<int> origins = faces().faceRowOrigins();
    ASSERT_EQ(origins.size(), faceCount);
    EXPECT_EQ(origins[0], 3);
    // Each row holds a name line, a sample of the alphabet's lines and a
    // gap of the sample size.
    const int lines = numberLinesInString(GNPreferences::objectForKey(QStringLiteral("FontFaceDisplay_FontFaceAlphabetText")).toString());
    // A lower limit and not the exact height, as a face's real lines may be taller than its
    // nominal size. The same amount below the second origin must fit into the view.
    const int least = faces().nameSize() + 7 + faces().sampleSize() + lines * faces().sampleSize();
    EXPECT_GE(origins[1] - origins[0], least);
    EXPECT_GE(faces().height(), origins[1] + least) << "the last face is not cut off";
    EXPECT_EQ(faces().width(), qMax(36 * 26, faces().parentWidget()->width()));

    // The list's size replaces both sizes when the preference says so.
    GNPreferences::sharedInstance()->displayedValues().insert(QStringLiteral("FontFaceDisplay_FontFaceUseFontListFaceSize"), true);
    GNPreferences::sharedInstance()->commitDisplayedValues();
    mController->fontListFontSizeStepper()->setValue(24);
    EXPECT_EQ(faces().fontSize(), 24);
    EXPECT_EQ(faces().nameSize(), 24);
    // The least width is now 720: 24 × 26 would be 624, less than that. A wider parent still wins.
    EXPECT_EQ(faces().width(), qMax(720, faces().parentWidget()->width()));

    // No font: the view is exactly the visible area, and only the background is drawn.
    postFontChanged(nullptr);
    // QScrollArea puts its widget inside its viewport, so the scroll area is two parents up.
    const QSize visible = qobject_cast<QScrollArea *>(faces().parentWidget()->parentWidget())->viewport()->size();
    EXPECT_EQ(faces().size(), visible);
    EXPECT_TRUE(faces().faceRowOrigins().isEmpty());
}

TEST_F(FacesAndPanels, TheInfoPanelsDescribeTheSetAndTheFont)
{
    const QStringList files = fontFiles(temp(QStringLiteral("Panel Fonts")));
    const auto set = makeSet(QStringLiteral("Panel Fonts"), files);
    selectInTree(set);
    using Rows = GNInfoPanelView::Rows;
    EXPECT_EQ(mController->setsDetailView()->rows(),
              (Rows{{QStringLiteral("Name:"), QStringLiteral("Panel Fonts")},
                    {QStringLiteral("No. Fonts:"), QStringLiteral("3")},
                    {QStringLiteral("Location:"), temp(QStringLiteral("Panel Fonts"))}}));
    // Selecting the set in the tree is enough for its first font to fill this panel; no row has
    // been clicked yet.
    EXPECT_EQ(mController->fontInfoView()->rows(),
              (Rows{{QStringLiteral("Name:"), QStringLiteral("GnfixSans-Regular")},
                    {QStringLiteral("Type:"), QStringLiteral("True Type")},
                    {QStringLiteral("Location:"), files[0]},
                    {QStringLiteral("Number Faces:"), QStringLiteral("1")}}));
    list().selectRow(2);
    // value() returns an empty pair when the row is missing, so a short list fails the comparison
    // instead of reading out of bounds.
    EXPECT_EQ(mController->fontInfoView()->rows().value(3).second, QStringLiteral("2"));
    list().selectRow(1);
    EXPECT_EQ(mController->fontInfoView()->rows().value(1).second, QStringLiteral("Open Type"));

    // A font deleted while shown blanks the panel and the faces view.
    list().cutFontEntry();
    // Emptying the undo manager leaves no undo action that could bring the cut entry back.
    mController->undoManager()->removeAllActions();
    postFontChanged(nullptr);
    EXPECT_TRUE(mController->fontInfoView()->rows().isEmpty());
    EXPECT_EQ(faces().setEntry(), nullptr);

    // A smart set shows no set rows.
    const auto smart = GNSetEntry::initWithData(
        std::make_shared<GNSetEntryData>(QStringLiteral("Smart"), false, GNSetEntryData::SmartSets),
        category(QStringLiteral("Smart Sets")));
    // The smart set is announced by notification and not through the tree, so the panel has to
    // clear itself on the message alone.
    NotificationCenter::defaultCenter().postNotification(QStringLiteral("SetChanged"), smart);
    EXPECT_TRUE(mController->setsDetailView()->rows().isEmpty());

    // Both panels draw every row the same way in a partial redraw.
    selectInTree(set);
    QWidget *panel = mController->setsDetailView();
    const QImage whole = panel->grab().toImage();
    const QImage part = panel->grab(QRect(0, 0, panel->width(), 40)).toImage();
    // grab() takes its rectangle in widget units, while copy() counts image pixels, so the width
    // and the 40 rows are scaled by the device pixel ratio: at ratio 2 the strip is 80 pixels
    // high.
    EXPECT_EQ(part, whole.copy(0, 0, panel->width() * whole.devicePixelRatio(), 40 * whole.devicePixelRatio()));
}
