// The font list field: its flags, item height, stored keys, and the editor
// preview line.

#include "TestSupport.h"
#include "core/Misc/Utilities.h"
#include "layout/Fields/GNPrintPagewrightFontList.h"
#include "layout/Fields/GNPrinterLayoutFieldRegistry.h"

#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks a list field on its own, without a font set: section flags and item height, then a round
// trip through the stored property map, then the preview line drawn to a PDF and read back with
// command-line tools. This helper recomputes the item height independently, as the name font's
// line height plus a third, cut down to a whole number: a height of 14 gives 18.67 and so 18.
int expectedItemHeight(const QString &font, int size)
{
    const float h = float(calculateFontSize(font, size, font).height());
    return int(h + h / 3.0f);
}

TEST(GNPrintPagewrightFontList, IsAListOfNameLinesWhoseHeightFollowsTheNameFont)
{
    auto field = GNPrinterLayoutField::make<GNPrintPagewrightFontList>();
    EXPECT_TRUE(field->controlsPaging());
    EXPECT_TRUE(field->hasFontNameSection());
    EXPECT_TRUE(field->hasFaceSection());
    EXPECT_TRUE(field->hasColumnsSection());
    EXPECT_TRUE(field->hasMultipleItemsSection());
    EXPECT_FALSE(field->hasTextSection());
    EXPECT_FALSE(field->hasFillStrokeSection());
    EXPECT_EQ(field->fontNameFont(), QStringLiteral("Helvetica"));

    // The comparison with the helper would also hold if both sides measured 0, so the value must
    // first exceed the point size.
    const int at12 = expectedItemHeight(QStringLiteral("Helvetica"), 12);
    EXPECT_GT(at12, 12);
    EXPECT_EQ(field->singleItemHeight(), at12);
    // The height is read again straight after the size changes, so a value kept from 12 pt would
    // fail here.
    field->setFontNameFontSize(24);
    EXPECT_EQ(field->singleItemHeight(), expectedItemHeight(QStringLiteral("Helvetica"), 24));
    // A font-name font that names nothing measures nothing.
    field->setFontNameFont(QString());
    EXPECT_EQ(field->singleItemHeight(), 0);
}

TEST(GNPrintPagewrightFontList, StoresTheSharedKeysOfItsSectionsOnly)
{
    auto field = GNPrinterLayoutField::make<GNPrintPagewrightFontList>();
    field->setNumberColumns(3);
    const QVariantMap plist = field->propertyListRepresentation();
    EXPECT_EQ(plist.value(QStringLiteral("Class")), QVariant(QStringLiteral("FontList")));
    for (const char *key : {"Bounds", "NumberColumns", "SpaceBetweenItems", "ListAllFaces", "FontNameFont", "TopMargin"})
        EXPECT_TRUE(plist.contains(QLatin1String(key))) << key;
    // These keys belong to the text and fill/stroke sections, which the field reports as absent.
    for (const char *key : {"TextFontSize", "TextText", "DrawsFill", "StrokeColor"})
        EXPECT_FALSE(plist.contains(QLatin1String(key))) << key;

    // Either class name in a stored map must give back this type, with its column count intact.
    for (const QString &name : {QStringLiteral("FontList"), QStringLiteral("GNPrintPagewrightFontList")}) {
        QVariantMap stored = plist;
        stored.insert(QStringLiteral("Class"), name);
        const auto read = GNPrinterLayoutField::layoutFieldWithPropertyListRepresentation(stored);
        // Stops the test on a null or wrong type, since the next lines dereference the result.
        ASSERT_TRUE(std::dynamic_pointer_cast<GNPrintPagewrightFontList>(read)) << name.toStdString();
        EXPECT_EQ(read->numberColumns(), 3);
        EXPECT_TRUE(read->controlsPaging());
    }
}

TEST(GNPrintPagewrightFontList, PreviewShowsAPlaceholderName)
{
    if (!TestSupport::haveTool(QStringLiteral("pdftotext")))
        GTEST_FAIL() << "poppler-utils is not installed (scripts/install-deps.sh installs it)";
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("preview.pdf"));
    auto field = GNPrinterLayoutField::make<GNPrintPagewrightFontList>();
    field->setShowFontStyle(true);
    {
        // The inner scope destroys the painter before the writer, which completes the PDF before
        // the tools open it.
        QPdfWriter writer(pdf);
        // At 72 dpi one painter unit is one point, so the item starts half an inch in.
        writer.setResolution(72);
        QPainter painter(&writer);
        field->drawNextItemView(painter, QRectF(36, 36, 400, field->singleItemHeight()));
    }
    // Collapses the line breaks and form feed that pdftotext adds, leaving only the drawn words to
    // compare.
    const QString text = TestSupport::runTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).simplified();
    // No catalogued font: the style reads "Style".
    EXPECT_EQ(text, QStringLiteral("Font name (Style)"));
    EXPECT_TRUE(TestSupport::runTool(QStringLiteral("pdffonts"), {pdf}).contains(QStringLiteral("NimbusSans-Regular")));
}

} // namespace
