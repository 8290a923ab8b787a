// Rows of the font list and lines of the faces view fit their faces: a face
// with a tall ascender or a large line gap is neither cut nor spread out,
// at every list size; a list row is as tall as its own face needs, from
// before it first shows, and keeps that height.

#include "MainWindowTestSupport.h"

#include "catalog/UI/GNFaceLineMetrics.h"
#include "catalog/UI/GNFontFacesView.h"
#include "core/Misc/GNTextDrawing.h"
#include "core/Misc/Utilities.h"
#include "platform/Fonts/FaceRenderer.h"
#include "platform/Foundation/NotificationCenter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QtEndian>

namespace {

// A copy of the sans fixture whose 'hhea' gives other metrics (in em):
// FreeType takes ascender, descender and line gap from there.
QByteArray withLineMetrics(QByteArray font, qreal ascent, qreal descent, qreal lineGap)
{
    auto u16 = [&](int at) { return qFromBigEndian<quint16>(font.constData() + at); };
    auto u32 = [&](int at) { return qFromBigEndian<quint32>(font.constData() + at); };
    int head = -1, hhea = -1;
    for (int i = 0; i < u16(4); ++i) {
        const int record = 12 + 16 * i;
        const QByteArray tag = font.mid(record, 4);
        if (tag == "head")
            head = int(u32(record + 8));
        else if (tag == "hhea")
            hhea = int(u32(record + 8));
    }
    EXPECT_GE(head, 0);
    EXPECT_GE(hhea, 0);
    const qreal em = u16(head + 18);
    auto put = [&](int at, qreal value) {
        const qint16 units = qint16(qRound(value * em));
        qToBigEndian<qint16>(units, font.data() + at);
    };
    put(hhea + 4, ascent);
    put(hhea + 6, -descent);
    put(hhea + 8, lineGap);
    return font;
}

// The running catalog with its window on screen; answers the sans
// fixture's bytes, to make faces of other metrics from.
class ShownCatalog : public MainWindowTest
{
protected:
    QByteArray startWithSans()
    {
        MainWindowTest::SetUp();
        start();
        mController->mainWindow()->resize(1200, 900);
        mController->mainWindow()->show();
        return readFile(TestSupport::fixturePath(QStringLiteral("fonts/GnfixSans.ttf")));
    }
};

struct Face
{
    const char *what;
    const char *file;
    qreal ascent, descent, lineGap; // em; 0 for the fixture as it is
};

const Face kFaces[] = {
    {"Latin", "Latin.ttf", 0, 0, 0},
    {"a tall ascender", "Tall.ttf", 1.45, 0.3, 0},
    {"a big line gap", "Gap.ttf", 0.9, 0.25, 3.0},
    {"absurd metrics", "Absurd.ttf", 9.0, 6.0, 12.0},
};

class RowFit : public ShownCatalog
{
protected:
    void SetUp() override
    {
        const QByteArray sans = startWithSans();
        QStringList files;
        for (const Face &face : kFaces) {
            const QString path = temp(QStringLiteral("faces/") + QLatin1String(face.file));
            writeFile(path, face.ascent > 0 ? withLineMetrics(sans, face.ascent, face.descent, face.lineGap) : sans);
            files << path;
        }
        mSet = makeSet(QStringLiteral("Faces"), files);
        selectInTree(mSet);
    }

    // The face's metrics as the text system reads them, bounded.
    GNFaceLineMetrics metricsOf(int row, qreal size)
    {
        const auto data = std::dynamic_pointer_cast<GNSetEntryData_Font>(mSet->setEntryAtIndex(row)->setEntryData());
        return GNFaceLineMetrics::of(GNTextDrawing::faceFont(data->font(), 0, size));
    }

    std::shared_ptr<GNSetEntry> mSet;
};

// Rows of ink in a cell: first and last, -1 when blank.
std::pair<int, int> inkRows(const QImage &image, QRgb background)
{
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < qGray(background) - 60) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return {first, last};
}

} // namespace

