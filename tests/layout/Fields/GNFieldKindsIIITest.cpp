// The last ten field kinds as a layout document holds them: defaults, keys
// through real property-list files (read back by Python's plistlib too),
// their own undoable settings, the line's geometry, and the image field's
// pictures, scaling and caching, including crafted pictures and paths.

#include "FakeLayoutDocument.h"
#include "TestSupport.h"
#include "core/Misc/Base64.h"
#include "layout/Fields/GNPrintPagewrightFontType.h"
#include "layout/Fields/GNPrintPagewrightImage.h"
#include "layout/Fields/GNPrintPagewrightLine.h"
#include "layout/Fields/GNPrintPagewrightPageNumber.h"
#include "layout/Fields/GNPrintPagewrightRectangle.h"
#include "layout/Fields/GNPrintPagewrightRoundRectangle.h"
#include "layout/Fields/GNPrintPagewrightSizeAndSample.h"
#include "layout/Fields/GNPrintPagewrightTextBlock.h"
#include "layout/Fields/GNPrintPagewrightTextBlockList.h"
#include "layout/Fields/GNPrintPagewrightWaterfall.h"
#include "layout/Fields/GNPrinterLayoutFieldRegistry.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"
#include "layout/Pictures/GNLayoutPictureReader.h"
#include "layout/Pictures/GNPdfPictureProcess.h"
#include "platform/Coding/PropertyList.h"
#include "platform/Files/AliasRecord.h"

#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <QPainter>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using Field = GNPrinterLayoutField;
using FieldPtr = std::shared_ptr<Field>;

// The sample text expected of a new waterfall, size-and-sample and text block list field; the
// kinds without a text section are checked against Field::defaultTextText() instead.
const QString kPangram = QStringLiteral("The quick brown fox jumps over the lazy dog.");

// Goes from the name stored in a file, such as "Waterfall", to the registry's class name and from
// there to a new field, so a test using it also checks that the stored name is registered. Callers
// assert the result before using it.
FieldPtr makeKind(const QString &storedClass)
{
    const QString className = GNPrinterLayoutFieldRegistry::shared().classNameForStoredClass(storedClass);
    return GNPrinterLayoutFieldRegistry::shared().makeField(className);
}

// Turns the field's keys into XML text, parses that text and builds a second field from the
// result, so a value that cannot pass through the file format shows up as well as a missing key.
// The check inside is an EXPECT because GoogleTest's ASSERT macros cannot be used in a function
// that returns a value.
FieldPtr throughFile(const Field &field)
{
    const QByteArray xml = PropertyList::writeXml(field.propertyListRepresentation());
    EXPECT_FALSE(xml.isEmpty());
    return Field::layoutFieldWithPropertyListRepresentation(PropertyList::readXml(xml).toMap());
}

// The cast gives null when nothing was read or when the stored class came back as another kind, so
// a non-null result also tells that the kind survived.
template<class T>
std::shared_ptr<T> throughFileAs(const Field &field)
{
    return std::dynamic_pointer_cast<T>(throughFile(field));
}

// Path of a picture fixture. Tests that move or overwrite a picture copy it to a temporary folder
// first, since the fixtures are shared.
QString picture(const char *name) { return TestSupport::fixturePath(QStringLiteral("pictures/") + QLatin1String(name)); }

// Python's plistlib's reading of an XML property-list file, as JSON (data
// as Base64 text).
QVariantMap readByPlistlib(const QString &path)
{
    // Without python3 the result is an empty map. The caller treats that as a failure with an
    // installation hint, so the cross-check cannot drop out unnoticed.
    if (!TestSupport::haveTool(QStringLiteral("python3")))
        return {};
    // JSON has no type for raw bytes, so plain() walks down through dictionaries and lists and
    // replaces each bytes value by its Base64 text. A test that wants the bytes, as for the
    // embedded picture, has to decode that text again.
    const QString script = QStringLiteral(
        "import base64, json, plistlib, sys\n"
        "def plain(v):\n"
        "    if isinstance(v, bytes): return base64.b64encode(v).decode()\n"
        "    if isinstance(v, dict): return {k: plain(x) for k, x in v.items()}\n"
        "    if isinstance(v, list): return [plain(x) for x in v]\n"
        "    return v\n"
        "print(json.dumps(plain(plistlib.load(open(sys.argv[1], 'rb')))))\n");
    const QString out = TestSupport::runTool(QStringLiteral("python3"), {QStringLiteral("-c"), script, path});
    return QJsonDocument::fromJson(out.toUtf8()).object().toVariantMap();
}

// One row of expectations for a freshly made field. The flags are given in the order of the column
// headings in the table, so a flag added here needs its place in each row too.
struct KindDefaults
{
    const char *storedClass;
    bool fontName, text, fillStroke, face, noFontNameOptions, paging;
    // A negative height means that the value is not checked, as for SizeAndSample, whose row has
    // -1.
    int itemHeight;
    QString sample;
};

// Makes each kind from its stored name, compares it with its row of the table, then sends it
// through a property-list file and compares the whole key map of the copy. A kind that gains a
// section or another default sample has to be changed here as well.
TEST(FieldKindsIII, EachKindHasItsSectionsPagingItemHeightAndSampleAndSurvivesAFile)
{
    // Taken from the code under test and not written out, so the rows that use it check that a
    // kind keeps the common default, whatever its wording.
    const QString alphabet = Field::defaultTextText();
    const KindDefaults kinds[] = {
        // class           name   text   fill   face   noopt  paging height sample
        {"Waterfall", true, true, false, true, true, false, 18, kPangram},
        {"SizeAndSample", true, true, false, true, true, false, -1, kPangram},
        {"TextBlock", true, true, false, true, true, false, 42, QString()},
        {"TextBlockList", true, true, false, false, false, true, 14, kPangram},
        {"Image", false, false, false, false, false, false, 0, alphabet},
        {"Line", false, false, true, false, false, false, 0, alphabet},
        {"Rectangle", false, false, true, false, false, false, 0, alphabet},
        {"RoundRectangle", false, false, true, false, false, false, 0, alphabet},
        {"FontType", true, false, false, true, false, false, 0, alphabet},
        {"PageNumber", true, false, false, true, false, false, 18, alphabet},
    };
    for (const KindDefaults &k : kinds) {
        SCOPED_TRACE(k.storedClass);
        const FieldPtr field = makeKind(QString::fromLatin1(k.storedClass));
        ASSERT_TRUE(field);
        EXPECT_EQ(field->storedClassName(), QLatin1String(k.storedClass));
        EXPECT_EQ(field->hasFontNameSection(), k.fontName);
        EXPECT_EQ(field->hasTextSection(), k.text);
        EXPECT_EQ(field->hasFillStrokeSection(), k.fillStroke);
        EXPECT_EQ(field->hasFaceSection(), k.face);
        EXPECT_EQ(field->hasNoFontNameOptionsSection(), k.noFontNameOptions);
        EXPECT_EQ(field->controlsPaging(), k.paging);
        EXPECT_FALSE(field->listAllFaces());
        if (k.itemHeight >= 0) {
            EXPECT_EQ(field->singleItemHeight(), k.itemHeight);
        }
        EXPECT_EQ(field->textText(), k.sample);
        const FieldPtr read = throughFile(*field);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->layoutFieldType(), field->layoutFieldType());
        // Comparing the complete maps covers keys that this test does not name: one that is
        // written but not read back to the same value makes the two differ.
        EXPECT_EQ(read->propertyListRepresentation(), field->propertyListRepresentation());
        // Read, the height follows the settings (a new text block's 42 is
        // for three lines; its text is empty).
        field->calculateSingleItemHeight();
        EXPECT_EQ(read->singleItemHeight(), field->singleItemHeight());
    }
}

