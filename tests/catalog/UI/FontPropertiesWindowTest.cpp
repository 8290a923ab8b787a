// The font properties window: what it shows of a font (faces, title,
// classification, the information rows against the face's own tables, the
// waterfall lines) and how its controls and a second font act on it.
#include "FontWindowsTestSupport.h"
#include "catalog/UI/GNFontPropertiesController.h"
#include "catalog/UI/GNFontProperties_GridViewCharDetailView.h"
#include "catalog/UI/GNFontProperties_GridViewMatrix.h"
#include "catalog/UI/GNFontProperties_InfoView.h"
#include "catalog/UI/GNFontProperties_WaterfallView.h"
#include "catalog/UI/GNGridViewCharDetailsController.h"
#include "core/Misc/GNUnicodeCodeBlocksManager.h"
#include "platform/Fonts/FaceRenderer.h"
#include "platform/Foundation/NotificationCenter.h"

#include <QComboBox>
#include <QRawFont>
#include <QSpinBox>
#include <QTextEdit>
#include <QtEndian>
#include <cmath>

using namespace FontWindowsTest;

namespace {

// A table of an sfnt file, read here without FreeType.
QByteArray sfntTable(const QByteArray &file, const char *tag)
{
    // Numbers in an sfnt file are big-endian, so each read converts from that order. Offsets count
    // from the start of the file, and the caller keeps them within its length.
    const auto u16 = [&](qsizetype at) { return qFromBigEndian<quint16>(file.constData() + at); };
    const auto u32 = [&](qsizetype at) { return qFromBigEndian<quint32>(file.constData() + at); };
    // The number of tables is at byte 4. The directory starts at byte 12 with 16 bytes a record:
    // tag, checksum, offset, length. For i = 2 the record is at 44, so the table's offset is read
    // at 52 and its length at 56.
    const int count = u16(4);
    for (int i = 0; i < count; ++i) {
        const qsizetype record = 12 + 16 * i;
        if (file.mid(record, 4) == tag)
            return file.mid(u32(record + 8), u32(record + 12));
    }
    // A table the file lacks comes back as an empty array, so callers must test for that before
    // reading at fixed offsets.
    return {};
}
// Signed, because figures such as the descender and the underline position usually lie below the
// baseline and are negative.
qint16 s16(const QByteArray &table, qsizetype at)
{
    return qFromBigEndian<qint16>(table.constData() + at);
}

// A caption that is not shown reads as an empty string from the map, so a missing row fails the
// comparison. Rows with equal captions would collapse into one, which is why the tests count rows
// on infoRows() itself.
QMap<QString, QString> rowsByCaption(const GNFontProperties_InfoView &view)
{
    QMap<QString, QString> rows;
    for (const auto &row : view.infoRows())
        rows.insert(row.caption, row.value);
    return rows;
}

// Looks among the window's descendants for a widget with both this object name and this type. The
// result is null when either differs, and the tests use it without a check, so the names here must
// match those set on the widgets.
template<class T>
T *outlet(GNFontPropertiesController *controller, const char *name)
{
    return controller->window()->findChild<T *>(QString::fromLatin1(name));
}

class FontPropertiesWindow : public FontWindowsTestBase
{
};

} // namespace