TEST_F(RowFit, FontListRowsFitTheirOwnFacesAtEverySize)
{
    list().setUseActualFace(true);
    for (const int size : {12, 18, 36, 72}) {
        SCOPED_TRACE(size);
        mController->fontListFontSizeStepper()->setValue(size);
        for (int row = 0; row < int(std::size(kFaces)); ++row) {
            SCOPED_TRACE(kFaces[row].what);
            const QModelIndex index = list().model()->index(row, GNFontListModel::NameColumn);
            list().scrollTo(index);
            ASSERT_TRUE(rowsDrawn());
            // The row is as tall as its face's glyph box needs, as far as
            // its metrics are not absurd.
            const int height = list().rowHeight(row);
            const GNFaceLineMetrics metrics = metricsOf(row, size);
            EXPECT_EQ(height, GNFontListTable::rowHeightForMetrics(size, metrics));
            EXPECT_GE(height, GNFontListTable::rowHeightForSize(size));
            EXPECT_GE(height, metrics.lineHeightAt(size));
            EXPECT_LE(height, GNFaceLineMetrics(9, 9).lineHeightAt(size) + size);
            const QImage cell = list().viewport()->grab(list().visualRect(index)).toImage();
            const auto [top, bottom] = inkRows(cell, list().fontListBackColor().rgb());
            ASSERT_GE(top, 0) << "the name is drawn";
            // Not cut: the ink ends inside the row. The names ("Gnfix Sans")
            // have no descenders, so the lowest ink is the face's baseline.
            EXPECT_GT(top, 0);
            EXPECT_LT(bottom, cell.height() - 1);
            EXPECT_NEAR(bottom, GNFontListTable::baselineForMetrics(size, metrics) - 1, 1);
        }
        // A plain face and a tall one have rows of their own heights.
        EXPECT_LT(list().rowHeight(0), list().rowHeight(1));
    }
}

TEST_F(RowFit, FacesViewLinesHoldTheirFaceWithBoundedGaps)
{
    GNFontFacesView &faces = *mController->fontFacesView();
    GNPreferences::sharedInstance()->displayedValues().insert(QStringLiteral("FontFaceDisplay_FontFaceUseFontListFaceSize"), true);
    GNPreferences::sharedInstance()->commitDisplayedValues();
    const int lines = numberLinesInString(
        GNPreferences::objectForKey(QStringLiteral("FontFaceDisplay_FontFaceAlphabetText")).toString());
    for (const int size : {12, 18, 36, 72}) {
        SCOPED_TRACE(size);
        mController->fontListFontSizeStepper()->setValue(size);
        for (int row = 0; row < int(std::size(kFaces)); ++row) {
            SCOPED_TRACE(kFaces[row].what);
            NotificationCenter::defaultCenter().postNotification(QStringLiteral("FontChanged"), mSet->setEntryAtIndex(row));
            const QList<GNFontFacesView::FaceRow> rows = faces.faceRows();
            ASSERT_EQ(rows.size(), 1);
            const qreal points = GNTextDrawing::pointSize(size);
            const auto data = std::dynamic_pointer_cast<GNSetEntryData_Font>(mSet->setEntryAtIndex(row)->setEntryData());
            const GNSizedFont face = GNTextDrawing::faceFont(data->font(), 0, points);
            // The line metric of every drawer: how high and low the face's
            // glyphs reach, and its own line spacing.
            const int lineBox = GNTextDrawing::lineBoxHeight(face);
            const int spacing = GNTextDrawing::lineSpacing(face);
            // The name line holds the face's glyphs.
            EXPECT_GE(rows[0].nameHeight, lineBox);
            // Sample lines are a line of the face apart, plus at most a
            // bounded gap: a huge line gap opens no blank lines.
            const int leading = faces.sampleLeading(0);
            EXPECT_GE(leading, lineBox);
            EXPECT_LE(leading, spacing);
            EXPECT_LE(leading, lineBox + points / 2 + 1);
            EXPECT_LE(rows[0].sampleHeight, lines * spacing);
            // The view is tall enough for the row.
            EXPECT_GE(faces.height(), rows[0].sampleTop() + rows[0].sampleHeight);
        }
    }
}

