// The font information, character grid and font sizes fields as a layout
// holds them: defaults, keys through a real property-list file and the
// registry, undo of their settings, their geometry, and the counts a
// crafted layout may hold.

#include "FakeLayoutDocument.h"
#include "layout/Fields/GNFieldTextDrawers.h"
#include "layout/Fields/GNPrintPagewrightCharGrid.h"
#include "layout/Fields/GNPrintPagewrightFontInfo.h"
#include "layout/Fields/GNPrintPagewrightFontSizes.h"
#include "layout/Fields/GNPrinterLayoutFieldRegistry.h"
#include "platform/Fonts/FaceCharacterMap.h"
#include "platform/Coding/PropertyList.h"

#include "TestSupport.h"

#include <QImage>
#include <QPainter>
#include <climits>
#include <gtest/gtest.h>

namespace {

using Field = GNPrinterLayoutField;
using FieldPtr = std::shared_ptr<Field>;
using Info = GNPrintPagewrightFontInfo;
using Grid = GNPrintPagewrightCharGrid;
using Sizes = GNPrintPagewrightFontSizes;

// Writes the field's property list as XML, parses that text again and hands the map to the same
// factory that loads a layout, so a key must survive both the text form and the registry. The cast
// gives null when the registry made another class or nothing, so callers assert the result before
// using it. The empty-text check is an EXPECT because gtest's ASSERT macros cannot be used in a
// function that returns a value.
template<class T>
std::shared_ptr<T> throughFile(const Field &field)
{
    const QByteArray xml = PropertyList::writeXml(field.propertyListRepresentation());
    EXPECT_FALSE(xml.isEmpty());
    return std::dynamic_pointer_cast<T>(Field::layoutFieldWithPropertyListRepresentation(PropertyList::readXml(xml).toMap()));
}

// Builds a field from hand-written keys, for what no setter would store: old layouts, odd
// spellings, extreme numbers. Keys left out of the map show how the field copes without them. The
// map is taken by value, so adding "Class", which replaces an entry of that name, leaves the
// caller's map alone.
template<class T>
std::shared_ptr<T> fromKeys(const char *storedClass, QVariantMap keys)
{
    keys.insert(QStringLiteral("Class"), QString::fromLatin1(storedClass));
    return std::dynamic_pointer_cast<T>(Field::layoutFieldWithPropertyListRepresentation(keys));
}

TEST(ReferenceFieldKinds, EachKindIsInTheRegistryWithItsSectionsAndDefaults)
{
    // The table holds what differs between the three kinds. The sections they agree on are checked
    // against fixed values in the loop.
    struct Case
    {
        const char *storedClass;
        bool text, columns;
        int itemHeight;
    };
    for (const Case &c : {Case{"FontInfo", true, false, 0}, Case{"CharGrid", false, false, 18},
                          Case{"FontSizes", true, true, 18}}) {
        SCOPED_TRACE(c.storedClass);
        // Creation goes in two steps: the name stored in layouts is turned into a class name, and
        // that name makes the field. Asking the new field for its stored name closes the circle,
        // so a field saved under this name is found again under it.
        const QString className =
            GNPrinterLayoutFieldRegistry::shared().classNameForStoredClass(QString::fromLatin1(c.storedClass));
        const FieldPtr field = GNPrinterLayoutFieldRegistry::shared().makeField(className);
        // An ASSERT, because the lines below dereference the pointer.
        ASSERT_TRUE(field);
        EXPECT_EQ(field->storedClassName(), QString::fromLatin1(c.storedClass));
        EXPECT_TRUE(field->hasFontNameSection());
        EXPECT_TRUE(field->hasFaceSection());
        EXPECT_EQ(field->hasTextSection(), c.text);
        EXPECT_EQ(field->hasColumnsSection(), c.columns);
        EXPECT_FALSE(field->hasFillStrokeSection());
        EXPECT_FALSE(field->hasMultipleItemsSection());
        EXPECT_FALSE(field->controlsPaging());
        EXPECT_EQ(field->singleItemHeight(), c.itemHeight);
    }
    // Later tests build on these defaults without setting them again: the 120 wide caption column,
    // the 16 x 16 grid with its 0.5 line, and the sizes 6 to 72. A changed default moves their
    // expected numbers too.
    auto info = Field::make<Info>();
    EXPECT_EQ(info->captionColumnWidth(), 120);
    for (int row = 0; row < Info::RowCount; ++row)
        EXPECT_TRUE(info->showsRow(Info::Row(row)));
    auto grid = Field::make<Grid>();
    EXPECT_EQ(grid->fontSize(), 12);
    EXPECT_EQ(grid->characterColor(), QColor(Qt::black));
    EXPECT_TRUE(grid->showGrid());
    EXPECT_FALSE(grid->boxCharacters());
    EXPECT_EQ(grid->charCodeDisplay(), 0);
    EXPECT_EQ(grid->rows(), 16);
    EXPECT_EQ(grid->columns(), 16);
    EXPECT_FLOAT_EQ(grid->lineWeight(), 0.5f);
    EXPECT_EQ(grid->topMargin(), 0);
    auto sizes = Field::make<Sizes>();
    EXPECT_EQ(sizes->startFontSize(), 6);
    EXPECT_EQ(sizes->endFontSize(), 72);
    EXPECT_TRUE(sizes->sizeInActualFace());
    EXPECT_FALSE(sizes->sizeLabelInOwnSize());
    EXPECT_EQ(sizes->verticalAlignment(), 0);
    EXPECT_EQ(sizes->textText(), Sizes::defaultSampleText());
}

// ---- Font information ----

TEST(ReferenceFieldKinds, HiddenInfoRowsStayHiddenThroughAFileAndOldLayoutsShowEveryRow)
{
    // Three rows from different places in the list are hidden, so a mix-up of row keys shows up as
    // the wrong row missing and not just as a wrong count.
    auto info = Field::make<Info>();
    info->setShowsCopyright(false);
    info->setShowsLocation(false);
    info->setShowsPostscriptName(false);
    info->setCaptionColumnWidth(80);
    const auto read = throughFile<Info>(*info);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->captionColumnWidth(), 80);
    // Compares every row with the field that was written, so a row that should still show and got
    // lost in the file fails as well as a hidden one that came back.
    for (int row = 0; row < Info::RowCount; ++row)
        EXPECT_EQ(read->showsRow(Info::Row(row)), info->showsRow(Info::Row(row))) << row;
    // A hidden row has to be written out as "NO". Leaving its key out would not do, since a layout
    // without row keys shows every row.
    EXPECT_EQ(info->propertyListRepresentation().value(Info::rowKey(Info::Copyright)), QStringLiteral("NO"));
    QStringList captions;
    // With a null face the rows still come with their captions, so the order and the omissions can
    // be checked without a font. Hidden rows are left out of the list altogether and are not
    // returned as blanks.
    for (const auto &row : read->shownRows(nullptr, 0))
        captions.append(row.caption);
    EXPECT_EQ(captions, QStringList({"Full name:", "Family:", "Style:", "Kind:", "Language:", "Version:",
                                     "Unique Name:", "Trademark:"}));