// Each expected value is worked out from the raw tables, apart from the code under test, and
// compared as text, so the number of decimals counts too.
TEST_F(FontPropertiesWindow, InformationRowsAreTheFacesOwnFigures)
{
    // The OpenType faces carry their x-height and cap height (OS/2 version
    // 2 and later); the TrueType ones (version 1) have them measured from
    // the outlines of "x" and "H", checked here through Qt's reading.
    for (const QString &path : {fixture(QStringLiteral("GnfixSerif.otf")),
                                QStringLiteral("/usr/share/fonts/opentype/urw-base35/C059-Italic.otf"),
                                fixture(QStringLiteral("GnfixSans.ttf")), DejaVuSans}) {
        SCOPED_TRACE(path.toStdString());
        auto *controller = GNFontPropertiesController::openFontProperties(entry(path));
        const auto rows = rowsByCaption(*outlet<GNFontProperties_InfoView>(controller, "mInfoView"));

        const QByteArray file = TestSupport::readFile(path);
        const QByteArray head = sfntTable(file, "head"), hhea = sfntTable(file, "hhea"),
                         os2 = sfntTable(file, "OS/2"), post = sfntTable(file, "post"), maxp = sfntTable(file, "maxp");
        // Guards the fixed offsets used below. An OS/2 table of version 1 is 86 bytes long, and
        // the x-height and cap height that version 2 adds start right there, at 86 and 88.
        ASSERT_TRUE(!head.isEmpty() && !hhea.isEmpty() && os2.size() >= 86 && !post.isEmpty() && !maxp.isEmpty());
        // The rows give the figures at 12 points, while the tables hold font units; units per em
        // are at byte 18 of head. With 2048 units per em, an ascender of 1901 becomes 1901 * 12 /
        // 2048, shown as 11.1387.
        const double scale = 12.0 / qFromBigEndian<quint16>(head.constData() + 18);
        const auto f4 = [](double v) { return QString::asprintf("%8.4f", v).trimmed(); };
        // Three decimals serve the rows from the x-height on, four the ascender, descender and
        // leading. Trimming drops the padding that the field width of 8 adds to short numbers.
        const auto f3 = [](double v) { return QString::asprintf("%8.3f", v).trimmed(); };

        EXPECT_EQ(rows.value(QStringLiteral("Number of Glyphs:")),
                  QString::number(qFromBigEndian<quint16>(maxp.constData() + 4)));
        EXPECT_EQ(rows.value(QStringLiteral("Ascender:")), f4(s16(hhea, 4) * scale));
        EXPECT_EQ(rows.value(QStringLiteral("Descender:")), f4(s16(hhea, 6) * scale));
        EXPECT_EQ(rows.value(QStringLiteral("Leading:")), f4(s16(hhea, 8) * scale));
        // The version is the first field of OS/2. It decides whether the two heights can be read
        // from the table or have to be measured.
        if (qFromBigEndian<quint16>(os2.constData()) >= 2) {
            EXPECT_EQ(rows.value(QStringLiteral("x Height:")), f3(s16(os2, 86) * scale));
            EXPECT_EQ(rows.value(QStringLiteral("Cap Height:")), f3(s16(os2, 88) * scale));
        } else {
            // At one pixel per font unit, so Qt's whole pixels are units.
            const int unitsPerEm = qFromBigEndian<quint16>(head.constData() + 18);
            QRawFont raw(file, unitsPerEm, QFont::PreferNoHinting);
            // Qt's y axis runs downwards, so the top of a letter standing on the baseline is
            // negative and its sign is turned. With 2048 units per em, a top of -1120 gives 1120 *
            // 12 / 2048 = 6.5625 points.
            const auto top = [&](QChar letter) {
                return -raw.boundingRect(raw.glyphIndexesForString(QString(letter)).first()).top() * 12 / unitsPerEm;
            };
            // Measured heights are compared as numbers with some play, since the row is rounded to
            // three decimals. At 2048 units per em one unit is about 0.006 points, so the
            // tolerance allows a difference of one unit.
            EXPECT_NEAR(rows.value(QStringLiteral("x Height:")).toDouble(), top(QLatin1Char('x')), 0.01);
            EXPECT_NEAR(rows.value(QStringLiteral("Cap Height:")).toDouble(), top(QLatin1Char('H')), 0.01);
        }
        // The angle is stored as a signed 16.16 fixed-point number: -819200 / 65536 is -12.5,
        // shown as -12.500.
        EXPECT_EQ(rows.value(QStringLiteral("Italic Angle:")),
                  f3(qFromBigEndian<qint32>(post.constData() + 4) / 65536.0));
        EXPECT_EQ(rows.value(QStringLiteral("Underline Position:")), f3(s16(post, 8) * scale));
        EXPECT_EQ(rows.value(QStringLiteral("Underline Thickness:")), f3(s16(post, 10) * scale));
        // The field is a 32-bit flag in which any value other than zero means fixed pitch.
        EXPECT_EQ(rows.value(QStringLiteral("Fixed Pitch:")),
                  qFromBigEndian<quint32>(post.constData() + 12) ? QStringLiteral("YES") : QStringLiteral("NO"));
        EXPECT_EQ(rows.value(QStringLiteral("String Encoding:")), QStringLiteral("Western (Mac OS Roman)"));
        // Makes sure that the comparison above has met a real slant and not just zero against
        // zero. Angles count counter-clockwise from the vertical, so a face leaning to the right
        // has a negative one.
        if (path.contains(QLatin1String("Italic")))
            EXPECT_LT(rows.value(QStringLiteral("Italic Angle:")).toDouble(), -5);
        EXPECT_EQ(rows.value(QStringLiteral("Location:")), path);
        EXPECT_EQ(rows.value(QStringLiteral("Classification:")), QStringLiteral("None"));
    }
}

