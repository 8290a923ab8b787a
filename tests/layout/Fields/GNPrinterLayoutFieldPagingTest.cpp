// Print paging of the field base: page counts and which item, font and face
// each page shows, for the three column layouts and single-item fields, with
// sets of real fonts of known face counts and a field that records what it
// is asked to draw.

#include "PrintTestFonts.h"
#include "layout/Fields/GNPrinterLayoutField.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <limits>
#include <gtest/gtest.h>

namespace {

class RecordingField : public GNPrinterLayoutField
{
public:
    struct Item
    {
        int child;
        int face;
        QRectF rect;
        friend bool operator==(const Item &, const Item &) = default;
    };
    struct Single
    {
        int page;
        int row;  // the row the kind would look up for the page
        int face; // -1 for the page painter
        QRectF bounds;
        QRectF imageable;
    };

    void drawNextItemPrint(QPainter &, int childIndex, const QRectF &itemBounds, const std::shared_ptr<GNSetEntry> &,
                           int faceIndex) override
    {
        items.append({childIndex, faceIndex, itemBounds});
    }
    void drawInViewPrintSinglePage(QPainter &, const std::shared_ptr<GNSetEntry> &, const QList<int> &rows,
                                   int pageNumber) override
    {
        singles.append({pageNumber, indexSetEntryForPageNumber(pageNumber, rows), -1, bounds(), imageableBounds()});
    }
    void drawInViewPrintSinglePageMultiFaceNew(QPainter &, const std::shared_ptr<GNSetEntryData_Font> &fontEntry,
                                               int pageNumber, int faceIndex,
                                               const std::shared_ptr<GNSetEntry> &set) override
    {
        const auto node = fontEntry ? fontEntry->parentSetEntry() : nullptr;
        singles.append({pageNumber, set->setEntryIndexOfChild(node), faceIndex, bounds(), imageableBounds()});
    }

    QList<Item> items;
    QList<Single> singles;
};

class FieldPaging : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(mTemp.isValid()); }
    void TearDown() override { GNFontFilesManager::resetSharedInstance(); }

    // A list field of items 10 high in a rectangle that holds `perColumn`
    // of them (and a little more) per column.
    std::shared_ptr<RecordingField> listField(int perColumn, int columns = 1, bool allFaces = false)
    {
        auto field = GNPrinterLayoutField::make<RecordingField>();
        field->setControlsPaging(true);
        field->setSingleItemHeight(10);
        field->setNumberColumns(columns);
        field->setColumnsBorder(0);
        field->setBounds(QRectF(0, 0, 100 * columns, perColumn * 10 + 5));
        field->setListAllFaces(allFaces, false);
        return field;
    }
    std::shared_ptr<GNSetEntry> set(const QList<int> &faces) { return PrintTestFonts::setWithFaces(mTemp.path(), faces); }
    // A set of count one-face fonts.
    static std::shared_ptr<GNSetEntry> fontsOnly(int count)
    {
        return PrintTestFonts::setOfFiles(QList<QString>(count, TestSupport::fixturePath(QStringLiteral("fonts/GnfixSans.ttf"))));
    }
    // The items the field draws on page p of the set, with its own bounds as
    // the page rectangle.
    static QList<RecordingField::Item> page(RecordingField &field, int p, const std::shared_ptr<GNSetEntry> &set,
                                            const IndexSet &rows = {})
    {
        field.items.clear();
        QImage image(10, 10, QImage::Format_ARGB32);
        QPainter painter(&image);
        field.drawInViewPrint(painter, field.bounds(), p, set, rows);
        return field.items;
    }
    static QList<int> children(const QList<RecordingField::Item> &items)
    {
        QList<int> list;
        for (const auto &item : items)
            list.append(item.child);
        return list;
    }
    static QList<std::pair<int, int>> pairs(const QList<RecordingField::Item> &items)
    {
        QList<std::pair<int, int>> list;
        for (const auto &item : items)
            list.append({item.child, item.face});
        return list;
    }
    static QList<int> range(int from, int to)
    {
        QList<int> list;
        for (int i = from; i <= to; ++i)
            list.append(i);
        return list;
    }

    QTemporaryDir mTemp;
};