    // A layout written before the rows were kept: every row, the stored
    // caption width.
    const auto old = fromKeys<Info>("FontInfo", {{QStringLiteral("CaptionWidth"), QStringLiteral("80")}});
    // Only the class and the caption width were given. The width must be taken from the layout
    // while the absent row keys mean "shown", or older layouts would lose their rows on opening.
    ASSERT_TRUE(old);
    EXPECT_EQ(old->captionColumnWidth(), 80);
    EXPECT_EQ(old->shownRows(nullptr, 0).size(), Info::RowCount);
}

TEST(ReferenceFieldKinds, InfoRowsAreOneLineHighAndTheValueColumnFollowsTheCaptionAndGap)
{
    auto info = Field::make<Info>();
    EXPECT_EQ(info->oneLineRowHeight(), 17);
    // The taller of the two fonts decides the row height: with 24 for the names and 10 for the
    // text the row is 29, which is 5 over the 24.
    info->setFontNameFontSize(24);
    info->setTextFontSize(10);
    EXPECT_EQ(info->oneLineRowHeight(), 29);
    const QRectF table(36, 50, 400, 300);
    // The second argument is the row's offset from the top of the table, here one row of 29, so
    // the row starts at 50 + 29 = 79. The caption takes 120 from the left edge at 36. The value
    // starts 6 further on, at 162, and its width of 274 ends it at 436, the table's own right
    // edge.
    EXPECT_EQ(info->captionRect(table, 29), QRectF(36, 79, 120, 29));
    EXPECT_EQ(info->valueRect(table, 29), QRectF(36 + 126, 79, 400 - 126, 29));
    // The editor's placeholders, with the language caption spelt right.
    const auto rows = info->shownRows(nullptr, 0);
    // Indexing the list by Info::Row works only while every row is shown. Once a row is hidden the
    // later ones move up and the index no longer matches the enumerator.
    EXPECT_EQ(rows[Info::Language].caption, QStringLiteral("Language:"));
    EXPECT_EQ(rows[Info::Copyright].value, QStringLiteral("Copyright (c) 2007 ABC font company"));
    // Sizes from a damaged layout neither overflow nor go negative.
    info->setFontNameFontSize(INT_MAX);
    // Adding the row's padding to INT_MAX in a plain int would overflow. The test asks only for a
    // large positive height, so the exact value for such a size is left open.
    EXPECT_GT(info->oneLineRowHeight(), 1000000);
}

