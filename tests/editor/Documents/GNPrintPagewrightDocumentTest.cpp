// The layout document: a new document, the file's round trip and header
// defaults, damaged files, layers with undo, the modified state, and what
// outside readers make of the file.

#include "EditorTestSupport.h"
#include "TestSupport.h"

#include "layout/Layers/GNLayoutDocumentReader.h"
#include "layout/Layers/GNPrinterLayoutLayerGuide.h"
#include "layout/Printing/GNPrinterLayoutPrintingView.h"
#include "layout/Printing/GNShippedLayouts.h"
#include "platform/Coding/PropertyList.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace EditorTestSupport;

namespace {

// Checks the layout document by itself, with no window: a document is built in memory, written as
// text or XML, read into a second one, and the two are compared value by value. richDocument gives
// the round-trip, failed-save, catalog and outside-reader tests one shared input, while the tests
// of bad input alter the dictionary or hand over raw bytes. Fields come in through addField, which
// keeps them off the undo stack, so a test counts undo steps from its own first edit. The
// selected-field manager is shared by the whole process and learns of a document when it is made,
// so the fixture resets it before a test makes one.
QByteArray fileBytes(const QString &path)
{
    // A file that can't be opened gives empty bytes, not an error, so the failure shows at the
    // caller's first check of the contents.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // The count is compared because QFile::write returns -1 on an error and may take fewer bytes
    // than it was given. The size is not looked at when the open fails.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A document with three layers (the second hidden, the third locked),
// guides, fields, an odd page size and margins.
std::shared_ptr<GNPrintPagewrightDocument> richDocument()
{
    // The four margins differ from each other and from the default of 36, so a swapped or unread
    // key shows. The half point in 500.5 shows a width cut to a whole number, and it is exact in
    // binary, so the tests can compare it for equality.
    auto document = GNPrintPagewrightDocument::make();
    document->setDocumentSize(QSizeF(500.5, 700));
    document->setTopMargin(10);
    document->setBottomMargin(20);
    document->setLeftMargin(30);
    document->setRightMargin(40);
    document->currentLayoutLayer()->setLayerName(QStringLiteral("Background"));
    // Both fields go into the current layer, here the only one, before the others exist. Later
    // tests count on finding exactly two fields in the first layer, in this order.
    addField(*document, QRectF(10, 20, 100, 50));
    addField(*document, QRectF(200, 300, 40, 60))->setFillColor(QColor(255, 0, 0));
    auto second = document->makeNewLayer();
    second->setLayerName(QStringLiteral("Hidden one"));
    second->setLayerColor(QColor(0, 128, 0));
    second->setLayerColorName(QStringLiteral("Green"));
    second->setVisible(false);
    auto guide = std::make_shared<GNPrinterLayoutLayerGuide>();
    guide->setVerticalGuide(true);
    guide->setGuidePosition(144);
    // The second argument says which list the guide joins: true here for the vertical guides,
    // false below for the horizontal ones. The round trip looks for 144 among the second layer's
    // vertical guides and 72 among the third's horizontal ones.
    second->addGuide(guide, true);
    document->addLayoutLayer(second);
    auto third = document->makeNewLayer();
    // The ü tries the encoding of names: it has to come back from the text form in the round trip,
    // and from the XML form when Python prints it.
    third->setLayerName(QStringLiteral("Locked ü"));
    third->setLocked(true);
    auto hguide = std::make_shared<GNPrinterLayoutLayerGuide>();
    hguide->setGuidePosition(72);
    third->addGuide(hguide, false);
    document->addLayoutLayer(third);
    return document;
}

} // namespace

// Gives a test an empty folder of its own and a selected-field manager that has forgotten the test
// before. The folder goes with the fixture object, so files need no clearing away.
class LayoutDocument : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test's body, so no test runs without its
        // folder.
        ASSERT_TRUE(mTemp.isValid());
        GNSelectedLayoutFieldManager::defaultManager().reset();
    }
    QString path(const char *name) const { return mTemp.filePath(QString::fromLatin1(name)); }
    QTemporaryDir mTemp;
};