// Every kind the registry knows, with settings away from their defaults, in
// one layout file: read back, each field writes the same keys again, and
// plistlib reads the file with each kind's own keys.
TEST(FieldKindsIII, ALayoutHoldingEveryKindSurvivesAWriteAndARead)
{
    // The folder and the layout file in it are removed when this object goes out of scope, so it
    // has to outlive the Python reading further down.
    QTemporaryDir temp;
    auto layer = GNPrinterLayoutLayoutLayer::make();
    const QStringList classes = GNPrinterLayoutFieldRegistry::shared().classNames();
    int index = 0;
    for (const QString &className : classes) {
        FieldPtr field = GNPrinterLayoutFieldRegistry::shared().makeField(className);
        ASSERT_TRUE(field) << className.toStdString();
        // The left edge moves by one point for each field, 10, 11, 12 and so on, so fields that
        // swapped places on the way through the file would differ in their bounds.
        field->setBounds(QRectF(10 + index, 20, 200, 100));
        field->setTopMargin(3, false);
        // Each field goes in at the next index, so the layer's order is the order of the class
        // names. The lookups by classes.indexOf() below and the comparison loop both rely on this.
        // The index is raised only here, after it has been used for the bounds.
        layer->insertLayoutField(field, index++);
    }
    auto waterfall = std::dynamic_pointer_cast<GNPrintPagewrightWaterfall>(
        layer->layoutFields().at(classes.indexOf(GNPrintPagewrightWaterfall::staticClassName())));
    ASSERT_TRUE(waterfall);
    // Only the 9 point row is switched off. The checks on the file look at 9Point for the changed
    // value and at 72Point for one left at its default.
    waterfall->setShowSize(9, false);
    waterfall->setVerticalAlignment(2);
    waterfall->setSpaceBetweenItems(4);
    auto image = std::dynamic_pointer_cast<GNPrintPagewrightImage>(
        layer->layoutFields().at(classes.indexOf(GNPrintPagewrightImage::staticClassName())));
    ASSERT_TRUE(image);
    // The picture is handed over as pixels without a path, which makes it a pasted picture: the
    // file must then hold its bytes and no ImagePath.
    image->setImage(GNLayoutPictureReader::readFile(picture("four-colours.png")).image);
    image->setRotation(90);
    auto rounded = std::dynamic_pointer_cast<GNPrintPagewrightRoundRectangle>(
        layer->layoutFields().at(classes.indexOf(GNPrintPagewrightRoundRectangle::staticClassName())));
    rounded->setRadius(12.5f);

    const QVariantMap written = layer->propertyListRepresentation(false);
    const QString path = temp.filePath(QStringLiteral("every.gnly"));
    TestSupport::writeFile(path, PropertyList::writeXml(written));
    const QVariantMap readBack = PropertyList::readXml(TestSupport::readFile(path)).toMap();
    auto read = GNPrinterLayoutLayoutLayer::layoutLayerWithPropertyListRepresentation(readBack, {});
    ASSERT_TRUE(read);
    // Asserted and not just expected, because the loop below indexes the read fields by the
    // position of their class name.
    ASSERT_EQ(read->layoutFields().size(), classes.size());
    for (int i = 0; i < classes.size(); ++i) {
        SCOPED_TRACE(classes[i].toStdString());
        EXPECT_EQ(read->layoutFields()[i]->layoutFieldType(), classes[i]);
        // Comparing field by field lets the trace name the kind that differs. The comparison of
        // the whole layer after the loop adds the layer's own keys.
        EXPECT_EQ(read->layoutFields()[i]->propertyListRepresentation(),
                  layer->layoutFields()[i]->propertyListRepresentation());
    }
    EXPECT_EQ(read->propertyListRepresentation(false), written);

    const QVariantMap python = readByPlistlib(path);
    if (python.isEmpty())
        GTEST_FAIL() << "python3 is not installed (scripts/install-deps.sh installs it)";
    const QVariantList fields = python.value(QStringLiteral("LayoutFieldsList")).toList();
    ASSERT_EQ(fields.size(), classes.size());
    // Keyed by the stored class name, which differs from the registry's class name: the Class key
    // holds "Waterfall", not the name that staticClassName() returns. With one field of each kind
    // in the layout, the name is enough to find it.
    QMap<QString, QVariantMap> byClass;
    for (const QVariant &f : fields)
        byClass.insert(f.toMap().value(QStringLiteral("Class")).toString(), f.toMap());
    // In the file a flag is the text YES or NO and a number is text too, so these checks compare
    // strings. A change of type would break the reading of stored documents even if our own reader
    // still accepted it.
    EXPECT_EQ(byClass[QStringLiteral("Waterfall")].value(QStringLiteral("9Point")), QStringLiteral("NO"));
    EXPECT_EQ(byClass[QStringLiteral("Waterfall")].value(QStringLiteral("72Point")), QStringLiteral("YES"));
    EXPECT_EQ(byClass[QStringLiteral("Waterfall")].value(QStringLiteral("WaterfallVerticalAlign")), QStringLiteral("2"));
    EXPECT_EQ(byClass[QStringLiteral("Waterfall")].value(QStringLiteral("SpaceBetweenItems")), QStringLiteral("4"));
    // The radius is written with six decimals. 12.5 has an exact float value, so the text is
    // "12.500000" with no rounding noise.
    EXPECT_EQ(byClass[QStringLiteral("RoundRectangle")].value(QStringLiteral("CornerRadius")), QStringLiteral("12.500000"));
    EXPECT_EQ(byClass[QStringLiteral("Line")].value(QStringLiteral("LineStartsAtLowerLeft")), QStringLiteral("NO"));
    EXPECT_EQ(byClass[QStringLiteral("TextBlock")].value(QStringLiteral("TextInActualFace")), QStringLiteral("YES"));
    EXPECT_EQ(byClass[QStringLiteral("Image")].value(QStringLiteral("ImageRotation")), QStringLiteral("90"));
    // The original size comes from the picture itself, which is 2 by 2 pixels, and not from the
    // field's bounds of 200 by 100.
    EXPECT_EQ(byClass[QStringLiteral("Image")].value(QStringLiteral("ImageOriginalSize")), QStringLiteral("{2, 2}"));
    // The pasted picture is embedded as PNG bytes.
    EXPECT_TRUE(QByteArray::fromBase64(byClass[QStringLiteral("Image")].value(QStringLiteral("Image")).toString().toLatin1())
                    .startsWith("\x89PNG"));
    EXPECT_FALSE(byClass[QStringLiteral("Image")].contains(QStringLiteral("ImagePath")));
}

