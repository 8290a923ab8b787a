/*
 * Checks that a layout field's settings survive being turned into a property list and back, and
 * that damaged or foreign input costs no more than the value it sits in. The fixture registers a
 * test kind that has every section, fills one field with known settings and compares two fields
 * setting by setting. The tests take fields through propertyListRepresentation(), an XML or binary
 * file, and the factory layoutFieldWithPropertyListRepresentation(), which returns null for a
 * class it doesn't know. The kind has to be registered before the factory can make it. Python's
 * plistlib acts as an independent reader and writer, so two of the tests need python3.
 */
#include "layout/Fields/GNPrinterLayoutField.h"
#include "layout/Fields/GNPrinterLayoutFieldRegistry.h"
#include "platform/Coding/PropertyList.h"
#include "platform/Coding/SequentialArchiver.h"

#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Field = GNPrinterLayoutField;

// A kind with every section, registered the way the real kinds are.
class GNPrintPagewrightEverySection : public GNPrinterLayoutField
{
    GN_LAYOUT_FIELD_KIND(GNPrintPagewrightEverySection)
public:
    void init() override
    {
        // The base init runs first, so the section flags set below have the last word.
        GNPrinterLayoutField::init();
        mHasFillStrokeSection = mHasColumnsSection = mHasMultipleItemsSection = true;
        mHasFaceSection = mHasFontNameSection = mHasTextSection = true;
    }
};

class FieldPropertyListTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite. The factory builds registered kinds only, so
    // without this "EverySection" would load as null.
    static void SetUpTestSuite() { GNPrinterLayoutFieldRegistry::shared().add<GNPrintPagewrightEverySection>(); }

    // Makes one setter call for each of the 37 settings that are written out. With "Class" that
    // gives the 38 keys the first test counts, so a new setting needs a line here, one in
    // expectSameSettings() and a new count.
    static std::shared_ptr<Field> richField()
    {
        auto f = Field::make<GNPrintPagewrightEverySection>();
        f->setBounds(QRectF(12.5, 30, 200, 150.25));
        f->setFillColor(QColor(10, 20, 30));
        // Has to come after setFillColor(), which turns the fill on. The same goes for
        // setDrawsStroke(false) below, since setting a stroke colour turns the stroke on.
        f->setDrawsFill(false);
        f->setStrokeColor(QColor(200, 100, 50, 128));
        f->setStrokeLineWidth(2.5f);
        f->setDrawsStroke(false);
        f->setLineCapStyle(1);
        f->setLineJoinStyle(2);
        f->setDashed(true);
        // The six lengths are all different, so two keys swapped in the writer or the reader would
        // show up in dashPattern().
        f->setDash1(1);
        f->setDash2(2);
        f->setDash3(3);
        f->setGap1(4);
        f->setGap2(5);
        f->setGap3(6);
        f->setNumberColumns(3);
        f->setColumnsBorder(11);
        f->setSpaceBetweenItems(7);
        // The false asks for no undo step. The left margin is negative so that the sign is tested
        // too.
        f->setTopMargin(1, false);
        f->setBottomMargin(2, false);
        f->setLeftMargin(-3, false);
        f->setRightMargin(4, false);
        // Here the second argument isn't about undo: it says whether single-family paging is kept
        // when all faces are listed.
        f->setListAllFaces(true, false);
        f->setFontNameInActualFace(false);
        f->setFontNameFontSize(19);
        f->setFontNameFont(QStringLiteral("Times-Roman"));
        f->setFontNameColor(Qt::magenta);
        f->setFontNameJustification(2);
        f->setShowFontStyle(true);
        f->setShowFontType(true);
        f->setFontNameInAllCaps(true);
        f->setSpaceAfterName(8);
        f->setTextFontSize(33);
        f->setTextColor(Qt::darkGreen);
        f->setTextJustification(1);
        // The line break and the characters outside ASCII test the XML encoding; the Python script
        // prints the second line back.
        f->setTextText(QStringLiteral("Sphinx of black quartz\n\u00e9t\u00e9 \u2013 na\u00efve"));
        f->setMultiLineLeading(-1);
        return f;
    }

    // Uses EXPECT rather than ASSERT, so one run reports every setting that differs. The six dash
    // and gap lengths are compared together through dashPattern().
    static void expectSameSettings(const Field &a, const Field &b)
    {
        EXPECT_EQ(a.layoutFieldType(), b.layoutFieldType());
        EXPECT_EQ(a.bounds(), b.bounds());
        EXPECT_EQ(a.fillColor(), b.fillColor());
        EXPECT_EQ(a.drawsFill(), b.drawsFill());
        EXPECT_EQ(a.strokeColor(), b.strokeColor());
        EXPECT_EQ(a.strokeLineWidth(), b.strokeLineWidth());
        EXPECT_EQ(a.drawsStroke(), b.drawsStroke());
        EXPECT_EQ(a.lineCapStyle(), b.lineCapStyle());
        EXPECT_EQ(a.lineJoinStyle(), b.lineJoinStyle());
        EXPECT_EQ(a.dashed(), b.dashed());
        EXPECT_EQ(a.dashPattern(), b.dashPattern());
        EXPECT_EQ(a.numberColumns(), b.numberColumns());
        EXPECT_EQ(a.columnsBorder(), b.columnsBorder());
        EXPECT_EQ(a.spaceBetweenItems(), b.spaceBetweenItems());
        EXPECT_EQ(a.topMargin(), b.topMargin());
        EXPECT_EQ(a.bottomMargin(), b.bottomMargin());
        EXPECT_EQ(a.leftMargin(), b.leftMargin());
        EXPECT_EQ(a.rightMargin(), b.rightMargin());
        EXPECT_EQ(a.listAllFaces(), b.listAllFaces());
        EXPECT_EQ(a.fontNameInActualFace(), b.fontNameInActualFace());
        EXPECT_EQ(a.fontNameFontSize(), b.fontNameFontSize());
        EXPECT_EQ(a.fontNameFont(), b.fontNameFont());
        EXPECT_EQ(a.fontNameColor(), b.fontNameColor());
        EXPECT_EQ(a.fontNameJustification(), b.fontNameJustification());
        EXPECT_EQ(a.showFontStyle(), b.showFontStyle());
        EXPECT_EQ(a.showFontType(), b.showFontType());
        EXPECT_EQ(a.fontNameInAllCaps(), b.fontNameInAllCaps());
        EXPECT_EQ(a.spaceAfterName(), b.spaceAfterName());
        EXPECT_EQ(a.textFontSize(), b.textFontSize());
        EXPECT_EQ(a.textColor(), b.textColor());
        EXPECT_EQ(a.textJustification(), b.textJustification());
        EXPECT_EQ(a.textText(), b.textText());
        EXPECT_EQ(a.multiLineLeading(), b.multiLineLeading());
    }

    // Each test gets a fresh fixture and so its own directory, which Qt deletes along with its
    // files when the fixture is destroyed.
    QTemporaryDir dir;
};

} // namespace