namespace {

// A long list whose last fonts have taller faces than the rest: their rows
// are taller, which is known only once those faces are drawn.
class LongListKeys : public ShownCatalog
{
protected:
    static constexpr int kFonts = 2000;
    static constexpr int kTallFonts = 12;

    void SetUp() override
    {
        const QByteArray sans = startWithSans();
        const QString plain = temp(QStringLiteral("faces/Plain.ttf"));
        const QString tall = temp(QStringLiteral("faces/Tall.ttf"));
        writeFile(plain, sans);
        writeFile(tall, withLineMetrics(sans, 2.2, 0.7, 0));
        // Links, so the set holds two thousand files of two faces.
        QStringList files;
        for (int i = 0; i < kFonts; ++i) {
            const QString link = temp(QStringLiteral("long/%1.ttf").arg(i, 4, 10, QLatin1Char('0')));
            QDir().mkpath(QFileInfo(link).path());
            EXPECT_TRUE(QFile::link(i < kFonts - kTallFonts ? plain : tall, link));
            files << link;
        }
        mSet = makeSet(QStringLiteral("Long"), files);
        selectInTree(mSet);
    }

    // Paints the list, and takes the rows the workers drew ahead, noting
    // the height of every row on view.
    void settle()
    {
        ASSERT_TRUE(rowsDrawn());
        noteShownHeights();
    }

    // Each row on view keeps the height it was first shown at.
    void noteShownHeights()
    {
        const int top = list().rowAt(0);
        int bottom = list().rowAt(list().viewport()->height() - 1);
        if (bottom < 0)
            bottom = list().model()->rowCount() - 1;
        for (int row = top; top >= 0 && row <= bottom; ++row) {
            const auto seen = mShownHeights.constFind(row);
            if (seen == mShownHeights.cend())
                mShownHeights.insert(row, list().rowHeight(row));
            else
                EXPECT_EQ(list().rowHeight(row), *seen) << "row " << row << " changed height once shown";
        }
    }

    // The current row lies wholly inside the list's viewport.
    ::testing::AssertionResult currentRowShown()
    {
        const QModelIndex current = list().currentIndex();
        const QRect row = list().visualRect(current);
        if (list().viewport()->rect().contains(row))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "row " << current.row() << " at y " << row.top() << ".." << row.bottom()
                                             << ", viewport height " << list().viewport()->height();
    }

    std::shared_ptr<GNSetEntry> mSet;
    // The height of each row shown, at the list's present size.
    QHash<int, int> mShownHeights;
};

} // namespace

TEST_F(LongListKeys, MovingKeysBringTheRowTheySelectIntoView)
{
    ASSERT_EQ(list().model()->rowCount(), kFonts);
    list().setUseActualFace(true);
    struct Step
    {
        Qt::Key key;
        int expectedRow; // -1: only that it is shown
    };
    for (const int size : {24, 36}) {
        SCOPED_TRACE(size);
        mController->fontListFontSizeStepper()->setValue(size);
        list().resetFaceMetrics();
        mShownHeights.clear();
        list().scrollToTop();
        settle();
        QTest::mouseClick(list().viewport(), Qt::LeftButton, {},
                          list().visualRect(list().model()->index(1, 0)).center());
        ASSERT_EQ(list().currentIndex().row(), 1);
        const Step steps[] = {{Qt::Key_End, kFonts - 1},  {Qt::Key_Up, kFonts - 2}, {Qt::Key_Up, kFonts - 3},
                              {Qt::Key_Home, 0},          {Qt::Key_PageDown, -1},   {Qt::Key_Down, -1},
                              {Qt::Key_End, kFonts - 1},  {Qt::Key_PageUp, -1},     {Qt::Key_PageUp, -1},
                              {Qt::Key_Home, 0},          {Qt::Key_Down, 1}};
        for (const Step &step : steps) {
            SCOPED_TRACE(QKeySequence(step.key).toString().toStdString());
            QTest::keyClick(list().viewport(), step.key);
            // Painted as the key left it: every row already at its height.
            list().viewport()->repaint();
            noteShownHeights();
            settle();
            if (step.expectedRow >= 0) {
                EXPECT_EQ(list().currentIndex().row(), step.expectedRow);
            }
            EXPECT_TRUE(currentRowShown());
        }
    }
    // No row, the selected one neither, was ever painted before its name
    // was drawn in its face as it shows.
    EXPECT_EQ(nameDelegate().undrawnPaintCount(), 0);
}

