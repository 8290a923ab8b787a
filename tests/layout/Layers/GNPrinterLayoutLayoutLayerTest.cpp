/*
 * Checks how a layer keeps an ordered list of fields, a selection and two lists of guides, and how
 * edits to them reach the document's undo stack. The fixture ties a fresh layer to a fake
 * document, and the tests edit the layer and then read the effects back from both. Later tests
 * turn layers into property lists, write those out as XML and read them again, with whole, damaged
 * and stored input. The last test draws a layer into an image and looks at single pixels.
 */
#include "layout/Fields/GNPrinterLayoutField.h"
#include "layout/Layers/GNLayoutDocumentReader.h"
#include "layout/Layers/GNPrinterLayoutLayerGuide.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"
#include "platform/Foundation/NotificationCenter.h"
#include "platform/Coding/PropertyList.h"
#include "platform/Coding/SequentialArchiver.h"

#include "FakeLayoutDocument.h"
#include "TestSupport.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Field = GNPrinterLayoutField;
using Layer = GNPrinterLayoutLayoutLayer;
using Guide = GNPrinterLayoutLayerGuide;

// Tests that build on this fixture name fields by letters: a field's x position is its letter's
// distance from A, so a string such as "ACB" describes a whole field order.
class LayerTest : public ::testing::Test
{
protected:
    // Replaces both objects, so a test may call it again in a loop to start each case with an
    // empty layer and an empty undo stack.
    void SetUp() override
    {
        doc = FakeLayoutDocument::make();
        layer = Layer::make();
        // The document must be set before fields go in: insertion passes it on to the field and
        // registers the undo step there.
        layer->setDocument(doc);
        doc->currentLayer = layer;
    }

    // Fields named by their x position, for readable orders.
    std::shared_ptr<Field> fieldAt(int x)
    {
        auto f = Field::make<Field>();
        f->setBounds(QRectF(x, 0, 10, 10));
        return f;
    }
    // Turns each x back into a letter, cut to a whole number: x 0 gives A, x 2 gives C. A field
    // moved sideways therefore changes its letter.
    QString order() const
    {
        QString s;
        for (const auto &f : layer->layoutFields())
            s += QChar(u'A' + int(f->bounds().x()));
        return s;
    }
    // Appends one field per letter, since the insertion index is the current size. Insertion both
    // registers an undo step and selects the field, so both traces are wiped and a test sees only
    // the effects of its own edits.
    void fill(const QString &names)
    {
        for (QChar c : names)
            layer->insertLayoutField(fieldAt(c.unicode() - u'A'), layer->layoutFields().size());
        doc->undo.removeAllActions();
        layer->clearSelection();
    }
    // Gives the first field with that letter, or null when there is none. The tests dereference
    // the result directly, so they may ask only for letters still in the layer.
    std::shared_ptr<Field> named(QChar c) const
    {
        for (const auto &f : layer->layoutFields())
            if (int(f->bounds().x()) == c.unicode() - u'A')
                return f;
        return nullptr;
    }

    // Edits leave their traces here: undo steps, a ruler update count and the redisplayed
    // rectangles.
    std::shared_ptr<FakeLayoutDocument> doc;
    std::shared_ptr<Layer> layer;
};

} // namespace

TEST(GNPrinterLayoutLayoutLayerTest, ANewLayerHasTheDocumentedDefaults)
{
    const auto layer = Layer::make();
    EXPECT_EQ(layer->layerName(), QStringLiteral("Layer"));
    EXPECT_EQ(layer->layerColor(), QColor(Qt::blue));
    EXPECT_EQ(layer->layerColorName(), QStringLiteral("Blue"));
    EXPECT_TRUE(layer->visible());
    EXPECT_FALSE(layer->locked());
    EXPECT_TRUE(layer->showGuides());
    EXPECT_FALSE(layer->lockGuides());
    EXPECT_EQ(layer->snapToTolerance(), 6.0f);
    EXPECT_TRUE(layer->layoutFields().isEmpty());
}