TEST_F(FieldPropertyListTest, EverySharedKeySurvivesAnXmlFileAndPlistlibReadsIt)
{
    const auto original = richField();
    const QVariantMap plist = original->propertyListRepresentation();
    EXPECT_EQ(plist.value("Class").toString(), QStringLiteral("EverySection"));
    // Numbers are stored as text: float settings with six decimals, so 1 becomes "1.000000", and
    // integer ones bare, like the -3 below. Flags are YES or NO.
    EXPECT_EQ(plist.value("StrokeLineDash1").toString(), QStringLiteral("1.000000"));
    EXPECT_EQ(plist.value("StrokeLineGap3").toString(), QStringLiteral("6.000000"));
    EXPECT_EQ(plist.value("StrokeLineWidth").toString(), QStringLiteral("2.500000"));
    EXPECT_EQ(plist.value("LeftMargin").toString(), QStringLiteral("-3"));
    EXPECT_EQ(plist.value("DrawsFill").toString(), QStringLiteral("NO"));
    EXPECT_EQ(plist.value("ListAllFaces").toString(), QStringLiteral("YES"));
    EXPECT_EQ(plist.value("Bounds").toString(), QStringLiteral("{{12.5, 30}, {200, 150.25}}"));
    // Colours are the exception to text values: they are archived bytes, which plistlib hands back
    // as a bytes object.
    EXPECT_EQ(plist.value("FillColor").typeId(), QMetaType::QByteArray);
    EXPECT_EQ(plist.size(), 38);

    const QString path = dir.filePath(QStringLiteral("field.plist"));
    TestSupport::writeFile(path, PropertyList::writeXml(plist));
    QString error;
    const QVariant back = PropertyList::read(TestSupport::readFile(path), &error);
    ASSERT_TRUE(back.isValid()) << error.toStdString();
    const auto copy = Field::layoutFieldWithPropertyListRepresentation(back.toMap());
    ASSERT_TRUE(copy);
    expectSameSettings(*original, *copy);
    // copy() has to keep the same settings as the trip through the file.
    expectSameSettings(*original, *original->copy());

    // A missing python3 fails the test instead of skipping it, so the check against plistlib can't
    // drop out unnoticed. The C++ round trip has already been checked by then.
    if (!TestSupport::haveTool(QStringLiteral("python3")))
        GTEST_FAIL() << "python3 is not installed (scripts/install-deps.sh installs it)";
    const QString script = QStringLiteral(
        "import plistlib, sys\n"
        "d = plistlib.load(open(sys.argv[1], 'rb'))\n"
        "print(d['Class'], d['DrawsFill'], d['TextText'].splitlines()[1], type(d['FillColor']).__name__, len(d))\n");
    const QString out = TestSupport::runTool(QStringLiteral("python3"), {QStringLiteral("-c"), script, path});
    EXPECT_EQ(out.trimmed(), QStringLiteral("EverySection NO \u00e9t\u00e9 \u2013 na\u00efve bytes 38"));
}

TEST_F(FieldPropertyListTest, OnlyTheSectionsAKindHasAreWritten)
{
    const auto plain = Field::make<Field>();
    QStringList keys = plain->propertyListRepresentation().keys();
    keys.sort();
    // A plain field has no optional section, which leaves its bounds, four margins and class. Its
    // class name is written in full, whereas the test kind's loses the prefix "GNPrintPagewright".
    EXPECT_EQ(keys, (QStringList{"BottomMargin", "Bounds", "Class", "LeftMargin", "RightMargin", "TopMargin"}));
    EXPECT_EQ(plain->propertyListRepresentation().value("Class").toString(), QStringLiteral("GNPrinterLayoutField"));

    // A colour that is none is left out.
    auto f = Field::make<GNPrintPagewrightEverySection>();
    f->setStrokeColor(QColor());
    const QVariantMap plist = f->propertyListRepresentation();
    EXPECT_FALSE(plist.contains("StrokeColor"));
    EXPECT_TRUE(plist.contains("FillColor"));
    // One fewer than the full 38, because only StrokeColor is missing.
    EXPECT_EQ(plist.size(), 37);
}

TEST_F(FieldPropertyListTest, StoredFlagsWinOverTheSideEffectsOfColourAndWidth)
{
    // QVariantMap sorts by key, so DrawsFill comes before FillColor. A reader that applied the
    // values in map order would set the fill to NO and then have the red turn it on again.
    const QVariantMap plist{
        {"Class", "GNPrinterLayoutField"},
        {"FillColor", SequentialArchiver::archivedDataWithColor(Qt::red)},
        {"DrawsFill", "NO"},
        {"StrokeLineWidth", "-1"},
        {"TextFontSize", "40"},
    };
    const auto f = Field::layoutFieldWithPropertyListRepresentation(plist);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->fillColor(), QColor(Qt::red));
    EXPECT_FALSE(f->drawsFill());
    // With no DrawsStroke key present, the width's own rule applies: -1 is stored as 0 and turns
    // the stroke off.
    EXPECT_EQ(f->strokeLineWidth(), 0.0f);
    // A plain field has no text section and would not write TextFontSize, yet it takes the value
    // when reading.
    EXPECT_FALSE(f->drawsStroke());
    // The reader is not gated by sections.
    EXPECT_EQ(f->textFontSize(), 40);
}