// Runs a table of setters through undo and redo, one document serving all the fields. Each setter
// has to register one step under its own action name, and register nothing when the value is
// already the one asked for.
TEST(FieldKindsIII, OwnSettingsUndoWithTheirNamesAndAnUnchangedValueLeavesNoStep)
{
    auto document = FakeLayoutDocument::make();
    auto waterfall = Field::make<GNPrintPagewrightWaterfall>();
    auto sizeAndSample = Field::make<GNPrintPagewrightSizeAndSample>();
    auto block = Field::make<GNPrintPagewrightTextBlock>();
    auto rounded = Field::make<GNPrintPagewrightRoundRectangle>();
    auto pageNumber = Field::make<GNPrintPagewrightPageNumber>();
    auto image = Field::make<GNPrintPagewrightImage>();
    // The setters record their steps in the undo manager of the field's document, so the fields
    // must be given the document before the first change.
    for (const FieldPtr &field : QList<FieldPtr>{waterfall, sizeAndSample, block, rounded, pageNumber, image})
        field->setDocument(document);
    using Case = FakeLayoutDocument::SettingChange;
    // Each row holds the action name, a function that makes the change and one that tells whether
    // the change is in force. The new value must differ from the field's default, since the loop
    // first asserts that the change is not there yet. The functions refer to the fields above by
    // reference and so are good only within this test.
    const Case cases[] = {
        {"Set Show 6 Point", [&] { waterfall->setShow6Point(false); }, [&] { return !waterfall->show6Point(); }},
        {"Set Show 72 Point", [&] { waterfall->setShowSize(72, false); }, [&] { return !waterfall->showSize(72); }},
        {"Set Size In Actual Face", [&] { waterfall->setSizeInActualFace(false); },
         [&] { return !waterfall->sizeInActualFace(); }},
        {"Set Size Label In Own Size", [&] { sizeAndSample->setSizeLabelInOwnSize(true); },
         [&] { return sizeAndSample->sizeLabelInOwnSize(); }},
        {"Set Vertical Alignment", [&] { sizeAndSample->setVerticalAlignment(0); },
         [&] { return sizeAndSample->verticalAlignment() == 0; }},
        {"Set Text in Actual Face", [&] { block->setTextInActualFace(false); }, [&] { return !block->textInActualFace(); }},
        {"Set Text Font", [&] { block->setTextFieldFont(QStringLiteral("Times-Roman")); },
         [&] { return block->textFieldFont() == QLatin1String("Times-Roman"); }},
        {"Set Radius", [&] { rounded->setRadius(4.5f); }, [&] { return rounded->radius() == 4.5f; }},
        {"Set Right Page Number Text", [&] { pageNumber->setRightPageNumberText(QStringLiteral("r")); },
         [&] { return pageNumber->rightPageNumberText() == QLatin1String("r"); }},
        {"Flip Horizontally", [&] { image->setFlippedHorizontally(true); }, [&] { return image->flippedHorizontally(); }},
        {"Flip Vertically", [&] { image->setFlippedVertically(true); }, [&] { return image->flippedVertically(); }},
        {"Set Rotation", [&] { image->setRotation(-90); }, [&] { return image->rotation() == -90; }},
        {"Set Horizontal Scale", [&] { image->setHorizontalScale(50); }, [&] { return image->horizontalScale() == 50; }},
    };
    // Each case starts with an empty undo stack and leaves it empty, but it leaves the changed
    // value in the field. Cases that share a field therefore have to touch different settings.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.actionName);
        ASSERT_FALSE(c.changed());
        c.change();
        ASSERT_TRUE(c.changed());
        EXPECT_EQ(document->undo.undoActionName(), QLatin1String(c.actionName));
        document->undo.undo();
        EXPECT_FALSE(c.changed());
        document->undo.redo();
        EXPECT_TRUE(c.changed());
        document->undo.undo();
        // The stack is emptied, the change made once and its step thrown away. The same change
        // made again now finds its value already set, so a step that can be undone at this point
        // could only come from the unchanged value.
        document->undo.removeAllActions();
        c.change();
        document->undo.removeAllActions();
        c.change();
        EXPECT_FALSE(document->undo.canUndo());
        document->undo.undo();
        c.change();
        document->undo.removeAllActions();
    }
    // The left page-number text is its own setting.
    pageNumber->setLeftPageNumberText(QStringLiteral("l"));
    // The loop left the right-hand text at "r". The single undo takes back only "r2", so the right
    // text returns to "r" while the left text, set one step earlier, stays "l".
    pageNumber->setRightPageNumberText(QStringLiteral("r2"));
    document->undo.undo();
    EXPECT_EQ(pageNumber->leftPageNumberText(), QLatin1String("l"));
    EXPECT_EQ(pageNumber->rightPageNumberText(), QLatin1String("r"));
}

