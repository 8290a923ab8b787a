// The printing view: reading a layout document, counting pages over the
// fields, the page rectangles, and which fields draw on a page.

#include "PrintTestFonts.h"
#include "core/Sets/GNSetsManager.h"
#include "layout/Fields/GNPrintPagewrightFontList.h"
#include "layout/Fields/GNPrinterLayoutField.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"
#include "layout/Printing/GNPrinterLayoutPrintingView.h"
#include "layout/Printing/GNSetsPrinterLayoutRef.h"
#include "platform/Files/FileBytes.h"
#include "platform/Printing/PrintInfo.h"
#include "platform/Coding/PropertyList.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A field that pages as told and records the rectangles it is drawn in.
class CountingField : public GNPrinterLayoutField
{
public:
    static std::shared_ptr<CountingField> paging(int pages)
    {
        auto field = make<CountingField>();
        field->setControlsPaging(true);
        field->pages = pages;
        return field;
    }
    // Paging is left at the field's default, so such a field asks for one page per selected row.
    // The tests below build on these bounds: a top of 60 becomes 852 on page 2.
    static std::shared_ptr<CountingField> single()
    {
        auto field = make<CountingField>();
        field->setBounds(QRectF(50, 60, 100, 20));
        return field;
    }
    // Leaves no record; a draw shows up in `drawn` through drawInViewPrintSinglePage alone.
    void drawNextItemPrint(QPainter &, int, const QRectF &, const std::shared_ptr<GNSetEntry> &, int) override {}
    void drawInViewPrintSinglePage(QPainter &, const std::shared_ptr<GNSetEntry> &, const QList<int> &,
                                   int pageNumber) override
    {
        // The bounds are noted as they stand during the call, so a view that moves the field down
        // to its page for the draw is caught doing so.
        drawn.append({pageNumber, bounds()});
    }
    int pages = 1;
    // Pairs of page number, counted from 1, and bounds. They pile up over draws until a test
    // clears them.
    QList<std::pair<int, QRectF>> drawn;
};

// Holds one set of six faces, selected in the shared sets manager. That manager is global state,
// so it is reset on both sides of a test to keep one test's selection out of the next.
class PrintingView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so no test runs without its
        // folder.
        ASSERT_TRUE(mTemp.isValid());
        PrintInfo::setSharedPrintInfo(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
        // The reset has to come before the set is selected; done afterwards it would drop the
        // selection with the old instance.
        GNSetsManager::resetSharedInstance();
        mSet = PrintTestFonts::setWithFaces(mTemp.path(), {1, 1, 1, 1, 1, 1});
        GNSetsManager::sharedInstance().setSelectedSetEntry(mSet);
    }
    void TearDown() override
    {
        // The managers are reset here, while mTemp still exists: the folder goes later, when the
        // fixture itself is destroyed.
        GNSetsManager::resetSharedInstance();
        GNFontFilesManager::resetSharedInstance();
    }
    // The selection lives in the shared manager, not in a view. Tests that count pages set it
    // before they hand the view its fields.
    static void selectRows(const IndexSet &rows) { GNSetsManager::sharedInstance().setSelectedEntryFonts(rows); }
    // A list field that holds `perPage` fonts on a page.
    static std::shared_ptr<GNPrinterLayoutField> listOf(int perPage)
    {
        auto field = GNPrinterLayoutField::make<GNPrintPagewrightFontList>();
        // The height is an exact multiple of one item's height, so the page count follows from the
        // six fonts: perPage 2 gives 3 pages, perPage 1 gives 6.
        field->setBounds(QRectF(0, 0, 300, perPage * field->singleItemHeight()));
        return field;
    }
    // Calls that keep the default name share one path in the test's folder, so a later layout
    // takes the place of an earlier one.
    QString writeLayout(const QVariant &document, const QString &name = QStringLiteral("layout.gnly"))
    {
        const QString path = mTemp.filePath(name);
        TestSupport::writeFile(path, PropertyList::writeXml(document));
        return path;
    }
    static QVariantMap layerOf(const QList<std::shared_ptr<GNPrinterLayoutField>> &fields)
    {
        // The layer writes its own property list, which spares the tests from spelling out the
        // keys of a well-formed field.
        auto layer = GNPrinterLayoutLayoutLayer::make();
        for (int i = 0; i < fields.size(); ++i)
            layer->insertLayoutField(fields[i], i);
        return layer->propertyListRepresentation(false);
    }
    static GNSetsPrinterLayoutRef ref(const QString &path)
    {
        GNSetsPrinterLayoutRef layout;
        layout.setPath(path);
        return layout;
    }

    QTemporaryDir mTemp;
    std::shared_ptr<GNSetEntry> mSet;
};