// A field's rows run on past its foot, where the page's clip hides them:
// inside the clip the field shows what it shows with every row drawn, the
// row the clip cuts included, at each zoom and wherever the clip cuts.
TEST(ReferenceFieldKinds, InfoRowsShowTheSameInsideTheClipAsWithEveryRowDrawn)
{
    auto info = Field::make<Info>();
    // The field's rows are not meant to fit these bounds exactly; what matters is that the clip
    // below cuts across them. The 220 x 240 picture leaves a margin around the field.
    info->setBounds(QRectF(10, 10, 180, 200));
    const QRectF table = info->imageableBounds();
    const int rowHeight = info->oneLineRowHeight();
    // Clips ending in the third row (at its text, past its middle) and at
    // the top of the fourth.
    for (const qreal zoom : {1.0, 1.25, 2.0}) {
        // The third row starts two row heights down. The three clips end 6 and 11 points into it
        // and exactly at its foot, so a row dropped because its top, its middle or its bottom lies
        // past the clip would be caught at one of them. The fractional zoom adds row edges that
        // may fall between pixels.
        for (const qreal clipBottom : {table.y() + 2 * rowHeight + 6, table.y() + 2 * rowHeight + 11,
                                       table.y() + 3 * rowHeight}) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << ", clip to " << clipBottom);
            const QRectF clip(table.x(), table.y(), table.width(), clipBottom - table.y());
            const QSize size = QSizeF(220 * zoom, 240 * zoom).toSize();
            QImage cut(size, QImage::Format_ARGB32_Premultiplied);
            QImage whole(size, QImage::Format_ARGB32_Premultiplied);
            for (QImage *image : {&cut, &whole}) {
                image->fill(Qt::white);
                QPainter painter(image);
                painter.setRenderHint(QPainter::Antialiasing);
                // The scale must be set before the clip, which is given in the field's points and
                // is mapped through the painter's transform. The other way round, the clip would
                // cover the wrong part of the picture at zooms other than 1.
                painter.scale(zoom, zoom);
                if (image == &cut)
                    painter.setClipRect(clip);
                info->drawInViewSinglePage(painter);
            }
            // Away from the clip's edges (and the frame along them), pixel
            // for pixel; the cut row's text shows there.
            const QRect inside = QTransform::fromScale(zoom, zoom).mapRect(clip).toAlignedRect().adjusted(3, 3, -3, -3);
            // The strip from the top of the third row down to the lower edge of the compared area.
            // The edges were pulled in by 3 pixels, so at zoom 1 the clip 6 points into the row
            // leaves only a few pixel rows here.
            const QRect cutRow(inside.left(), int((table.y() + 2 * rowHeight) * zoom), inside.width(),
                               inside.bottom() - int((table.y() + 2 * rowHeight) * zoom));
            bool inkInCutRow = false;
            // Looks for ink in the unclipped picture. Without this the comparison below could pass
            // on two white areas and say nothing about the row the clip cuts.
            for (int y = cutRow.top(); y <= cutRow.bottom() && !inkInCutRow; ++y)
                for (int x = cutRow.left(); x <= cutRow.right() && !inkInCutRow; ++x)
                    inkInCutRow = whole.pixel(x, y) != qRgb(255, 255, 255);
            EXPECT_TRUE(inkInCutRow);
            EXPECT_EQ(cut.copy(inside), whole.copy(inside));
        }
    }
}

// ---- Undo of the three kinds' settings ----