TEST_F(FontPropertiesWindow, InformationOfASymbolFontAndOfAFontWithoutFaces)
{
    // This is a Type 1 font with no sfnt tables to read, so the expected values are written out
    // here.
    auto *controller = GNFontPropertiesController::openFontProperties(entry(SymbolFont));
    auto *info = outlet<GNFontProperties_InfoView>(controller, "mInfoView");
    const auto rows = rowsByCaption(*info);
    EXPECT_EQ(rows.value(QStringLiteral("Name:")), QStringLiteral("StandardSymbolsPS"));
    EXPECT_EQ(rows.value(QStringLiteral("String Encoding:")), QStringLiteral("Symbol"));
    EXPECT_EQ(rows.value(QStringLiteral("Fixed Pitch:")), QStringLiteral("NO"));
    EXPECT_EQ(info->infoRows().size(), 15);

    // A face past the font's faces ends the list after the classification.
    info->setFaceIndex(3);
    EXPECT_EQ(info->infoRows().size(), 4);
}

// Relies on the fresh preferences from SetUp: the grid popup at 4, the sample text and the size of
// 18 are what a window opens with when nothing has been stored.
TEST_F(FontPropertiesWindow, OpensOnAFontWithItsFacesTitleAndPreferences)
{
    auto *controller = GNFontPropertiesController::openFontProperties(entry(fixture(QStringLiteral("GnfixSans.dfont"))));
    EXPECT_EQ(controller->window()->windowTitle(), QStringLiteral("GnfixSans-Regular"));
    auto *faces = outlet<QComboBox>(controller, "mFontPropertiesFacesPopup");
    EXPECT_EQ(faces->count(), 2);
    EXPECT_EQ(outlet<QComboBox>(controller, "mGridViewNumberRowsColumnsPopup")->currentIndex(), 4);
    // Popup index 4 stands for 16 cells a side, hence 16 * 16 = 256 characters.
    EXPECT_EQ(outlet<GNFontProperties_GridViewMatrix>(controller, "mFontPropertiesGridView_CharMatrix")
                  ->numberVisibleCharacters(),
              256);
    EXPECT_EQ(outlet<QTextEdit>(controller, "mFontPropertiesTryoutTextView")->toPlainText(),
              QStringLiteral("The quick brown fox jumps over the lazy dog."));
    EXPECT_EQ(outlet<QSpinBox>(controller, "mFontSampleSizeStepper")->value(), 18);

    // The try-out text is set in a font made from the face's own bytes.
    const auto face = mFonts.last()->faceRenderer(0);
    const QFont tryoutFont = outlet<QTextEdit>(controller, "mFontPropertiesTryoutTextView")->document()->defaultFont();
    EXPECT_EQ(tryoutFont.family(), face->printableRawFont(18).familyName());
    EXPECT_EQ(tryoutFont.pixelSize(), 18);

    // Choosing the second face reaches every view.
    faces->setCurrentIndex(1);
    // Setting the index from code does not emit the combo box's activated signal, so the handler
    // is called directly. The next test goes through the signal instead.
    controller->fontFaceSelected(1);
    EXPECT_EQ(outlet<GNFontProperties_InfoView>(controller, "mInfoView")->faceIndex(), 1);
    EXPECT_EQ(outlet<GNFontProperties_WaterfallView>(controller, "mWaterfallView")->faceIndex(), 1);
    EXPECT_EQ(outlet<GNFontProperties_GridViewMatrix>(controller, "mFontPropertiesGridView_CharMatrix")->faceIndex(), 1);
    EXPECT_EQ(controller->charDetailsController()->faceIndex(), 1);
    EXPECT_EQ(rowsByCaption(*outlet<GNFontProperties_InfoView>(controller, "mInfoView")).value(QStringLiteral("Name:")),
              QStringLiteral("GnfixSans-Bold"));
}

