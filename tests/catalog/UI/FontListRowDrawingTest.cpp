/*
 * Tests how the font list's names are drawn by worker threads and how the finished images reach
 * the rows. A request carries a file path, a look and the bytes of two further faces; the renderer
 * answers with a signal holding the image, its metrics and a success flag, and the delegate paints
 * rows from such images. The tests compare worker images with ones drawn directly, then check the
 * first paint, requests dropped after scrolling and redrawing after a preference change. Drawing
 * is asynchronous, so a test has to wait for the renderer before it reads a result.
 */
#include "MainWindowTestSupport.h"
#include "TestSupport.h"

#include "catalog/UI/GNFontListNameDelegate.h"
#include "catalog/UI/GNFontListNameRenderer.h"
#include "core/Files/GNFileRef.h"
#include "core/Fonts/GNFontFile.h"
#include "core/Misc/GNTextDrawing.h"
#include "core/Preferences/GNPreferences.h"

#include <QMainWindow>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {
// The font list's names drawn by the workers, from the fonts' files.
class FontListRowDrawing : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        start();
    }

    // Real faces of many scripts and kinds, copied under names of their own.
    QStringList realFaces()
    {
        const QString folder = temp(QStringLiteral("real"));
        QDir().mkpath(folder);
        QStringList files;
        for (const char *path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/tlwg/Kinnari.ttf",
                                 "/usr/share/fonts/truetype/lohit-devanagari/Lohit-Devanagari.ttf",
                                 "/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc",
                                 "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"}) {
            const QString source = QString::fromLatin1(path);
            const QString target = QDir(folder).filePath(QFileInfo(source).fileName());
            // A missing system font is reported here by its path, but its target is still added,
            // so the tests that follow fail on that file as well.
            EXPECT_TRUE(QFile::copy(source, target)) << path;
            files.append(target);
        }
        // A suitcase, whose faces are in its resource fork.
        files.append(copyFixture(QStringLiteral("GnfixSans.dfont"), folder));
        return files;
    }

    static std::shared_ptr<GNFont> catalogFont(const QString &path)
    {
        return GNFont::initWithFontFile(GNFontFile::initWithFile(GNFileRef::initWithPath(path), false));
    }

    // Builds by hand a request for the renderer. The key is made of the path, colour, capitals and
    // choice of face; size and ratio are no part of it, so looks that differ in these alone have
    // equal keys and must be requested one after the other.
    static GNFontListNameRenderer::Request requestFor(const QString &path, const GNFontListNameRenderer::Look &look)
    {
        // A font that could not be had gives empty bytes instead of a null access.
        const auto bytes = [](const GNSizedFont &font) { return font ? font.face->faceData() : QByteArray(); };
        GNFontListNameRenderer::Request request;
        request.key = path + QString::number(look.color.rgba()) + (look.allCaps ? "caps" : "") + (look.actualFace ? "own" : "");
        request.path = path;
        request.look = look;
        request.standardFace = bytes(GNTextDrawing::standardFont(look.fontSize));
        request.defaultFace = bytes(GNTextDrawing::defaultFont());
        return request;
    }

    // Counts pixels that are not fully transparent. The names are drawn on a transparent ground,
    // so zero means that nothing was drawn, whatever the text colour is.
    static int inkedPixels(const QImage &image)
    {
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                inked += qAlpha(image.pixel(x, y)) != 0 ? 1 : 0;
        return inked;
    }

    GNFontListNameDelegate &names() { return nameDelegate(); }

    // Until the workers have drawn every name asked for.
    bool namesDrawn()
    {
        GNFontListNameRenderer *renderer = names().renderer();
        if (renderer->isIdle())
            return true;
        QSignalSpy idle(renderer, &GNFontListNameRenderer::idle);
        return idle.wait(TestSupport::kHangMsecs);
    }

    // The window must be exposed before the set is selected, so that the rows have a visible area
    // to be painted in. An ASSERT in here only leaves this function, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    void showList(const std::shared_ptr<GNSetEntry> &set)
    {
        mController->mainWindow()->resize(1000, 700);
        mController->mainWindow()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mController->mainWindow(), TestSupport::kHangMsecs));
        selectInTree(set);
        ASSERT_TRUE(rowsDrawn());
    }

    // The row as the delegate paints it now, on a transparent image.
    QImage painted(const QModelIndex &index)
    {
        QStyleOptionViewItem option;
        option.rect = QRect(QPoint(0, 0), list().visualRect(index).size());
        QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        names().paint(&painter, option, index);
        return image;
    }
};