TEST(ReferenceFieldKinds, EverySettingIsOneUndoStepNamedForIt)
{
    auto document = FakeLayoutDocument::make();
    auto info = Field::make<Info>();
    auto grid = Field::make<Grid>();
    auto sizes = Field::make<Sizes>();
    // The three fields share one document and so one undo stack. The setters register their undo
    // and ask for redisplay through it, which is why it is attached before any of them is called.
    for (const FieldPtr &field : QList<FieldPtr>{info, grid, sizes})
        field->setDocument(document);
    using Case = FakeLayoutDocument::SettingChange;
    // Each entry is the expected action name, a change, and a test for whether the change is in
    // force. A new entry must set a value other than the default, since the loop first checks that
    // the change is not yet in force. The names are compared letter for letter, "Show Grid"
    // without a "Set" included.
    const Case cases[] = {
        {"Set Caption Column Width", [&] { info->setCaptionColumnWidth(90); }, [&] { return info->captionColumnWidth() == 90; }},
        {"Set Shows Postscript name", [&] { info->setShowsPostscriptName(false); }, [&] { return !info->showPostscriptName(); }},
        {"Set Shows Full Name", [&] { info->setShowsFullName(false); }, [&] { return !info->showFullName(); }},
        {"Set Shows Family", [&] { info->setShowsFamily(false); }, [&] { return !info->showFamily(); }},
        {"Set Shows Style", [&] { info->setShowsStyle(false); }, [&] { return !info->showStyle(); }},
        {"Set Shows Kind", [&] { info->setShowsKind(false); }, [&] { return !info->showKind(); }},
        {"Set Shows Language", [&] { info->setShowsLanguage(false); }, [&] { return !info->showLanguage(); }},
        {"Set Shows Version", [&] { info->setShowsVersion(false); }, [&] { return !info->showVersion(); }},
        {"Set Shows Location", [&] { info->setShowsLocation(false); }, [&] { return !info->showLocation(); }},
        {"Set Shows Unique Name", [&] { info->setShowsUniqueName(false); }, [&] { return !info->showUniqueName(); }},
        {"Set Shows Trademark", [&] { info->setShowsTrademark(false); }, [&] { return !info->showTrademark(); }},
        {"Set Shows Copyright", [&] { info->setShowsCopyright(false); }, [&] { return !info->showCopyright(); }},
        {"Set Font Size", [&] { grid->setFontSize(20); }, [&] { return grid->fontSize() == 20; }},
        {"Set Character Color", [&] { grid->setCharacterColor(Qt::red); }, [&] { return grid->characterColor() == QColor(Qt::red); }},
        {"Set Grid Color", [&] { grid->setGridColor(Qt::blue); }, [&] { return grid->gridColor() == QColor(Qt::blue); }},
        {"Show Grid", [&] { grid->setShowGrid(false); }, [&] { return !grid->showGrid(); }},
        {"Set Char Code Display", [&] { grid->setCharCodeDisplay(1); }, [&] { return grid->charCodeDisplay() == 1; }},
        {"Set Box Characters", [&] { grid->setBoxCharacters(true); }, [&] { return grid->boxCharacters(); }},
        {"Set Start Character", [&] { grid->setStartCharacter(64); }, [&] { return grid->startCharacter() == 64; }},
        {"Set Rows", [&] { grid->setRows(4); }, [&] { return grid->rows() == 4; }},
        {"Set Columns", [&] { grid->setColumns(8); }, [&] { return grid->columns() == 8; }},
        {"Set Line Weight", [&] { grid->setLineWeight(2); }, [&] { return grid->lineWeight() == 2; }},
        {"Set Start Font Size", [&] { sizes->setStartFontSize(9); }, [&] { return sizes->startFontSize() == 9; }},
        {"Set Ending Font Size", [&] { sizes->setEndFontSize(30); }, [&] { return sizes->endFontSize() == 30; }},
        {"Set Size In Actual Face", [&] { sizes->setSizeInActualFace(false); }, [&] { return !sizes->sizeInActualFace(); }},
        {"Set Size Label In Own Size", [&] { sizes->setSizeLabelInOwnSize(true); }, [&] { return sizes->sizeLabelInOwnSize(); }},
        {"Set Vertical Alignment", [&] { sizes->setVerticalAlignment(2); }, [&] { return sizes->verticalAlignment() == 2; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.actionName);
        // Holds only if the previous case put its field back, as the fields live through the whole
        // loop.
        ASSERT_FALSE(c.changed());
        // Drops the redisplays recorded so far, so the count checked after the change belongs to
        // this setter alone.
        document->forgetRequests();
        c.change();
        ASSERT_TRUE(c.changed());
        // Either a redisplay of some rectangles or one of the whole document will do; a setter
        // that asks for neither would leave the old picture on screen.
        EXPECT_GT(document->redisplayedRects.size() + document->wholeRedisplays, 0);
        EXPECT_EQ(document->undo.undoActionName(), QLatin1String(c.actionName));
        // A single undo must bring the old value back, which is what makes the setting one step.
        // The redo shows that undoing registered the way forward again.
        document->undo.undo();
        EXPECT_FALSE(c.changed());
        document->undo.redo();
        EXPECT_TRUE(c.changed());
        // Returns the field to its default for the cases after it. Emptying the stack then keeps
        // this case's name from being taken for the next one's.
        document->undo.undo();
        document->undo.removeAllActions();
    }
}

// ---- Character grid ----

TEST(ReferenceFieldKinds, GridKeysRoundTripAndOnlyAnUpperCaseYesTurnsAFlagOn)
{
    auto grid = Field::make<Grid>();
    grid->setFontSize(20);
    grid->setCharacterColor(QColor(10, 20, 30));
    // A translucent colour, so that losing the alpha in the file would show.
    grid->setGridColor(QColor(200, 100, 0, 128));
    grid->setShowGrid(false);
    grid->setBoxCharacters(true);
    // The largest 32-bit value. It fits only an unsigned number, so a path through a signed int on
    // the way out or in would change it.
    grid->setStartCharacter(0xFFFFFFFFu);
    grid->setRows(3);
    grid->setColumns(5);
    // 1.25 has an exact binary form, so a difference after reading comes from the file and not
    // from rounding in the test.
    grid->setLineWeight(1.25f);
    grid->setCharCodeDisplay(2);
    const auto read = throughFile<Grid>(*grid);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->fontSize(), 20);
    EXPECT_EQ(read->characterColor(), QColor(10, 20, 30));
    EXPECT_EQ(read->gridColor().rgba(), QColor(200, 100, 0, 128).rgba());
    EXPECT_FALSE(read->showGrid());
    EXPECT_TRUE(read->boxCharacters());
    EXPECT_EQ(read->startCharacter(), 0xFFFFFFFFu);
    EXPECT_EQ(read->rows(), 3);
    EXPECT_EQ(read->columns(), 5);
    EXPECT_FLOAT_EQ(read->lineWeight(), 1.25f);
    EXPECT_EQ(read->charCodeDisplay(), 2);
    // The text must be the unsigned decimal; a signed conversion would have written -1.
    EXPECT_EQ(grid->propertyListRepresentation().value(QStringLiteral("CharGridStartCharacter")),
              QStringLiteral("4294967295"));

    const auto lower = fromKeys<Grid>("CharGrid", {{QStringLiteral("CharGridShowGrid"), QStringLiteral("yes")},
                                                   {QStringLiteral("CharGridBoxCharacter"), QStringLiteral("yes")}});
    ASSERT_TRUE(lower);
    // This is the telling one of the two: the grid shows by default, so the lower-case "yes" was
    // read and taken as off. The box flag is off by default and must merely stay off.
    EXPECT_FALSE(lower->showGrid());
    EXPECT_FALSE(lower->boxCharacters());
}

TEST(ReferenceFieldKinds, GridCellsCountFromOnePastTheStartWithBoxesAndLabelsInset)
{
    auto grid = Field::make<Grid>();
    const QRectF rect(0, 0, 320, 320);
    // 16 x 16 cells. A cell's code point is the start character plus its index plus one, so with
    // the start at 0 the cells run from 1 to 256.
    EXPECT_EQ(grid->drawnCellCount(), 256);
    EXPECT_EQ(grid->codePointOfCell(0), 1);
    EXPECT_EQ(grid->codePointOfCell(255), 256);
    // 320 points over 16 columns make cells of 20. Index 17 is one full row of 16 and one more,
    // which puts it in the second row and second column, at (20, 20).
    EXPECT_EQ(grid->cellRect(rect, 0), QRectF(0, 0, 20, 20));
    EXPECT_EQ(grid->cellRect(rect, 17), QRectF(20, 20, 20, 20));
    // With a 0.5 line weight: the box from 0.25 in to 2.25 short of the
    // cell's far edges; the label 3.25 inside every edge.
    EXPECT_EQ(grid->boxRect(rect, 17), QRectF(20.25, 20.25, 17.5, 17.5));
    EXPECT_EQ(grid->labelRect(rect, 17), QRectF(23.25, 23.25, 13.5, 13.5));
    grid->setStartCharacter(64);
    EXPECT_EQ(grid->codePointOfCell(0), 65);
    // 17 horizontal and 17 vertical lines.
    EXPECT_EQ(grid->gridLinesPath(rect).elementCount(), 2 * 34);
    // Each of the 34 lines is a move and a line in the path, hence the 68 elements. The outermost
    // lines lie on the rectangle's edges themselves, so half of their stroke falls outside it.
    EXPECT_EQ(grid->gridLinesPath(rect).boundingRect(), rect);
}