// Builds fields straight from small key maps, which lets a test leave keys out or spell a value in
// a way the writer never would, and checks what the fields make of them.
TEST(FieldKindsIII, StoredFlagsAreYesOnlyAsWrittenAndMissingKeysKeepDefaults)
{
    auto waterfall = std::dynamic_pointer_cast<GNPrintPagewrightWaterfall>(Field::layoutFieldWithPropertyListRepresentation(
        {{QStringLiteral("Class"), QStringLiteral("Waterfall")},
         {QStringLiteral("6Point"), QStringLiteral("yes")},
         {QStringLiteral("WaterfallVerticalAlign"), QStringLiteral("2")},
         {QStringLiteral("SpaceBetweenItems"), QStringLiteral("5")}}));
    ASSERT_TRUE(waterfall);
    // The flag is compared exactly: "yes" is not "YES" and so reads as off, although this size is
    // shown by default. 7Point is missing from the map and keeps its default of on.
    EXPECT_FALSE(waterfall->showSize(6));
    EXPECT_TRUE(waterfall->showSize(7));
    EXPECT_EQ(waterfall->verticalAlignment(), 2);
    EXPECT_TRUE(waterfall->sizeInActualFace());
    EXPECT_FALSE(waterfall->sizeLabelInOwnSize());
    // The space between rows is the waterfall's own and is kept.
    EXPECT_EQ(waterfall->spaceBetweenItems(), 5);
    EXPECT_EQ(throughFileAs<GNPrintPagewrightWaterfall>(*waterfall)->spaceBetweenItems(), 5);

    auto sized = std::dynamic_pointer_cast<GNPrintPagewrightSizeAndSample>(
        Field::layoutFieldWithPropertyListRepresentation({{QStringLiteral("Class"), QStringLiteral("SizeAndSample")}}));
    ASSERT_TRUE(sized);
    EXPECT_EQ(sized->verticalAlignment(), 1);
    // The item height follows the text size and the font-name font, not the
    // alignment.
    const int height = sized->singleItemHeight();
    // The height has been worked out while reading, without a call to calculateSingleItemHeight().
    EXPECT_GT(height, 12 + 3);
    sized->setVerticalAlignment(0);
    EXPECT_EQ(sized->singleItemHeight(), height);
    // The setter has to bring the item height up to date by itself. If it did not, the old height
    // would still be returned and the next check would fail.
    sized->setTextFontSize(36);
    EXPECT_GT(sized->singleItemHeight(), height + 20);

    // A text block listing all faces pages them as one family.
    auto block = std::dynamic_pointer_cast<GNPrintPagewrightTextBlock>(Field::layoutFieldWithPropertyListRepresentation(
        {{QStringLiteral("Class"), QStringLiteral("TextBlock")},
         {QStringLiteral("ListAllFaces"), QStringLiteral("YES")},
         {QStringLiteral("TextText"), QStringLiteral("one\ntwo\nthree")}}));
    ASSERT_TRUE(block);
    EXPECT_TRUE(block->listAllFaces());
    EXPECT_TRUE(block->controlsPagingSingleFamily());
    // The text has three lines, so the height worked out from it while reading is the 42 that a
    // new text block starts with.
    EXPECT_EQ(block->singleItemHeight(), 42);
    EXPECT_EQ(Field::make<GNPrintPagewrightTextBlock>()->textFieldFont(), QLatin1String("Helvetica"));

    auto rounded = std::dynamic_pointer_cast<GNPrintPagewrightRoundRectangle>(Field::layoutFieldWithPropertyListRepresentation(
        {{QStringLiteral("Class"), QStringLiteral("RoundRectangle")}, {QStringLiteral("CornerRadius"), QStringLiteral("12.5")}}));
    ASSERT_TRUE(rounded);
    // The reader takes "12.5" without the trailing zeros that the writer adds, as the default of
    // 18 written as "18.000000" shows below.
    EXPECT_EQ(rounded->radius(), 12.5f);
    EXPECT_EQ(Field::make<GNPrintPagewrightRoundRectangle>()->propertyListRepresentation().value(QStringLiteral("CornerRadius")),
              QStringLiteral("18.000000"));
}

// Covers the line's two diagonals and their knobs, undo of a flip, hit testing against the drawn
// segment, and the pen for dashes. The same line object is used throughout, so each part sets the
// state it needs.
TEST(FieldKindsIII, TheLineOffersTheEndsOfItsDiagonalAndIsHitNearTheSegmentDrawn)
{
    auto document = FakeLayoutDocument::make();
    auto line = Field::make<GNPrintPagewrightLine>();
    line->setDocument(document);
    line->setBounds(QRectF(100, 100, 100, 50));
    // The mask has one bit for each knob offered. 258 is 2 + 256 and the 72 below is 8 + 64, so
    // each diagonal offers two knobs, its ends, and the two diagonals have none in common.
    EXPECT_EQ(line->knobMask(), 258u);
    EXPECT_FALSE(line->drawsFill());
    EXPECT_FALSE(line->canDrawFill());
    EXPECT_FALSE(line->hasNaturalSize());
    // A knob dragged across turns the diagonal over, and back.
    line->flipHorizontally();
    EXPECT_TRUE(line->startsAtLowerLeft());
    EXPECT_EQ(line->knobMask(), 72u);
    // Flipping either way swaps one diagonal for the other, so a horizontal flip followed by a
    // vertical one gives the first diagonal back. The undo then takes back only the second flip.
    line->flipVertically();
    EXPECT_FALSE(line->startsAtLowerLeft());
    document->undo.undo();
    EXPECT_TRUE(line->startsAtLowerLeft());
    line->setStartsAtLowerLeft(false);

    // One click on a line: the two direction flags, the frame, the point and whether it should
    // hit. With both flags off the line is the diagonal of the frame.
    struct Hit
    {
        bool horizontal, vertical;
        QRectF bounds;
        QPointF point;
        bool hit;
    };
    // In the first two rows the middle of the diagonal is at (150, 125). The first point is 1
    // below it, about 0.9 from the line at right angles, and hits; the second is 5 below it, about
    // 4.5 away, and misses. The last point, (210, 155), lies exactly on the diagonal's extension
    // beyond its end at (200, 150), so measuring to an endless line would wrongly report a hit.
    const Hit hits[] = {
        {false, false, QRectF(100, 100, 100, 50), QPointF(150, 126), true},
        {false, false, QRectF(100, 100, 100, 50), QPointF(150, 130), false},
        // A steep line: a click 1 point beside it hits, though it lies
        // far above the diagonal measured vertically.
        {false, false, QRectF(100, 100, 4, 200), QPointF(103, 150), true},
        {false, false, QRectF(100, 100, 4, 200), QPointF(110, 150), false},
        // Horizontal and vertical lines are hit where they are drawn.
        {true, false, QRectF(100, 100, 100, 50), QPointF(150, 125), true},
        {true, false, QRectF(100, 100, 100, 50), QPointF(101, 101), false},
        {false, true, QRectF(100, 100, 100, 50), QPointF(151, 140), true},
        {false, true, QRectF(100, 100, 100, 50), QPointF(190, 140), false},
        // Past the end of the segment misses.
        {false, false, QRectF(100, 100, 100, 50), QPointF(210, 155), false},
    };
    for (const Hit &h : hits) {
        SCOPED_TRACE(testing::Message() << h.point.x() << "," << h.point.y());
        // The line is reused from row to row, so both flags are set each time; one left on from
        // the row before would change which segment is drawn.
        line->setIsHorizontalLine(h.horizontal);
        line->setIsVerticalLine(h.vertical);
        line->setBounds(h.bounds);
        EXPECT_EQ(line->hitTest(h.point, false), h.hit);
    }
    // Selected, the knobs at the ends answer too.
    line->setIsHorizontalLine(true);
    // The line is now drawn at half the height, y 125. The point (101, 101) is 24 points away from
    // it but only one point in and down from the corner at (100, 100), so only a knob shown for a
    // selected field can answer there.
    line->setBounds(QRectF(100, 100, 100, 50));
    EXPECT_FALSE(line->hitTest(QPointF(101, 101), false));
    EXPECT_TRUE(line->hitTest(QPointF(101, 101), true));

    // A dash pattern of zeros is a solid line.
    line->setDashed(true);
    EXPECT_EQ(line->strokePen().style(), Qt::SolidLine);
    // With a dash of 4 and a gap of 2 the pattern has a length, so the pen changes from solid to a
    // custom dash.
    line->setDash1(4);
    line->setGap1(2);
    EXPECT_EQ(line->strokePen().style(), Qt::CustomDashLine);
}