// The Face popup chosen as the user chooses: the title names the face shown,
// and the first face again when it is chosen back.
TEST_F(FontPropertiesWindow, TheTitleFollowsTheFaceChosen)
{
    auto *controller = GNFontPropertiesController::openFontProperties(entry(fixture(QStringLiteral("GnfixSans.dfont"))));
    auto *faces = outlet<QComboBox>(controller, "mFontPropertiesFacesPopup");
    ASSERT_EQ(faces->count(), 2);
    // In the order in which the faces are chosen below, not in face order: face 1 takes the first
    // title and face 0 the second.
    const char *const titles[] = {"GnfixSans-Bold", "GnfixSans-Regular"};
    for (int face : {1, 0}) {
        faces->setCurrentIndex(face);
        // Qt emits this signal only when a user picks an item, so the test sends it to follow the
        // same path.
        Q_EMIT faces->activated(face);
        EXPECT_EQ(controller->window()->windowTitle(), QString::fromLatin1(titles[face == 1 ? 0 : 1]));
    }
}

TEST_F(FontPropertiesWindow, GridSizeFromThePreference)
{
    struct Case
    {
        int preference, cells, popupIndex;
    };
    // Preferences 4, 1 and 0 give sides of 16, 2 and 1, and so 256, 4 and 1 cells. For 7 the grid
    // has a single cell while the popup stands at index 4, so the two results are listed
    // separately.
    for (const Case &c : {Case{4, 256, 4}, Case{1, 4, 1}, Case{0, 1, 0}, Case{7, 1, 4}}) {
        GNPreferences::sharedInstance()->displayedValues().insert(QStringLiteral("FontProperties_GridViewMatrixSize"),
                                                                   c.preference);
        // The new value has to be committed before the controller below is built, because the test
        // looks at the state the window starts with.
        GNPreferences::sharedInstance()->commitDisplayedValues();
        GNFontPropertiesController controller;
        EXPECT_EQ(controller.window()->findChild<GNFontProperties_GridViewMatrix *>()->numberVisibleCharacters(),
                  c.cells);
        EXPECT_EQ(controller.window()->findChild<QComboBox *>(QStringLiteral("mGridViewNumberRowsColumnsPopup"))
                      ->currentIndex(),
                  c.popupIndex);
        // The controller lives on the stack, and a QObject's parent deletes its children.
        // Detaching it first keeps the deletion of the window from destroying it a second time.
        controller.setParent(nullptr);
        delete controller.window();
    }
    // The function returns the side of the grid, not the number of cells. Index 3 is 8 by 8, and
    // an index as far out as 9 gives 16, the same side as index 4.
    EXPECT_EQ(GNFontPropertiesController::gridSizeForPopupIndex(3), 8);
    EXPECT_EQ(GNFontPropertiesController::gridSizeForPopupIndex(9), 16);
}