// Sends each file through the workers in five looks, each differing from the plain one in a single
// field, and compares the result pixel by pixel with drawName() on the activated catalog font.
// Both ways must pick the same face, size and position, or a row would change its look depending
// on which of them drew it.
TEST_F(FontListRowDrawing, WorkersDrawEachFaceAsTheMainThreadDrawsItsCatalogFont)
{
    GNFontListNameRenderer renderer;
    QSignalSpy drawn(&renderer, &GNFontListNameRenderer::nameDrawn);
    GNFontListNameRenderer::Look plain;
    plain.width = 514;
    plain.fontSize = 24;
    plain.color = Qt::black;
    plain.plainName = QStringLiteral("Plain Name");
    GNFontListNameRenderer::Look selected = plain;
    selected.color = Qt::white;
    GNFontListNameRenderer::Look capitals = plain;
    capitals.allCaps = true;
    GNFontListNameRenderer::Look standard = plain;
    standard.actualFace = false;
    GNFontListNameRenderer::Look doubled = plain;
    doubled.ratio = 2;
    for (const QString &path : realFaces()) {
        const auto font = catalogFont(path);
        // The catalog font has to be active, with its first face readable, before drawName() can
        // give the image to compare with.
        font->activate();
        ASSERT_EQ(font->faceStatus(0), 0) << path.toStdString();
        for (const auto &look : {plain, selected, capitals, standard, doubled}) {
            SCOPED_TRACE(path.toStdString() + " " + std::to_string(look.color.rgba()) + (look.allCaps ? " caps" : "")
                         + (look.actualFace ? "" : " standard") + " x" + std::to_string(look.ratio));
            // Cleared before each request, so the size of 1 below proves one answer to one
            // request.
            drawn.clear();
            renderer.request(requestFor(path, look), {});
            ASSERT_TRUE(drawn.wait(TestSupport::kHangMsecs));
            ASSERT_EQ(drawn.size(), 1);
            // The signal's arguments are the key, the image, the metrics and whether the worker
            // managed to draw.
            ASSERT_TRUE(drawn.at(0).at(3).toBool());
            GNFaceLineMetrics metrics;
            const QImage expected = GNFontListNameRenderer::drawName(font, look, &metrics);
            const QImage image = drawn.at(0).at(1).value<QImage>();
            EXPECT_EQ(image, expected);
            const auto workerMetrics = drawn.at(0).at(2).value<GNFaceLineMetrics>();
            EXPECT_EQ(workerMetrics.ascent(), metrics.ascent());
            EXPECT_EQ(workerMetrics.descent(), metrics.descent());
            // Something of the name is drawn, in a row as tall as its face
            // needs.
            EXPECT_GT(inkedPixels(image), 0);
            // Row heights are in logical units and the image in pixels: with a row height of 30,
            // the doubled look must give an image 60 pixels high.
            EXPECT_EQ(image.height(), GNFontListTable::rowHeightForMetrics(look.fontSize, metrics) * look.ratio);
        }
    }
}