// A list pages over all six fonts of the set, whatever rows are selected; a single-item field asks
// for a page per selected row. The larger number wins: with 4 rows, a 3-page list beside a
// single-item field gives 4, and a 6-page list gives 6.
TEST_F(PrintingView, PageCountIsTheLargestOfThePagingFieldsAndTheSelectedRows)
{
    selectRows({0, 1, 2, 3});
    const QRectF paper(0, 0, 612, 792);
    // Whatever the order of the fields, the count is the same.
    struct Case
    {
        const char *what;
        QList<std::shared_ptr<GNPrinterLayoutField>> fields;
        uint32_t pages;
    };
    const auto list3 = listOf(2);   // 6 fonts, 2 a page: 3 pages
    const auto list6 = listOf(1);   // 6 pages
    const auto singleA = CountingField::single();
    const Case cases[] = {
        {"single-item fields alone: one page per selected row", {singleA, CountingField::single()}, 4},
        {"a list before a single-item field", {list3, singleA}, 4},
        {"a list behind a single-item field", {singleA, list3}, 4},
        {"the largest list", {list3, list6}, 6},
        {"a list larger than the rows", {singleA, list6}, 6},
        {"no fields", {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        GNPrinterLayoutPrintingView view(paper, c.fields);
        EXPECT_EQ(view.numberOfPages(), c.pages);
        // The frame is the pages stacked in one column, 792 points each: 3168 for 4 pages, and a
        // height of 0 when there are no fields.
        EXPECT_EQ(view.frame(), QRectF(0, 0, 612, 792 * c.pages));
    }
    // With nothing selected a single-item field yields no page at all, not one blank page.
    selectRows({});
    GNPrinterLayoutPrintingView none(paper, {singleA});
    EXPECT_EQ(none.numberOfPages(), 0u);
}

TEST_F(PrintingView, PagesStackAndFieldsDrawInTheirPlaceOnEachPage)
{
    // Three rows and one single-item field make three pages.
    selectRows({0, 1, 2});
    auto field = CountingField::single();
    GNPrinterLayoutPrintingView view(QRectF(0, 0, 612, 792), {field});
    ASSERT_EQ(view.numberOfPages(), 3u);
    int length = 0;
    EXPECT_TRUE(view.knowsPageRange(&length));
    EXPECT_EQ(length, 3);
    // Pages count from 1 and page n starts at (n - 1) * 792, so page 2 starts at 792. On paper it
    // still lands at the sheet's own corner, hence the location of (0, 0).
    EXPECT_EQ(view.rectForPage(2), QRectF(0, 792, 612, 792));
    EXPECT_EQ(view.locationOfPrintRect(view.rectForPage(2)), QPointF(0, 0));

    // Just a surface for the painter; the checks read the field's record, not the pixels.
    QImage image(612, 792, QImage::Format_ARGB32);
    QPainter painter(&image);
    view.drawRect(&painter, view.rectForPage(2));
    ASSERT_EQ(field->drawn.size(), 1);
    EXPECT_EQ(field->drawn[0].first, 2);
    // The field's own top of 60 plus the 792 of the page above it makes 852; left edge and size
    // stay as they were.
    EXPECT_EQ(field->drawn[0].second, QRectF(50, 852, 100, 20));

    // A field off the page is not asked to draw.
    field->setBounds(QRectF(700, 60, 100, 20));
    // The draw of page 2 is still on record and would fail the check for emptiness. The page is
    // 612 wide, so a left edge of 700 lies wholly beyond it.
    field->drawn.clear();
    view.drawRect(&painter, view.rectForPage(1));
    EXPECT_TRUE(field->drawn.isEmpty());
}

TEST_F(PrintingView, ReadsTheFirstLayerOfALayoutDocument)
{
    selectRows({0});
    auto first = GNPrinterLayoutField::make<GNPrintPagewrightFontList>();
    first->setBounds(QRectF(36, 36, 540, 720));
    auto second = GNPrinterLayoutField::make<GNPrintPagewrightFontList>();
    // The layers hold one and two fields, so a count of 1 below tells the first layer from the
    // second and from both together.
    const QVariantMap document{
        {QStringLiteral("DrawDocumentWidth"), QStringLiteral("612")},
        {QStringLiteral("LayoutLayersList"), QVariantList{layerOf({first}), layerOf({second, CountingField::single()})}}};
    GNPrinterLayoutPrintingView view(QRectF(0, 0, 612, 792));
    view.setPrinterLayout(ref(writeLayout(document)));
    EXPECT_FALSE(view.lastLoadError());
    ASSERT_EQ(view.layoutFields().size(), 1);
    EXPECT_EQ(view.layoutFields()[0]->bounds(), QRectF(36, 36, 540, 720));
    // The list's frame is tall enough for all six fonts, so one page does.
    EXPECT_EQ(view.numberOfPages(), 1u);
    EXPECT_EQ(view.paperSize(), QSizeF(612, 792));

    // Binary and text property lists read the same.
    const QString text = mTemp.filePath(QStringLiteral("text.gnly"));
    TestSupport::writeFile(text, PropertyList::writeOpenStep(document));
    view.setPrinterLayout(ref(text));
    // The view is the same one as before: a count of 1, not 2, shows that loading replaces the
    // fields already there.
    EXPECT_EQ(view.layoutFields().size(), 1);

    // No layers, or an empty list of them: no fields and no pages, and no
    // complaint.
    for (const QVariantMap &empty : {QVariantMap{}, QVariantMap{{QStringLiteral("LayoutLayersList"), QVariantList{}}}}) {
        // The view still holds a field when the first of these is loaded, so an empty document has
        // to clear it, not just add nothing.
        view.setPrinterLayout(ref(writeLayout(empty, QStringLiteral("empty.gnly"))));
        EXPECT_TRUE(view.layoutFields().isEmpty());
        EXPECT_EQ(view.numberOfPages(), 0u);
        EXPECT_FALSE(view.lastLoadError());
    }
}

TEST_F(PrintingView, AnUnusableDocumentLoadsNothingAndSaysWhy)
{
    selectRows({0});
    GNPrinterLayoutPrintingView view(QRectF(0, 0, 612, 792));
    // A good layout goes in first, so that the first failure has fields and pages to drop: six
    // fonts at two a page, 3 pages.
    view.setPrinterLayout(ref(writeLayout(QVariantMap{{QStringLiteral("LayoutLayersList"), QVariantList{layerOf({listOf(2)})}}})));
    ASSERT_EQ(view.numberOfPages(), 3u);

    struct Case
    {
        const char *what;
        QByteArray bytes;
    };
    // Each case gets one step further into the reading before it fails: the parse, the top-level
    // type, the type of the layer list, the type of a layer.
    const Case cases[] = {
        {"not a property list", QByteArray("GIF89a not a layout")},
        {"an array at the top", PropertyList::writeXml(QVariantList{1, 2})},
        {"layers that are no list", PropertyList::writeXml(QVariantMap{{QStringLiteral("LayoutLayersList"), 3}})},
        {"a layer that is no dictionary",
         PropertyList::writeXml(QVariantMap{{QStringLiteral("LayoutLayersList"), QVariantList{QStringLiteral("x")}}})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = mTemp.filePath(QStringLiteral("bad.gnly"));
        TestSupport::writeFile(path, c.bytes);
        view.setPrinterLayout(ref(path));
        EXPECT_TRUE(view.layoutFields().isEmpty());
        EXPECT_EQ(view.numberOfPages(), 0u);
        // Fatal, because the lines after it dereference the error.
        ASSERT_TRUE(view.lastLoadError());
        EXPECT_EQ(view.lastLoadError()->domain, QStringLiteral("GlyphnestPagewrightErrorDomain"));
        EXPECT_EQ(view.lastLoadError()->code, 1);
        EXPECT_EQ(view.lastLoadError()->path, path);
    }
    // A field of a kind no one knows, or of wrong-typed values, is read as
    // far as it can be.
    QVariantMap odd{{QStringLiteral("Class"), QStringLiteral("FontList")},
                    {QStringLiteral("Bounds"), QVariantList{1, 2}},
                    {QStringLiteral("NumberColumns"), QVariantMap{}}};
    // Two entries go in and one field comes out. QObject is a real Qt class but not a kind of
    // layout field, so naming an existing type is not enough to get one made.
    QVariantMap layer{{QStringLiteral("LayoutFieldsList"),
                       QVariantList{odd, QVariantMap{{QStringLiteral("Class"), QStringLiteral("QObject")}}}}};
    view.setPrinterLayout(ref(writeLayout(QVariantMap{{QStringLiteral("LayoutLayersList"), QVariantList{layer}}})));
    // The last bad document left its error in the view; a load that succeeds has to clear it.
    EXPECT_FALSE(view.lastLoadError());
    EXPECT_EQ(view.layoutFields().size(), 1);
}

TEST_F(PrintingView, PrintSettingsAreTheApplicationsAndChangeTheFrame)
{
    GNPrinterLayoutPrintingView view(QRectF(0, 0, 1, 1));
    EXPECT_FALSE(view.printInfo());
    const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF());
    // The provider is global, so it is in place just for the load and removed before the first
    // fatal check could leave the test early. That the view still has A4 afterwards shows it kept
    // the settings it was given at the load.
    PrintInfo::setApplicationProvider([a4] { return std::optional<QPageLayout>(a4); });
    selectRows({0, 1});
    auto list = listOf(1);
    view.setPrinterLayout(ref(writeLayout(QVariantMap{{QStringLiteral("LayoutLayersList"), QVariantList{layerOf({list})}}})));
    PrintInfo::setApplicationProvider(nullptr);
    ASSERT_TRUE(view.printInfo());
    EXPECT_EQ(view.paperSize().toSize(), QSize(842, 595));
    EXPECT_EQ(view.numberOfPages(), 6u);
    // Six pages of 595 points make 3570. Page heights are whole points: with A4's unrounded 595.28
    // the total would round to 3572.
    EXPECT_EQ(view.frame().size().toSize(), QSize(842, 595 * 6));
    // Setting the same settings again must leave the frame alone: its height is worked out from
    // the paper, not multiplied by the page count a second time.
    view.setPrintInfo(*view.printInfo());
    EXPECT_EQ(view.frame().size().toSize(), QSize(842, 595 * 6));
}

} // namespace

// A print gives memory back once its own pages have read a fair amount of
// files (32 MB), not for what was read before it began: a print of one face
// after the window read a font of many faces does not walk the heap.
TEST_F(PrintingView, PagesGiveMemoryBackForWhatTheirPrintRead)
{
#ifndef __GLIBC__
    GTEST_SKIP() << "memory is given back only with the GNU C library's allocator";
#endif
    const QString path = mTemp.filePath(QStringLiteral("large.bin"));
    {
        // The block closes the file before it is read. Resizing gives it its 20 MB without writing
        // any data.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(20) * 1024 * 1024));
    }
    const auto readLarge = [&] { ASSERT_TRUE(FileBytes::read(path).has_value()); };
    // Read before the print: 40 MB.
    readLarge();
    readLarge();
    GNPrinterLayoutPrintingView view(QRectF(0, 0, 612, 792), {CountingField::single()});
    // The counter is static and may already have moved in an earlier test, so the checks compare
    // with this value instead of 0.
    const quint64 before = GNPrinterLayoutPrintingView::memoryGivenBack();
    view.pageDrawn();
    // Were the earlier 40 MB counted, they would pass the 32 MB mark here.
    EXPECT_EQ(GNPrinterLayoutPrintingView::memoryGivenBack(), before);
    // Read by the print's pages: 20 MB, then 40.
    readLarge();
    view.pageDrawn();
    // 20 MB is still below 32.
    EXPECT_EQ(GNPrinterLayoutPrintingView::memoryGivenBack(), before);
    readLarge();
    view.pageDrawn();
    // Reading the same file again counts again: 20 + 20 = 40 MB passes the mark, and memory is
    // given back once.
    EXPECT_EQ(GNPrinterLayoutPrintingView::memoryGivenBack(), before + 1);
    view.pageDrawn();
    // Giving back starts the count afresh, so a page that follows with no new reading does not set
    // it off again.
    EXPECT_EQ(GNPrinterLayoutPrintingView::memoryGivenBack(), before + 1);
}