TEST(FieldKindsIII, RectanglesSquareToTheirShorterSideAndKeepTheStrokeInside)
{
    auto document = FakeLayoutDocument::make();
    auto rectangle = Field::make<GNPrintPagewrightRectangle>();
    rectangle->setDocument(document);
    rectangle->setBounds(QRectF(10, 20, 100, 60));
    rectangle->setStrokeLineWidth(4);
    // The path is moved in by half the stroke width, 2 of 4 points, on each side: 10 and 20 become
    // 12 and 22, and 100 by 60 becomes 96 by 56. The outer edge of the stroke then falls on the
    // frame.
    EXPECT_EQ(rectangle->bezierPath().boundingRect(), QRectF(12, 22, 96, 56));
    // Setting the bounds and the stroke width recorded steps of their own. They are dropped so
    // that canUndo() below speaks only of makeNaturalSize().
    document->undo.removeAllActions();
    rectangle->makeNaturalSize();
    EXPECT_EQ(rectangle->bounds(), QRectF(10, 20, 60, 60));
    EXPECT_TRUE(document->undo.canUndo());
    document->undo.removeAllActions();
    // The frame is already 60 by 60, so the second call changes nothing and must not leave an undo
    // step that does nothing.
    rectangle->makeNaturalSize();
    EXPECT_FALSE(document->undo.canUndo());

    auto rounded = Field::make<GNPrintPagewrightRoundRectangle>();
    rounded->setBounds(QRectF(0, 0, 40, 20));
    // Without a stroke width the path fills the whole frame of 40 by 20, which keeps the numbers
    // below simple.
    rounded->setStrokeLineWidth(0);
    rounded->setRadius(100);
    // A radius beyond half a side draws as half that side: a pill.
    EXPECT_TRUE(rounded->bezierPath().contains(QPointF(20, 1)));
    // The radius of 100 is limited to 10, half the shorter side. The corner's arc is then centred
    // on (10, 10), and (1, 1) is about 12.7 away from that, outside the arc. The point (20, 1)
    // lies under the straight part of the top edge.
    EXPECT_FALSE(rounded->bezierPath().contains(QPointF(1, 1)));
}

// ---- The image field ----

TEST(ImageField, SettersScalingAndTheNaturalSize)
{
    // Follows one field through the three scaling methods: 1 keeps the picture's own size, 2
    // stretches it to the frame and is the default, and 3 uses the two percentages. The steps
    // build on each other, so their order matters.
    auto document = FakeLayoutDocument::make();
    auto image = Field::make<GNPrintPagewrightImage>();
    image->setDocument(document);
    EXPECT_FALSE(image->drawsStroke());
    EXPECT_FALSE(image->canDrawStroke());
    EXPECT_EQ(image->imageScalingMethod(), 2);

    // A full turn is the limit: 361 leaves the rotation at 0, whereas 360 is kept as it is and not
    // folded to 0. Negative angles are taken too.
    image->setRotation(361);
    EXPECT_EQ(image->rotation(), 0);
    image->setRotation(360);
    EXPECT_EQ(image->rotation(), 360);
    image->setRotation(-90);
    EXPECT_EQ(image->rotation(), -90);

    image->setImagePath(picture("four-colours.png"));
    ASSERT_FALSE(image->image().isNull());
    EXPECT_EQ(image->originalImageSize(), QSizeF(2, 2));
    EXPECT_TRUE(image->imageError().isEmpty());

    // Custom percentages: the frame is the size asked for at every move,
    // undo and printed page; the natural size applies them.
    image->setImageScalingMethod(3);
    image->setHorizontalScale(50);
    image->setVerticalScale(200);
    // Under custom percentages setBounds() must take the size as given. If it applied the 50
    // percent each time, a width of 200 would become 100 on the first call and 50 on the next.
    image->setBounds(QRectF(10, 10, 200, 100));
    image->moveBy(QPointF(5, 5));
    image->setBounds(QRectF(15, 15, 200, 100));
    EXPECT_EQ(image->bounds(), QRectF(15, 15, 200, 100));
    document->undo.undo();
    image->makeNaturalSize();
    // The natural size is the original 2 by 2 times the percentages: 2 at 50 percent is 1 and 2 at
    // 200 percent is 4.
    EXPECT_EQ(image->bounds().size(), QSizeF(1, 4));
    // Back to stretching sets both percentages back to 100, undone as one.
    image->setImageScalingMethod(2);
    EXPECT_EQ(document->undo.undoActionName(), QStringLiteral("Set Image Scaling Method"));
    EXPECT_EQ(image->horizontalScale(), 100);
    EXPECT_EQ(image->verticalScale(), 100);
    // Going back to stretching changed three values, the method and both percentages. One undo
    // must restore them together, or the field would be left in method 3 with percentages of 100.
    document->undo.undo();
    EXPECT_EQ(image->imageScalingMethod(), 3);
    EXPECT_EQ(image->horizontalScale(), 50);
    // The picture's own size: every bounds change keeps it.
    image->setImageScalingMethod(1);
    image->setBounds(QRectF(30, 40, 300, 300));
    // Under method 1 the new origin (30, 40) is taken, but the 300 by 300 asked for gives way to
    // the picture's 2 by 2.
    EXPECT_EQ(image->bounds(), QRectF(30, 40, 2, 2));
}

// The area to redraw has to follow the turned picture and not only the frame, otherwise parts of
// the picture outside the frame would be left behind or missing on the screen.
TEST(ImageField, ATurnedPictureIsRedrawnWhereItRisesAboveItsFrame)
{
    auto image = Field::make<GNPrintPagewrightImage>();
    image->setBounds(QRectF(100, 300, 200, 100));
    image->setRotation(90);
    EXPECT_LT(image->drawingBounds().top(), 300);
    EXPECT_GT(image->drawingBounds().top(), 290) << "without a picture only the frame";
    image->setImage(GNLayoutPictureReader::readFile(picture("four-colours.png")).image);
    // The frame runs from y 300 to 400 and is 200 wide. Turned by 90 degrees, that width stands
    // upright from the bottom edge and reaches up to 400 - 200 = 200, while the frame's height of
    // 100 becomes the width, from x 100 to 200.
    EXPECT_LE(image->drawingBounds().top(), 200);
    EXPECT_TRUE(image->drawingBounds().contains(QRectF(100, 200, 100, 200)));
}