TEST_F(FontPropertiesWindow, SizeReachesTheTryoutTextTheGridAndTheCharacterView)
{
    auto *controller = GNFontPropertiesController::openFontProperties(entry(DejaVuSans));
    // One change of the spin box has to reach all the places checked below. 36 differs from the
    // opening size of 18, so a view that was not told would still show the old size.
    outlet<QSpinBox>(controller, "mFontSampleSizeStepper")->setValue(36);
    EXPECT_EQ(controller->tryoutTextSize(), 36);
    EXPECT_EQ(outlet<GNFontProperties_GridViewMatrix>(controller, "mFontPropertiesGridView_CharMatrix")->fontSize(), 36);
    EXPECT_EQ(outlet<QTextEdit>(controller, "mFontPropertiesTryoutTextView")->document()->defaultFont().pixelSize(), 36);
}

TEST_F(FontPropertiesWindow, ClassificationIsStoredAndAnnouncedOnce)
{
    auto *controller = GNFontPropertiesController::openFontProperties(entry(DejaVuSans));
    auto *popup = outlet<QComboBox>(controller, "mClassificationsPopup");
    ASSERT_EQ(popup->count(), 10);
    EXPECT_EQ(popup->currentText(), QStringLiteral("None"));
    const int serif = popup->findText(QStringLiteral("Serif"));
    // The position in the popup is also the stored classification, as the check for 1 further down
    // shows, so the order of the items matters.
    ASSERT_EQ(serif, 1);

    int announced = 0;
    auto observer = NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("FontInfoChanged"), [&](const Notification &) { ++announced; });
    // The sets manager is shared, and opening the window may already have marked it. Clearing the
    // flag here ties the later check to the choice of a classification alone.
    GNSetsManager::sharedInstance().setIsDirty(false);
    controller->classificationSelected(serif);
    EXPECT_EQ(mFonts.last()->classification(), 1);
    EXPECT_TRUE(GNSetsManager::sharedInstance().isDirty());
    // Exactly one: a second notification for the same choice fails the test just as a missing one
    // does.
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(rowsByCaption(*outlet<GNFontProperties_InfoView>(controller, "mInfoView"))
                  .value(QStringLiteral("Classification:")),
              QStringLiteral("Serif"));
}

TEST_F(FontPropertiesWindow, AnotherFontStartsAtItsFirstFace)
{
    auto *controller = GNFontPropertiesController::openFontProperties(entry(fixture(QStringLiteral("GnfixSans.dfont"))));
    // Moves off face 0 first, as otherwise the reset could not be told from a controller that
    // never changed its face.
    controller->fontFaceSelected(1);
    ASSERT_EQ(controller->faceIndex(), 1);
    controller->setSetEntry(entry(fixture(QStringLiteral("GnfixSerif.otf"))));
    EXPECT_EQ(controller->faceIndex(), 0);
    EXPECT_EQ(outlet<QComboBox>(controller, "mFontPropertiesFacesPopup")->count(), 1);
    EXPECT_EQ(outlet<QComboBox>(controller, "mFontPropertiesFacesPopup")->currentIndex(), 0);
    // The new font has one face. Had index 1 been kept, it would lie past the end and the list
    // would stop after the classification with 4 rows instead of 15.
    EXPECT_EQ(outlet<GNFontProperties_InfoView>(controller, "mInfoView")->infoRows().size(), 15);
    EXPECT_EQ(controller->window()->windowTitle(), QStringLiteral("GnfixSerif-Regular"));
}

