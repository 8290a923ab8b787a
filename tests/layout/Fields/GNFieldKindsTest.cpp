// The field kinds that print names with samples, the single-font fields and
// the circle, as a layout document holds them: their defaults, their keys
// through a real property-list file and the registry, their item heights,
// their own undoable settings, and damaged values.

#include "FakeLayoutDocument.h"
#include "layout/Fields/GNPrintPagewrightAllCharactersAlphabet.h"
#include "layout/Fields/GNPrintPagewrightAlphabet.h"
#include "layout/Fields/GNPrintPagewrightCircle.h"
#include "layout/Fields/GNPrintPagewrightFolder.h"
#include "layout/Fields/GNPrintPagewrightFontListWithAlphabet.h"
#include "layout/Fields/GNPrintPagewrightFontListWithAlphabetBordered.h"
#include "layout/Fields/GNPrintPagewrightFontListWithAlphabetDecorative.h"
#include "layout/Fields/GNPrintPagewrightFontListWithAlphabetSingleLine.h"
#include "layout/Fields/GNPrintPagewrightFontListWithTextBlock.h"
#include "layout/Fields/GNPrintPagewrightFontListWithTextBlockBordered.h"
#include "layout/Fields/GNPrintPagewrightFontListWithTextSingleLine.h"
#include "layout/Fields/GNPrintPagewrightFontName.h"
#include "layout/Fields/GNPrintPagewrightFontNameWithAlphabet.h"
#include "layout/Fields/GNPrinterLayoutFieldRegistry.h"
#include "layout/Fields/LayoutPropertyListValues.h"
#include "platform/Coding/PropertyList.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

using Field = GNPrinterLayoutField;
using FieldPtr = std::shared_ptr<Field>;

// The registry first turns the short stored name into a class name, then makes the field from it.
// A name it does not know yields a null pointer, as the shared bases show at the end of the first
// test, so callers check the result before using it.
FieldPtr makeFieldOfKind(const QString &storedClass)
{
    const QString className = GNPrinterLayoutFieldRegistry::shared().classNameForStoredClass(storedClass);
    return GNPrinterLayoutFieldRegistry::shared().makeField(className);
}

// Through an XML property-list file and the factory, as a layout is saved
// and printed.
FieldPtr roundTripThroughFile(const Field &field)
{
    // The map must carry the "Class" key, since the factory gets nothing else from which to choose
    // the kind. The emptiness check is an EXPECT because googletest's ASSERT macros return without
    // a value and do not compile in a function that returns one.
    const QByteArray xml = PropertyList::writeXml(field.propertyListRepresentation());
    EXPECT_FALSE(xml.isEmpty());
    return Field::layoutFieldWithPropertyListRepresentation(PropertyList::readXml(xml).toMap());
}

// One row of expected defaults per field kind. Rows are filled by position, so the order of the
// members must match the columns of the table below. Two swapped flags would still compile and
// merely test the wrong section.
struct FieldKindDefaults
{
    const char *storedClass;
    bool fontName, text, fillStroke, face, columns, multipleItems, noFontNameOptions, paging, actualFace;
    int itemHeight;
    QString sample;
};

// This sample is taken from the base class, so the rows that use it follow a change of the default
// text. The pangram is spelled out instead, so a change to its wording fails the test.
const QString Alphabet = Field::defaultTextText();
const QString Pangram = QStringLiteral("The quick brown fox jumps over the lazy dog.");