TEST_F(FieldPaging, SingleFaceListSpreadsTheSetOverItsPages)
{
    auto field = listField(10);
    const auto fonts = fontsOnly(25);
    EXPECT_EQ(field->numberItemsViewableInView(), 10);
    EXPECT_EQ(field->calcPageCount(fonts, {}), 3);
    EXPECT_EQ(field->numberPages(), 3);
    EXPECT_EQ(children(page(*field, 1, fonts)), range(0, 9));
    // The last page leaves its remaining places empty; pages drawn out of
    // order show the same.
    EXPECT_EQ(children(page(*field, 3, fonts)), range(20, 24));
    EXPECT_EQ(children(page(*field, 2, fonts)), range(10, 19));
    const auto items = page(*field, 1, fonts);
    EXPECT_EQ(items.at(1).rect, QRectF(0, 10, 100, 10));

    // An empty set still counts one page, on which nothing is drawn.
    const auto empty = fontsOnly(0);
    EXPECT_EQ(field->calcPageCount(empty, {}), 1);
    EXPECT_TRUE(page(*field, 1, empty).isEmpty());
    // Items without height, or no column: one page.
    field->setSingleItemHeight(0);
    EXPECT_EQ(field->calcPageCount(fonts, {}), 1);
    field->setSingleItemHeight(10);
    field->setNumberColumns(0);
    EXPECT_EQ(field->numberItemsViewableInView(), 0);
    EXPECT_EQ(field->calcPageCount(fonts, {}), 1);
}

TEST_F(FieldPaging, ColumnsFillInTurnAndSpaceBetweenItemsCounts)
{
    auto field = listField(5, 2);
    const auto fonts = fontsOnly(25);
    EXPECT_EQ(field->numberItemsViewableInView(), 10);
    const auto items = page(*field, 1, fonts);
    EXPECT_EQ(children(items), range(0, 9));
    EXPECT_EQ(items.at(4).rect.x(), 0);
    EXPECT_EQ(items.at(5).rect, QRectF(100, 0, 100, 10));
    EXPECT_EQ(children(page(*field, 2, fonts)).first(), 10);

    field->setSpaceBetweenItems(5);
    field->setBounds(QRectF(0, 0, 200, 30));
    // 30 / (10 + 5) = 2 per column.
    EXPECT_EQ(field->numberItemsViewableInView(), 4);
    EXPECT_EQ(page(*field, 1, fonts).at(1).rect.y(), 15);
}

TEST_F(FieldPaging, NoFontIsLeftBetweenPagesWhenColumnsDoNotDivideTheItems)
{
    // 5.5 items fit in a column: a page holds 5 per column, 10 in all.
    for (int columns : {1, 2, 3}) {
        SCOPED_TRACE(columns);
        auto field = listField(5, columns);
        field->setBounds(QRectF(0, 0, 100 * columns, 55));
        const auto fonts = fontsOnly(23);
        const int pages = field->calcPageCount(fonts, {});
        EXPECT_EQ(pages, (23 + 5 * columns - 1) / (5 * columns));
        QList<int> printed;
        for (int p = 1; p <= pages; ++p)
            printed += children(page(*field, p, fonts));
        EXPECT_EQ(printed, range(0, 22));
    }
}

TEST_F(FieldPaging, AllFacesListContinuesAFontAcrossColumnsAndPages)
{
    auto field = listField(4, 1, true);
    const auto fonts = set({3, 3, 4});
    EXPECT_EQ(field->calcPageCount(fonts, {}), 3);
    using P = std::pair<int, int>;
    EXPECT_EQ(pairs(page(*field, 1, fonts)), (QList<P>{{0, 0}, {0, 1}, {0, 2}, {1, 0}}));
    EXPECT_EQ(pairs(page(*field, 2, fonts)), (QList<P>{{1, 1}, {1, 2}, {2, 0}, {2, 1}}));
    EXPECT_EQ(pairs(page(*field, 3, fonts)), (QList<P>{{2, 2}, {2, 3}}));

    // Two columns of one: the second face of font 0 tops the next column.
    auto narrow = listField(1, 2, true);
    const auto items = page(*narrow, 1, fonts);
    EXPECT_EQ(pairs(items), (QList<P>{{0, 0}, {0, 1}}));
    EXPECT_EQ(items.at(1).rect.topLeft(), QPointF(100, 0));
}

