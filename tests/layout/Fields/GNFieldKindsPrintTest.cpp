// The new field kinds on paper: sets of real fonts printed through layout
// files to PDF and read back with poppler's pdftotext and pdffonts page by
// page, and items drawn into pictures where their geometry is the point
// (bordered bands, the decorative rule, single-row lists, symbol fonts).

#include "FieldsOnPaperFixture.h"
#include "core/Misc/GNTextDrawing.h"
#include "core/Sets/GNSetsManager.h"
#include "layout/Fields/GNPrintPagewrightAllCharactersAlphabet.h"
#include "layout/Fields/GNPrintPagewrightAlphabet.h"
#include "layout/Fields/GNPrintPagewrightCircle.h"
#include "layout/Fields/GNPrintPagewrightFolder.h"
#include "layout/Fields/GNPrintPagewrightFontList.h"
#include "layout/Fields/GNPrintPagewrightFontListWithAlphabet.h"
#include "layout/Fields/GNPrintPagewrightFontListWithAlphabetBordered.h"
#include "layout/Fields/GNPrintPagewrightFontListWithAlphabetDecorative.h"
#include "layout/Fields/GNPrintPagewrightFontListWithAlphabetSingleLine.h"
#include "layout/Fields/GNPrintPagewrightFontListWithTextBlockBordered.h"
#include "layout/Fields/GNPrintPagewrightFontListWithTextSingleLine.h"
#include "layout/Fields/GNPrintPagewrightFontName.h"
#include "layout/Fields/GNPrintPagewrightFontNameWithAlphabet.h"
#include "layout/Fields/GNPrinterLayoutFieldRegistry.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"
#include "layout/Printing/GNPrinterLayoutPrintOperation.h"
#include "layout/Printing/GNPrinterLayoutPrintingView.h"
#include "platform/Printing/PrintInfo.h"
#include "platform/Coding/PropertyList.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using LayoutPrintSupport::inOrder;
using Field = GNPrinterLayoutField;
using FieldPtr = std::shared_ptr<Field>;

const QString kSans = QStringLiteral("fonts/GnfixSans.ttf");
const QString kSerif = QStringLiteral("fonts/GnfixSerif.otf");
const QString kIntl = QStringLiteral("fonts/GnfixSerifIntl.ttf");
const QString kSymbolFont = QStringLiteral("/usr/share/fonts/type1/urw-base35/StandardSymbolsPS.t1");
const QString kAlphabetLine = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
const QString kPrintPangram = QStringLiteral("The quick brown fox jumps over the lazy dog.");

QString fixture(const QString &relative) { return TestSupport::fixturePath(relative); }

// While it lives, texts of symbol fonts are mapped (or not) whatever the
// catalog preference says.
class SymbolMapping
{
public:
    explicit SymbolMapping(bool on) { GNTextDrawing::setSymbolMappingPreference([on] { return on; }); }
    ~SymbolMapping() { GNTextDrawing::setSymbolMappingPreference(nullptr); }
};

class FieldKindsOnPaper : public FieldsOnPaperFixture
{
protected:
    static bool havePoppler()
    {
        return TestSupport::haveTool(QStringLiteral("pdftotext")) && TestSupport::haveTool(QStringLiteral("pdffonts"));
    }

    // Writes the fields as a layout file, prints it as the catalog does and
    // answers the PDF's path and the number of pages printed.
    QString print(const QList<FieldPtr> &fields, int *pages = nullptr)
    {
        qsizetype loaded = 0;
        const QString pdf = printNext(fields, &loaded, pages);
        EXPECT_EQ(loaded, fields.size());
        return pdf;
    }