namespace {

// The long list and a short set of plain faces beside it, each shown by a
// click in the set tree.
class RevisitedSet : public LongListKeys
{
protected:
    void showByClick(const std::shared_ptr<GNSetEntry> &set, int rows)
    {
        const QModelIndex index = treeModel().indexForEntry(set);
        ASSERT_TRUE(index.isValid());
        tree().scrollTo(index);
        QTest::mouseClick(tree().viewport(), Qt::LeftButton, {}, tree().visualRect(index).center());
        ASSERT_EQ(list().model()->rowCount(), rows);
        // Another list: its rows are other fonts.
        mShownHeights.clear();
        list().scrollToTop();
        settle();
    }

    int rowHeight() { return list().visualRect(list().model()->index(0, GNFontListModel::NameColumn)).height(); }
};

} // namespace

TEST_F(RevisitedSet, AFontShowsTheSameRowHeightOnEveryVisit)
{
    const QString plain = temp(QStringLiteral("faces/Plain.ttf"));
    const auto shortSet = makeSet(QStringLiteral("Short"), {plain, plain, plain});
    const auto lastRowHeight = [this] { return list().rowHeight(list().model()->rowCount() - 1); };
    for (const bool actualFace : {true, false}) {
        SCOPED_TRACE(actualFace ? "in their own faces" : "in Helvetica");
        list().setUseActualFace(actualFace);
        mController->fontListFontSizeStepper()->setValue(18);
        showByClick(shortSet, 3);
        const int shortHeight = rowHeight();
        EXPECT_GE(shortHeight, GNFontListTable::rowHeightForSize(18));

        // The first visit: the tall faces at the end are drawn.
        showByClick(mSet, kFonts);
        const int plainHeight = rowHeight();
        list().scrollToBottom();
        settle();
        const int tallHeight = lastRowHeight();
        if (actualFace)
            EXPECT_GT(tallHeight, plainHeight) << "rows fit the tall faces";
        else
            EXPECT_EQ(tallHeight, plainHeight) << "every name is in one face";

        // Each font opens at the height it had, scrolled to or not.
        for (int visit = 0; visit < 2; ++visit) {
            SCOPED_TRACE(visit);
            showByClick(shortSet, 3);
            EXPECT_EQ(rowHeight(), shortHeight);
            showByClick(mSet, kFonts);
            EXPECT_EQ(rowHeight(), plainHeight);
            EXPECT_EQ(lastRowHeight(), tallHeight);
            list().scrollToBottom();
            settle();
            EXPECT_EQ(lastRowHeight(), tallHeight);
        }
    }
}

namespace {

// A long list of one face with one other font in its middle, found by a
// search.
class SearchInLongList : public ShownCatalog
{
protected:
    static constexpr int kFonts = 1200;
    static constexpr int kOther = 600;

    void SetUp() override
    {
        startWithSans();
        const QString plain = copyFixture(QStringLiteral("GnfixSans.ttf"), temp(QStringLiteral("faces")));
        const QString other = makeOther();
        QStringList files;
        for (int i = 0; i < kFonts; ++i) {
            const QString link = temp(QStringLiteral("long/%1.%2").arg(i, 4, 10, QLatin1Char('0')).arg(i == kOther ? "otf" : "ttf"));
            QDir().mkpath(QFileInfo(link).path());
            EXPECT_TRUE(QFile::link(i == kOther ? other : plain, link));
            files << link;
        }
        selectInTree(makeSet(QStringLiteral("Long"), files));
        ASSERT_EQ(list().model()->rowCount(), kFonts);
        ASSERT_TRUE(rowsDrawn());
    }