// Walks one table through every check, so a new kind needs only a new row. Each field is made
// through the registry by its stored name, compared with its row, written to a map and then read
// back in two ways.
TEST(FieldKinds, EveryKindHasItsClassSectionsPagingItemHeightAndSample)
{
    const QString allCharacters = GNPrintPagewrightAllCharactersAlphabet::allCharactersText();
    // The heights hang together. The default alphabet has three lines of 14, which gives the 42 of
    // "Alphabet", and the all-characters sample has four, which gives 56. A border adds twice its
    // width, so with the default width of 1 the bordered kinds are 2 higher than the plain ones:
    // 63 becomes 65 and 35 becomes 37. The circle has no items and reports 0.
    const FieldKindDefaults kinds[] = {
        // class                          name  text  fill  face  cols  items noopt paging actual height sample
        {"FontListWithAlphabet", true, true, false, false, true, true, false, true, true, 63, Alphabet},
        {"FontListWithTextBlock", true, true, false, true, true, true, false, true, true, 35, Pangram},
        {"FontListWithAlphabetBordered", true, true, false, true, true, true, false, true, true, 65, Alphabet},
        {"FontListWithTextBlockBordered", true, true, false, true, true, true, false, true, true, 37, Pangram},
        {"FontListWithAlphabetDecorative", true, true, true, true, true, true, false, true, true, 57, Alphabet},
        {"FontListWithAlphabetSingleLine", true, true, false, true, true, true, false, true, true, 42, Alphabet},
        {"FontListWithTextSingleLine", true, true, false, true, true, true, false, true, true, 15, Pangram},
        {"FontName", true, false, false, true, false, false, false, false, true, 14, Alphabet},
        {"FontNameWithAlphabet", true, true, false, true, true, true, false, false, true, 57, Alphabet},
        {"Folder", true, false, false, true, false, false, false, false, false, 15, Alphabet},
        {"Alphabet", true, true, false, true, false, false, true, false, true, 42, Alphabet},
        {"AllCharactersAlphabet", true, true, false, true, false, false, true, false, true, 56, allCharacters},
        {"Circle", false, false, true, false, false, false, false, false, true, 0, Alphabet},
    };
    for (const FieldKindDefaults &k : kinds) {
        // The checks run in a loop, so a failure alone would not tell which row it belongs to. The
        // trace adds the kind's name to the message.
        SCOPED_TRACE(k.storedClass);
        const FieldPtr field = makeFieldOfKind(QString::fromLatin1(k.storedClass));
        // A null field ends the whole test here, because the lines below dereference it. The kinds
        // after it in the table are then not checked.
        ASSERT_TRUE(field);
        EXPECT_EQ(field->layoutFieldType(), Field::kClassPrefix + QLatin1String(k.storedClass));
        // The kind goes by two names: the full one carries the class prefix, while the stored one
        // is the short name that layouts hold.
        EXPECT_EQ(field->storedClassName(), QLatin1String(k.storedClass));
        EXPECT_EQ(field->hasFontNameSection(), k.fontName);
        EXPECT_EQ(field->hasTextSection(), k.text);
        EXPECT_EQ(field->hasFillStrokeSection(), k.fillStroke);
        EXPECT_EQ(field->hasFaceSection(), k.face);
        EXPECT_EQ(field->hasColumnsSection(), k.columns);
        EXPECT_EQ(field->hasMultipleItemsSection(), k.multipleItems);
        EXPECT_EQ(field->hasNoFontNameOptionsSection(), k.noFontNameOptions);
        EXPECT_EQ(field->controlsPaging(), k.paging);
        // These two are false for all kinds at their defaults, so they have no column in the
        // table. Paging over a single family only comes into play once all faces are listed, which
        // a later test covers.
        EXPECT_FALSE(field->controlsPagingSingleFamily());
        EXPECT_FALSE(field->listAllFaces());
        EXPECT_EQ(field->fontNameInActualFace(), k.actualFace);
        EXPECT_EQ(field->singleItemHeight(), k.itemHeight);
        // The sample is checked even for kinds without a text section. Those still answer with the
        // base's default alphabet, although they do not store it.
        EXPECT_EQ(field->textText(), k.sample);

        // The stored keys follow the sections: a kind without the face
        // section stores no "ListAllFaces", one without fill and stroke no
        // "DrawsFill", one without the text section no "TextText".
        const QVariantMap plist = field->propertyListRepresentation();
        EXPECT_EQ(plist.value(QStringLiteral("Class")).toString(), QLatin1String(k.storedClass));
        EXPECT_EQ(plist.contains(QStringLiteral("ListAllFaces")), k.face);
        EXPECT_EQ(plist.contains(QStringLiteral("DrawsFill")), k.fillStroke);
        EXPECT_EQ(plist.contains(QStringLiteral("TextText")), k.text);
        EXPECT_EQ(plist.contains(QStringLiteral("NumberColumns")), k.columns);
        EXPECT_EQ(plist.contains(QStringLiteral("SpaceBetweenItems")), k.multipleItems);

        // A document that names the kind with its full class name makes the
        // same kind; a written and read field writes the same keys again.
        QVariantMap fullName = plist;
        // Inserting under an existing key replaces its value, so the copy differs from the written
        // map in the class name alone.
        fullName.insert(QStringLiteral("Class"), field->layoutFieldType());
        const FieldPtr byFullName = Field::layoutFieldWithPropertyListRepresentation(fullName);
        ASSERT_TRUE(byFullName);
        EXPECT_EQ(byFullName->layoutFieldType(), field->layoutFieldType());
        const FieldPtr read = roundTripThroughFile(*field);
        ASSERT_TRUE(read);
        // Comparing the whole map covers the keys that have no check of their own here. A key that
        // is lost, added or set back on the way through the file makes the two maps differ.
        EXPECT_EQ(read->propertyListRepresentation(), plist);
        EXPECT_EQ(read->singleItemHeight(), k.itemHeight);
    }
    // The shared bases are no kinds a document can name.
    for (const char *base : {"SampleFontList", "BorderedFontList", "SingleLineFontList", "SingleFontField", "Shape"})
        EXPECT_FALSE(makeFieldOfKind(QString::fromLatin1(base))) << base;
}

