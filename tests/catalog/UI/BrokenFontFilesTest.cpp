// Files in which no font face is found, as the user meets them in the
// window after an import and in every run after: listed, their status in
// red, and no view stumbles on them.

#include "MainWindowTestSupport.h"
#include "TestSupport.h"

#include "catalog/UI/GNFontFacesView.h"
#include "core/Fonts/GNFont.h"

#include <QMainWindow>
#include <QTest>

namespace {
class BrokenFontFiles : public MainWindowTest
{
protected:
    // A folder of one good font, an empty ".ttf" and a text file named
    // ".otf", imported through the folder command, the catalog saved and
    // read again by a second run, the set shown in the window.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        const QString folder = temp(QStringLiteral("Broken Fonts"));
        copyFixture(QStringLiteral("GnfixSans.ttf"), folder);
        writeFile(folder + QStringLiteral("/Empty.ttf"), QByteArray());
        writeFile(folder + QStringLiteral("/Notes.otf"), "Notes, not a font.\n");
        start();
        importFolderTold(folder, QStringLiteral("2 files with no font face in them"));
        ASSERT_TRUE(mController->saveSetsToFile());
        restart();
        mController->mainWindow()->resize(1000, 700);
        mController->mainWindow()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mController->mainWindow(), TestSupport::kHangMsecs));
        mSet = category(QStringLiteral("User Sets"))->setEntryAtIndex(0);
        ASSERT_TRUE(mSet);
        selectInTree(mSet);
    }

    // How many pixels of the row's name are red, as the drawers draw a
    // faulty face's status.
    int redPixelsInRow(const QImage &image, int row)
    {
        const QRect rect = list().visualRect(list().model()->index(row, GNFontListModel::NameColumn));
        int red = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                red += c.red() > 180 && c.green() < 90 && c.blue() < 90;
            }
        return red;
    }

    // The rows of the bad fonts and of the good one (an import lists a
    // folder's files in the order the folder gives them).
    QList<int> badRows()
    {
        QList<int> rows;
        const QStringList names = listedNames();
        for (int row = 0; row < int(names.size()); ++row)
            if (names.at(row) == QLatin1String("Bad font - unknown reason"))
                rows.append(row);
        return rows;
    }
    int goodRow() { return int(listedNames().indexOf(QStringLiteral("Gnfix Sans"))); }

    std::shared_ptr<GNSetEntry> mSet;
};
} // namespace

TEST_F(BrokenFontFiles, AreListedByTheirStatusInRedInEveryRun)
{
    QStringList names = listedNames();
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Bad font - unknown reason"), QStringLiteral("Bad font - unknown reason"),
                                  QStringLiteral("Gnfix Sans")}));
    ASSERT_EQ(badRows().size(), 2);
    ASSERT_GE(goodRow(), 0);
    // In the face itself or in Helvetica, the status is red; a good font's
    // name is not.
    for (const bool actualFace : {true, false}) {
        SCOPED_TRACE(actualFace ? "in the face itself" : "in Helvetica");
        list().setUseActualFace(actualFace);
        list().clearSelection();
        ASSERT_TRUE(rowsDrawn());
        const QImage rows = list().viewport()->grab().toImage();
        EXPECT_EQ(redPixelsInRow(rows, goodRow()), 0);
        for (int row : badRows())
            EXPECT_GT(redPixelsInRow(rows, row), 20) << "row " << row;
    }
}

TEST_F(BrokenFontFiles, TheFacesViewAndTheInformationShowABadFontAsHavingNoFace)
{
    GNFontFacesView &faces = *mController->fontFacesView();
    const int good = goodRow();
    QList<int> rows = badRows();
    rows.append(good);
    for (int row : rows) {
        SCOPED_TRACE(row);
        list().selectRow(row);
        QCoreApplication::processEvents();
        faces.repaint();
        const auto font = list().fontListModel()->fontAt(row);
        ASSERT_TRUE(font);
        EXPECT_EQ(faces.faceRows().size(), row == good ? 1 : 0);
        EXPECT_EQ(font->faceStatusDescription(0),
                  row == good ? QStringLiteral("OK") : QStringLiteral("Bad font - unknown reason"));
    }
}