TEST_F(LayoutDocument, NewDocumentHasOneBlueLayerAndIsTheEditedOne)
{
    auto document = GNPrintPagewrightDocument::make();
    ASSERT_EQ(document->numberLayers(), 1);
    EXPECT_EQ(document->layoutLayers().first()->layerName(), QStringLiteral("Layer 1"));
    EXPECT_EQ(document->layoutLayers().first()->layerColorName(), QStringLiteral("Blue"));
    EXPECT_EQ(document->currentLayer(), 0);
    // A new page is 612 by 792, whereas a file that names no height is read as 720 high. The two
    // defaults are separate, and the header test below holds the other one.
    EXPECT_EQ(document->documentSize(), QSizeF(612, 792));
    EXPECT_EQ(document->topMargin(), 36);
    EXPECT_EQ(document->rightMargin(), 36);
    EXPECT_FALSE(document->isModified());
    EXPECT_EQ(GNSelectedLayoutFieldManager::defaultManager().layoutFieldsDocument(), document);
    // Out-of-range indexes leave the current layer alone.
    document->setCurrentLayer(1);
    // With one layer the only valid index is 0, so 1 is the first past the end and -1 the first
    // before the start.
    document->setCurrentLayer(-1);
    EXPECT_EQ(document->currentLayer(), 0);
}

TEST_F(LayoutDocument, FileRoundTripKeepsPageLayersGuidesAndFields)
{
    auto written = richDocument();
    QString error;
    ASSERT_TRUE(written->writeToFile(path("rich.gnly"), &error)) << error.toStdString();
    EXPECT_FALSE(written->isModified());
    const QByteArray bytes = fileBytes(path("rich.gnly"));
    // Old-style text, ASCII only.
    EXPECT_TRUE(bytes.startsWith('{'));
    for (char c : bytes)
        ASSERT_GE(static_cast<unsigned char>(c), 0) << "non-ASCII byte";
    EXPECT_TRUE(bytes.contains("DrawDocumentWidth = \"500.500000\"") || bytes.contains("DrawDocumentWidth = 500.500000"));

    // The reading document starts with one layer of its own. Three layers afterwards, not four,
    // show that reading replaces the layers instead of adding to them.
    auto read = GNPrintPagewrightDocument::make();
    GNPrintPagewrightDocument::ReadReport report;
    ASSERT_TRUE(read->readFromFile(path("rich.gnly"), &error, &report)) << error.toStdString();
    EXPECT_EQ(report.skippedFields, 0);
    EXPECT_FALSE(report.printSettingsRefused);
    EXPECT_EQ(read->documentSize(), QSizeF(500.5, 700));
    EXPECT_EQ(read->topMargin(), 10);
    EXPECT_EQ(read->bottomMargin(), 20);
    EXPECT_EQ(read->leftMargin(), 30);
    EXPECT_EQ(read->rightMargin(), 40);
    ASSERT_EQ(read->numberLayers(), 3);
    EXPECT_EQ(read->currentLayer(), 0);
    // The layers are compared by position, so their order is checked along with their contents.
    // The hidden second and the locked third are what give the flag checks below something to
    // find.
    for (int i = 0; i < 3; ++i) {
        const auto &a = written->layoutLayers().at(i);
        const auto &b = read->layoutLayers().at(i);
        EXPECT_EQ(b->layerName(), a->layerName());
        EXPECT_EQ(b->layerColor(), a->layerColor());
        EXPECT_EQ(b->layerColorName(), a->layerColorName());
        EXPECT_EQ(b->verticalGuides().size(), a->verticalGuides().size());
        EXPECT_EQ(b->horizontalGuides().size(), a->horizontalGuides().size());
        // The flags are not stored: everything reads back visible, unlocked.
        EXPECT_TRUE(b->visible());
        EXPECT_FALSE(b->locked());
        // The layers, and the field checked further down, must point to the document that read
        // them, since undo and selection are reached through it.
        EXPECT_EQ(b->document(), read);
    }
    EXPECT_EQ(read->layoutLayers().at(1)->verticalGuides().first()->position(), 144);
    EXPECT_EQ(read->layoutLayers().at(2)->horizontalGuides().first()->position(), 72);
    const auto fields = read->layoutLayers().first()->layoutFields();
    ASSERT_EQ(fields.size(), 2);
    EXPECT_EQ(fields.at(0)->bounds(), QRectF(10, 20, 100, 50));
    EXPECT_EQ(fields.at(1)->fillColor(), QColor(255, 0, 0));
    EXPECT_EQ(fields.at(0)->document(), read);
    // Opening is no edit.
    EXPECT_FALSE(read->undoManager()->canUndo());
    EXPECT_FALSE(read->isModified());
    EXPECT_EQ(read->filePath(), path("rich.gnly"));
}