// Where the ink of a picture lies inside a rectangle (null when none).
QRect inkWithin(const QImage &image, const QRect &area)
{
    // Starts null, and uniting a null rectangle with a pixel gives just that pixel, so the result
    // stays null when nothing is dark enough. The grey limit leaves out the pale fringe of
    // antialiasing. The area is cut to the image first, because reading a pixel outside it is
    // invalid.
    QRect ink;
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
        for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x)
            if (qGray(image.pixel(x, y)) < 160)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

TEST(ReferenceFieldKinds, CodeLabelsHaveABandOfTheCellNeverOverTheCharacter)
{
    // No face is passed, so the characters come from the preview font, and the coverage has to be
    // that of the same font. An empty coverage would leave the cells without characters and the
    // overlap checks without meaning, so the test stops here.
    const auto coverage = Grid::coverage(nullptr, 0, GNFieldTextDrawers::defaultPreviewFont());
    ASSERT_FALSE(coverage.isEmpty()) << "the preview font is not installed";
    struct Case
    {
        const char *what;
        int display; // 1 top, 2 bottom
        QRectF rect;
        int fontSize;
    };
    // With 4 rows of 16, the first two cases have cells of 20 x 20 points and the last one 40 x
    // 60.
    const Case cases[] = {
        {"small cells, codes at the bottom", 2, QRectF(0, 0, 320, 80), 18},
        {"small cells, codes at the top", 1, QRectF(0, 0, 320, 80), 18},
        {"roomy cells, codes at the bottom", 2, QRectF(0, 0, 640, 240), 24},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto grid = Field::make<Grid>();
        grid->setRows(4);
        grid->setColumns(16);
        grid->setStartCharacter(64); // "A" onwards
        grid->setFontSize(c.fontSize);
        grid->setCharCodeDisplay(c.display);
        // The first cell, one inside the grid, and the last of the 64.
        for (int cell : {0, 17, 63}) {
            const QRectF box = grid->cellRect(c.rect, cell);
            const QRectF label = grid->labelRect(c.rect, cell);
            const QRectF character = grid->characterRect(c.rect, cell);
            EXPECT_TRUE(box.contains(label) && box.contains(character)) << cell;
            // QRectF does not count rectangles that merely share an edge as intersecting, so the
            // label's band may lie directly against the character's.
            EXPECT_FALSE(label.intersects(character)) << cell;
            // A whole line of the labels, 10 points where the cells have
            // room for them.
            EXPECT_GE(label.height(), Grid::labelLineHeight(grid->labelFontSize(c.rect))) << cell;
            if (c.display == 1)
                EXPECT_LT(label.top(), character.top()) << cell;
            else
                EXPECT_GT(label.bottom(), character.bottom()) << cell;
        }
        // As drawn: the ink of each cell's character and of its code, each
        // drawn alone at twice the size, never meet.
        const QSize size = (c.rect.size() * 2).toSize();
        // Characters and codes go on separate pictures. On a shared one, ink that overlapped could
        // no longer be told apart.
        QImage characters(size, QImage::Format_RGB32);
        QImage codes(size, QImage::Format_RGB32);
        for (QImage *image : {&characters, &codes}) {
            image->fill(Qt::white);
            QPainter painter(image);
            painter.scale(2, 2);
            if (image == &characters)
                grid->drawCharacters(painter, c.rect, coverage, nullptr, 0);
            else
                grid->drawCharCodes(painter, c.rect);
        }
        int inked = 0;
        for (int cell = 0; cell < grid->drawnCellCount(); ++cell) {
            // The cell in pixels of the doubled picture. Rounding outwards may take in a pixel of
            // a neighbouring cell.
            const QRect area = QRectF(grid->cellRect(c.rect, cell).topLeft() * 2, grid->cellRect(c.rect, cell).size() * 2)
                                   .toAlignedRect();
            const QRect glyph = inkWithin(characters, area);
            const QRect code = inkWithin(codes, area);
            EXPECT_FALSE(code.isNull()) << "cell " << cell << " has no code";
            // The cells stand for 65 to 128, and some, such as 127, have no visible character.
            // Such a cell must still carry its code, so it is skipped only after that check.
            if (glyph.isNull())
                continue;
            ++inked;
            EXPECT_FALSE(glyph.intersects(code)) << "cell " << cell;
        }
        // Without a minimum the loop would pass even if no characters were drawn. A to Z and a to
        // z both lie within 65 to 128 and make 52.
        EXPECT_GE(inked, 52); // the letters at least
    }
}