TEST(GNPrinterLayoutLayoutLayerTest, NotifyingSettersPostBothNotificationsOnlyOnAChange)
{
    const auto layer = Layer::make();
    QStringList posted;
    // The observer takes any notification name but only this layer as sender, so the list shows
    // exactly what the layer posted, in order.
    auto observer = NotificationCenter::defaultCenter().addObserver(
        {}, [&posted](const Notification &n) { posted.append(n.name); }, layer.get());
    // A new layer is already unlocked, so this call changes nothing and must stay silent. The next
    // two calls do change values, but through setters that never post.
    layer->setIsLocked(false);
    layer->setLocked(true);
    layer->setLayerColorName(QStringLiteral("Red"));
    EXPECT_TRUE(posted.isEmpty());
    // The layer is locked by now, so the same call as before is a real change and posts both
    // names, the layers notification first.
    layer->setIsLocked(false);
    EXPECT_EQ(posted, (QStringList{Layer::kLayersChangedNotification, Layer::kInfoDidChangeNotification}));
    posted.clear();
    // Each of these four calls departs from a default, and each posts two notifications, which
    // makes eight.
    layer->setIsVisible(false);
    layer->setShowGuidesScript(false);
    layer->setLockGuidesScript(true);
    layer->setLayerName(QStringLiteral("Back"));
    EXPECT_EQ(posted.size(), 8);
}

TEST_F(LayerTest, InsertingSelectsAndItsUndoRemovesAndDeselects)
{
    const auto f = fieldAt(0);
    layer->insertLayoutField(f, 0);
    EXPECT_EQ(f->document(), doc);
    EXPECT_TRUE(layer->layoutFieldIsSelected(f));
    EXPECT_GT(doc->rulerUpdates, 0);
    EXPECT_FALSE(doc->redisplayedRects.isEmpty());
    ASSERT_TRUE(doc->undo.canUndo());
    doc->undo.undo();
    EXPECT_TRUE(layer->layoutFields().isEmpty());
    EXPECT_FALSE(layer->layoutFieldIsSelected(f));
    // Redo has to bring back the very same field object, because the lists compare shared pointers
    // and not contents.
    doc->undo.redo();
    EXPECT_EQ(layer->layoutFields(), QList<std::shared_ptr<Field>>{f});
}

TEST_F(LayerTest, ARemovedFieldLivesInTheUndoStepAndComesBackAtItsPlace)
{
    fill(QStringLiteral("ABC"));
    // A weak pointer does not keep the field alive. Once the field has left the layer, the pointer
    // can stay valid only if the undo step owns the field.
    std::weak_ptr<Field> b = named(u'B');
    layer->removeLayoutField(named(u'B'));
    layer->removeLayoutField(fieldAt(7)); // not in the layer: nothing
    EXPECT_EQ(order(), QStringLiteral("AC"));
    EXPECT_EQ(doc->undo.undoCount(), 1);
    ASSERT_FALSE(b.expired());
    doc->undo.undo();
    EXPECT_EQ(order(), QStringLiteral("ABC"));
    doc->undo.redo();
    EXPECT_EQ(order(), QStringLiteral("AC"));
}

TEST_F(LayerTest, ReorderingUndoesAndRedoes)
{
    // The place counts the gaps of the list before the move: 0 is the
    // front, 4 behind the last.
    struct Case
    {
        QChar field;
        int to;
        const char *after;
    };
    // Worked example: A to gap 2 means between B and C, and as taking A out shifts the rest down
    // by one, it ends at index 1. Gaps 1 and 2 are the two sides of B itself, so neither moves it.
    // D to 5 lies past the last gap and leaves D at the end.
    const Case cases[] = {
        {u'A', 4, "BCDA"}, {u'D', 0, "DABC"}, {u'C', 1, "ACBD"}, {u'A', 2, "BACD"},
        {u'B', 1, "ABCD"}, {u'B', 2, "ABCD"}, {u'D', 5, "ABCD"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.after);
        // Starts over, so that neither the order nor the undo steps of the previous case leak into
        // this one.
        SetUp();
        fill(QStringLiteral("ABCD"));
        layer->moveLayoutField(named(c.field), c.to);
        EXPECT_EQ(order(), QString::fromLatin1(c.after));
        // A move that leaves the order as it was registers nothing.
        const bool moved = order() != QStringLiteral("ABCD");
        ASSERT_EQ(doc->undo.canUndo(), moved);
        if (!moved)
            continue;
        doc->undo.undo();
        EXPECT_EQ(order(), QStringLiteral("ABCD"));
        doc->undo.redo();
        EXPECT_EQ(order(), QString::fromLatin1(c.after));
    }
}