// For each kind with settings of its own, the written defaults are checked first. Then the
// settings are moved off those defaults before the round trip, because a key that is not read back
// would otherwise go unnoticed behind an equal default.
TEST(FieldKinds, OwnKeysAreWrittenWithTheirDefaultsAndSurviveAFile)
{
    using namespace LayoutPropertyListValues;
    auto bordered = Field::make<GNPrintPagewrightFontListWithAlphabetBordered>();
    // This map is taken before the setters run and keeps the default values. The partial document
    // further down is built from it, not from the changed field.
    QVariantMap plist = bordered->propertyListRepresentation();
    // Flags are stored as the strings YES and NO and whole numbers as decimal text, while colours
    // are stored as bytes made by colorData.
    EXPECT_EQ(plist.value(QStringLiteral("TopLineBorder")), QStringLiteral("NO"));
    EXPECT_EQ(plist.value(QStringLiteral("BottomLineBorder")), QStringLiteral("NO"));
    EXPECT_EQ(plist.value(QStringLiteral("FrameBorder")), QStringLiteral("YES"));
    EXPECT_EQ(plist.value(QStringLiteral("BorderStrokeColor")).toByteArray(), colorData(Qt::black));
    EXPECT_EQ(plist.value(QStringLiteral("BorderFillColor")).toByteArray(), colorData(Qt::transparent));
    EXPECT_EQ(plist.value(QStringLiteral("BorderStrokeWidth")), QStringLiteral("1"));

    bordered->setTopLineBorder(true);
    bordered->setBottomLineBorder(true);
    bordered->setFrameBorder(false);
    bordered->setBorderStrokeColor(QColor(10, 20, 30));
    // The alpha of 100 checks that a partly clear colour keeps its transparency through the file,
    // and the line break in the sample below checks that multi-line text does.
    bordered->setBorderFillColor(QColor(200, 180, 160, 100));
    bordered->setBorderStrokeWidth(4);
    bordered->setTextText(QStringLiteral("Stored\nsample"));
    auto readBordered = std::dynamic_pointer_cast<GNPrintPagewrightFontListWithAlphabetBordered>(roundTripThroughFile(*bordered));
    ASSERT_TRUE(readBordered);
    EXPECT_TRUE(readBordered->topLineBorder());
    EXPECT_TRUE(readBordered->bottomLineBorder());
    EXPECT_FALSE(readBordered->frameBorder());
    EXPECT_EQ(readBordered->borderStrokeColor(), QColor(10, 20, 30));
    EXPECT_EQ(readBordered->borderFillColor(), QColor(200, 180, 160, 100));
    EXPECT_EQ(readBordered->borderStrokeWidth(), 4);
    EXPECT_EQ(readBordered->textText(), QStringLiteral("Stored\nsample"));
    EXPECT_EQ(readBordered->singleItemHeight(), bordered->singleItemHeight());
    // A copy keeps the kind's own settings too.
    auto copied = std::dynamic_pointer_cast<GNPrintPagewrightFontListWithAlphabetBordered>(bordered->copy());
    ASSERT_TRUE(copied);
    // The copy is compared through its written keys, so a setting that copy() leaves behind shows
    // up as a differing value.
    EXPECT_EQ(copied->propertyListRepresentation(), bordered->propertyListRepresentation());

    // Without "BorderFillColor" the clear fill stays.
    plist.remove(QStringLiteral("BorderFillColor"));
    // The new width shows that the rest of the map is still read when one key is absent: the width
    // becomes 3 while the fill falls back to its default.
    plist.insert(QStringLiteral("BorderStrokeWidth"), QStringLiteral("3"));
    auto partial = std::dynamic_pointer_cast<GNPrintPagewrightBorderedFontList>(
        Field::layoutFieldWithPropertyListRepresentation(plist));
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->borderFillColor(), QColor(Qt::transparent));
    EXPECT_EQ(partial->borderStrokeWidth(), 3);

    auto decorative = Field::make<GNPrintPagewrightFontListWithAlphabetDecorative>();
    plist = decorative->propertyListRepresentation();
    EXPECT_EQ(plist.value(QStringLiteral("HorizontalLineAlignment")), QStringLiteral("2"));
    EXPECT_EQ(plist.value(QStringLiteral("VerticalLineAlignment")), QStringLiteral("0"));
    // The stroke width is a float and is written with six decimals, unlike the border width above,
    // which is an int and is written as a plain "1".
    EXPECT_EQ(plist.value(QStringLiteral("StrokeLineWidth")), QStringLiteral("1.000000"));
    decorative->setHorizontalLineAlignment(1);
    decorative->setVerticalLineAlignment(2);
    decorative->setDashed(true);
    decorative->setDash1(3);
    auto readDecorative =
        std::dynamic_pointer_cast<GNPrintPagewrightFontListWithAlphabetDecorative>(roundTripThroughFile(*decorative));
    ASSERT_TRUE(readDecorative);
    EXPECT_EQ(readDecorative->horizontalLineAlignment(), 1);
    EXPECT_EQ(readDecorative->verticalLineAlignment(), 2);
    EXPECT_TRUE(readDecorative->dashed());
    // Comparing floats for equality is fine here, since 3 has an exact float value and comes back
    // from its text unchanged.
    EXPECT_EQ(readDecorative->dash1(), 3.0f);

    auto singleLine = Field::make<GNPrintPagewrightFontListWithTextSingleLine>();
    plist = singleLine->propertyListRepresentation();
    EXPECT_EQ(plist.value(QStringLiteral("FontNameColumnWidth")), QStringLiteral("100"));
    EXPECT_EQ(plist.value(QStringLiteral("VerticalJustification")), QStringLiteral("0"));
    singleLine->setFontNameColumnWidth(160);
    singleLine->setVerticalJustification(1);
    auto readSingleLine = std::dynamic_pointer_cast<GNPrintPagewrightSingleLineFontList>(roundTripThroughFile(*singleLine));
    ASSERT_TRUE(readSingleLine);
    EXPECT_EQ(readSingleLine->fontNameColumnWidth(), 160);
    EXPECT_EQ(readSingleLine->verticalJustification(), 1);
    // A stored text-block kind comes back with its stored text, not the
    // pangram it starts with.
    singleLine->setTextText(QStringLiteral("Other"));
    EXPECT_EQ(roundTripThroughFile(*singleLine)->textText(), QStringLiteral("Other"));

    auto folder = Field::make<GNPrintPagewrightFolder>();
    EXPECT_EQ(folder->propertyListRepresentation().value(QStringLiteral("FolderShowFullPath")), QStringLiteral("YES"));
    folder->setShowFullPath(false);
    EXPECT_EQ(folder->propertyListRepresentation().value(QStringLiteral("FolderShowFullPath")), QStringLiteral("NO"));
    auto readFolder = std::dynamic_pointer_cast<GNPrintPagewrightFolder>(roundTripThroughFile(*folder));
    ASSERT_TRUE(readFolder);
    EXPECT_FALSE(readFolder->showFullPath());
    EXPECT_FALSE(std::dynamic_pointer_cast<GNPrintPagewrightFolder>(folder->copy())->showFullPath());
    // The folder's flag is off at this point, so the map holds NO before the key is removed. A
    // field that then shows the full path can only have taken that from the default.
    QVariantMap withoutKey = folder->propertyListRepresentation();
    withoutKey.remove(QStringLiteral("FolderShowFullPath"));
    EXPECT_TRUE(std::dynamic_pointer_cast<GNPrintPagewrightFolder>(
                    Field::layoutFieldWithPropertyListRepresentation(withoutKey))
                    ->showFullPath());

    // A circle stored with its "Class" alone has the base's defaults.
    auto circle = Field::layoutFieldWithPropertyListRepresentation({{QStringLiteral("Class"), QStringLiteral("Circle")}});
    ASSERT_TRUE(std::dynamic_pointer_cast<GNPrintPagewrightCircle>(circle));
    EXPECT_FALSE(circle->drawsFill());
    EXPECT_TRUE(circle->drawsStroke());
    EXPECT_EQ(circle->strokeColor(), QColor(Qt::black));
    EXPECT_EQ(circle->strokeLineWidth(), 1.0f);
}