// A header key that is missing or can't be used falls back to its default, and the file still
// opens. A bad value is not clamped or repaired: -5 and 1e30 both give 612, not 5 or some largest
// width. Each key falls back alone, so a width of 500.5 is kept beside the default height of 720.
TEST_F(LayoutDocument, HeaderDefaultsForMissingAndDamagedKeys)
{
    struct Case
    {
        const char *name;
        QVariantMap header;
        QSizeF size;
        int top;
    };
    // One empty dictionary stands as the layer in all the cases, so they differ in their header
    // keys alone.
    const QVariantMap layers{{QStringLiteral("LayoutLayersList"), QVariantList{QVariantMap()}}};
    auto with = [&](std::initializer_list<std::pair<const char *, QVariant>> entries) {
        // The map is copied for each call, so the keys of one case don't reach the next.
        QVariantMap map = layers;
        for (const auto &[key, value] : entries)
            map.insert(QString::fromLatin1(key), value);
        return map;
    };
    const Case cases[] = {
        {"no size keys", with({}), QSizeF(612, 720), 36},
        {"width only", with({{"DrawDocumentWidth", QStringLiteral("500.5")}}), QSizeF(500.5, 720), 36},
        {"both and a margin", with({{"DrawDocumentWidth", QStringLiteral("300")}, {"DrawDocumentHeight", QStringLiteral("400.000000")}, {"DrawDocumentTopMargin", QStringLiteral("12")}}), QSizeF(300, 400), 12},
        {"version is ignored", with({{"DrawDocumentVersion", QStringLiteral("99")}}), QSizeF(612, 720), 36},
        {"negative width", with({{"DrawDocumentWidth", QStringLiteral("-5")}}), QSizeF(612, 720), 36},
        {"text width", with({{"DrawDocumentWidth", QStringLiteral("wide")}}), QSizeF(612, 720), 36},
        {"huge width", with({{"DrawDocumentWidth", QStringLiteral("1e30")}}), QSizeF(612, 720), 36},
        {"width as data", with({{"DrawDocumentWidth", QByteArray("12")}}), QSizeF(612, 720), 36},
        {"number width (XML)", with({{"DrawDocumentWidth", 250.25}}), QSizeF(250.25, 720), 36},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto document = GNPrintPagewrightDocument::make();
        QString error;
        // XML is used because it keeps the type of a value. The old-style text has no numbers, so
        // 250.25 would arrive as a string and the last case would repeat the others.
        ASSERT_TRUE(document->readFromData(PropertyList::writeXml(c.header), &error)) << error.toStdString();
        EXPECT_EQ(document->documentSize(), c.size);
        EXPECT_EQ(document->topMargin(), c.top);
        // These headers hold no print settings, so the paper size has to follow the page size that
        // was read, defaults included.
        EXPECT_EQ(document->printSettings().paperSize, c.size);
    }
}

