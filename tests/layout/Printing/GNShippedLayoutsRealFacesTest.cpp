// The shipped layouts printed with real faces of many scripts, the fonts
// read as the catalog reads them at start (not active until used): every
// line of a fixed box stands on paper, rows hold their faces' lines, and the
// same set gives the same pages however often it is printed.

#include "LayoutPrintSupport.h"
#include "PrintTestFonts.h"
#include "ShippedLayoutsFixture.h"

#include <QDir>
#include <QImage>

namespace {

const QString kNoto = QStringLiteral("/usr/share/fonts/truetype/noto/");

class ShippedLayoutsRealFaces : public ShippedLayoutsFixture
{
protected:
    void SetUp() override
    {
        ShippedLayoutsFixture::SetUp();
        if (!HasFatalFailure() && !TestSupport::haveTool(QStringLiteral("pdftoppm")))
            GTEST_FAIL() << "poppler-utils is not installed (scripts/install-deps.sh installs it)";
    }

    // The files as a set of fonts read from the catalog: none active yet.
    static std::shared_ptr<GNSetEntry> catalogSet(const QStringList &paths)
    {
        auto set = GNSetEntry::initWithData(std::make_shared<GNSetEntryData_Set>(QStringLiteral("Scripts")), nullptr);
        for (const QString &path : paths) {
            EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString() << " (scripts/install-deps.sh installs it)";
            auto file = GNFontFile::initWithFile(GNFileRef::initWithPath(path), false);
            GNFontFilesManager::sharedInstance().addFont(file);
            auto payload = std::make_shared<GNSetEntryData_Font>();
            payload->setFont(GNFont::initWithFontFile(file));
            set->addSetEntry(GNSetEntrySetFont::initWithData(payload, set));
        }
        return set;
    }
    static void select(const std::shared_ptr<GNSetEntry> &set, const IndexSet &rows)
    {
        GNSetsManager::sharedInstance().setSelectedSetEntry(set);
        GNSetsManager::sharedInstance().setSelectedEntryFonts(rows);
    }