TEST(ReferenceFieldKinds, CodeLabelsShrinkWithSmallCellsSoTheCharacterKeepsMostOfIt)
{
    const auto coverage = Grid::coverage(nullptr, 0, GNFieldTextDrawers::defaultPreviewFont());
    ASSERT_FALSE(coverage.isEmpty()) << "the preview font is not installed";
    struct Case
    {
        const char *what;
        int rows, columns;
        QRectF rect;
        bool fullSize;
    };
    // The cells come to 21.25 x 17.5, 12.5 x 12.5 and 60 x 80 points. In the first two the
    // 36-point character font is itself taller than the cell, so label and character compete for
    // the room.
    const Case cases[] = {
        {"4 x 8 cells in a 170 x 70 field", 4, 8, QRectF(0, 0, 170, 70), false},
        {"16 x 16 cells in a 200 x 200 field", 16, 16, QRectF(0, 0, 200, 200), false},
        {"4 x 8 cells in a 480 x 320 field", 4, 8, QRectF(0, 0, 480, 320), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto grid = Field::make<Grid>();
        grid->setRows(c.rows);
        grid->setColumns(c.columns);
        grid->setStartCharacter(64);
        grid->setFontSize(36);
        grid->setCharCodeDisplay(2);
        const int size = grid->labelFontSize(c.rect);
        // Works both ways: roomy cells must get the full 10-point label, and small cells must not.
        EXPECT_EQ(size == 10, c.fullSize) << size;
        const QRectF cell = grid->cellRect(c.rect, 0);
        // The character keeps at least 55 per cent of a small cell's height, for example 9.625 of
        // 17.5 points. The 0.01 allows for rounding.
        if (!c.fullSize)
            EXPECT_GE(grid->characterRect(c.rect, 0).height(), 0.55 * cell.height() - 0.01);

        // As drawn at 4 pixels a point: the letter stands taller than its
        // code in the cell.
        const QSize pixels = (c.rect.size() * 4).toSize();
        QImage characters(pixels, QImage::Format_RGB32);
        QImage codes(pixels, QImage::Format_RGB32);
        for (QImage *image : {&characters, &codes}) {
            image->fill(Qt::white);
            QPainter painter(image);
            painter.scale(4, 4);
            if (image == &characters)
                grid->drawCharacters(painter, c.rect, coverage, nullptr, 0);
            else
                grid->drawCharCodes(painter, c.rect);
        }
        const QRect area = QRectF(cell.topLeft() * 4, cell.size() * 4).toAlignedRect();
        const QRect letter = inkWithin(characters, area); // "A"
        const QRect code = inkWithin(codes, area);        // "65"
        // A null rectangle has no height and meets nothing, so missing ink has to stop the test
        // before the comparisons.
        ASSERT_FALSE(letter.isNull());
        ASSERT_FALSE(code.isNull());
        // In whole pixels, with the division rounding down: a code 11 pixels high asks for a
        // letter of more than 16.
        EXPECT_GT(letter.height(), code.height() * 3 / 2) << letter.height() << " " << code.height();
        EXPECT_FALSE(letter.intersects(code));
    }
}

TEST(ReferenceFieldKinds, GridCountsFromALayoutAreBounded)
{
    // Negative rows or columns are refused, from a setter and from a file.
    auto grid = Field::make<Grid>();
    // A refused count leaves the one in force untouched; it is not raised to zero, which would
    // empty the grid.
    grid->setRows(-1);
    grid->setColumns(-7);
    EXPECT_EQ(grid->rows(), 16);
    EXPECT_EQ(grid->columns(), 16);
    const auto negative = fromKeys<Grid>("CharGrid", {{QStringLiteral("CharGridNumberRows"), QStringLiteral("-3")},
                                                      {QStringLiteral("CharGridNumberColumns"), QStringLiteral("-3")},
                                                      {QStringLiteral("CharGridStartCharacter"), QStringLiteral("-5")}});
    // The file's -3 leaves rows and columns at their default of 16, whereas the start character of
    // -5 becomes 0. Read as an unsigned number it would have turned into a huge code point.
    ASSERT_TRUE(negative);
    EXPECT_EQ(negative->rows(), 16);
    EXPECT_EQ(negative->columns(), 16);
    EXPECT_EQ(negative->startCharacter(), 0u);

    // Zero rows or columns: no cells at all.
    grid->setRows(0);
    // Unlike a negative count, zero is accepted. The columns are still 16 here, so one empty
    // direction is enough to leave no cells and no lines.
    EXPECT_EQ(grid->drawnCellCount(), 0);
    EXPECT_TRUE(grid->gridLinesPath(QRectF(0, 0, 100, 100)).isEmpty());

    // Huge counts draw whole rows up to the cap, in the cells' own places.
    const struct
    {
        // The cap cuts whole rows, and columns only when a single row is already too long. 64 x 64
        // is drawn in full, so the cap is at least 4096, while 100 columns stop at 40 rows, since
        // a 41st would make 4100 cells.
        int rows, columns, drawnRows, drawnColumns;
    } cases[] = {{INT_MAX, INT_MAX, 1, Grid::kMaxCells},
                 {INT_MAX, 16, Grid::kMaxCells / 16, 16},
                 {100, 100, 40, 100},
                 {64, 64, 64, 64}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rows);
        grid->setRows(c.rows);
        grid->setColumns(c.columns);
        EXPECT_EQ(grid->drawnRows(), c.drawnRows);
        EXPECT_EQ(grid->drawnColumns(), c.drawnColumns);
        EXPECT_LE(grid->drawnCellCount(), Grid::kMaxCells);
        const QRectF rect(0, 0, 1000, 1000);
        // Cells are placed by the full counts, not the drawn ones: with 100 x 100 the last drawn
        // row, the 40th, ends at 40 * 1000 / 100 = 400, and the rest of the rectangle stays empty.
        // Spreading the drawn cells over the whole rectangle would fail here.
        const QRectF last = grid->cellRect(rect, grid->drawnCellCount() - 1);
        EXPECT_NEAR(last.right(), c.drawnColumns * 1000.0 / c.columns, 1e-6);
        EXPECT_NEAR(last.bottom(), c.drawnRows * 1000.0 / c.rows, 1e-6);
    }

    // Past the last code point the labels go on counting and no cell shows
    // a character.
    grid->setRows(2);
    grid->setColumns(2);
    grid->setStartCharacter(0xFFFFFFFFu);
    // 4294967295 + 1 + 3. In 32 bits this would wrap to 3 and label the cell with a small code
    // point again.
    EXPECT_EQ(grid->codePointOfCell(3), 4294967299LL);
    const auto map = FaceCharacterMap::readData(TestSupport::readFile(TestSupport::fixturePath(QStringLiteral("fonts/GnfixSans.ttf"))));
    // The map comes from a font file kept with the tests, and it must hold something, or the empty
    // results below would prove nothing about the code points.
    ASSERT_FALSE(map.isEmpty());
    EXPECT_TRUE(grid->charactersToDraw(map).isEmpty());
    // The four cells are now 0x10FFFE and 0x10FFFF, which are noncharacters, and 0x110000 and
    // 0x110001, which lie past the end of Unicode.
    grid->setStartCharacter(0x10FFFD);
    EXPECT_TRUE(grid->charactersToDraw(map).isEmpty());
}