// Changes one group of settings at a time and checks which of them reach the item height, and for
// the kinds with several parts also how the item rectangle is divided.
TEST(FieldKinds, ItemHeightsFollowTheSettingsThatShapeAnItem)
{
    auto alphabet = Field::make<GNPrintPagewrightFontListWithAlphabet>();
    alphabet->setTextText(QStringLiteral("1\n2\n3\n4\n5"));
    // Five lines are two more than the default three, and each extra line costs 14: 63 + 28 = 91.
    EXPECT_EQ(alphabet->singleItemHeight(), 63 + 2 * 14);
    alphabet->setTextText(Alphabet);
    alphabet->setTopMargin(10, false);
    alphabet->setSpaceBetweenItems(4);
    // Top margin and item spacing both count in full: 63 + 10 + 4 = 77. That is the height given
    // to the rectangle below.
    EXPECT_EQ(alphabet->singleItemHeight(), 63 + 14);
    // The name still starts at the item's top edge.
    EXPECT_EQ(alphabet->itemRects(QRectF(0, 100, 200, 77)).name.top(), 100);

    auto bordered = Field::make<GNPrintPagewrightFontListWithTextBlockBordered>();
    bordered->setBorderStrokeWidth(4);
    // The height grows by two for each unit of stroke width. Going from 1 to 4 adds 2 * 3 = 6, so
    // the item is 43 high, the height of the rectangle used next.
    EXPECT_EQ(bordered->singleItemHeight(), 37 + 6);
    const auto rects = bordered->itemRects(QRectF(10, 20, 300, 43));
    // The band behind the name spans the full item width and is 12 + 2 * 4 + 3 = 23 high. The name
    // is inset by the stroke width of 4 at the left and right, hence x = 14 and a width of 292.
    // The sample starts 2 below the band, at y = 45, and again uses the full width.
    EXPECT_EQ(rects.band, QRectF(10, 20, 300, 12 + 8 + 3));
    EXPECT_EQ(rects.name, QRectF(14, 20, 292, 23));
    EXPECT_EQ(rects.text, QRectF(10, 20 + 23 + 2, 300, 14));

    auto singleLine = Field::make<GNPrintPagewrightFontListWithAlphabetSingleLine>();
    const auto row = singleLine->itemRects(QRectF(0, 0, 400, 42));
    // The name column takes its default width of 100 and a gap of 6 follows, so the sample starts
    // at 106 and gets the remaining 400 - 106 = 294. Both parts use the full row height, which is
    // why widening the column below leaves the height at 42.
    EXPECT_EQ(row.name, QRectF(0, 0, 100, 42));
    EXPECT_EQ(row.text, QRectF(106, 0, 294, 42));
    singleLine->setFontNameColumnWidth(150);
    EXPECT_EQ(singleLine->singleItemHeight(), 42);

    auto nameWithAlphabet = Field::make<GNPrintPagewrightFontNameWithAlphabet>();
    nameWithAlphabet->setTextText(QStringLiteral("1\n2\n3\n4\n5"));
    nameWithAlphabet->setTextFontSize(10);
    nameWithAlphabet->setMultiLineLeading(4);
    nameWithAlphabet->setFontNameFontSize(14);
    nameWithAlphabet->setSpaceAfterName(6);
    nameWithAlphabet->setSpaceBetweenItems(8);
    // Each line takes font size plus leading, 10 + 4 = 14. Five lines make 70, then come the
    // name's size 14, the space after it 6, the item spacing 8 and a fixed 3, which gives 101.
    EXPECT_EQ(nameWithAlphabet->singleItemHeight(), 5 * 14 + 14 + 6 + 8 + 3);

    // The name and folder fields keep the height they were made with.
    auto name = Field::make<GNPrintPagewrightFontName>();
    name->setFontNameFontSize(24);
    EXPECT_EQ(name->singleItemHeight(), 14);
    auto folder = Field::make<GNPrintPagewrightFolder>();
    folder->setFontNameFontSize(18);
    EXPECT_EQ(folder->singleItemHeight(), 15);

    auto allCharacters = Field::make<GNPrintPagewrightAllCharactersAlphabet>();
    // The size counts UTF-16 units and includes the line breaks. Section 3 counts from zero, so
    // the next check looks at the fourth line.
    EXPECT_EQ(allCharacters->textText().size(), 116);
    EXPECT_TRUE(allCharacters->textText().section(QLatin1Char('\n'), 3).startsWith(QStringLiteral("å∫ç")));
    allCharacters->setTextText(QStringLiteral("two\nlines"));
    // The height follows the text now set and not the kind's own four-line sample: two lines of 14
    // give 28.
    EXPECT_EQ(allCharacters->singleItemHeight(), 28);
    auto plainAlphabet = Field::make<GNPrintPagewrightAlphabet>();
    plainAlphabet->setTopMargin(5, false);
    plainAlphabet->setBottomMargin(5, false);
    plainAlphabet->setSpaceBetweenItems(4);
    // Margins and spacing are added to the three lines: 42 + 5 + 5 + 4 = 56.
    EXPECT_EQ(plainAlphabet->singleItemHeight(), 56);
}