// The field keeps a scaled copy of its picture for drawing in the editor. A copy made for other
// bounds or another flip would be drawn wrongly, so such a change must drop it, and the next call
// of transformedImage() makes a new one.
TEST(ImageField, AnyBoundsChangeDropsTheEditorsCopy)
{
    auto image = Field::make<GNPrintPagewrightImage>();
    image->setImagePath(picture("four-colours.png"));
    image->setBounds(QRectF(0, 0, 100, 50));
    // The copy has two pixels for each point of the frame: 100 by 50 points give 200 by 100
    // pixels, and the later 60 by 50 give 120 by 100.
    EXPECT_EQ(image->transformedImage().size(), QSize(200, 100));
    EXPECT_TRUE(image->hasCachedImage());
    image->setBounds(QRectF(0, 0, 60, 50));
    EXPECT_FALSE(image->hasCachedImage());
    EXPECT_EQ(image->transformedImage().size(), QSize(120, 100));
    // The bounds pane's part setters bypass setBounds.
    image->setWidthPosition(80);
    // With the width set to 80 the copy must be 160 pixels wide. A width still at 120 would mean
    // that the copy for the old frame was handed out again.
    EXPECT_EQ(image->transformedImage().size(), QSize(160, 100));
    image->setFlippedHorizontally(true);
    EXPECT_FALSE(image->hasCachedImage());
    // The copy is mirrored: the top left corner is now green.
    const QImage copy = image->transformedImage();
    EXPECT_EQ(copy.pixelColor(5, 5), QColor(0, 255, 0));
}

// Follows one picture file through the ways it can be stored: by reference, embedded, moved away,
// and replaced by another picture. A pasted picture and an empty field are checked last.
TEST(ImageField, APictureFromAFileIsStoredByReferenceOrEmbeddedAndAPastedOneIsAlwaysKept)
{
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("placed.png"));
    // The test renames and replaces this file later, so it works on a copy and leaves the fixture
    // alone.
    ASSERT_TRUE(QFile::copy(picture("four-colours.png"), path));
    const QByteArray fileBytes = TestSupport::readFile(path);

    auto image = Field::make<GNPrintPagewrightImage>();
    image->setImagePath(path);
    QVariantMap plist = image->propertyListRepresentation();
    EXPECT_EQ(plist.value(QStringLiteral("StoreFileReference")), QStringLiteral("YES"));
    ASSERT_TRUE(plist.contains(QStringLiteral("ImagePath")));
    EXPECT_FALSE(plist.contains(QStringLiteral("Image")));
    // The reference is stored as Base64 text around an alias record. Decoding it here checks that
    // it leads to the file by its absolute path and does not depend on the current folder.
    const auto alias = AliasRecord::fromData(Base64::decodeBase64(plist.value(QStringLiteral("ImagePath")).toString()));
    ASSERT_TRUE(alias);
    EXPECT_EQ(alias->path(), QFileInfo(path).absoluteFilePath());

    // Embedded: the file's own bytes.
    image->setStoreFileReference(false);
    plist = image->propertyListRepresentation();
    // The stored bytes are compared with the file's, so a picture that was decoded and encoded
    // again would fail even if it looked the same.
    EXPECT_EQ(plist.value(QStringLiteral("Image")).toByteArray(), fileBytes);
    // The file moved away: the embedded picture is read back, the alias kept.
    ASSERT_TRUE(QFile::rename(path, temp.filePath(QStringLiteral("moved.png"))));
    auto read = throughFileAs<GNPrintPagewrightImage>(*image);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->image().size(), QSize(2, 2));
    EXPECT_TRUE(read->imageFileAlias());
    // With the file there again (another picture now), the file wins when
    // it lies in the layout's folder.
    QImage bigger(3, 5, QImage::Format_RGB32);
    bigger.fill(Qt::black);
    // The new picture has the old path but is 3 by 5, while the embedded one is 2 by 2. The size
    // alone thus tells which of the two a later read has used.
    ASSERT_TRUE(bigger.save(path, "PNG"));
    {
        // The scope names the layout's folder for as long as the object lives, so the inner block
        // limits it to this one read. The fields made after it are read without a layout folder.
        const GNLayoutPictureReader::FolderScope layoutFolder(temp.path());
        read = throughFileAs<GNPrintPagewrightImage>(*image);
    }
    EXPECT_EQ(read->image().size(), QSize(3, 5));
    EXPECT_EQ(read->originalImageSize(), QSizeF(2, 2)) << "the stored original size is read last";

    // A pasted picture has no file: it is embedded even when the field
    // says it stores references, and reads back.
    auto pasted = Field::make<GNPrintPagewrightImage>();
    // This field has no path, so it has no alias to write. If the reference setting were followed
    // to the letter, the picture would be lost on saving.
    pasted->setImage(bigger);
    plist = pasted->propertyListRepresentation();
    EXPECT_EQ(plist.value(QStringLiteral("StoreFileReference")), QStringLiteral("YES"));
    EXPECT_FALSE(plist.contains(QStringLiteral("ImagePath")));
    ASSERT_TRUE(plist.contains(QStringLiteral("Image")));
    read = throughFileAs<GNPrintPagewrightImage>(*pasted);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->image().size(), QSize(3, 5));
    EXPECT_EQ(read->image().pixelColor(0, 0), QColor(Qt::black));

    // A new field is written without any picture.
    plist = Field::make<GNPrintPagewrightImage>()->propertyListRepresentation();
    EXPECT_FALSE(plist.contains(QStringLiteral("Image")));
    EXPECT_FALSE(plist.contains(QStringLiteral("ImagePath")));
}

// Both formats come from Qt's image plugins. The size is the check that holds for both, as JPEG
// compression may shift colours slightly.
TEST(ImageField, TiffAndJpegPicturesAreRead)
{
    QTemporaryDir temp;
    QImage colours(4, 3, QImage::Format_RGB32);
    colours.fill(Qt::blue);
    for (const char *format : {"tiff", "jpeg"}) {
        SCOPED_TRACE(format);
        // Names the package to install when the plugin is absent; otherwise the failure would show
        // up below as a picture that could not be saved.
        if (!QImageWriter::supportedImageFormats().contains(format))
            GTEST_FAIL() << format
                         << " support is not installed (qt6-image-formats-plugins; scripts/install-deps.sh installs it)";
        const QString path = temp.filePath(QStringLiteral("picture.") + QLatin1String(format));
        ASSERT_TRUE(colours.save(path, format));
        const auto read = GNLayoutPictureReader::readFile(path);
        EXPECT_TRUE(read.error.isEmpty()) << read.error.toStdString();
        EXPECT_EQ(read.image.size(), QSize(4, 3));
        // The reader returns the file's bytes next to the decoded picture, so that the field can
        // embed them unchanged.
        EXPECT_EQ(read.data, TestSupport::readFile(path));
    }
}