TEST(ReferenceFieldKinds, OnlyAssignedScalarValuesAreCharacters)
{
    const struct
    {
        // 64 bits wide, because code points of cells may run past the 32-bit range, and signed, so
        // that -1 can be asked about.
        qint64 codePoint;
        bool legal;
    } cases[] = {{0x41, true}, {0x1F600, true}, {0xE000, true}, {0xD800, false}, {0xDFFF, false},
                 {0xFDD0, false}, {0xFFFE, false}, {0x10FFFF, false}, {0x110000, false}, {-1, false},
                 {0x0378, false}};
    // The refused values are both ends of the surrogate range, noncharacters, values outside
    // Unicode on either side, and 0x0378, which is unassigned. 0xE000 starts the private use area
    // and does count as a character.
    for (const auto &c : cases)
        EXPECT_EQ(Grid::isLegalCharacter(c.codePoint), c.legal) << std::hex << c.codePoint;
}

TEST(ReferenceFieldKinds, GridLinesAreStrokedOnceSoATranslucentColourIsEven)
{
    auto grid = Field::make<Grid>();
    grid->setRows(4);
    grid->setColumns(4);
    // With the grid at (2, 2) and cells of 25, the lines lie at 2, 27, 52, 77 and 102 in both
    // directions. A weight of 2 covers the pixel on either side of each, so the pixels read below
    // are fully covered and have no antialiased edge.
    grid->setLineWeight(2);
    grid->setGridColor(QColor(0, 0, 255, 100));
    QImage image(104, 104, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&image);
        grid->drawGridLines(painter, QRectF(2, 2, 100, 100));
    }
    // The first line, a middle one and the last one, away from crossings.
    const QRgb first = image.pixel(14, 2);
    // Makes sure a line was drawn at all; four equal white pixels would satisfy the comparisons
    // that follow.
    EXPECT_NE(first, qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(14, 52), first);
    EXPECT_EQ(image.pixel(14, 102), first);
    // A vertical line, read between the horizontal ones at 77 and 102. A line drawn twice, say
    // once for each cell it borders, would lay the translucent blue on itself and come out darker
    // than the first.
    EXPECT_EQ(image.pixel(52, 90), first);
}

TEST(ReferenceFieldKinds, AHugeGridDrawsItsCappedCellsAndReturns)
{
    auto grid = Field::make<Grid>();
    // The product of the two counts does not fit an int, and a loop over the full grid would not
    // end in any useful time. Boxes and codes are switched on so that their drawing meets the same
    // counts.
    grid->setRows(INT_MAX);
    grid->setColumns(INT_MAX);
    grid->setBoxCharacters(true);
    grid->setCharCodeDisplay(1);
    grid->setBounds(QRectF(0, 0, 200, 200));
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    grid->drawInViewSinglePage(painter);
    // Nothing about the picture is checked; the test passes by getting here.
    SUCCEED();
}

// ---- Font sizes ----

std::function<qint64(qint64)> linesAsTallAsTheirSize(qint64 extra = 0)
{
    // Gives the flow a line height that needs no font, so the expected positions are plain sums of
    // sizes. The extra acts as spacing and, when negative, can make lines of no or negative
    // height. It is captured by value because the lambda outlives the call.
    return [extra](qint64 size) { return size + extra; };
}

// Reduces the lines to their sizes, so that one comparison checks count, order and gaps.
QList<qint64> sizesOf(const QList<Sizes::Line> &lines)
{
    QList<qint64> sizes;
    for (const auto &line : lines)
        sizes.append(line.size);
    return sizes;
}