// A file that is no font still gets an answer, with the success flag false. Without that signal
// the requester couldn't tell a failure from a name still being drawn.
TEST_F(FontListRowDrawing, AFileTheWorkersCannotTakeIsLeftToTheMainThread)
{
    GNFontListNameRenderer renderer;
    QSignalSpy drawn(&renderer, &GNFontListNameRenderer::nameDrawn);
    const QString broken = temp(QStringLiteral("Broken.ttf"));
    const char notAFont[] = "\0\1\0\0 not a font at all";
    // The text contains zero bytes, so its length is passed explicitly; as a plain C string it
    // would end at the first byte. The 1 taken off is the terminating null.
    writeFile(broken, QByteArray(notAFont, sizeof notAFont - 1));
    GNFontListNameRenderer::Look look;
    look.width = 514;
    look.fontSize = 24;
    renderer.request(requestFor(broken, look), {});
    ASSERT_TRUE(drawn.wait(TestSupport::kHangMsecs));
    EXPECT_FALSE(drawn.at(0).at(3).toBool());
}

TEST_F(FontListRowDrawing, TheFirstPaintShowsEveryRowInItsOwnFace)
{
    const auto set = makeSet(QStringLiteral("Real"), realFaces());
    ASSERT_NO_FATAL_FAILURE(showList(set));
    // Drawn anew, as a list shown for the first time.
    names().clearCache();
    // Taken as a starting value, since showing the list may already have painted rows whose names
    // were not ready.
    const int undrawnBefore = names().undrawnPaintCount();
    QWidget *rows = list().viewport();
    // repaint() paints before it returns, unlike update(), so the names of the visible rows must
    // be ready within this one call.
    rows->repaint();
    const QAbstractItemModel *model = list().model();
    ASSERT_EQ(model->rowCount(), 6);
    // One picture of the viewport is taken before the loop, so the direct drawing inside it can't
    // affect what is compared.
    const QImage shown = rows->grab().toImage();
    for (int row = 0; row < model->rowCount(); ++row) {
        SCOPED_TRACE(row);
        const QModelIndex index = model->index(row, GNFontListModel::NameColumn);
        ASSERT_TRUE(names().isDrawn(index));
        const bool selected = list().selectionModel()->isSelected(index);
        // Only a selected row in a focused list uses the highlighted text colour; without focus a
        // selected row keeps the ordinary one.
        const QColor color = selected && list().hasFocus()
            ? list().palette().color(QPalette::Active, QPalette::HighlightedText)
            : list().fontListForeColor();
        GNFaceLineMetrics metrics;
        const QImage own = names().renderName(index, list().columnWidth(0), color, 1, &metrics);
        // The row is as tall as its face needs, and shows its name in it.
        EXPECT_EQ(list().rowHeight(row), own.height());
        EXPECT_EQ(list().rowHeight(row), GNFontListTable::rowHeightForMetrics(list().fontSize(), metrics));
        EXPECT_EQ(painted(index), own);
        if (!selected) {
            // On screen too: the row's pixels are the name's over the
            // row's background.
            const QRect rect = list().visualRect(index);
            QImage expected(rect.size(), QImage::Format_ARGB32_Premultiplied);
            // The background is taken from the row's top right pixel, which must be free of the
            // name's ink. The name is then drawn over it, which repeats the blending done on
            // screen.
            expected.fill(shown.pixel(rect.right(), rect.top()));
            QPainter painter(&expected);
            painter.drawImage(0, 0, own);
            // The painter has to finish before the image is compared, as it is still at work on it
            // until then.
            painter.end();
            EXPECT_EQ(shown.copy(rect).convertToFormat(QImage::Format_ARGB32_Premultiplied), expected);
        }
    }
    EXPECT_EQ(names().undrawnPaintCount(), undrawnBefore) << "no row painted before its name was drawn";
}