TEST_F(LayerTest, SelectionOrderAndTheSelectedOnlyPropertyList)
{
    fill(QStringLiteral("ABC"));
    // With nothing selected the field list is empty, yet the layer's own entries are still
    // written.
    EXPECT_TRUE(layer->propertyListRepresentation(true).value("LayoutFieldsList").toList().isEmpty());
    EXPECT_TRUE(layer->propertyListRepresentation(true).contains("LayoutLayerName"));
    // Selected back to front on purpose: the result must follow the layer's order, A before C, and
    // not the order of the clicks.
    layer->selectLayoutField(named(u'C'));
    layer->selectLayoutField(named(u'A'));
    EXPECT_EQ(layer->orderedSelectedLayoutFields(), (QList<std::shared_ptr<Field>>{named(u'A'), named(u'C')}));
    const QVariantList written = layer->propertyListRepresentation(true).value("LayoutFieldsList").toList();
    ASSERT_EQ(written.size(), 2);
    EXPECT_EQ(written.at(0).toMap().value("Bounds").toString(), QStringLiteral("{{0, 0}, {10, 10}}"));
}

TEST_F(LayerTest, GuidePositionsUndoThroughTheDocumentOfTheLayerThatReadThem)
{
    // The entry sits in the vertical list but says NO, which shows that the flag is read from the
    // entry itself and not derived from the list it is in. Numbers arrive as text.
    const QVariantMap plist{
        {"VerticalGuides", QVariantList{QVariantMap{{"VerticalGuide", "NO"}, {"GuidePosition", "100"}}}},
    };
    auto read = Layer::layoutLayerWithPropertyListRepresentation(plist, doc);
    read->setDocument(doc);
    ASSERT_EQ(read->verticalGuides().size(), 1);
    const auto guide = read->verticalGuides().first();
    EXPECT_EQ(guide->layer(), read);
    EXPECT_FALSE(guide->verticalGuide());
    EXPECT_EQ(guide->position(), 100);
    EXPECT_FALSE(doc->undo.canUndo());

    int posts = 0;
    auto observer = NotificationCenter::defaultCenter().addObserver(
        Guide::kPositionChangedNotification, [&posts](const Notification &) { ++posts; }, guide.get());
    // Setting the position it already has registers no undo step but still posts. Together with
    // the move to 140 that gives the two posts expected below, unlike the layer's setters, which
    // stay silent without a change.
    guide->setGuidePosition(100);
    EXPECT_FALSE(doc->undo.canUndo());
    guide->setGuidePosition(140);
    EXPECT_EQ(posts, 2);
    doc->undo.undo();
    EXPECT_EQ(guide->position(), 100);
    doc->undo.redo();
    EXPECT_EQ(guide->position(), 140);
}

TEST_F(LayerTest, ALayoutOfLayersFieldsAndGuidesSurvivesAFileAndPlistlib)
{
    fill(QStringLiteral("AB"));
    named(u'A')->setNumberColumns(3);
    layer->setLayerName(QStringLiteral("Front"));
    layer->setLayerColor(QColor(250, 128, 0));
    layer->setLayerColorName(QStringLiteral("Orange"));
    auto vertical = std::make_shared<Guide>();
    vertical->setVerticalGuide(true);
    vertical->setGuidePosition(100);
    // The second argument picks the list, true for the vertical one. The guide's own flag is set
    // separately, and the horizontal guide below keeps its default, which is written as NO.
    layer->addGuide(vertical, true);
    auto horizontal = std::make_shared<Guide>();
    horizontal->setGuidePosition(-20);
    layer->addGuide(horizontal, false);
    auto second = Layer::make();
    // This layer has no document, and inserting a field works all the same.
    second->insertLayoutField(fieldAt(5), 0);

    const QVariantMap layerPlist = layer->propertyListRepresentation(false);
    const QVariantMap guidePlist = layerPlist.value("VerticalGuides").toList().value(0).toMap();
    EXPECT_EQ(guidePlist.value("VerticalGuide").toString(), QStringLiteral("YES"));
    EXPECT_EQ(guidePlist.value("GuidePosition").toString(), QStringLiteral("100"));

    const QVariantMap document{
        {"DrawDocumentVersion", "1"},
        {"LayoutLayersList", QVariantList{layerPlist, second->propertyListRepresentation(false)}},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("layout.gnly"));
    TestSupport::writeFile(path, PropertyList::writeXml(document));

    // The document given here is handed on to the fields that are read, as checked below.
    const auto result = GNLayoutDocumentReader::readLayers(TestSupport::readFile(path), doc);
    EXPECT_EQ(result.errorCode, 0);
    ASSERT_EQ(result.layers.size(), 2);
    const auto back = result.layers.first();
    EXPECT_EQ(back->layerName(), QStringLiteral("Front"));
    EXPECT_EQ(back->layerColor(), QColor(250, 128, 0));
    EXPECT_EQ(back->layerColorName(), QStringLiteral("Orange"));
    EXPECT_TRUE(back->visible());
    ASSERT_EQ(back->layoutFields().size(), 2);
    EXPECT_EQ(back->layoutFields().at(0)->numberColumns(), 1); // no columns section: not written
    EXPECT_EQ(back->layoutFields().at(1)->bounds(), QRectF(1, 0, 10, 10));
    EXPECT_EQ(back->layoutFields().at(0)->document(), doc);
    ASSERT_EQ(back->verticalGuides().size(), 1);
    EXPECT_EQ(back->verticalGuides().first()->position(), 100);
    ASSERT_EQ(back->horizontalGuides().size(), 1);
    EXPECT_EQ(back->horizontalGuides().first()->position(), -20);
    // Comparing the complete rewritten list also covers the entries that have no check of their
    // own.
    EXPECT_EQ(back->propertyListRepresentation(false), layerPlist);
    EXPECT_EQ(result.layers.at(1)->layoutFields().size(), 1);

    // A missing interpreter fails the test instead of skipping it, so the cross-check cannot drop
    // out unnoticed.
    if (!TestSupport::haveTool(QStringLiteral("python3")))
        GTEST_FAIL() << "python3 is not installed (scripts/install-deps.sh installs it)";
    // Python's plistlib reads the same file as an independent parser, so an error shared by this
    // program's writer and reader would still show.
    const QString script = QStringLiteral(
        "import plistlib, sys\n"
        "d = plistlib.load(open(sys.argv[1], 'rb'))\n"
        "l = d['LayoutLayersList'][0]\n"
        "print(l['LayoutLayerName'], len(l['LayoutFieldsList']), l['VerticalGuides'][0]['GuidePosition'],\n"
        "      l['HorizontalGuides'][0]['VerticalGuide'], l['LayoutFieldsList'][1]['Class'])\n");
    EXPECT_EQ(TestSupport::runTool(QStringLiteral("python3"), {QStringLiteral("-c"), script, path}).trimmed(),
              QStringLiteral("Front 2 100 NO GNPrinterLayoutField"));
}