// Two refusals are told apart. Bytes that don't parse, among them empty input and a binary
// property list cut off after its header, could not be read. An array parses well but is no
// layout, because the top level has to be a dictionary.
TEST_F(LayoutDocument, UnreadableDataOpensNothingAndSaysWhy)
{
    // A property list of another kind is said to be no layout, as a print
    // of it says.
    const std::pair<QByteArray, const char *> inputs[] = {
        {QByteArray("not a property list {"), "could not be read"},
        {QByteArray("( a, b )"), "It is no layout document."},
        {QByteArray(), "could not be read"},
        {QByteArray("bplist00\x01\x02", 10), "could not be read"}};
    for (const auto &[input, said] : inputs) {
        SCOPED_TRACE(input.toStdString());
        auto document = GNPrintPagewrightDocument::make();
        // The field is there to be lost: if reading cleared the document before it had checked the
        // input, the count below would be 0.
        addField(*document, QRectF(1, 2, 3, 4));
        QString error;
        EXPECT_FALSE(document->readFromData(input, &error));
        EXPECT_TRUE(error.contains(QString::fromLatin1(said))) << error.toStdString();
        // The document is as it was.
        EXPECT_EQ(document->currentLayerFields().size(), 1);
    }
    auto document = GNPrintPagewrightDocument::make();
    QString error;
    EXPECT_FALSE(document->readFromFile(path("missing.gnly"), &error));
    // Only the presence of a reason is checked here, not its wording.
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(LayoutDocument, BadFieldsAreSkippedAndCountedAndAFileWithoutLayersGetsOne)
{
    auto source = GNPrintPagewrightDocument::make();
    addField(*source, QRectF(10, 10, 20, 20));
    // A good file is taken apart and spoiled in chosen places. toList and toMap return copies, so
    // each changed level must be put back into the one above it: fields into the layer, the layer
    // into the list, the list into the dictionary.
    QVariantMap dict = source->drawDocumentDictionaryForLayers(false);
    QVariantList layers = dict.value(QStringLiteral("LayoutLayersList")).toList();
    QVariantMap layer = layers.first().toMap();
    QVariantList fields = layer.value(QStringLiteral("LayoutFieldsList")).toList();
    // A copy of the good field with nothing but its class name changed, so the name alone is the
    // ground for refusing it. QProcess is a real class but no registered field kind, and a file
    // must not be able to name just any class.
    QVariantMap alien = fields.first().toMap();
    alien.insert(QStringLiteral("Class"), QStringLiteral("QProcess"));
    fields.append(alien);
    fields.append(QStringLiteral("not a field"));
    layer.insert(QStringLiteral("LayoutFieldsList"), fields);
    layers = {layer, QStringLiteral("not a layer")};
    dict.insert(QStringLiteral("LayoutLayersList"), layers);
    dict.insert(QStringLiteral("PrintInfo"), QByteArray("{ PaperWidth = -3; }"));

    auto document = GNPrintPagewrightDocument::make();
    GNPrintPagewrightDocument::ReadReport report;
    QString error;
    ASSERT_TRUE(document->readFromData(PropertyList::writeOpenStep(dict), &error, &report));
    // The two skipped fields are the one with the foreign class and the piece of text; the skipped
    // layer is the text in the layer list. The good field and its layer survive, which leaves one
    // of each.
    EXPECT_EQ(report.skippedFields, 2);
    EXPECT_EQ(report.skippedLayers, 1);
    EXPECT_TRUE(report.printSettingsRefused);
    ASSERT_EQ(document->numberLayers(), 1);
    EXPECT_EQ(document->currentLayerFields().size(), 1);
    // A refused print settings record still leaves nothing to undo.
    EXPECT_FALSE(document->undoManager()->canUndo());

    auto empty = GNPrintPagewrightDocument::make();
    // A dictionary without a layer list still counts as a layout, unlike the array in the test
    // above, and the document supplies the layer it can't be without.
    ASSERT_TRUE(empty->readFromData(QByteArray("{ DrawDocumentWidth = 100; }"), &error));
    ASSERT_EQ(empty->numberLayers(), 1);
    EXPECT_EQ(empty->currentLayer(), 0);
    EXPECT_NE(empty->currentLayoutLayer(), nullptr);
}

TEST_F(LayoutDocument, LayersInsertAndRemoveWithUndoAndAlwaysKeepACurrentLayer)
{
    auto document = GNPrintPagewrightDocument::make();
    auto second = document->makeNewLayer();
    // The name comes from the layers already there: one exists, so the next is Layer 2. The new
    // layer is not in the document until addLayoutLayer, which is the step that undo takes back.
    EXPECT_EQ(second->layerName(), QStringLiteral("Layer 2"));
    document->addLayoutLayer(second);
    ASSERT_EQ(document->numberLayers(), 2);
    document->undoManager()->undo();
    EXPECT_EQ(document->numberLayers(), 1);
    document->undoManager()->redo();
    ASSERT_EQ(document->numberLayers(), 2);
    // Redo must bring back the same object, not an equal copy, because the comparison is of
    // pointers.
    EXPECT_EQ(document->layoutLayers().at(1), second);

    // Removing the current (last) layer keeps the index on an existing one.
    document->setCurrentLayer(1);
    // Index 1 is both current and last, so after the removal it would point past the end; it has
    // to drop to 0.
    EXPECT_TRUE(document->removeLayoutLayerAtIndex(1));
    EXPECT_EQ(document->currentLayer(), 0);
    EXPECT_NE(document->currentLayoutLayer(), nullptr);
    // The last layer stays.
    EXPECT_FALSE(document->removeLayoutLayerAtIndex(0));
    EXPECT_EQ(document->numberLayers(), 1);
    // The refused removal must leave no undo step. This undo then reaches the removal before it
    // and brings the second layer back, giving 2.
    document->undoManager()->undo();
    EXPECT_EQ(document->numberLayers(), 2);

    auto a = GNPrinterLayoutLayoutLayer::make();
    auto b = GNPrinterLayoutLayoutLayer::make();
    auto c = GNPrinterLayoutLayoutLayer::make();
    document->setLayoutLayers({a, b, c});
    ASSERT_EQ(document->numberLayers(), 3);
    EXPECT_EQ(document->layoutLayers(), (GNPrintPagewrightDocument::LayerList{a, b, c}));
    // An empty list is no way round the rule that a document has a layer: one is left in place.
    document->setLayoutLayers({});
    EXPECT_EQ(document->numberLayers(), 1);
}

TEST_F(LayoutDocument, ModifiedFollowsUndoAndSaving)
{
    auto document = GNPrintPagewrightDocument::make();
    // The field is added outside undo and before the signal is connected, so the move is the first
    // undoable step and the first change recorded. One undo is then enough to reach the unmodified
    // state.
    auto field = addField(*document, QRectF(0, 0, 10, 10));
    QList<bool> changes;
    QObject::connect(document.get(), &GNPrintPagewrightDocument::modifiedChanged,
                     [&](bool modified) { changes.append(modified); });
    field->moveBy(QPointF(5, 5));
    EXPECT_TRUE(document->isModified());
    document->undoManager()->undo();
    EXPECT_FALSE(document->isModified());
    document->undoManager()->redo();
    EXPECT_TRUE(document->isModified());
    QString error;
    ASSERT_TRUE(document->writeToFile(path("saved.gnly"), &error));
    EXPECT_FALSE(document->isModified());
    document->undoManager()->undo();
    EXPECT_TRUE(document->isModified());
    // A new step where the saved one was undone loses the saved state.
    field->moveBy(QPointF(1, 1));
    // The stack is one step deep again, just as it was at the save, but the step is another one.
    // Comparing depths alone would wrongly call the document saved.
    EXPECT_TRUE(document->isModified());
    document->undoManager()->undo();
    EXPECT_TRUE(document->isModified());
    // The five changes are the move, the undo, the redo, the save and the undo past the save. The
    // last move and its undo add nothing, because the document was modified already and the signal
    // tells only of changes.
    EXPECT_EQ(changes, (QList<bool>{true, false, true, false, true}));
}

TEST_F(LayoutDocument, AFailedSaveLeavesTheOldFileWhole)
{
    auto document = richDocument();
    QString error;
    // Saving doesn't create missing folders. The path stays empty afterwards, so the document
    // doesn't take the failed target for its own file.
    EXPECT_FALSE(document->writeToFile(path("no/such/folder/x.gnly"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(document->filePath().isEmpty());
    // A folder in the way of the file: the old contents stay.
    ASSERT_TRUE(QDir(mTemp.path()).mkpath(QStringLiteral("busy.gnly")));
    EXPECT_FALSE(document->writeToFile(path("busy.gnly"), &error));
    EXPECT_TRUE(QFileInfo(path("busy.gnly")).isDir());
}

TEST_F(LayoutDocument, PrintSettingsRecordIsDecodedStrictly)
{
    PrintSettingsRecord record;
    record.paperSize = QSizeF(595.3, 841.9);
    record.orientation = QPageLayout::Landscape;
    record.printerName = QStringLiteral("Office “Laser”");
    const auto back = PrintSettingsRecord::decode(record.encode());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, record);

    // Each input breaks one rule: a zero width, a height beyond the limit, an unknown orientation,
    // a missing key, a width that is no number, data in place of a number, an array in place of a
    // dictionary, and bytes of another format. The nan case needs care, since it compares false
    // with both limits and slips through a test for values outside them. Unlike the page header, a
    // record with one bad key is refused whole, with no defaults filled in.
    const char *const bad[] = {
        "{ Orientation = Portrait; PaperHeight = 792; PaperWidth = 0; PrinterName = \"\"; }",
        "{ Orientation = Portrait; PaperHeight = 99999; PaperWidth = 612; PrinterName = \"\"; }",
        "{ Orientation = Sideways; PaperHeight = 792; PaperWidth = 612; PrinterName = \"\"; }",
        "{ Orientation = Portrait; PaperHeight = 792; PaperWidth = 612; }",
        "{ Orientation = Portrait; PaperHeight = 792; PaperWidth = nan; PrinterName = \"\"; }",
        "{ Orientation = Portrait; PaperHeight = <00>; PaperWidth = 612; PrinterName = \"\"; }",
        "( 612, 792 )",
        "\x04\x0bstreamtyped",
    };
    for (const char *input : bad) {
        SCOPED_TRACE(input);
        QString error;
        EXPECT_FALSE(PrintSettingsRecord::decode(QByteArray(input), &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST_F(LayoutDocument, GlyphnestReadsAndPrintsTheFieldsPagewrightWrote)
{
    auto document = richDocument();
    QString error;
    ASSERT_TRUE(document->writeToFile(path("print.gnly"), &error));
    // The shared reader and the catalog's printing view take the first
    // layer's fields, the same ones in the same order.
    const auto result = GNLayoutDocumentReader::readLayers(fileBytes(path("print.gnly")));
    ASSERT_EQ(result.errorCode, 0);
    ASSERT_EQ(result.layers.size(), 3);
    // The view's size differs from the 500.5 by 700 page, and the bounds must still be equal
    // below: loading doesn't scale the fields.
    GNPrinterLayoutPrintingView view(QRectF(0, 0, 612, 792));
    const auto fields = view.loadLayout(path("print.gnly"));
    ASSERT_TRUE(fields);
    const auto expected = document->layoutLayers().first()->layoutFields();
    // This has to stop the test on a mismatch, because the loop indexes both lists by the expected
    // size.
    ASSERT_EQ(fields->size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(fields->at(i)->layoutFieldType(), expected.at(i)->layoutFieldType());
        EXPECT_EQ(fields->at(i)->bounds(), expected.at(i)->bounds());
        // The stored form covers what kind and bounds leave out, such as the red fill of the
        // second field.
        EXPECT_EQ(fields->at(i)->propertyListRepresentation(), expected.at(i)->propertyListRepresentation());
    }
}

TEST_F(LayoutDocument, OutsideReadersReadTheTextAndTheXmlForm)
{
    auto document = richDocument();
    QString error;
    ASSERT_TRUE(document->writeToFile(path("outside.gnly"), &error));
    const QString plget = QStandardPaths::findExecutable(QStringLiteral("plget"));
    // This part is left out where plget isn't installed. The Python part has no such way out: if
    // python3 can't start, waitForFinished returns false and the test fails.
    if (!plget.isEmpty()) {
        QProcess process;
        process.setStandardInputFile(path("outside.gnly"));
        process.start(plget, {QStringLiteral("DrawDocumentWidth")});
        ASSERT_TRUE(process.waitForFinished(TestSupport::kHangMsecs));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        EXPECT_EQ(process.readAllStandardOutput().trimmed(), QByteArray("500.500000"));
    }

    // The same document as XML: plistlib reads it, and so does Pagewright.
    ASSERT_TRUE(writeBytes(path("outside.xml"), PropertyList::writeXml(document->drawDocumentDictionaryForLayers(false))));
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import plistlib,sys\n"
                                 "d = plistlib.load(open(sys.argv[1], 'rb'))\n"
                                 "print(d['DrawDocumentHeight'], len(d['LayoutLayersList']),"
                                 " d['LayoutLayersList'][2]['LayoutLayerName'], type(d['PrintInfo']).__name__)"),
                  path("outside.xml")});
    ASSERT_TRUE(python.waitForFinished(TestSupport::kHangMsecs));
    // The output shows how values are stored as well as what they are. The height prints as
    // 700.000000 because it is text; a real number would print as 700.0. The print settings arrive
    // as bytes, so they are a data value and not a nested dictionary.
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).trimmed(), QStringLiteral("700.000000 3 Locked ü bytes"))
        << python.readAllStandardError().toStdString();
    auto fromXml = GNPrintPagewrightDocument::make();
    // Reading takes no hint about the format, so the same call opens the text form and the XML
    // form.
    ASSERT_TRUE(fromXml->readFromFile(path("outside.xml"), &error)) << error.toStdString();
    EXPECT_EQ(fromXml->numberLayers(), 3);
    EXPECT_EQ(fromXml->documentSize(), QSizeF(500.5, 700));
}

TEST_F(LayoutDocument, TheCatalogsShippedLayoutsOpenWhole)
{
    const struct
    {
        const char *name;
        QVariantMap dict;
    } layouts[] = {{"font list", GNShippedLayouts::fontListLayout()},
                   {"specimen", GNShippedLayouts::specimenLayout()},
                   {"face sheet", GNShippedLayouts::faceSheetLayout()},
                   {"sample list", GNShippedLayouts::sampleListLayout()},
                   {"alphabet list", GNShippedLayouts::alphabetListLayout()}};
    for (const auto &layout : layouts) {
        SCOPED_TRACE(layout.name);
        auto document = GNPrintPagewrightDocument::make();
        GNPrintPagewrightDocument::ReadReport report;
        QString error;
        ASSERT_TRUE(document->readFromData(PropertyList::writeXml(layout.dict), &error, &report)) << error.toStdString();
        // The expected count is taken from the raw dictionary, independently of the reader. It is
        // the first layer's, which is the current one after reading.
        const auto fields = layout.dict.value(QStringLiteral("LayoutLayersList")).toList().first().toMap()
                                .value(QStringLiteral("LayoutFieldsList")).toList();
        EXPECT_EQ(report.skippedFields, 0);
        EXPECT_EQ(document->currentLayerFields().size(), fields.size());
        // Without this, a layout whose fields were missing from the dictionary itself would pass
        // as 0 equal to 0.
        EXPECT_FALSE(document->currentLayerFields().isEmpty());
        // And Pagewright writes back what it read.
        auto again = GNPrintPagewrightDocument::make();
        // The second reading is compared with the first document and not with the shipped
        // dictionary, so defaults filled in on the first reading don't count as differences.
        ASSERT_TRUE(again->readFromData(document->drawDocumentData(false), &error));
        EXPECT_EQ(again->drawDocumentDictionaryForLayers(false), document->drawDocumentDictionaryForLayers(false));
    }
}