// Shows that requests for rows out of view are dropped instead of holding up the ones now visible.
// It counts which names of the page below the top were drawn after a jump to the middle of 400
// rows.
TEST_F(FontListRowDrawing, RowsDrawnAheadAreLeftOnceTheViewHasMovedAwayFromThem)
{
    const auto set = makeSet(QStringLiteral("Many"), manyFontFiles(temp(QStringLiteral("many")), 400));
    ASSERT_NO_FATAL_FAILURE(showList(set));
    // The renderer must be idle before the cache is cleared and the spies are set, otherwise
    // answers from showing the list would be counted too.
    ASSERT_TRUE(namesDrawn());
    names().clearCache();
    QSignalSpy drawn(names().renderer(), &GNFontListNameRenderer::nameDrawn);
    QSignalSpy dropped(names().renderer(), &GNFontListNameRenderer::requestDropped);
    QWidget *rows = list().viewport();
    // The top page is drawn and the page below it asked for ahead; the list
    // goes to its middle before the workers are back.
    rows->repaint();
    const int topRows = list().rowAt(rows->height() - 1) + 1;
    // The page must hold clearly more rows than there are workers, otherwise they might take all
    // of them at once and leave nothing to drop. With this limit at least three drops are expected
    // below.
    ASSERT_GT(topRows, GNFontListNameRenderer::kWorkers + 2);
    QSet<QString> pageBelow;
    for (int row = topRows; row < 2 * topRows; ++row)
        pageBelow.insert(list().model()->index(row, 0).data(GNFontListModel::FaceFileRole).toString());
    // Row 200 is far from the first two pages, so none of their rows is still wanted once the view
    // is painted there.
    list().scrollTo(list().model()->index(200, 0), QAbstractItemView::PositionAtTop);
    rows->repaint();
    ASSERT_TRUE(namesDrawn());
    // Of the page below the top, only the rows the workers had taken before
    // the list moved are drawn; the others were dropped.
    int belowDrawn = 0;
    // The delegate's keys begin with the file's path, which ends at the first "|"; that part is
    // matched against the files of the page below.
    for (const auto &arguments : std::as_const(drawn))
        belowDrawn += pageBelow.contains(arguments.at(0).toString().section(QLatin1Char('|'), 0, 0)) ? 1 : 0;
    EXPECT_LE(belowDrawn, GNFontListNameRenderer::kWorkers);
    // With 20 rows on a page and 4 workers, at most 4 names of the lower page may be drawn and at
    // least 16 requests dropped. It is a lower limit because requests for other rows may be
    // dropped as well.
    EXPECT_GE(dropped.size(), topRows - GNFontListNameRenderer::kWorkers);
    // The rows in view have their own faces.
    const QModelIndex index = list().model()->index(list().rowAt(0), GNFontListModel::NameColumn);
    EXPECT_EQ(index.row(), 200);
    EXPECT_EQ(painted(index), names().renderName(index, list().columnWidth(0), list().fontListForeColor(), 1));
}

TEST_F(FontListRowDrawing, NamesAreDrawnAgainInCapitalsOnceThePreferenceAsksForThem)
{
    const auto set = makeSet(QStringLiteral("Fixtures"), fontFiles(temp(QStringLiteral("fixtures"))));
    ASSERT_NO_FATAL_FAILURE(showList(set));
    const QModelIndex index = list().model()->index(1, GNFontListModel::NameColumn);
    // Painted once to ask for the name, then once it is drawn.
    const auto drawnRow = [&] {
        painted(index);
        EXPECT_TRUE(namesDrawn());
        return painted(index);
    };
    const QImage asNamed = drawnRow();
    GNPreferences::sharedInstance()->displayedValues()[QStringLiteral("FontListingTable_FontInCaps")] = true;
    GNPreferences::sharedInstance()->commitDisplayedValues();
    ASSERT_TRUE(GNPreferences::boolForKey(QStringLiteral("FontListingTable_FontInCaps")));
    // Nothing clears the cache here, so the preference alone must make the delegate ask for the
    // name again instead of painting the image it already has.
    const QImage capitals = drawnRow();
    EXPECT_NE(capitals, asNamed);
    // Being different isn't enough: the new image must be the one renderName() gives under the
    // changed preference.
    EXPECT_EQ(capitals, names().renderName(index, list().columnWidth(0), list().fontListForeColor(), 1));
}
} // namespace