TEST(GNLayoutDocumentReaderTest, DamagedDocumentsLoadWhatTheyCan)
{
    struct Case
    {
        const char *what;
        QByteArray data;
        int errorCode;
        int layers;
        int fields;
    };
    auto xml = [](const QVariant &v) { return PropertyList::writeXml(v); };
    const QVariantMap goodField{{"Class", "GNPrinterLayoutField"}, {"Bounds", "{{1, 1}, {5, 5}}"}};
    // Of the five field entries only the two good ones survive; the text, the unknown class and
    // the numeric class are dropped. The name and colour have the wrong types and fall back to the
    // defaults. The guide entry 7 is dropped, while the one with an unusable position is kept at
    // 0.
    const QVariantMap mixedLayer{
        {"LayoutLayerName", QByteArray("not a text")},
        {"LayoutLayerColor", QStringLiteral("blue")},
        {"LayoutFieldsList", QVariantList{goodField, "not a dictionary", QVariantMap{{"Class", "Nope"}},
                                          QVariantMap{{"Class", 12}}, goodField}},
        {"VerticalGuides", QVariantList{7, QVariantMap{{"GuidePosition", QVariantList{}}}}},
        {"HorizontalGuides", QStringLiteral("none")},
    };
    // Error 1 means that no list of layers could be found at all. Damage inside that list is no
    // error: the bad parts are left out and the code stays 0.
    const Case cases[] = {
        {"not a property list", QByteArray("\x89PNG garbage"), 1, 0, 0},
        {"empty", QByteArray(), 1, 0, 0},
        {"top level is an array", xml(QVariantList{1, 2}), 1, 0, 0},
        {"no layer list", xml(QVariantMap{{"DrawDocumentVersion", "1"}}), 1, 0, 0},
        {"layer list of the wrong type", xml(QVariantMap{{"LayoutLayersList", "x"}}), 1, 0, 0},
        {"mixed good and bad", xml(QVariantMap{{"LayoutLayersList", QVariantList{"x", mixedLayer}}}), 0, 1, 2},
        {"fields list of the wrong type",
         xml(QVariantMap{{"LayoutLayersList", QVariantList{QVariantMap{{"LayoutFieldsList", goodField}}}}}), 0, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = GNLayoutDocumentReader::readLayers(c.data);
        EXPECT_EQ(result.errorCode, c.errorCode);
        EXPECT_EQ(result.errorString.isEmpty(), c.errorCode == 0);
        ASSERT_EQ(result.layers.size(), c.layers);
        // An empty list has no last element, so the fields are counted only where a layer is
        // expected.
        if (c.layers)
            EXPECT_EQ(result.layers.last()->layoutFields().size(), c.fields);
    }
    const auto mixed = GNLayoutDocumentReader::readLayers(xml(QVariantMap{{"LayoutLayersList", QVariantList{mixedLayer}}}));
    ASSERT_EQ(mixed.layers.size(), 1);
    EXPECT_EQ(mixed.layers.first()->layerName(), QStringLiteral("Layer"));
    EXPECT_EQ(mixed.layers.first()->layerColor(), QColor(Qt::blue));
    ASSERT_EQ(mixed.layers.first()->verticalGuides().size(), 1);
    EXPECT_EQ(mixed.layers.first()->verticalGuides().first()->position(), 0);
    EXPECT_TRUE(mixed.layers.first()->horizontalGuides().isEmpty());
}

TEST(GNLayoutDocumentReaderTest, ShippedFixtureLayoutsReadWriteAndReadUnchanged)
{
    // One fixture is binary by name; both must yield the same values below.
    for (const char *name : {"layout/two-layers.gnly", "layout/one-layer-binary.gnly"}) {
        SCOPED_TRACE(name);
        const QByteArray bytes = TestSupport::readFile(TestSupport::fixturePath(QString::fromLatin1(name)));
        ASSERT_FALSE(bytes.isEmpty());
        const auto first = GNLayoutDocumentReader::readLayers(bytes);
        ASSERT_EQ(first.errorCode, 0);
        ASSERT_FALSE(first.layers.isEmpty());
        const auto front = first.layers.first();
        EXPECT_EQ(front->layerName(), QStringLiteral("Front"));
        EXPECT_EQ(front->verticalGuides().size(), 3);
        EXPECT_EQ(front->horizontalGuides().size(), 2);
        ASSERT_GE(front->layoutFields().size(), 2);
        const auto list = front->layoutFields().at(1);
        EXPECT_EQ(list->numberColumns(), 2);
        EXPECT_EQ(list->fontNameFontSize(), 18);
        EXPECT_EQ(list->textJustification(), 2);
        EXPECT_EQ(list->bounds(), QRectF(36, 96, 540, 600));

        QVariantList written;
        for (const auto &layer : first.layers)
            written.append(layer->propertyListRepresentation(false));
        // Only the layer list is wrapped, without a version entry, which the reader does not need.
        // The second writing is compared with the first, so the file's own format plays no part.
        const auto second =
            GNLayoutDocumentReader::readLayers(PropertyList::writeXml(QVariantMap{{"LayoutLayersList", written}}));
        ASSERT_EQ(second.layers.size(), first.layers.size());
        for (qsizetype i = 0; i < written.size(); ++i)
            EXPECT_EQ(second.layers.at(i)->propertyListRepresentation(false), written.at(i));
    }
}

TEST_F(LayerTest, DrawsGuidesAndFieldFramesUnlessHidden)
{
    fill(QStringLiteral("A"));
    // From here on the field no longer answers to A, because its x is now 20.
    named(u'A')->setBounds(QRectF(20, 20, 40, 30));
    auto guide = std::make_shared<Guide>();
    guide->setVerticalGuide(true);
    guide->setGuidePosition(80);
    layer->addGuide(guide, true);
    doc->pageSize = QSizeF(100, 100);

    auto render = [this] {
        QImage image(100, 100, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        layer->draw(painter, QRectF(0, 0, 100, 100), doc.get());
        // The painter has to finish before the image it paints on is handed back.
        painter.end();
        return image;
    };
    const QImage shown = render();
    if (qEnvironmentVariableIsSet("GN_KEEP_RENDERINGS"))
        shown.save(QStringLiteral("/tmp/layer-rendering.png"));
    // The guide in the layer colour across the page, the field framed in
    // the fields colour preference.
    // (Guides are half a unit wide: at one pixel a unit they cover half of
    // the pixel column they cross.)
    EXPECT_EQ(shown.pixelColor(80, 50).blue(), 255);
    // Half-covered blue on white leaves blue at 255 and brings red down to about half, hence the
    // limit of 128.
    EXPECT_LE(shown.pixelColor(80, 50).red(), 128);
    // The first point lies on the frame's left edge, x 20 between y 20 and 50. The second is the
    // middle of the field, which must stay unfilled.
    EXPECT_NE(shown.pixelColor(20, 35), QColor(Qt::white));
    EXPECT_EQ(shown.pixelColor(40, 35), QColor(Qt::white));

    layer->setVisible(false);
    const QImage hidden = render();
    for (int y = 0; y < 100; y += 3)
        for (int x = 0; x < 100; x += 3)
            ASSERT_EQ(hidden.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;
}