    virtual QString makeOther() { return copyFixture(QStringLiteral("GnfixSerif.otf"), temp(QStringLiteral("faces"))); }

    void type(const QString &text)
    {
        QLineEdit *field = mController->searchField();
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClicks(field, text);
        ASSERT_TRUE(rowsDrawn());
    }

    QString selectedName()
    {
        const QModelIndexList rows = list().selectionModel()->selectedRows();
        return rows.size() == 1 ? rows.first().data(GNFontListModel::SearchNameRole).toString() : QString();
    }

    ::testing::AssertionResult selectedRowShown()
    {
        const QModelIndexList rows = list().selectionModel()->selectedRows();
        if (rows.size() != 1)
            return ::testing::AssertionFailure() << rows.size() << " rows selected";
        const QRect row = list().visualRect(rows.first());
        if (list().viewport()->rect().contains(row))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "row " << rows.first().row() << " at y " << row.top() << ".."
                                             << row.bottom() << ", viewport height " << list().viewport()->height();
    }
};

} // namespace

TEST_F(SearchInLongList, ClearingASearchKeepsTheSelectedFontSelectedAndInView)
{
    list().setFocus();
    QTest::keyClick(list().viewport(), Qt::Key_End);
    ASSERT_EQ(list().currentIndex().row(), kFonts - 1);
    const QString plainName = selectedName();
    ASSERT_FALSE(plainName.isEmpty());
    // The font selected is not kept by the search: the one found is
    // selected, then stays so with the search cleared, where it lies in the
    // long list.
    type(QStringLiteral("serif"));
    ASSERT_EQ(list().model()->rowCount(), 1);
    const QString found = selectedName();
    ASSERT_NE(found, plainName);
    type(QString());
    ASSERT_EQ(list().model()->rowCount(), kFonts);
    EXPECT_EQ(selectedName(), found);
    EXPECT_EQ(list().sourceRow(list().currentIndex().row()), kOther);
    EXPECT_TRUE(selectedRowShown());
    // A search that keeps the font selected keeps it in view too.
    type(QStringLiteral("gnfix"));
    EXPECT_EQ(selectedName(), found);
    EXPECT_TRUE(selectedRowShown());
    type(QString());
    EXPECT_EQ(selectedName(), found);
    EXPECT_TRUE(selectedRowShown());
}

namespace {
// The other font's face stands taller than the rest.
class SearchInLongListOfTwoHeights : public SearchInLongList
{
protected:
    QString makeOther() override
    {
        const QString serif = copyFixture(QStringLiteral("GnfixSerif.otf"), temp(QStringLiteral("faces")));
        const QString tall = temp(QStringLiteral("faces/TallSerif.otf"));
        writeFile(tall, withLineMetrics(TestSupport::readFile(serif), 1.45, 0.3, 0));
        return tall;
    }
};
} // namespace

TEST_F(SearchInLongListOfTwoHeights, RowsKeepTheirFacesHeightsThroughSearches)
{
    // The rows drawn at both ends and the other face in the middle, then
    // searches that leave it alone, drop it and bring everything back: every
    // row stands as tall as a pass over every row makes it.
    list().setFocus();
    QTest::keyClick(list().viewport(), Qt::Key_End);
    QTest::keyClick(list().viewport(), Qt::Key_Home);
    const auto heights = [this] {
        QList<int> all;
        for (int row = 0; row < list().model()->rowCount(); ++row)
            all.append(list().rowHeight(row));
        return all;
    };
    const auto everyRowPassed = [&] {
        list().setUseActualFace(false);
        list().setUseActualFace(true);
        return heights();
    };
    for (const QString &text : {QStringLiteral("serif"), QString(), QStringLiteral("gnfix"), QStringLiteral("gnfix s"),
                                QString()}) {
        SCOPED_TRACE(text.toStdString());
        type(text);
        const QList<int> afterSearch = heights();
        EXPECT_EQ(afterSearch, everyRowPassed());
    }
    EXPECT_NE(list().rowHeight(list().viewRow(kOther)), list().rowHeight(0)) << "the other face's row is its own height";
}