// For a PDF the reader returns the page and its size in points but no pixels. The test makes the
// preview from the page, then checks that a field handles the same file in method 1, embedded, and
// flipped in the editor.
TEST(ImageField, APdfPictureIsItsFirstPageAtItsSizeInPoints)
{
    const QString path = picture("four-colours.pdf");
    const auto read = GNLayoutPictureReader::readFile(path);
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    ASSERT_TRUE(read.pdfPage);
    EXPECT_EQ(read.size, QSizeF(80, 40));
    EXPECT_EQ(read.data, TestSupport::readFile(path));
    // The screen's copy, made when first asked for, shows the page's
    // colours where the page has them.
    EXPECT_TRUE(read.image.isNull());
    const QImage preview = GNLayoutPictureReader::pdfPreview(*read.pdfPage);
    ASSERT_FALSE(preview.isNull());
    const QImage copy = preview.convertToFormat(QImage::Format_RGB32);
    // The page is 80 by 40, so the preview is twice as wide as high at any resolution. The colours
    // are read at the middle of each quarter, found from the preview's own size, where
    // neighbouring colours do not blend.
    EXPECT_EQ(copy.width(), 2 * copy.height());
    const int w = copy.width(), h = copy.height();
    EXPECT_EQ(copy.pixelColor(w / 4, h / 4), QColor(Qt::red));
    EXPECT_EQ(copy.pixelColor(3 * w / 4, h / 4), QColor(Qt::green));
    EXPECT_EQ(copy.pixelColor(w / 4, 3 * h / 4), QColor(Qt::blue));
    EXPECT_EQ(copy.pixelColor(3 * w / 4, 3 * h / 4), QColor(Qt::yellow));

    // The field takes the page's size as its own, embeds the file's bytes
    // and reads them back as the same page.
    auto image = Field::make<GNPrintPagewrightImage>();
    image->setImagePath(path);
    EXPECT_TRUE(image->imageError().isEmpty());
    EXPECT_EQ(image->originalImageSize(), QSizeF(80, 40));
    image->setImageScalingMethod(1);
    image->setBounds(QRectF(10, 10, 5, 5));
    // The 5 by 5 asked for is replaced by the page's 80 by 40, so method 1 works with points from
    // a PDF just as it does with the size of a pixel picture.
    EXPECT_EQ(image->bounds().size(), QSizeF(80, 40));
    image->setStoreFileReference(false);
    auto back = std::dynamic_pointer_cast<GNPrintPagewrightImage>(
        Field::layoutFieldWithPropertyListRepresentation(image->propertyListRepresentation()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->imageData(), TestSupport::readFile(path));
    EXPECT_EQ(back->originalImageSize(), QSizeF(80, 40));
    // The editor's copy, flipped, shows the page's colours too.
    back->setFlippedHorizontally(true);
    const QImage shown = back->transformedImage().convertToFormat(QImage::Format_ARGB32);
    // Two pixels for each point again: 80 by 40 gives 160 by 80. The middles of the quarters are
    // then at x 40 and 120 and y 20 and 60, and the flip swaps left and right only, so red and
    // green change places in the top row.
    ASSERT_EQ(shown.size(), QSize(160, 80));
    EXPECT_EQ(shown.pixelColor(40, 20), QColor(Qt::green));
    EXPECT_EQ(shown.pixelColor(120, 20), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(40, 60), QColor(Qt::yellow));
    EXPECT_EQ(shown.pixelColor(120, 60), QColor(Qt::blue));
}

TEST(ImageField, APdfPictureIsRefusedWithAReasonWhenItsHelperOrModuleCannotBeLoaded)
{
    // The helper that reads PDF pictures is looked for in one folder (as
    // the program looks beside itself): one without it, one where its file
    // is no program, and one with the helper but not the module it loads
    // from beside itself.
    QString why;
    // The path to the working helper is needed now, before another folder is set, because the
    // third folder gets a copy of that helper.
    const QString helper = GNPdfPictureProcess::helperPath(&why);
    ASSERT_FALSE(helper.isEmpty()) << why.toStdString();
    QTemporaryDir empty, broken, alone;
    ASSERT_TRUE(empty.isValid() && broken.isValid() && alone.isValid());
    const QString notAProgram = broken.filePath(QLatin1String(GNPdfPictureProcess::kHelperName));
    TestSupport::writeFile(notAProgram, "not a program\n");
    // With the execute permission set, the file passes for a program by name and mode, and the
    // failure comes only when it is started.
    ASSERT_TRUE(QFile::setPermissions(notAProgram, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    ASSERT_TRUE(QFile::copy(helper, alone.filePath(QLatin1String(GNPdfPictureProcess::kHelperName))));
    const QString pdf = picture("four-colours.pdf");
    const QString png = picture("four-colours.png");
    for (const QString &folder : {empty.path(), broken.path(), alone.path()}) {
        SCOPED_TRACE(folder.toStdString());
        // Results of earlier reads are dropped first, so that the answer comes from the folder set
        // next and not from a PDF read while the helper still worked.
        GNLayoutPictureReader::clearShared();
        GNPdfPictureProcess::useHelperFolder(folder);
        const auto read = GNLayoutPictureReader::readFile(pdf);
        EXPECT_TRUE(read.isNull());
        // A helper that cannot be started says nothing about the picture, so the refusal must not
        // be marked as one for a picture that costs too much.
        EXPECT_FALSE(read.tooCostly);
        EXPECT_TRUE(read.error.startsWith(QLatin1String("PDF pictures cannot be read: "))) << read.error.toStdString();
        // The message names the folder that was searched, which tells the user where something is
        // missing.
        EXPECT_TRUE(read.error.contains(folder)) << read.error.toStdString();
        EXPECT_EQ(GNLayoutPictureReader::checkFile(pdf).error, read.error);
        // The field says why, and keeps the file's bytes to embed.
        auto image = Field::make<GNPrintPagewrightImage>();
        image->setImagePath(pdf);
        EXPECT_TRUE(image->imageError().contains(read.error)) << image->imageError().toStdString();
        // Other pictures read as before.
        const auto other = GNLayoutPictureReader::readFile(png);
        EXPECT_TRUE(other.error.isEmpty()) << other.error.toStdString();
        EXPECT_FALSE(other.image.isNull());
    }
    // With the program's own folder the helper starts again.
    GNPdfPictureProcess::useHelperFolder({});
    GNLayoutPictureReader::clearShared();
    const auto read = GNLayoutPictureReader::readFile(pdf);
    EXPECT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    EXPECT_TRUE(read.pdfPage);
}

// First gives each bad path to a field that already has a picture, then embeds bad pictures in a
// document, and last names a device through an alias. In each part the reader has to come back
// with a reason and not hang or fill the memory.
TEST(ImageField, CraftedPicturesAndPathsAreRefusedWithAReason)
{
    QTemporaryDir temp;
    const QString text = temp.filePath(QStringLiteral("notes.png"));
    // The name ends in .png but the content is plain text, so the file has to be judged by its
    // content.
    TestSupport::writeFile(text, "just some words, not a picture");
    const QString pdf = temp.filePath(QStringLiteral("figure.pdf"));
    // This PDF has a header and an object but stops without an end marker, which is reported as
    // cut short. The garbled one below has the end marker but no objects, and gives the general
    // message.
    TestSupport::writeFile(pdf, "%PDF-1.4\n1 0 obj << >> endobj\n");
    const QString garbledPdf = temp.filePath(QStringLiteral("garbled.pdf"));
    TestSupport::writeFile(garbledPdf, "%PDF-1.4\nno objects here, only words\n%%EOF\n");
    const QString big = temp.filePath(QStringLiteral("big.png"));
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Sets the length to one byte over the limit without writing that much data, which is
        // enough because the size alone must cause the refusal.
        ASSERT_TRUE(file.resize(GNLayoutPictureReader::kMaxFileBytes + 1));
    }
    // A pipe would block a plain read for ever.
    const QString pipe = temp.filePath(QStringLiteral("pipe.png"));
    // A pipe without a writer has nothing to deliver, so the kind of file must be checked before
    // it is opened for an ordinary read.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    struct Case
    {
        QString path;
        const char *reason;
    };
    // Each reason is a part of the expected message, not the whole. The endless device, the pipe
    // and the folder share one reason, as none of them is a regular file.
    const Case cases[] = {
        {picture("huge-declared.png"), "too large"},
        {picture("many-pixels.png"), "too large"},
        {picture("truncated.png"), "damaged"},
        {text, "not a PNG"},
        {pdf, "PDF picture is damaged: it is cut short"},
        {picture("truncated.pdf"), "PDF picture is damaged"},
        {garbledPdf, "PDF picture is damaged"},
        {picture("huge-page.pdf"), "page is too large (1000000 x 1000000 points)"},
        {big, "larger than 64 MB"},
        {QStringLiteral("/dev/zero"), "not a picture file"},
        {pipe, "not a picture file"},
        {temp.path(), "not a picture file"},
        {temp.filePath(QStringLiteral("gone.png")), "not there"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        auto image = Field::make<GNPrintPagewrightImage>();
        // The field gets a good picture first, so the checks below can tell that a refused path
        // does not take it away.
        image->setImage(GNLayoutPictureReader::readFile(picture("four-colours.png")).image);
        image->setImagePath(c.path);
        // The path is taken, the picture kept, and the reason given.
        EXPECT_EQ(image->imagePath(), c.path);
        EXPECT_EQ(image->image().size(), QSize(2, 2));
        EXPECT_TRUE(image->imageError().contains(QLatin1String(c.reason))) << image->imageError().toStdString();
    }

    // The same pictures embedded in a document leave the field without a
    // picture, shown as missing (a frame with its name), and the document
    // keeps their bytes whole when it is saved.
    auto inkOf = [](const std::shared_ptr<GNPrintPagewrightImage> &field) {
        // The canvas is larger than the frame of 180 by 80 at (10, 10), so the whole frame with
        // its border fits on it.
        QImage canvas(200, 100, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::white);
        {
            // The painter lives only in this inner block. It has to be finished before the pixels
            // of the canvas are read below.
            QPainter painter(&canvas);
            field->drawInViewSinglePage(painter);
        }
        // Counts the pixels that are no longer white. The number means little by itself and serves
        // only to compare one field with another.
        int ink = 0;
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x)
                ink += canvas.pixel(x, y) != qRgb(255, 255, 255);
        return ink;
    };
    auto empty = Field::make<GNPrintPagewrightImage>();
    // The bounds are the same as those of the fields below, so the difference in ink can come only
    // from the mark for a missing picture.
    empty->setBounds(QRectF(10, 10, 180, 80));
    for (const char *name : {"huge-declared.png", "many-pixels.png", "truncated.png", "truncated.pdf", "huge-page.pdf"}) {
        SCOPED_TRACE(name);
        const QByteArray bytes = TestSupport::readFile(picture(name));
        // The bytes are put in as a document would embed them, with no path and with references
        // turned off, so the field has no file to fall back on.
        auto read = std::dynamic_pointer_cast<GNPrintPagewrightImage>(Field::layoutFieldWithPropertyListRepresentation(
            {{QStringLiteral("Class"), QStringLiteral("Image")},
             {QStringLiteral("Bounds"), QStringLiteral("{{10, 10}, {180, 80}}")},
             {QStringLiteral("StoreFileReference"), QStringLiteral("NO")},
             {QStringLiteral("Image"), bytes}}));
        ASSERT_TRUE(read);
        EXPECT_TRUE(read->image().isNull());
        EXPECT_FALSE(read->imageError().isEmpty());
        EXPECT_TRUE(read->isPictureMissing());
        // Bytes that cannot be shown are still written back unchanged, so opening and saving the
        // document does not lose them. The copy of the field on the next line has to carry them
        // along too.
        EXPECT_EQ(read->propertyListRepresentation().value(QStringLiteral("Image")).toByteArray(), bytes);
        EXPECT_EQ(read->copy()->propertyListRepresentation().value(QStringLiteral("Image")).toByteArray(), bytes);
        EXPECT_GT(inkOf(read), inkOf(empty)) << "the frame and the name are drawn";
    }
    // A field that was never given a picture is empty, not missing one: it has no bytes to keep,
    // and it serves above as the measure for the ink.
    EXPECT_FALSE(empty->isPictureMissing());
    EXPECT_FALSE(empty->propertyListRepresentation().contains(QStringLiteral("Image")));
    // A document naming a device through its alias does not read it, even
    // from the layout's own folder.
    const GNLayoutPictureReader::FolderScope layoutFolder(QStringLiteral("/dev"));
    // With /dev as the layout's folder, the rule that prefers files from that folder would let
    // this one in. What remains to stop the read is the check on the kind of file, and the reason
    // given must be that one.
    auto device = std::dynamic_pointer_cast<GNPrintPagewrightImage>(Field::layoutFieldWithPropertyListRepresentation(
        {{QStringLiteral("Class"), QStringLiteral("Image")},
         {QStringLiteral("ImagePath"), Base64::encodeBase64(AliasRecord::fromPath(QStringLiteral("/dev/zero")).data())}}));
    ASSERT_TRUE(device);
    EXPECT_TRUE(device->image().isNull());
    EXPECT_TRUE(device->imageError().contains(QLatin1String("not a picture file")));
}

} // namespace