// The faces flag is set before the round trip and the paging is asked of the field read back, so
// the answer has to come from what the file holds.
TEST(FieldKinds, AStoredAlphabetListingAllFacesPagesOverOneFont)
{
    for (const char *kind : {"Alphabet", "AllCharactersAlphabet", "FontNameWithAlphabet"}) {
        SCOPED_TRACE(kind);
        FieldPtr field = makeFieldOfKind(QString::fromLatin1(kind));
        field->setListAllFaces(true, false);
        const FieldPtr read = roundTripThroughFile(*field);
        EXPECT_TRUE(read->listAllFaces());
        // The alphabets page over the faces of one font; the name with an
        // alphabet prints one face per page, as the catalog reads it.
        EXPECT_EQ(read->controlsPagingSingleFamily(), QLatin1String(kind) != QLatin1String("FontNameWithAlphabet"));
    }
    // The counterpart without the flag: an alphabet that does not list all faces does not page
    // over a single family, even after a trip through a file.
    auto alphabet = Field::make<GNPrintPagewrightAlphabet>();
    EXPECT_FALSE(roundTripThroughFile(*alphabet)->controlsPagingSingleFamily());
}

// Each case pairs a setter call with a predicate that is true only once the change has taken
// effect. The cases share four fields attached to one document, whose undo manager records the
// steps.
TEST(FieldKinds, OwnSettingsUndoWithTheirNamesAndAnUnchangedValueLeavesNoStep)
{
    auto document = FakeLayoutDocument::make();
    auto bordered = Field::make<GNPrintPagewrightFontListWithAlphabetBordered>();
    auto decorative = Field::make<GNPrintPagewrightFontListWithAlphabetDecorative>();
    auto singleLine = Field::make<GNPrintPagewrightFontListWithAlphabetSingleLine>();
    auto folder = Field::make<GNPrintPagewrightFolder>();
    for (const FieldPtr &field : QList<FieldPtr>{bordered, decorative, singleLine, folder})
        field->setDocument(document);

    using Case = FakeLayoutDocument::SettingChange;
    // Taken while the stroke width is still 1. A width of 5 must therefore add 2 * (5 - 1) = 8.
    const int height = bordered->singleItemHeight();
    const Case cases[] = {
        {"Set Top Line Border", [&] { bordered->setTopLineBorder(true); }, [&] { return bordered->topLineBorder(); }},
        {"Set Bottom Line Border", [&] { bordered->setBottomLineBorder(true); },
         [&] { return bordered->bottomLineBorder(); }},
        {"Set Frame Border", [&] { bordered->setFrameBorder(false); }, [&] { return !bordered->frameBorder(); }},
        {"Set Border Stroke Color", [&] { bordered->setBorderStrokeColor(Qt::red); },
         [&] { return bordered->borderStrokeColor() == QColor(Qt::red); }},
        {"Set Border Fill Color", [&] { bordered->setBorderFillColor(Qt::yellow); },
         [&] { return bordered->borderFillColor() == QColor(Qt::yellow); }},
        {"Set Border Stroke Width", [&] { bordered->setBorderStrokeWidth(5); },
         [&] { return bordered->borderStrokeWidth() == 5 && bordered->singleItemHeight() == height + 8; }},
        {"Set Horizontal Line Alignment", [&] { decorative->setHorizontalLineAlignment(0); },
         [&] { return decorative->horizontalLineAlignment() == 0; }},
        {"Set Vertical Line Alignment", [&] { decorative->setVerticalLineAlignment(1); },
         [&] { return decorative->verticalLineAlignment() == 1; }},
        {"Set Font Name Column Width", [&] { singleLine->setFontNameColumnWidth(80); },
         [&] { return singleLine->fontNameColumnWidth() == 80; }},
        {"Set Vertical Justification", [&] { singleLine->setVerticalJustification(2); },
         [&] { return singleLine->verticalJustification() == 2; }},
        {"Set Show Full Path", [&] { folder->setShowFullPath(false); }, [&] { return !folder->showFullPath(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.actionName);
        // The predicate has to be false beforehand, or the change would be no change and the undo
        // checks would prove nothing. Since cases share fields, no case may alter a value that a
        // later one tests.
        ASSERT_FALSE(c.changed());
        c.change();
        ASSERT_TRUE(c.changed());
        EXPECT_EQ(document->undo.undoActionName(), QLatin1String(c.actionName));
        document->undo.undo();
        EXPECT_FALSE(c.changed());
        document->undo.redo();
        EXPECT_TRUE(c.changed());
        // Going back to the old value lets the next call of change() make a real change again.
        // That call registers a step of its own, so the stack is cleared once more before the
        // repeat, whose step count is what matters.
        document->undo.undo();
        // The same value again registers nothing.
        document->undo.removeAllActions();
        c.change();
        document->undo.removeAllActions();
        c.change();
        EXPECT_FALSE(document->undo.canUndo());
        document->undo.removeAllActions();
    }
    // Each case ends with its change applied, so the width is still 5 after the loop and the
    // height keeps its extra 8. Clearing the undo stack does not take changes back.
    EXPECT_EQ(bordered->singleItemHeight(), height + 8);
}

// Feeds the factory values that no setter call in these tests would produce. The field must still
// be made, with each bad value limited or replaced on its own instead of the whole field being
// refused.
TEST(FieldKinds, DamagedValuesFromALayoutAreKeptToWhatCanBeDrawn)
{
    const QVariantMap bordered{{QStringLiteral("Class"), QStringLiteral("FontListWithAlphabetBordered")},
                               {QStringLiteral("BorderStrokeWidth"), QStringLiteral("99999999")},
                               {QStringLiteral("BorderStrokeColor"), QStringLiteral("not a colour")},
                               {QStringLiteral("BorderFillColor"), QByteArray("\x01\x02junk", 6)},
                               {QStringLiteral("TextFontSize"), QStringLiteral("2147483647")},
                               {QStringLiteral("MultiLineLeading"), QStringLiteral("2147483647")}};
    auto field = std::dynamic_pointer_cast<GNPrintPagewrightBorderedFontList>(
        Field::layoutFieldWithPropertyListRepresentation(bordered));
    ASSERT_TRUE(field);
    // An oversized width is limited to the largest one allowed and not reset to the default of 1.
    EXPECT_EQ(field->borderStrokeWidth(), GNPrintPagewrightBorderedFontList::kLargestBorderWidth);
    // Colours that are not colours count as absent.
    EXPECT_EQ(field->borderStrokeColor(), QColor(Qt::black));
    EXPECT_EQ(field->borderFillColor(), QColor(Qt::transparent));
    // Sizes that would overflow give a huge item, not a negative one.
    EXPECT_GT(field->singleItemHeight(), 1000000);

    QVariantMap negative = bordered;
    negative.insert(QStringLiteral("BorderStrokeWidth"), QStringLiteral("-40"));
    field = std::dynamic_pointer_cast<GNPrintPagewrightBorderedFontList>(
        Field::layoutFieldWithPropertyListRepresentation(negative));
    // The lower end is limited too: -40 becomes 0, meaning no border width, and neither the
    // default nor the positive 40.
    EXPECT_EQ(field->borderStrokeWidth(), 0);

    // A name column wider than the row is drawn as wide as the row, and the
    // sample never starts outside it.
    auto singleLine = std::dynamic_pointer_cast<GNPrintPagewrightSingleLineFontList>(
        Field::layoutFieldWithPropertyListRepresentation(
            {{QStringLiteral("Class"), QStringLiteral("FontListWithTextSingleLine")},
             {QStringLiteral("FontNameColumnWidth"), QStringLiteral("100000")},
             {QStringLiteral("ColumnsBorder"), QStringLiteral("-500")}}));
    ASSERT_TRUE(singleLine);
    // The row is 300 wide while the stored column asks for 100000, so the name takes all of it.
    // The sample is only held to bounds, as no exact place matters once the column fills the row.
    const auto rects = singleLine->itemRects(QRectF(0, 0, 300, 15));
    EXPECT_EQ(rects.name.width(), 300);
    EXPECT_GE(rects.text.left(), 0);
    // The width needs its own check. A rectangle starting at 400 with a width of -100 has its
    // right edge at 300 and would pass the two edge checks.
    EXPECT_GE(rects.text.width(), 0);
    EXPECT_LE(rects.text.right(), 300);
}

// Covers the shape first without a document and then with one, because resizing to the natural
// size is expected to leave an undo step.
TEST(FieldKinds, TheCircleIsAnOvalInsideItsStrokeAndSquaresToItsSmallerSide)
{
    auto circle = Field::make<GNPrintPagewrightCircle>();
    circle->setBounds(QRectF(0, 0, 100, 60));
    circle->setStrokeLineWidth(4);
    // A stroke is centred on its path, so half of it lies outside. Insetting by 4 / 2 = 2 on each
    // side keeps it within the bounds and leaves 96 by 56.
    EXPECT_EQ(circle->shapeBounds(), QRectF(2, 2, 96, 56));
    EXPECT_EQ(circle->bezierPath().boundingRect(), QRectF(2, 2, 96, 56));
    circle->setStrokeLineWidth(0);
    circle->setTopMargin(5, false);
    // With no stroke there is no inset, and the top margin alone moves the upper edge down: y = 5
    // and a height of 60 - 5 = 55. The width stays 100.
    EXPECT_EQ(circle->bezierPath().boundingRect(), QRectF(0, 5, 100, 55));
    // Hits follow the oval: its middle is in, the corners of its bounds not.
    EXPECT_TRUE(circle->hitTest(QPointF(50, 30), false));
    // The point lies inside the rectangle that starts at (0, 5) but outside the oval. From the
    // centre (50, 32.5) with radii 50 and 27.5, the squared ratios are about 0.92 + 0.86 = 1.78,
    // and a point within the oval gives at most 1.
    EXPECT_FALSE(circle->hitTest(QPointF(2, 7), false));

    auto document = FakeLayoutDocument::make();
    circle->setDocument(document);
    circle->setBounds(QRectF(10, 20, 100, 60));
    // Moving the circle may have left steps of its own. With the stack cleared, the action name
    // checked below can only come from makeNaturalSize().
    document->undo.removeAllActions();
    circle->makeNaturalSize();
    // The smaller side, 60, becomes both width and height, and the top-left corner stays in place.
    EXPECT_EQ(circle->bounds(), QRectF(10, 20, 60, 60));
    EXPECT_EQ(document->undo.undoActionName(), QStringLiteral("Set Bounds"));
    document->undo.removeAllActions();
    // The circle is square already, so a second call changes nothing and must not add an empty
    // undo step.
    circle->makeNaturalSize();
    EXPECT_FALSE(document->undo.canUndo());
    // Here the width is the smaller side, which shows that the choice is not tied to the height:
    // 30 by 80 becomes 30 by 30.
    circle->setBounds(QRectF(0, 0, 30, 80));
    circle->makeNaturalSize();
    EXPECT_EQ(circle->bounds(), QRectF(0, 0, 30, 30));
}

} // namespace