    QString pdfPath(const QString &name) const { return mTemp.filePath(name + QStringLiteral(".pdf")); }
};

// The rows of a page (at 144 dpi, two pixels a point) that hold ink
// between x0 and x1 points, as bands of consecutive rows: one band per line
// of text that stands alone.
struct InkBand
{
    int top = 0;
    int bottom = 0; // past the last row
};

QImage pageImage(const QString &pdf, int page)
{
    const QString prefix = pdf + QStringLiteral("-page");
    TestSupport::runTool(QStringLiteral("pdftoppm"),
                         {QStringLiteral("-r"), QStringLiteral("144"), QStringLiteral("-gray"), QStringLiteral("-png"),
                          QStringLiteral("-singlefile"), QStringLiteral("-f"), QString::number(page),
                          QStringLiteral("-l"), QString::number(page), pdf, prefix});
    QImage image(prefix + QStringLiteral(".png"));
    return image.convertToFormat(QImage::Format_Grayscale8);
}

bool rowHasInk(const QImage &image, int y, qreal x0, qreal x1)
{
    if (y < 0 || y >= image.height())
        return false;
    const uchar *row = image.constScanLine(y);
    for (int x = std::max(0, int(x0 * 2)); x < std::min(image.width(), int(x1 * 2)); ++x) {
        if (row[x] < 160)
            return true;
    }
    return false;
}

QList<InkBand> inkBands(const QImage &image, const QRectF &points)
{
    QList<InkBand> bands;
    bool inBand = false;
    for (int y = int(points.top() * 2); y < int(points.bottom() * 2); ++y) {
        const bool ink = rowHasInk(image, y, points.left(), points.right());
        if (ink && !inBand)
            bands.append(InkBand{y, y});
        if (ink)
            bands.last().bottom = y + 1;
        inBand = ink;
    }
    return bands;
}

struct SheetCase
{
    const char *file;
    // Whether the face has Latin letters, so the sample reads back as text.
    bool latin;
};

// The sheet's sample is six lines (three of the alphabet, a blank one, two
// of the pangram) at 24 points in a box of fixed height, which holds them
// at that size even in faces whose lines are far taller than 24 + 10 points.
TEST_F(ShippedLayoutsRealFaces, EveryLineOfTheSheetsSampleStandsWholeInItsBox)
{
    const SheetCase cases[] = {
        {"/usr/share/fonts/truetype/tlwg/Kinnari.ttf", true},
        {"/usr/share/fonts/truetype/noto/NotoSerifTibetan-Regular.ttf", false},
        {"/usr/share/fonts/truetype/noto/NotoSansMyanmar-Regular.ttf", false},
        {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", true},
        {"/usr/share/fonts/opentype/stix-word/STIXMath-Regular.otf", true},
        {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", true},
    };
    const QStringList lines{QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), QStringLiteral("abcdefghijklmnopqrstuvwxyz"),
                            QStringLiteral("1234567890.,[]';"), QStringLiteral("The quick brown fox jumps"),
                            QStringLiteral("over the lazy dog.")};
    QStringList files;
    for (const SheetCase &c : cases)
        files.append(QLatin1String(c.file));
    const auto set = catalogSet(files);
    // The sample field's box on the page, from the layout.
    GNPrinterLayoutPrintingView loader(QRectF(0, 0, 612, 792));
    const auto fields = loader.loadLayout(mTemp.filePath(QStringLiteral("Specimen Sheet.gnly")));
    ASSERT_TRUE(fields && fields->size() >= 3);
    const QRectF sampleBox = fields->at(2)->bounds();
    for (int row = 0; row < int(std::size(cases)); ++row) {
        const SheetCase &c = cases[row];
        SCOPED_TRACE(c.file);
        select(set, {uint32_t(row)});
        const QString pdf = pdfPath(QStringLiteral("sheet%1").arg(row));
        // The first face's sheet (a collection has a sheet per face).
        ASSERT_GE(print(QStringLiteral("Specimen Sheet.gnly"), pdf, 1), 1);
        if (c.latin) {
            const QString page = text(pdf, 1);
            EXPECT_TRUE(LayoutPrintSupport::inOrder(page, lines)) << page.toStdString();
        }
        // The face's name line over the sample, then the five lines of the
        // sample, each whole: none ends at the box's foot, where it would
        // have been cut.
        const QImage image = pageImage(pdf, 1);
        ASSERT_FALSE(image.isNull());
        const QList<InkBand> bands = inkBands(image, sampleBox);
        ASSERT_EQ(bands.size(), 1 + lines.size());
        EXPECT_LT(bands.last().bottom, int(sampleBox.bottom() * 2) - 1);
    }
}

// A name longer than the name field's box is wide ends in "…", at a size at
// which its face's line (Thai, with room for marks above and below) fits
// the box's height.
TEST_F(ShippedLayoutsRealFaces, ANameTooLongForItsBoxEndsInAnEllipsis)
{
    const auto set = catalogSet({QStringLiteral("/usr/share/fonts/truetype/tlwg/Kinnari.ttf")});
    select(set, {0});
    auto fields = LayoutPrintSupport::makeFields({{QStringLiteral("GNPrintPagewrightFontName"), QRectF(36, 36, 220, 44)}});
    ASSERT_EQ(fields.size(), 1);
    fields[0]->setFontNameFontSize(32);
    fields[0]->setShowFontStyle(true);
    fields[0]->setShowFontType(true);
    const QString pdf = pdfPath(QStringLiteral("name"));
    ASSERT_EQ(LayoutPrintSupport::printFields(fields, mTemp.filePath(QStringLiteral("name.gnly")), pdf), 1);
    const QString page = text(pdf, 1).simplified();
    EXPECT_TRUE(page.startsWith(QStringLiteral("Kinnari"))) << page.toStdString();
    EXPECT_TRUE(page.endsWith(QStringLiteral("..."))) << page.toStdString();
    const QList<InkBand> bands = inkBands(pageImage(pdf, 1), QRectF(36, 30, 220, 56));
    ASSERT_EQ(bands.size(), 1);
    EXPECT_GE(bands.first().top, 36 * 2);
    EXPECT_LT(bands.first().bottom, 80 * 2);
}

// Faces without Latin letters have their names drawn in the standard
// face; a name too long for its column of the Font List is measured and
// cut in that face, and ends in "…" inside the column.
TEST_F(ShippedLayoutsRealFaces, ANameDrawnInTheStandardFaceEndsInAnEllipsisInsideItsColumn)
{
    const auto set = catalogSet({kNoto + QStringLiteral("NotoSansInscriptionalPahlavi-Regular.ttf"),
                                 kNoto + QStringLiteral("NotoSansAnatolianHieroglyphs-Regular.ttf")});
    select(set, {});
    const QString file = QStringLiteral("Font List.gnly");
    GNPrinterLayoutPrintingView loader(QRectF(0, 0, 612, 792));
    const auto fields = loader.loadLayout(mTemp.filePath(file));
    ASSERT_TRUE(fields && !fields->isEmpty());
    const auto &list = fields->first();
    const QString pdf = pdfPath(QStringLiteral("list"));
    ASSERT_EQ(print(file, pdf), 1);
    const QString page = text(pdf, 1);
    for (const QString &start : {QStringLiteral("Noto Sans Inscriptional"), QStringLiteral("Noto Sans Anatolian")}) {
        const qsizetype at = page.indexOf(start);
        ASSERT_GE(at, 0) << page.toStdString();
        const QString line = page.mid(at).section(QLatin1Char('\n'), 0, 0).trimmed();
        EXPECT_TRUE(line.endsWith(QStringLiteral("...")) || line.endsWith(QChar(0x2026))) << line.toStdString();
    }
    // No ink of the first column's names reaches past the column's edge.
    const QRectF inner = list->imageableBounds();
    const qreal edge = inner.x() + list->printedColumnWidth() - list->columnsBorder();
    const QRectF past(edge + 1, inner.y(), inner.x() + list->printedColumnWidth() - edge - 1,
                      list->printedItemHeight(set, 0, 0) + list->printedItemHeight(set, 1, 0));
    EXPECT_TRUE(inkBands(pageImage(pdf, 1), past).isEmpty()) << past.left() << " " << past.width();
}

// Faces of many scripts, some with lines far taller than the layouts'
// sizes, a maths face among them, read from the catalog and never shown.
QStringList manyScripts()
{
    QStringList files;
    const QDir noto(kNoto);
    for (const QString &name : noto.entryList({QStringLiteral("NotoSans*-Regular.ttf")}, QDir::Files, QDir::Name)) {
        if (files.size() < 40)
            files.append(noto.filePath(name));
    }
    files << kNoto + QStringLiteral("NotoSerifTibetan-Regular.ttf") << kNoto + QStringLiteral("NotoNastaliqUrdu-Regular.ttf")
          << QStringLiteral("/usr/share/fonts/opentype/stix-word/STIXMath-Regular.otf")
          << QStringLiteral("/usr/share/fonts/opentype/stix-word/STIX-Italic.otf")
          << QStringLiteral("/usr/share/fonts/truetype/tlwg/Kinnari.ttf");
    return files;
}

// Row heights come from the faces alone: the first print, when no font of
// the set is active yet, and a print after other sets were printed give
// the same pages with the same text.
TEST_F(ShippedLayoutsRealFaces, TheSameSetPrintsTheSamePagesEveryTime)
{
    const auto set = catalogSet(manyScripts());
    const auto other = catalogSet({kNoto + QStringLiteral("NotoSansMyanmar-Regular.ttf"),
                                   kNoto + QStringLiteral("NotoSerif-Regular.ttf")});
    for (const char *layout : {"Sample Alphabets", "Font Specimen", "Sample Rows"}) {
        SCOPED_TRACE(layout);
        const QString file = QLatin1String(layout) + QStringLiteral(".gnly");
        select(set, {});
        const QString first = pdfPath(QStringLiteral("first"));
        const int firstPages = print(file, first);
        ASSERT_GE(firstPages, 2);
        select(other, {0, 1});
        print(QStringLiteral("Specimen Sheet.gnly"), pdfPath(QStringLiteral("between")));
        select(set, {});
        const QString again = pdfPath(QStringLiteral("again"));
        EXPECT_EQ(print(file, again), firstPages);
        EXPECT_EQ(text(again), text(first));
    }
}

// Where each word of a page stands (pdftotext -bbox), the page alone.
QString wordBoxes(const QString &pdf, int page)
{
    const QString out = TestSupport::runTool(
        QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                      QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    const qsizetype start = out.indexOf(QStringLiteral("<page"));
    return start < 0 ? QString() : out.mid(start, out.indexOf(QStringLiteral("</page>")) - start);
}

// A print lays its pages out in turn, each from where the one before it
// started; a page printed alone is laid out from the first. Over an
// ordinary Latin set, every page of the shipped lists reads and stands the
// same either way.
TEST_F(ShippedLayoutsRealFaces, APagePrintedAloneStandsAsInTheWholePrint)
{
    QStringList latin;
    const QDir noto(kNoto);
    for (const QString &name : noto.entryList({QStringLiteral("NotoSans-*.ttf"), QStringLiteral("NotoSerif-*.ttf")},
                                              QDir::Files, QDir::Name)) {
        if (latin.size() < 60)
            latin.append(noto.filePath(name));
    }
    ASSERT_GE(latin.size(), 20);
    const auto set = catalogSet(latin);
    for (const char *layout : {"Font List", "Sample Rows", "Sample Alphabets"}) {
        SCOPED_TRACE(layout);
        const QString file = QLatin1String(layout) + QStringLiteral(".gnly");
        select(set, {});
        const QString whole = pdfPath(QStringLiteral("whole"));
        const int pages = print(file, whole);
        ASSERT_GE(pages, 2);
        // The last page, laid out after every other, and the second.
        for (int page : {pages, 2}) {
            const QString alone = pdfPath(QStringLiteral("alone"));
            ASSERT_EQ(print(file, alone, page, page), 1) << "page " << page;
            const QString boxes = wordBoxes(alone, 1);
            EXPECT_FALSE(boxes.isEmpty()) << "page " << page;
            EXPECT_EQ(boxes, wordBoxes(whole, page)) << "page " << page;
        }
    }
}

// Items are as tall as their face's lines: a maths face whose ascent is
// two and a half em is drawn whole in its row, and the row after it does
// not start over it.
TEST_F(ShippedLayoutsRealFaces, ATallFacesRowHoldsItsLinesWhole)
{
    const auto set = catalogSet({QStringLiteral("/usr/share/fonts/opentype/stix-word/STIXMath-Regular.otf"),
                                 QStringLiteral("/usr/share/fonts/opentype/stix-word/STIX-Italic.otf"),
                                 kNoto + QStringLiteral("NotoSans-Regular.ttf")});
    select(set, {});
    for (const char *layout : {"Font Specimen", "Font List", "Sample Rows", "Sample Alphabets"}) {
        SCOPED_TRACE(layout);
        const QString file = mTemp.filePath(QLatin1String(layout) + QStringLiteral(".gnly"));
        GNPrinterLayoutPrintingView loader(QRectF(0, 0, 612, 792));
        const auto fields = loader.loadLayout(file);
        ASSERT_TRUE(fields && !fields->isEmpty());
        const auto &list = fields->first();
        ASSERT_TRUE(list->controlsPaging());
        const QString pdf = pdfPath(QStringLiteral("tall"));
        ASSERT_EQ(print(QLatin1String(layout) + QStringLiteral(".gnly"), pdf), 1);
        const QImage image = pageImage(pdf, 1);
        ASSERT_FALSE(image.isNull());
        // The items of the first column, one under the other; each holds
        // ink, and none of it runs to the item's foot, where it would be
        // cut, nor into the space after it.
        const QRectF inner = list->imageableBounds();
        const qreal columnWidth = list->printedColumnWidth();
        qreal y = std::trunc(inner.y());
        for (int child = 0; child < 3; ++child) {
            SCOPED_TRACE(child);
            const int height = list->printedItemHeight(set, child, 0);
            const QRectF item(inner.x(), y, columnWidth - list->columnsBorder(), height);
            EXPECT_FALSE(inkBands(image, item).isEmpty());
            EXPECT_FALSE(rowHasInk(image, int(item.bottom() * 2) - 1, item.left(), item.right()));
            // Faces listed one after another stand without the space.
            y += height + (list->listAllFaces() ? 0 : list->spaceBetweenItems());
        }
    }
}

// A sample line too long for the list's column breaks, and its item grows
// by the lines it breaks into: none is lost, and the next item starts
// below the last.
TEST_F(ShippedLayoutsRealFaces, AListItemGrowsByTheLinesItsSampleBreaksInto)
{
    const auto set = catalogSet({kNoto + QStringLiteral("NotoSans-Regular.ttf"),
                                 kNoto + QStringLiteral("NotoSerif-Regular.ttf")});
    select(set, {});
    const QString sample = QStringLiteral("The quick brown fox jumps over the lazy dog.\n"
                                          "Pack my box with five dozen liquor jugs.\n1234567890");
    for (const char *kind : {"GNPrintPagewrightFontListWithAlphabet", "GNPrintPagewrightFontListWithAlphabetBordered",
                             "GNPrintPagewrightFontListWithAlphabetSingleLine", "GNPrintPagewrightTextBlockList"}) {
        SCOPED_TRACE(kind);
        auto fields = LayoutPrintSupport::makeFields({{QLatin1String(kind), QRectF(36, 36, 330, 700)}});
        ASSERT_EQ(fields.size(), 1);
        const auto &field = fields[0];
        field->setTextText(sample);
        field->setTextFontSize(14);
        const int grown = field->printedItemHeight(set, 0, 0);
        EXPECT_GT(grown, field->singleItemHeight());
        const QString pdf = pdfPath(QStringLiteral("wrapped"));
        ASSERT_EQ(LayoutPrintSupport::printFields(fields, mTemp.filePath(QStringLiteral("wrapped.gnly")), pdf), 1);
        const QString page = text(pdf, 1);
        EXPECT_EQ(page.count(QStringLiteral("jugs.")), 2) << page.toStdString();
        EXPECT_EQ(page.count(QStringLiteral("1234567890")), 2) << page.toStdString();
    }
}

// Every shipped layout numbers its pages, in a line of its own at the
// foot of the page with nothing of the content running into it, whatever
// faces the pages show.
TEST_F(ShippedLayoutsRealFaces, EveryShippedLayoutNumbersItsPagesBelowItsContent)
{
    const auto set = catalogSet(manyScripts().mid(0, 8) + manyScripts().mid(40));
    select(set, {0, 1});
    const qreal numberTop = GNShippedLayouts::kPageSize.height() - GNShippedLayouts::kPageMargin
        - GNShippedLayouts::kPageNumberHeight;
    const QRectF gap(0, numberTop - GNShippedLayouts::kPageNumberGap, GNShippedLayouts::kPageSize.width(),
                     GNShippedLayouts::kPageNumberGap);
    const QRectF number(0, numberTop, GNShippedLayouts::kPageSize.width(), GNShippedLayouts::kPageNumberHeight);
    for (const QString &layout : GNShippedLayouts::layouts().keys()) {
        SCOPED_TRACE(layout.toStdString());
        const QString pdf = pdfPath(QStringLiteral("numbered"));
        const int pages = print(layout, pdf, 2);
        ASSERT_GE(pages, 1);
        for (int page = 1; page <= pages; ++page) {
            SCOPED_TRACE(page);
            const QString inBox = TestSupport::runTool(
                QStringLiteral("pdftotext"),
                {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                 QStringLiteral("-x"), QStringLiteral("0"), QStringLiteral("-y"), QString::number(int(numberTop)),
                 QStringLiteral("-W"), QString::number(int(number.width())), QStringLiteral("-H"),
                 QString::number(int(number.height())), pdf, QStringLiteral("-")});
            EXPECT_EQ(inBox.trimmed(), QString::number(page));
            const QImage image = pageImage(pdf, page);
            EXPECT_TRUE(inkBands(image, gap).isEmpty());
            EXPECT_EQ(inkBands(image, number).size(), 1);
        }
    }
}

// A face of colour bitmaps (Noto Color Emoji) prints at the size each field
// asks for: its emoji in colour, its "#" and digits (grey pictures) too.
TEST_F(ShippedLayoutsRealFaces, AColorFacePrintsInColorAtTheSizesAsked)
{
    const auto set = catalogSet({kNoto + QStringLiteral("NotoColorEmoji.ttf")});
    select(set, {0});
    const QRectF boxes[] = {QRectF(36, 36, 540, 60), QRectF(36, 200, 540, 200)};
    const int sizes[] = {12, 48};
    auto fields = LayoutPrintSupport::makeFields({{QStringLiteral("GNPrintPagewrightAlphabet"), boxes[0]},
                                                  {QStringLiteral("GNPrintPagewrightAlphabet"), boxes[1]}});
    ASSERT_EQ(fields.size(), 2);
    for (int i = 0; i < 2; ++i) {
        fields[i]->setTextText(QStringLiteral("\U0001F600 \U0001F34E #1"));
        fields[i]->setTextFontSize(sizes[i]);
    }
    const QString pdf = pdfPath(QStringLiteral("emoji"));
    ASSERT_EQ(LayoutPrintSupport::printFields(fields, mTemp.filePath(QStringLiteral("emoji.gnly")), pdf), 1);
    const QString prefix = pdf + QStringLiteral("-colour");
    TestSupport::runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("144"), QStringLiteral("-png"),
                                                       QStringLiteral("-singlefile"), pdf, prefix});
    const QImage page = QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(page.isNull());
    const auto colored = [](QRgb p) {
        return std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)}) > 80;
    };
    // In each field's box (the page is at two pixels a point): four pictures
    // in a row, the two emoji in colour and as tall as the size asked.
    qreal heights[2] = {};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(sizes[i]);
        const QRect box(int(boxes[i].x() * 2), int(boxes[i].y() * 2), int(boxes[i].width() * 2), int(boxes[i].height() * 2));
        QRect inColor;
        QList<bool> columns(box.width(), false);
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                const QRgb p = page.pixel(x, y);
                if (colored(p))
                    inColor |= QRect(x, y, 1, 1);
                if (colored(p) || qGray(p) < 160)
                    columns[x - box.left()] = true;
            }
        }
        ASSERT_FALSE(inColor.isEmpty());
        int pictures = 0;
        for (int x = 0; x < columns.size(); ++x)
            pictures += columns[x] && (x == 0 || !columns[x - 1]) ? 1 : 0;
        EXPECT_EQ(pictures, 4);
        heights[i] = inColor.height() / 2.0;
        EXPECT_NEAR(heights[i], sizes[i], 0.3 * sizes[i]);
    }
    EXPECT_NEAR(heights[1] / heights[0], 4.0, 0.6);
}

} // namespace