TEST_F(FieldPropertyListTest, TheFactoryMakesOnlyRegisteredFieldKinds)
{
    struct Case
    {
        // A variant, so that a row can hold a name of the wrong type or, when invalid, leave the
        // Class key out altogether. An empty made means the factory must return null.
        QVariant className;
        QString made;
    };
    // Both the short and the full name of a kind are accepted. Refused are unknown names, a layer
    // class, a Qt class, an empty name, a name given as bytes and no name.
    const QList<Case> cases = {
        {"EverySection", "GNPrintPagewrightEverySection"},
        {"GNPrintPagewrightEverySection", "GNPrintPagewrightEverySection"},
        {"GNPrinterLayoutField", "GNPrinterLayoutField"},
        {"Circle2", {}},
        {"GNPrinterLayoutLayoutLayer", {}},
        {"QColor", {}},
        {"", {}},
        {QByteArray("EverySection"), {}},
        {QVariant(), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.className.toString().toStdString());
        // Bounds are included so that a made field also proves the remaining keys were loaded.
        QVariantMap plist{{"Bounds", "{{1, 2}, {3, 4}}"}};
        if (c.className.isValid())
            plist.insert("Class", c.className);
        const auto f = Field::layoutFieldWithPropertyListRepresentation(plist);
        EXPECT_EQ(f ? f->layoutFieldType() : QString(), c.made);
        if (f)
            EXPECT_EQ(f->bounds(), QRectF(1, 2, 3, 4));
    }

    // Only "Class": the kind's defaults.
    const auto bare = Field::layoutFieldWithPropertyListRepresentation({{"Class", "EverySection"}});
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->hasTextSection());
    EXPECT_EQ(bare->bounds(), QRectF(0, 0, 1, 1));
}