TEST_F(FieldPaging, SingleFamilyFieldListsTheFacesOfTheFirstSelectedFont)
{
    auto field = GNPrinterLayoutField::make<RecordingField>();
    field->setListAllFaces(true, true);
    ASSERT_TRUE(field->controlsPagingSingleFamily());
    field->setSingleItemHeight(10);
    field->setBounds(QRectF(0, 0, 100, 35));
    const auto fonts = set({1, 7});
    EXPECT_EQ(field->calcPageCount(fonts, {1}), 3);
    using P = std::pair<int, int>;
    EXPECT_EQ(pairs(page(*field, 1, fonts, {1})), (QList<P>{{1, 0}, {1, 1}, {1, 2}}));
    EXPECT_EQ(pairs(page(*field, 3, fonts, {1})), (QList<P>{{1, 6}}));
    field->setSingleItemHeight(0);
    EXPECT_EQ(field->calcPageCount(fonts, {1}), 1);
}

// Items of three heights, after the child and face.
class UnevenField : public RecordingField
{
public:
    int printedItemHeightForFace(const std::shared_ptr<GNSetEntry> &, int childIndex, int faceIndex) const override
    {
        return 10 + 7 * ((childIndex + faceIndex) % 3);
    }
};

// A print lays its pages out in turn, each going on from where the page
// before it started: every page shows what it shows drawn alone by a field
// that has drawn nothing before, in any order, and after the field's room
// changes.
TEST_F(FieldPaging, PagesDrawnInTurnShowWhatEachShowsDrawnAlone)
{
    struct Kind
    {
        const char *name;
        bool allFaces;
        bool singleFamily;
        IndexSet rows;
    };
    const Kind kinds[] = {{"a face a font", false, false, {}},
                          {"every face", true, false, {}},
                          {"the faces of one font", true, true, {2}}};
    const auto fonts = set({2, 1, 9, 3, 1, 2, 4, 1, 1, 5, 2, 3});
    for (const Kind &kind : kinds) {
        SCOPED_TRACE(kind.name);
        const auto make = [&kind](qreal height) {
            auto field = GNPrinterLayoutField::make<UnevenField>();
            field->setControlsPaging(!kind.singleFamily);
            field->setListAllFaces(kind.allFaces, kind.singleFamily);
            field->setSingleItemHeight(10);
            field->setNumberColumns(2);
            field->setColumnsBorder(0);
            field->setSpaceBetweenItems(2);
            field->setBounds(QRectF(0, 0, 200, height));
            return field;
        };
        const auto alone = [&](qreal height, int p) {
            auto fresh = make(height);
            return pairs(page(*fresh, p, fonts, kind.rows));
        };
        auto field = make(40);
        const int pages = field->calcPageCount(fonts, kind.rows);
        ASSERT_GE(pages, 3);
        QList<int> order = range(1, pages);
        order += range(1, pages);
        for (int p = pages; p >= 1; --p)
            order.append(p);
        order += {2, 3, 1, 3};
        for (int p : order)
            EXPECT_EQ(pairs(page(*field, p, fonts, kind.rows)), alone(40, p)) << "page " << p;
        // Room for more items a page.
        field->setBounds(QRectF(0, 0, 200, 61));
        for (int p : {1, 2, 3, 2})
            EXPECT_EQ(pairs(page(*field, p, fonts, kind.rows)), alone(61, p)) << "page " << p << " of the taller field";
    }
}

TEST_F(FieldPaging, SingleItemFieldShowsTheFaceThePageNumberGives)
{
    auto field = GNPrinterLayoutField::make<RecordingField>();
    field->setListAllFaces(true, false);
    field->setBounds(QRectF(50, 60, 100, 20));
    field->setTopMargin(5, false);
    field->setLeftMargin(4, false);
    const auto fonts = set({1, 2, 1, 3});
    const IndexSet rows{1, 3};
    EXPECT_EQ(field->calcPageCount(fonts, rows), 5);

    // Drawn last page first: the pages show the same as in order.
    const QRectF page2(50, 852, 100, 20);
    for (int p = 6; p >= 1; --p)
        page(*field, p, fonts, rows);
    ASSERT_EQ(field->singles.size(), 6);
    struct Expected
    {
        int page, row, face;
    };
    const Expected expected[] = {{6, RecordingField::kNotFound, -1}, {5, 3, 2}, {4, 3, 1}, {3, 3, 0}, {2, 1, 1}, {1, 1, 0}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(expected[i].page);
        EXPECT_EQ(field->singles[i].page, expected[i].page);
        EXPECT_EQ(field->singles[i].row, expected[i].row);
        EXPECT_EQ(field->singles[i].face, expected[i].face);
    }

    // During the call the bounds are the page rectangle and the margins are
    // taken off once; afterwards the stored bounds are back.
    field->singles.clear();
    QImage image(10, 10, QImage::Format_ARGB32);
    QPainter painter(&image);
    field->drawInViewPrint(painter, page2, 2, fonts, rows);
    ASSERT_EQ(field->singles.size(), 1);
    EXPECT_EQ(field->singles[0].bounds, page2);
    EXPECT_EQ(field->singles[0].imageable, QRectF(54, 857, 96, 15));
    EXPECT_EQ(field->bounds(), QRectF(50, 60, 100, 20));

    // One selected font: face page − 1; past its faces nothing of it.
    field->singles.clear();
    EXPECT_EQ(field->calcPageCount(fonts, {3}), 3);
    page(*field, 3, fonts, {3});
    page(*field, 4, fonts, {3});
    EXPECT_EQ(field->singles[0].face, 2);
    EXPECT_EQ(field->singles[1].face, -1);
    EXPECT_EQ(field->singles[1].row, RecordingField::kNotFound);
}