TEST(ReferenceFieldKinds, SizesFlowDownTheColumnsUntilTheBottomAndTheEnd)
{
    auto sizes = Field::make<Sizes>();
    // Ample height: 67 lines, 6 to 72, one below the other.
    auto lines = sizes->lineFlow(QRectF(0, 0, 500, 100000), linesAsTallAsTheirSize());
    ASSERT_EQ(lines.size(), 67);
    EXPECT_EQ(lines.first().size, 6);
    EXPECT_EQ(lines.last().size, 72);
    // The second line, size 7, starts where the first, 6 high, ends. Its bounds are 14 high, twice
    // its line height, so bounds of neighbouring lines overlap and are not what the flow advances
    // by.
    EXPECT_EQ(lines[1].bounds, QRectF(0, 6, 500, 14));

    // 20 points left at the bottom hold a 16-point line, not a 17-point one.
    sizes->setStartFontSize(16);
    EXPECT_EQ(sizesOf(sizes->lineFlow(QRectF(0, 0, 500, 20), linesAsTallAsTheirSize())), QList<qint64>{16});
    sizes->setStartFontSize(17);
    // A line needs somewhat more than its own height: 17 would go into 20 points but is refused.
    // The first line gets no exception, so the result can be empty.
    EXPECT_TRUE(sizes->lineFlow(QRectF(0, 0, 500, 20), linesAsTallAsTheirSize()).isEmpty());

    // An end below the start: one line, at the start.
    sizes->setStartFontSize(30);
    sizes->setEndFontSize(10);
    // The end is tested after a line has been placed, so the start size appears even when it is
    // already past the end.
    EXPECT_EQ(sizesOf(sizes->lineFlow(QRectF(0, 0, 500, 500), linesAsTallAsTheirSize())), QList<qint64>{30});

    // Three columns of 200 with a gap of 6: the first two clipped to 194.
    sizes->setStartFontSize(10);
    sizes->setEndFontSize(40);
    sizes->setNumberColumns(3);
    lines = sizes->lineFlow(QRectF(0, 0, 600, 60), linesAsTallAsTheirSize());
    // 10 to 13 in the first column, 14 to 16 in the second, 17 to 19 in the
    // last, and no room for 20.
    EXPECT_EQ(sizesOf(lines), (QList<qint64>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    // Size 13 starts at 10 + 11 + 12 = 33. Its bounds keep the column's full 200 while the clip
    // stops at 194, which keeps long text out of the gap. The last column has no gap after it and
    // is clipped at its full 200.
    EXPECT_EQ(lines[3].columnClip, QRectF(0, 0, 194, 60));
    EXPECT_EQ(lines[3].bounds, QRectF(0, 33, 200, 26));
    EXPECT_EQ(lines[4].columnClip, QRectF(200, 0, 194, 60));
    EXPECT_EQ(lines[4].bounds.topLeft(), QPointF(200, 0));
    EXPECT_EQ(lines.last().columnClip, QRectF(400, 0, 200, 60));

    // No columns: nothing.
    sizes->setNumberColumns(0);
    EXPECT_TRUE(sizes->lineFlow(QRectF(0, 0, 600, 600), linesAsTallAsTheirSize()).isEmpty());
}

TEST(ReferenceFieldKinds, SizeLabelsAreNeverLargerThanTheirLine)
{
    auto sizes = Field::make<Sizes>();
    // Sizes below, at and above the limit of 12: a 6-point line gets a 6-point label, a 40-point
    // line one of 12.
    for (qint64 size : {6, 11, 12, 40})
        EXPECT_EQ(sizes->labelSize(size), std::min<qint64>(size, 12)) << size;
    // The labels now follow the line without the limit.
    sizes->setSizeLabelInOwnSize(true);
    for (qint64 size : {6, 11, 12, 40})
        EXPECT_EQ(sizes->labelSize(size), size) << size;
}

TEST(ReferenceFieldKinds, CraftedSizesNeitherOverflowNorRunLong)
{
    auto sizes = Field::make<Sizes>();
    // So high that the bottom never ends the flow in the first two checks; the end size or the cap
    // has to.
    const QRectF tall(0, 0, 500, 1e12);
    // Sizes at the top of the integer range count on past it.
    sizes->setStartFontSize(INT_MAX - 1);
    // The end is the largest int, so an int counter would overflow on the step after it and never
    // be seen to pass the end. Counting in 64 bits stops after two lines.
    sizes->setEndFontSize(INT_MAX);
    EXPECT_EQ(sizesOf(sizes->lineFlow(tall, linesAsTallAsTheirSize())),
              (QList<qint64>{qint64(INT_MAX) - 1, qint64(INT_MAX)}));
    // The whole range with a negative spacing: lines stop at the cap.
    sizes->setStartFontSize(INT_MIN);
    // More than four thousand million sizes lie in this range, and with 50 taken off each height
    // the negative ones never move the flow down. Only the cap on lines is left to stop it.
    sizes->setEndFontSize(INT_MAX);
    EXPECT_EQ(sizes->lineFlow(tall, linesAsTallAsTheirSize(-50)).size(), Sizes::kMaxLines);
    // Countless columns with a size that fits none of them: no lines.
    sizes->setStartFontSize(1000);
    // Size 1000 does not fit a column 500 high, and trying it in each of the INT_MAX columns would
    // take far too long. The flow has to give up without visiting them all.
    sizes->setNumberColumns(INT_MAX);
    EXPECT_TRUE(sizes->lineFlow(QRectF(0, 0, 500, 500), linesAsTallAsTheirSize()).isEmpty());

    // Drawn for real, from a layout, in the editor and on paper.
    const auto crafted = fromKeys<Sizes>("FontSizes", {{QStringLiteral("StartFontSize"), QStringLiteral("-2147483648")},
                                                       {QStringLiteral("EndFontSize"), QStringLiteral("2147483647")},
                                                       {QStringLiteral("SpaceBetweenItems"), QStringLiteral("-100000")},
                                                       {QStringLiteral("NumberColumns"), QStringLiteral("2147483647")},
                                                       {QStringLiteral("Bounds"), QStringLiteral("{{0, 0}, {300, 300}}")}});
    ASSERT_TRUE(crafted);
    // Shows that the extreme value reached the field from its key, so the drawing below really
    // runs with it.
    EXPECT_EQ(crafted->startFontSize(), INT_MIN);
    QImage image(300, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Both drawing paths run, the editor's and the printing one, as each has to cope with these
    // sizes, spacing and columns. No pixels are checked; returning is the result.
    crafted->drawInViewSinglePage(painter);
    crafted->drawInViewPrintSinglePage(painter, nullptr, {}, 1);
}

} // namespace