TEST_F(FieldPropertyListTest, AValueOfTheWrongFormIsSkippedAloneAndTheRestLoads)
{
    // Builds an archive that is well formed and names QColor, but holds a string where the
    // colour's data belongs.
    SequentialArchiver notAColour;
    notAColour.beginObject(QStringLiteral("QColor"));
    notAColour.encodeString(QStringLiteral("red"));
    notAColour.endObject();
    // A valid red followed by 4096 extra bytes. It must be refused as a whole, not read as red
    // with the tail ignored.
    QByteArray longColour = SequentialArchiver::archivedDataWithColor(Qt::red);
    longColour.append(QByteArray(4096, 'x'));

    const QVariantMap plist{
        {"Class", "GNPrinterLayoutField"},
        {"Bounds", QByteArray("{{1, 2}, {3, 4}}")},
        {"FillColor", QStringLiteral("red")},
        {"StrokeColor", notAColour.archivedData()},
        {"TextFontColor", longColour},
        {"FontNameFontColor", SequentialArchiver::archivedDataWithColor(Qt::blue)},
        {"NumberColumns", QVariantList{1, 2}},
        {"ColumnsBorder", "abc"},
        {"StrokeLineWidth", "nan"},
        {"StrokeLineDash1", "1e999"},
        {"StrokeLineDash2", " 2.5e1junk"},
        {"DrawsStroke", true},
        {"FontNameFont", QVariantMap{}},
        {"TextText", QStringLiteral("kept")},
        {"TopMargin", "  -7 points"},
    };
    const auto f = Field::layoutFieldWithPropertyListRepresentation(plist);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->bounds(), QRectF(0, 0, 1, 1));
    // Still off, because the text "red" was not taken as a colour; an accepted one would have
    // turned the fill on.
    EXPECT_FALSE(f->drawsFill());
    EXPECT_EQ(f->strokeColor(), QColor(Qt::black));
    EXPECT_EQ(f->textColor(), QColor(Qt::black));
    EXPECT_EQ(f->fontNameColor(), QColor(Qt::blue));
    EXPECT_EQ(f->numberColumns(), 1);
    // "abc" gives 0, not the default of 6: text without a number still counts as a value.
    EXPECT_EQ(f->columnsBorder(), 0);
    // A text that holds no number reads as 0; one out of range is skipped.
    EXPECT_EQ(f->strokeLineWidth(), 0.0f);
    EXPECT_EQ(f->dash1(), 0.0f);
    // Leading blanks are skipped and reading stops at the first character that doesn't fit, so "
    // 2.5e1junk" is 25 and "  -7 points" is -7.
    EXPECT_EQ(f->dash2(), 25.0f);
    EXPECT_TRUE(f->drawsStroke());
    EXPECT_EQ(f->fontNameFont(), QStringLiteral("Helvetica"));
    EXPECT_EQ(f->textText(), QStringLiteral("kept"));
    EXPECT_EQ(f->topMargin(), -7);

    // Bounds are stricter than single numbers: the whole text must match. The cases are a missing
    // height, no braces, a nan, trailing text, and a decimal comma that turns four numbers into
    // five.
    for (const char *bad : {"{{1, 2}, {3}}", "1 2 3 4", "{{1, 2}, {3, nan}}", "{{1,2},{3,4}} x", "{{1,5, 2}, {3, 4}}"}) {
        const auto g = Field::layoutFieldWithPropertyListRepresentation({{"Class", "GNPrinterLayoutField"}, {"Bounds", bad}});
        ASSERT_TRUE(g);
        EXPECT_EQ(g->bounds(), QRectF(0, 0, 1, 1)) << bad;
    }
}

TEST_F(FieldPropertyListTest, ABinaryPropertyListWrittenByPlistlibIsRead)
{
    if (!TestSupport::haveTool(QStringLiteral("python3")))
        GTEST_FAIL() << "python3 is not installed (scripts/install-deps.sh installs it)";
    const QString path = dir.filePath(QStringLiteral("field.bplist"));
    // The colour goes to the script as hex because a command-line argument carries text; the
    // script turns it back into bytes.
    const QString colour = QString::fromLatin1(SequentialArchiver::archivedDataWithColor(QColor(1, 2, 3)).toHex());
    const QString script = QStringLiteral(
        "import plistlib, sys\n"
        "d = {'Class': 'EverySection', 'Bounds': '{{10, 20}, {30, 40}}', 'NumberColumns': '4',\n"
        "     'FillColor': bytes.fromhex(sys.argv[2]), 'ShowFontType': 'YES', 'TextText': 'caf\\u00e9'}\n"
        "plistlib.dump(d, open(sys.argv[1], 'wb'), fmt=plistlib.FMT_BINARY)\n");
    TestSupport::runTool(QStringLiteral("python3"), {QStringLiteral("-c"), script, path, colour});
    const QByteArray bytes = TestSupport::readFile(path);
    // Stops here unless the script really wrote the binary form, so the checks below can't pass on
    // an XML file.
    ASSERT_TRUE(bytes.startsWith("bplist00"));
    const auto f = Field::layoutFieldWithPropertyListRepresentation(PropertyList::read(bytes).toMap());
    ASSERT_TRUE(f);
    EXPECT_EQ(f->bounds(), QRectF(10, 20, 30, 40));
    EXPECT_EQ(f->numberColumns(), 4);
    EXPECT_EQ(f->fillColor(), QColor(1, 2, 3));
    // The script writes no DrawsFill, so the fill is on purely because a colour was loaded.
    EXPECT_TRUE(f->drawsFill());
    EXPECT_TRUE(f->showFontType());
    EXPECT_EQ(f->textText(), QStringLiteral("caf\u00e9"));
}