    static QStringList fontsOnPage(const QString &pdf, int page) { return LayoutPrintSupport::fontsOnPage(pdf, page); }
    // The page's text with its lines as laid out; runs of blanks made one.
    static QString textOfPage(const QString &pdf, int page)
    {
        QString text = TestSupport::runTool(QStringLiteral("pdftotext"),
                                            {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                                             QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
        return text.normalized(QString::NormalizationForm_KC).replace(QRegularExpression(QStringLiteral("[ \\t]+")),
                                                                     QStringLiteral(" "));
    }
};

// ---- Lists with samples ----

struct ListCase
{
    const char *storedClass;
    // Whether the first face is listed under its family name.
    bool familyName;
    QString sample;
};

TEST_F(FieldKindsOnPaper, EveryListPrintsEachNameWithItsSampleInItsFaceInOrderOverPages)
{
    if (!havePoppler())
        GTEST_FAIL() << "poppler-utils is not installed (scripts/install-deps.sh installs it)";
    selectFonts({fixture(kSans), fixture(kSerif), fixture(kIntl)}, {});
    const ListCase cases[] = {
        {"FontListWithAlphabet", true, kAlphabetLine},
        {"FontListWithTextBlock", false, kPrintPangram},
        {"FontListWithAlphabetBordered", false, kAlphabetLine},
        {"FontListWithTextBlockBordered", false, kPrintPangram},
        {"FontListWithAlphabetDecorative", false, kAlphabetLine},
        {"FontListWithAlphabetSingleLine", true, kAlphabetLine},
        {"FontListWithTextSingleLine", true, kPrintPangram},
    };
    const QStringList families{QStringLiteral("Gnfix Sans"), QStringLiteral("Gnfix Serif"),
                               QStringLiteral("Gnfix Serif Intl")};
    const QStringList postscript{QStringLiteral("GnfixSans-Regular"), QStringLiteral("GnfixSerif-Regular"),
                                 QStringLiteral("GnfixSerifIntl-Book")};
    for (const ListCase &c : cases) {
        SCOPED_TRACE(c.storedClass);
        const QString className =
            GNPrinterLayoutFieldRegistry::shared().classNameForStoredClass(QString::fromLatin1(c.storedClass));
        FieldPtr field = GNPrinterLayoutFieldRegistry::shared().makeField(className);
        ASSERT_TRUE(field);
        // Two items a page, as tall as their faces print them at the
        // field's width: the third font goes to page 2.
        field->setBounds(QRectF(36, 36, 540, 600));
        int tallest = 0;
        for (int i = 0; i < 3; ++i)
            tallest = std::max(tallest, field->printedItemHeight(mSet, i, 0));
        field->setBounds(QRectF(36, 36, 540, 2 * tallest + 1));
        int pages = 0;
        const QString pdf = print({field}, &pages);
        ASSERT_EQ(pages, 2);
        const QStringList &names = c.familyName ? families : postscript;
        const QString page1 = textOfPage(pdf, 1);
        EXPECT_TRUE(inOrder(page1, {names[0], c.sample, names[1], c.sample})) << page1.toStdString();
        EXPECT_FALSE(page1.contains(names[2])) << page1.toStdString();
        EXPECT_EQ(fontsOnPage(pdf, 1), postscript.mid(0, 2));
        const QString page2 = textOfPage(pdf, 2);
        EXPECT_TRUE(inOrder(page2, {names[2], c.sample})) << page2.toStdString();
        EXPECT_EQ(fontsOnPage(pdf, 2), postscript.mid(2, 1));
    }
}

// ---- Single-font fields ----

TEST_F(FieldKindsOnPaper, SingleFontFieldsPrintTheFontOfEachSelectedRowAndNothingPastThem)
{
    if (!havePoppler())
        GTEST_FAIL() << "poppler-utils is not installed (scripts/install-deps.sh installs it)";
    selectFonts({fixture(kSans), fixture(kSerif), fixture(kIntl)}, {0, 2});
    std::dynamic_pointer_cast<GNSetEntryData_Set>(mSet->setEntryData())->setDirectory(QStringLiteral("/Library/Fonts/Sans"));

    auto name = Field::make<GNPrintPagewrightFontName>();
    name->setBounds(QRectF(36, 36, 540, 30));
    auto withAlphabet = Field::make<GNPrintPagewrightFontNameWithAlphabet>();
    withAlphabet->setBounds(QRectF(36, 80, 540, 70));
    auto folder = Field::make<GNPrintPagewrightFolder>();
    folder->setBounds(QRectF(36, 160, 540, 20));
    auto allCharacters = Field::make<GNPrintPagewrightAllCharactersAlphabet>();
    allCharacters->setBounds(QRectF(36, 200, 540, 80));
    auto alphabet = Field::make<GNPrintPagewrightAlphabet>();
    alphabet->setBounds(QRectF(36, 300, 540, 60));
    alphabet->setTextText(QStringLiteral("Specimen of the face"));
    // A list of one font a page makes more pages than the two rows.
    auto list = Field::make<GNPrintPagewrightFontList>();
    list->setBounds(QRectF(36, 700, 540, list->singleItemHeight() + 1));

    int pages = 0;
    const QString pdf = print({name, withAlphabet, folder, allCharacters, alphabet, list}, &pages);
    ASSERT_EQ(pages, 3);

    // Page 1: the first selected row; names of the font (family, then
    // PostScript name), the folder, the specimen lines.
    const QString page1 = textOfPage(pdf, 1);
    EXPECT_TRUE(inOrder(page1, {QStringLiteral("Gnfix Sans"), QStringLiteral("GnfixSans-Regular"), kAlphabetLine,
                                QStringLiteral("/Library/Fonts/Sans"), kAlphabetLine,
                                QStringLiteral("Specimen of the face")}))
        << page1.toStdString();
    const QStringList fonts1 = fontsOnPage(pdf, 1);
    EXPECT_TRUE(fonts1.contains(QStringLiteral("GnfixSans-Regular"))) << fonts1.join(' ').toStdString();
    EXPECT_FALSE(fonts1.contains(QStringLiteral("GnfixSerifIntl-Book")));

    // Page 2: the second selected row is the set's third font.
    const QString page2 = textOfPage(pdf, 2);
    EXPECT_TRUE(inOrder(page2, {QStringLiteral("Gnfix Serif Intl"), QStringLiteral("GnfixSerifIntl-Book"),
                                QStringLiteral("/Library/Fonts/Sans"), QStringLiteral("Specimen of the face")}))
        << page2.toStdString();
    EXPECT_TRUE(fontsOnPage(pdf, 2).contains(QStringLiteral("GnfixSerifIntl-Book")));
    EXPECT_FALSE(fontsOnPage(pdf, 2).contains(QStringLiteral("GnfixSans-Regular")));

    // Page 3 is past the selection: only the list and the folder, which
    // belongs to the set, print there.
    const QString page3 = textOfPage(pdf, 3);
    EXPECT_FALSE(page3.contains(kAlphabetLine)) << page3.toStdString();
    EXPECT_FALSE(page3.contains(QStringLiteral("Specimen"))) << page3.toStdString();
    EXPECT_TRUE(page3.contains(QStringLiteral("/Library/Fonts/Sans"))) << page3.toStdString();
    EXPECT_TRUE(page3.contains(QStringLiteral("Gnfix Serif Intl"))) << page3.toStdString();
}

TEST_F(FieldKindsOnPaper, ListingAllFacesPrintsOneFacePerPageOrEveryFaceAsAColumn)
{
    if (!havePoppler())
        GTEST_FAIL() << "poppler-utils is not installed (scripts/install-deps.sh installs it)";
    // A collection of two faces.
    selectFonts({fixture(QStringLiteral("fonts/linux/GnfixSans.ttc"))}, {0});
    auto name = Field::make<GNPrintPagewrightFontName>();
    name->setBounds(QRectF(36, 36, 540, 30));
    name->setListAllFaces(true, false);
    int pages = 0;
    QString pdf = print({name}, &pages);
    ASSERT_EQ(pages, 2);
    EXPECT_TRUE(textOfPage(pdf, 1).contains(QStringLiteral("GnfixSans-Regular")));
    EXPECT_TRUE(textOfPage(pdf, 2).contains(QStringLiteral("GnfixSans-Bold")));
    EXPECT_EQ(fontsOnPage(pdf, 2), QStringList{QStringLiteral("GnfixSans-Bold")});

    // A stored alphabet that lists all faces prints every face of the font
    // as an item of its column, on one page.
    auto alphabet = Field::make<GNPrintPagewrightAlphabet>();
    alphabet->setBounds(QRectF(36, 36, 540, 300));
    alphabet->setListAllFaces(true, false);
    pdf = print({alphabet}, &pages);
    ASSERT_EQ(pages, 1);
    EXPECT_EQ(textOfPage(pdf, 1).count(kAlphabetLine), 2);
    EXPECT_EQ(fontsOnPage(pdf, 1), (QStringList{QStringLiteral("GnfixSans-Bold"), QStringLiteral("GnfixSans-Regular")}));
}

TEST_F(FieldKindsOnPaper, AFolderIsMappedOnlyWhenDrawnInTheSymbolFaceItself)
{
    if (!havePoppler() || !QFileInfo::exists(kSymbolFont))
        GTEST_FAIL() << "poppler-utils or fonts-urw-base35 is not installed (scripts/install-deps.sh installs it)";
    SymbolMapping mapping(true);
    selectFonts({kSymbolFont}, {0});
    std::dynamic_pointer_cast<GNSetEntryData_Set>(mSet->setEntryData())->setDirectory(QStringLiteral("/Fonts/Greek"));
    auto folder = Field::make<GNPrintPagewrightFolder>();
    folder->setBounds(QRectF(36, 36, 540, 30));
    // In the field's font-name font the path is printed as it is.
    const QString pdf = print({folder});
    EXPECT_TRUE(textOfPage(pdf, 1).contains(QStringLiteral("/Fonts/Greek"))) << textOfPage(pdf, 1).toStdString();
    EXPECT_FALSE(fontsOnPage(pdf, 1).contains(QStringLiteral("StandardSymbolsPS")));

    // In the symbol face it is mapped: the face shows its Greek letters.
    folder->setFontNameInActualFace(true);
    folder->setBounds(QRectF(0, 0, 300, 30));
    auto inkOf = [&](bool map) {
        SymbolMapping inner(map);
        QImage image(300, 30, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        folder->drawInViewPrint(painter, QRectF(0, 0, 300, 30), 1, mSet, {0});
        painter.end();
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ink += qGray(image.pixel(x, y)) < 160;
        return ink;
    };
    // Unmapped, the face has none of the path's characters and shows its
    // missing-glyph boxes instead.
    const int mapped = inkOf(true);
    const int unmapped = inkOf(false);
    EXPECT_GT(mapped, 0);
    EXPECT_GT(unmapped, 0);
    EXPECT_NE(mapped, unmapped);
}

// ---- Pictures ----

// The ink of one colour in a picture.
QRect boxOf(const QImage &image, const std::function<bool(QColor)> &test, const QRect &within = {})
{
    const QRect area = within.isNull() ? image.rect() : within & image.rect();
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (test(image.pixelColor(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}
bool isDark(QColor c) { return c.red() < 110 && c.green() < 110 && c.blue() < 110; }
bool isRed(QColor c) { return c.red() > 180 && c.green() < 90 && c.blue() < 90; }
bool isBlue(QColor c) { return c.blue() > 180 && c.red() < 90 && c.green() < 90; }
bool isYellow(QColor c) { return c.red() > 200 && c.green() > 200 && c.blue() < 90; }

QImage drawItem(Field &field, const std::shared_ptr<GNSetEntry> &set, int child, const QRectF &item,
                QSize size = QSize(400, 120))
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    field.drawNextItemPrint(painter, child, item, set, 0);
    painter.end();
    return image;
}

TEST_F(FieldKindsOnPaper, ABorderedNameSitsInAFramedOrLinedBandAboveItsSample)
{
    selectFonts({fixture(kSans)}, {});
    auto bordered = Field::make<GNPrintPagewrightFontListWithTextBlockBordered>();
    bordered->setBorderStrokeWidth(3);
    bordered->setBorderStrokeColor(Qt::blue);
    bordered->setBorderFillColor(Qt::yellow);
    const QRectF item(20, 10, 300, bordered->singleItemHeight());
    const QRectF band = bordered->calculateBorderBounds(item);
    ASSERT_EQ(band, QRectF(20, 10, 300, 12 + 6 + 3));

    QImage image = drawItem(*bordered, mSet, 0, item);
    // The frame is stroked on the band inset by 1 (3 / 2), the fill inside.
    const QRect frame = boxOf(image, isBlue);
    EXPECT_NEAR(frame.left(), 20, 1);
    EXPECT_NEAR(frame.top(), 10, 1);
    EXPECT_NEAR(frame.right(), 319, 1);
    EXPECT_NEAR(frame.bottom(), 30, 1);
    EXPECT_TRUE(isYellow(image.pixelColor(310, 20)));
    // The name stands inside the band, the sample below it.
    const QRect name = boxOf(image, isDark, band.toAlignedRect().adjusted(3, 3, -3, -3));
    ASSERT_FALSE(name.isNull());
    const QRect sample = boxOf(image, isDark, QRect(0, 32, 400, 88));
    ASSERT_FALSE(sample.isNull());
    EXPECT_GE(sample.top(), int(band.bottom()) + 2);

    // Lines instead of a frame: along the band's top and bottom, no fill.
    bordered->setFrameBorder(false);
    bordered->setTopLineBorder(true);
    bordered->setBottomLineBorder(true);
    image = drawItem(*bordered, mSet, 0, item);
    EXPECT_TRUE(boxOf(image, isYellow).isNull());
    EXPECT_TRUE(isBlue(image.pixelColor(100, 11)));
    EXPECT_TRUE(isBlue(image.pixelColor(100, 29)));
    EXPECT_FALSE(isBlue(image.pixelColor(100, 20)));
    // A width of 0 draws no border at all; the band keeps the name.
    bordered->setBorderStrokeWidth(0);
    image = drawItem(*bordered, mSet, 0, item);
    EXPECT_TRUE(boxOf(image, isBlue).isNull());
}

TEST_F(FieldKindsOnPaper, TheDecorativeRuleRunsBesideTheNameAsItIsDrawnNeverThroughIt)
{
    selectFonts({fixture(kSans)}, {});
    auto decorative = Field::make<GNPrintPagewrightFontListWithAlphabetDecorative>();
    decorative->setStrokeColor(Qt::red);
    decorative->setStrokeLineWidth(1);
    const QRectF item(10, 10, 380, decorative->singleItemHeight());
    const QRect nameArea(0, 10, 400, 15);

    struct Case
    {
        const char *what;
        bool capitals, style, actualFace;
    };
    const Case cases[] = {{"plain name in its face", false, false, true},
                          {"capitals, style and kind in its face", true, true, true},
                          {"capitals and style in the font-name font", true, true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        decorative->setFontNameInAllCaps(c.capitals);
        decorative->setShowFontStyle(c.style);
        decorative->setShowFontType(c.style);
        decorative->setFontNameInActualFace(c.actualFace);
        const QImage image = drawItem(*decorative, mSet, 0, item);
        const QRect name = boxOf(image, isDark, nameArea);
        const QRect rule = boxOf(image, isRed, nameArea);
        ASSERT_FALSE(name.isNull());
        ASSERT_FALSE(rule.isNull());
        // Near the top: 1 + 2 below the name rectangle's top.
        EXPECT_NEAR(rule.top(), 13, 1);
        // From 6 points past the name to 1 point before the right edge.
        EXPECT_GT(rule.left(), name.right());
        EXPECT_NEAR(rule.left() - name.right(), 6, 3);
        EXPECT_NEAR(rule.right(), 388, 1);
    }

    // The rule takes the field's dashes, and is drawn even with the stroke
    // off.
    const int solid = boxOf(drawItem(*decorative, mSet, 0, item), isRed, nameArea).width();
    auto redOnRow = [&](const QImage &image, int y) {
        int count = 0;
        for (int x = 0; x < image.width(); ++x)
            count += isRed(image.pixelColor(x, y));
        return count;
    };
    const int solidCount = redOnRow(drawItem(*decorative, mSet, 0, item), 13);
    decorative->setDashed(true);
    decorative->setDash1(4);
    decorative->setGap1(4);
    decorative->setDash2(4);
    decorative->setGap2(4);
    decorative->setDash3(4);
    decorative->setGap3(4);
    decorative->setDrawsStroke(false);
    const QImage dashed = drawItem(*decorative, mSet, 0, item);
    EXPECT_NEAR(boxOf(dashed, isRed, nameArea).width(), solid, 4);
    EXPECT_LT(redOnRow(dashed, 13), solidCount * 3 / 4);
    EXPECT_GT(redOnRow(dashed, 13), solidCount / 4);
    decorative->setDashed(false);

    // From both edges: two rules leave a gap around a centred name.
    decorative->setFontNameJustification(2);
    decorative->setHorizontalLineAlignment(1);
    decorative->setVerticalLineAlignment(1);
    const QImage both = drawItem(*decorative, mSet, 0, item);
    const QRect name = boxOf(both, isDark, nameArea);
    const QRect leftRule = boxOf(both, isRed, QRect(0, 10, name.left(), 15));
    const QRect rightRule = boxOf(both, isRed, QRect(name.right() + 1, 10, 400, 15));
    ASSERT_FALSE(leftRule.isNull());
    ASSERT_FALSE(rightRule.isNull());
    EXPECT_NEAR(leftRule.left(), 10, 1);
    EXPECT_NEAR(rightRule.right(), 389, 1);
    EXPECT_LT(leftRule.right(), name.left());
    EXPECT_GT(rightRule.left(), name.right());
    // In the middle of the name rectangle: 7 below its top.
    EXPECT_NEAR(leftRule.top(), 17, 1);

    // Alignments outside the three draw no rule; the name still prints.
    decorative->setHorizontalLineAlignment(3);
    const QImage none = drawItem(*decorative, mSet, 0, item);
    EXPECT_TRUE(boxOf(none, isRed).isNull());
    EXPECT_FALSE(boxOf(none, isDark, nameArea).isNull());
}

TEST_F(FieldKindsOnPaper, SingleRowListsSetNameAndSampleSideBySide)
{
    selectFonts({fixture(kSans), fixture(kSerif)}, {});
    auto singleLine = Field::make<GNPrintPagewrightFontListWithTextSingleLine>();
    singleLine->setVerticalJustification(1);
    const int row = singleLine->singleItemHeight();
    QImage image(500, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    singleLine->drawNextItemPrint(painter, 0, QRectF(10, 10, 480, row), mSet, 0);
    singleLine->drawNextItemPrint(painter, 1, QRectF(10, 10 + row, 480, row), mSet, 0);
    painter.end();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const QRect rowArea(0, 10 + i * row, 500, row);
        const QRect name = boxOf(image, isDark, rowArea & QRect(0, 0, 110, 80));
        const QRect sample = boxOf(image, isDark, rowArea & QRect(110, 0, 390, 80));
        ASSERT_FALSE(name.isNull());
        ASSERT_FALSE(sample.isNull());
        // The name stays in its 100-point column; the sample starts past the
        // gap of 6, on the same row.
        EXPECT_LT(name.right(), 110);
        EXPECT_GE(sample.left(), 116);
        EXPECT_LT(sample.left(), 124);
        EXPECT_LT(std::abs(sample.center().y() - name.center().y()), 4);
    }
}

TEST_F(FieldKindsOnPaper, ASymbolFontPrintsItsSampleMappedAndAnyOtherFontAsTyped)
{
    if (!QFileInfo::exists(kSymbolFont))
        GTEST_FAIL() << "fonts-urw-base35 missing (scripts/install-deps.sh installs it)";
    selectFonts({kSymbolFont, fixture(kSans)}, {0, 1});
    auto ink = [&](Field &field, int child, bool map) {
        SymbolMapping mapping(map);
        const QImage image = drawItem(field, mSet, child, QRectF(0, 0, 400, field.singleItemHeight()));
        int count = 0;
        for (int y = 20; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += isDark(image.pixelColor(x, y));
        return count;
    };
    auto alphabet = Field::make<GNPrintPagewrightFontListWithAlphabet>();
    // The symbol face has Greek letters at the places of the Latin ones:
    // mapped, the sample shows them; unmapped, the face's missing-glyph
    // boxes.
    const int mapped = ink(*alphabet, 0, true);
    const int unmapped = ink(*alphabet, 0, false);
    EXPECT_GT(mapped, 0);
    EXPECT_GT(unmapped, 0);
    EXPECT_NE(mapped, unmapped);
    // Any other font draws the same with or without mapping.
    EXPECT_EQ(ink(*alphabet, 1, true), ink(*alphabet, 1, false));
    // The text single-row list never maps.
    auto text = Field::make<GNPrintPagewrightFontListWithTextSingleLine>();
    text->setTextText(QStringLiteral("abgdezhqiklmnxoprstufcyw"));
    EXPECT_EQ(ink(*text, 0, true), ink(*text, 0, false));

    // On paper the sample is set in the symbol face itself.
    if (havePoppler()) {
        SymbolMapping mapping(true);
        auto alphabetField = Field::make<GNPrintPagewrightAlphabet>();
        alphabetField->setBounds(QRectF(36, 36, 540, 60));
        const QString pdf = print({alphabetField});
        EXPECT_TRUE(fontsOnPage(pdf, 1).contains(QStringLiteral("StandardSymbolsPS")));
        EXPECT_TRUE(fontsOnPage(pdf, 2).contains(QStringLiteral("GnfixSans-Regular")));
        EXPECT_TRUE(textOfPage(pdf, 2).contains(kAlphabetLine));
    }
}

TEST_F(FieldKindsOnPaper, TheAlphabetBorderedListDrawsNamesInTheFaceWhateverTheActualFaceSetting)
{
    if (!havePoppler())
        GTEST_FAIL() << "poppler-utils is not installed (scripts/install-deps.sh installs it)";
    selectFonts({fixture(kSans)}, {});
    for (const bool alphabetKind : {true, false}) {
        SCOPED_TRACE(alphabetKind ? "alphabet" : "text block");
        FieldPtr field = alphabetKind ? FieldPtr(Field::make<GNPrintPagewrightFontListWithAlphabetBordered>())
                                      : FieldPtr(Field::make<GNPrintPagewrightFontListWithTextBlockBordered>());
        field->setFontNameInActualFace(false);
        field->setBounds(QRectF(36, 36, 540, 200));
        const QString pdf = print({field});
        EXPECT_TRUE(textOfPage(pdf, 1).contains(QStringLiteral("GnfixSans-Regular")));
        // The text-block kind sets the name in the font-name font, which is
        // another font than the face.
        const QStringList fonts = fontsOnPage(pdf, 1);
        EXPECT_EQ(fonts.size() == 1, alphabetKind) << fonts.join(' ').toStdString();
        EXPECT_TRUE(fonts.contains(QStringLiteral("GnfixSans-Regular")));
    }
}

TEST_F(FieldKindsOnPaper, HugeSizesFromALayoutStillDrawAndEnd)
{
    selectFonts({fixture(kSans)}, {0});
    const QVariantMap damaged{{QStringLiteral("TextFontSize"), QStringLiteral("2000000000")},
                              {QStringLiteral("FontNameFontSize"), QStringLiteral("2000000000")},
                              {QStringLiteral("MultiLineLeading"), QStringLiteral("-2000000000")},
                              {QStringLiteral("Bounds"), QStringLiteral("{{0, 0}, {300, 200}}")}};
    for (const QString &className : GNPrinterLayoutFieldRegistry::shared().classNames()) {
        SCOPED_TRACE(className.toStdString());
        QVariantMap plist = damaged;
        plist.insert(QStringLiteral("Class"), className);
        const FieldPtr field = Field::layoutFieldWithPropertyListRepresentation(plist);
        ASSERT_TRUE(field);
        QImage image(300, 200, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        field->calcPageCount(mSet, {0});
        field->drawInViewPrint(painter, QRectF(0, 0, 300, 200), 1, mSet, {0});
        field->drawNextItemPrint(painter, 0, QRectF(0, 0, 300, 200), mSet, 0);
        painter.end();
    }
}

TEST_F(FieldKindsOnPaper, TheEditorPreviewShowsPlaceholdersWithoutAFont)
{
    // Every kind draws its preview without a font: lists their placeholder
    // items in columns, the others their placeholder whole.
    for (const QString &className : GNPrinterLayoutFieldRegistry::shared().classNames()) {
        SCOPED_TRACE(className.toStdString());
        FieldPtr field = GNPrinterLayoutFieldRegistry::shared().makeField(className);
        field->setBounds(QRectF(10, 10, 380, 180));
        QImage image(400, 200, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        field->drawInView(painter, nullptr, false, nullptr);
        painter.end();
        // The base kind draws nothing of its own, nor does the kind the
        // property-list tests add to the shared registry for themselves
        // (there when this test runs after them in one process).
        if (className == GNPrinterLayoutField::staticClassName()
            || className == QLatin1String("GNPrintPagewrightEverySection"))
            continue;
        // A new image field has no picture and a new text block no text;
        // a rectangle's ink lies on its edges.
        if (className.endsWith(QLatin1String("Image")) || className.endsWith(QLatin1String("TextBlock"))
            || className.endsWith(QLatin1String("Rectangle")))
            continue;
        EXPECT_FALSE(boxOf(image, isDark, QRect(12, 12, 376, 176)).isNull());
    }
}

} // namespace