TEST_F(FontPropertiesWindow, SecondWindowAddsNoBlocks)
{
    auto *first = GNFontPropertiesController::openFontProperties(entry(DejaVuSans));
    const int blocks = GNUnicodeCodeBlocksManager::sharedInstance().numberCodeBlocks();
    // Shows that the shared list has been filled, so that the comparisons below are not zero
    // against zero.
    ASSERT_GT(blocks, 100);
    auto *second = GNFontPropertiesController::openFontProperties(entry(DejaVuSans));
    EXPECT_EQ(GNUnicodeCodeBlocksManager::sharedInstance().numberCodeBlocks(), blocks);
    // Each window fills a popup of its own from the shared list, so both must hold every block
    // exactly once.
    EXPECT_EQ(outlet<QComboBox>(first, "mCodePagePopup")->count(), blocks);
    EXPECT_EQ(outlet<QComboBox>(second, "mCodePagePopup")->count(), blocks);
}

TEST_F(FontPropertiesWindow, WaterfallLinesFollowTheSampleHeights)
{
    auto *controller = GNFontPropertiesController::openFontProperties(entry(DejaVuSans));
    auto *waterfall = outlet<GNFontProperties_WaterfallView>(controller, "mWaterfallView");
    EXPECT_EQ(waterfall->size(), QSize(2000, 1500));
    const QList<int> tops = waterfall->lineTops();
    ASSERT_EQ(tops.size(), 21);
    EXPECT_EQ(tops.first(), 120);
    const auto face = FaceRenderer::fromFile(DejaVuSans, 0);
    for (qsizetype i = 1; i < tops.size(); ++i) {
        // The distance to line i depends on the size of the line above it, hence i - 1.
        const qreal height = face->lineHeight(GNFontProperties_WaterfallView::sizes()[i - 1]);
        // A line takes its own height plus a third of it as a gap, cut to whole pixels after
        // adding: a height of 25 gives 33.33 and so a step of 33.
        EXPECT_EQ(tops[i] - tops[i - 1], int(height / 3 + height)) << i;
    }
    // The largest line still fits the view.
    const qreal last = face->lineHeight(120);
    EXPECT_LT(tops.last() + last, waterfall->height());
}

TEST_F(FontPropertiesWindow, TheWaterfallsAlphabetShowsItsThreeLinesWholeInTallFaces)
{
    // The alphabet block grows for a face whose lines are taller than its
    // least height (Kinnari's are), and the sample lines move down: the
    // digits' ink ends above the block's bottom edge, not cut off there.
    for (const QString &path : {DejaVuSans, QStringLiteral("/usr/share/fonts/truetype/tlwg/Kinnari.ttf")}) {
        SCOPED_TRACE(path.toStdString());
        auto *controller = GNFontPropertiesController::openFontProperties(entry(path));
        auto *waterfall = outlet<GNFontProperties_WaterfallView>(controller, "mWaterfallView");
        // How far the sample lines have moved down from their usual start, which is by how much
        // the block has grown. It is zero for a face that fits the least height.
        const int grown = waterfall->lineTops().first() - GNFontProperties_WaterfallView::FirstLineY;
        // The block starts 10 pixels down.
        const int blockEnd = 10 + GNFontProperties_WaterfallView::AlphabetHeight + grown;
        // Taken from the view's top edge, so that rows of the image are also y positions in the
        // view and can be compared with blockEnd.
        const QImage block = waterfall->grab(QRect(0, 0, 600, blockEnd)).toImage();
        // Rows are scanned from top to bottom, so the last dark pixel found is on the lowest inked
        // row. If nothing is drawn the value stays -1 and the first check below fails.
        int lowestInk = -1;
        for (int y = 0; y < block.height(); ++y)
            for (int x = 0; x < block.width(); ++x)
                if (qGray(block.pixel(x, y)) < 128)
                    lowestInk = y;
        // The digits are the last of three lines, so their ink must reach into the bottom third of
        // the area.
        EXPECT_GT(lowestInk, 2 * blockEnd / 3) << "the digits' line is drawn";
        // Ink on the very last row would mean that the glyphs run on past the edge and are cut
        // there.
        EXPECT_LT(lowestInk, blockEnd - 1);
    }
}