TEST_F(FieldPaging, SingleItemFieldWithoutFacesShowsOneSelectedRowPerPage)
{
    auto field = GNPrinterLayoutField::make<RecordingField>();
    const auto fonts = set({1, 1, 1});
    EXPECT_EQ(field->calcPageCount(fonts, {0, 2}), 1);
    page(*field, 2, fonts, {0, 2});
    page(*field, 3, fonts, {0, 2});
    ASSERT_EQ(field->singles.size(), 2);
    EXPECT_EQ(field->singles[0].row, 2);
    // Beyond the selection there is no font, not the set's first one.
    EXPECT_EQ(field->singles[1].row, RecordingField::kNotFound);
}

// Item heights and the space between items are summed wide: a space of the
// largest or smallest int leaves no room for a second item, or for any, and
// the page is laid out without overflow.
TEST_F(FieldPaging, SpacesOfTheLargestIntsLeaveNoRoomWithoutOverflow)
{
    const auto fonts = fontsOnly(3);
    const struct
    {
        int space;
        int border;
        int perColumn;
    } cases[] = {{std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), 0},
                 {std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 0},
                 {std::numeric_limits<int>::max() - 10, 0, 0},
                 {5, std::numeric_limits<int>::min(), 7}};
    for (const auto &row : cases) {
        SCOPED_TRACE(row.space);
        auto field = listField(10, 2);
        field->setSpaceBetweenItems(row.space);
        field->setColumnsBorder(row.border);
        EXPECT_EQ(field->numberItemsPerColumn(), row.perColumn);
        EXPECT_EQ(field->calcPageCount(fonts, {}), 1);
        const auto items = page(*field, 1, fonts);
        EXPECT_EQ(items.size(), row.perColumn > 0 ? 3 : 0);
    }
}

TEST(FieldPagingIndex, IndexForPageNumber)
{
    const QList<int> rows{2, 5, 9};
    struct Case
    {
        int page;
        int index;
    };
    for (const Case &c : {Case{-1, 2}, Case{0, 2}, Case{1, 2}, Case{2, 5}, Case{3, 9}, Case{4, GNPrinterLayoutField::kNotFound}}) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(GNPrinterLayoutField::indexSetEntryForPageNumber(c.page, rows), c.index);
        EXPECT_EQ(GNPrinterLayoutField::indexSetEntryForPageNumber(c.page, IndexSet{2, 5, 9}), c.index);
    }
    EXPECT_EQ(GNPrinterLayoutField::indexSetEntryForPageNumber(1, QList<int>()), GNPrinterLayoutField::kNotFound);
}

} // namespace

#include "FakeLayoutDocument.h"

namespace {

TEST_F(FieldPaging, PrintingAFieldOfADocumentLeavesNoUndoStep)
{
    auto document = FakeLayoutDocument::make();
    auto field = GNPrinterLayoutField::make<RecordingField>();
    field->setDocument(document);
    field->setBounds(QRectF(10, 10, 50, 50));
    document->undo.removeAllActions();
    QImage image(10, 10, QImage::Format_ARGB32);
    QPainter painter(&image);
    field->drawInViewPrint(painter, QRectF(10, 802, 50, 50), 2, fontsOnly(2), {0, 1});
    EXPECT_EQ(field->singles.size(), 1);
    EXPECT_FALSE(document->undo.canUndo());
    EXPECT_EQ(field->bounds(), QRectF(10, 10, 50, 50));
}

} // namespace
