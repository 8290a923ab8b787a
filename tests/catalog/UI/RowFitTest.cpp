// Rows of the font list and lines of the faces view fit their faces: a face
// with a tall ascender or a large line gap is neither cut nor spread out,
// and the list's names stand on one baseline, at every list size.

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

    // Paints the list until its rows stop growing.
    void settle()
    {
        for (int round = 0; round < 10; ++round) {
            const int before = list().verticalHeader()->defaultSectionSize();
            ASSERT_TRUE(rowsDrawn());
            QCoreApplication::processEvents();
            if (list().verticalHeader()->defaultSectionSize() == before)
                return;
        }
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

TEST_F(RowFit, FontListRowsHoldEveryFaceOnOneBaselineAtEverySize)
{
    list().setUseActualFace(true);
    for (const int size : {12, 18, 36, 72}) {
        SCOPED_TRACE(size);
        mController->fontListFontSizeStepper()->setValue(size);
        settle();
        const int height = list().rowHeight(0);
        EXPECT_GE(height, GNFontListTable::rowHeightForSize(size));
        QList<int> baselines;
        for (int row = 0; row < int(std::size(kFaces)); ++row) {
            SCOPED_TRACE(kFaces[row].what);
            EXPECT_EQ(list().rowHeight(row), height) << "rows are evenly spaced";
            // The face's glyph box, as far as its metrics are not absurd.
            const GNFaceLineMetrics metrics = metricsOf(row, size);
            EXPECT_GE(height, metrics.lineHeightAt(size));
            EXPECT_LE(height, GNFaceLineMetrics(9, 9).lineHeightAt(size) + size);
            const QModelIndex index = list().model()->index(row, GNFontListModel::NameColumn);
            list().scrollTo(index);
            ASSERT_TRUE(rowsDrawn());
            const QImage cell = list().viewport()->grab(list().visualRect(index)).toImage();
            const auto [top, bottom] = inkRows(cell, list().fontListBackColor().rgb());
            ASSERT_GE(top, 0) << "the name is drawn";
            // Not cut: the ink ends inside the row. The names ("Gnfix Sans")
            // have no descenders, so the lowest ink is the baseline.
            EXPECT_GT(top, 0);
            EXPECT_LT(bottom, cell.height() - 1);
            baselines << bottom;
        }
        for (int baseline : baselines)
            EXPECT_NEAR(baseline, baselines.first(), 1) << "one baseline for every name";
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

// A long list whose last fonts have taller faces than the rest: the rows
// grow only once those faces have been drawn.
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

    // Paints the list until its rows and place stop changing.
    void settle()
    {
        for (int round = 0; round < 10; ++round) {
            const int height = list().verticalHeader()->defaultSectionSize();
            const int offset = list().verticalScrollBar()->value();
            ASSERT_TRUE(rowsDrawn());
            QCoreApplication::processEvents();
            if (list().verticalHeader()->defaultSectionSize() == height
                && list().verticalScrollBar()->value() == offset)
                return;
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
        list().scrollToTop();
        settle();
        QTest::mouseClick(list().viewport(), Qt::LeftButton, {},
                          list().visualRect(list().model()->index(1, 0)).center());
        ASSERT_EQ(list().currentIndex().row(), 1);
        const Step steps[] = {{Qt::Key_End, kFonts - 1}, {Qt::Key_Home, 0},      {Qt::Key_PageDown, -1},
                              {Qt::Key_End, kFonts - 1}, {Qt::Key_PageUp, -1},   {Qt::Key_Home, 0}};
        for (const Step &step : steps) {
            SCOPED_TRACE(QKeySequence(step.key).toString().toStdString());
            QTest::keyClick(list().viewport(), step.key);
            settle();
            if (step.expectedRow >= 0)
                EXPECT_EQ(list().currentIndex().row(), step.expectedRow);
            EXPECT_TRUE(currentRowShown());
        }
    }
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
        list().scrollToTop();
        settle();
    }

    int rowHeight() { return list().visualRect(list().model()->index(0, GNFontListModel::NameColumn)).height(); }
};

} // namespace

TEST_F(RevisitedSet, ASetShowsTheSameRowHeightOnEveryVisit)
{
    const QString plain = temp(QStringLiteral("faces/Plain.ttf"));
    const auto shortSet = makeSet(QStringLiteral("Short"), {plain, plain, plain});
    for (const bool actualFace : {true, false}) {
        SCOPED_TRACE(actualFace ? "in their own faces" : "in Helvetica");
        list().setUseActualFace(actualFace);
        mController->fontListFontSizeStepper()->setValue(18);
        showByClick(shortSet, 3);
        const int shortHeight = rowHeight();
        EXPECT_GE(shortHeight, GNFontListTable::rowHeightForSize(18));

        // The first visit: the tall faces at the end are drawn.
        showByClick(mSet, kFonts);
        list().scrollToBottom();
        settle();
        const int longHeight = rowHeight();
        if (actualFace)
            EXPECT_GT(longHeight, shortHeight) << "rows fit the tall faces";
        else
            EXPECT_EQ(longHeight, shortHeight) << "every name is in one face";

        // Another set keeps its own height, and the long one opens at the
        // height it reached, scrolled to its end or not.
        for (int visit = 0; visit < 2; ++visit) {
            SCOPED_TRACE(visit);
            showByClick(shortSet, 3);
            EXPECT_EQ(rowHeight(), shortHeight);
            showByClick(mSet, kFonts);
            EXPECT_EQ(rowHeight(), longHeight);
            list().scrollToBottom();
            settle();
            EXPECT_EQ(rowHeight(), longHeight);
        }
    }
}
