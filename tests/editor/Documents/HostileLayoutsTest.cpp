// Layouts made to hurt: huge counts, huge texts, a shared object referenced
// a million times, files that are no files. Each is opened as Pagewright
// opens it and as Glyphnest prints it, and is either refused with a message
// naming what is wrong or read with every count within the layout limits;
// what is read is then counted into pages and drawn. (How long and how much
// memory that takes is the fuzz target's and the benchmarks' business.)

#include "EditorTestSupport.h"
#include "TestSupport.h"

#include "layout/Layers/GNLayoutDocumentReader.h"
#include "layout/Layers/GNLayoutLimits.h"
#include "layout/Printing/GNPrinterLayoutPrintingView.h"
#include "platform/Coding/PropertyList.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>
#include <functional>
#include <limits>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Builds layouts with extreme counts, sizes, texts or shapes and checks that the editor's document
// and the printing view treat them alike. Small helpers nest a field in a layer and layers in a
// document, then turn the whole into bytes; a case's maker puts those bytes, or a special file, at
// a path. Each case is read from that path twice, by readFromFile and by loadLayout, and must
// match one expected outcome both times. Fields that were read go on to a shared check that
// compares them with the limits and draws them. Later tests cover damaged layouts, values set
// after reading, and stored fuzzer inputs.
QVariantMap field(const QString &kind, QVariantMap extra = {})
{
    extra.insert(QStringLiteral("Class"), kind);
    if (!extra.contains(QStringLiteral("Bounds")))
        extra.insert(QStringLiteral("Bounds"), QStringLiteral("{{36, 36}, {300, 400}}"));
    return extra;
}

// Only vertical guides can be given; the horizontal list is written empty, so a guide count in a
// test comes from one list.
QVariantMap layer(const QVariantList &fields, const QVariantList &vertical = {})
{
    return {{QStringLiteral("LayoutLayerName"), QStringLiteral("Layer 1")},
            {QStringLiteral("LayoutFieldsList"), fields},
            {QStringLiteral("VerticalGuides"), vertical},
            {QStringLiteral("HorizontalGuides"), QVariantList()}};
}

QByteArray document(const QVariantList &layers)
{
    // The size is the same 612 by 792 as the page rectangle the tests give the printing view.
    return PropertyList::writeOpenStep(QVariantMap{{QStringLiteral("DrawDocumentWidth"), QStringLiteral("612")},
                                                   {QStringLiteral("DrawDocumentHeight"), QStringLiteral("792")},
                                                   {QStringLiteral("LayoutLayersList"), layers}});
}

QByteArray oneField(const QVariantMap &plist) { return document({layer({plist})}); }

// The same in the XML form, which keeps numbers as numbers.
QByteArray oneFieldXml(const QVariantMap &plist)
{
    return PropertyList::writeXml(QVariantMap{{QStringLiteral("LayoutLayersList"), QVariantList{layer({plist})}}});
}

QVariantList copies(const QVariant &value, int count) { return QVariantList(count, value); }

// A binary property list whose one layer lists the same field dictionary
// count times: a few bytes a reference.
QByteArray sharedFieldReferenced(quint32 count)
{
    // Objects are numbered by the order in which their offsets are appended, and the references
    // below are those numbers written by hand. Adding, removing or moving an object means
    // renumbering every reference after it.
    QByteArray out("bplist00");
    QList<quint32> offsets;
    auto ascii = [&](const QByteArray &text) {
        offsets.append(quint32(out.size()));
        // The low four bits of the marker hold a length below 15: "Class" gets 0x55. A longer text
        // gets 0x5F, then 0x10 for a one-byte integer, then the length: the 16 characters of
        // "LayoutLayersList" give 5F 10 10. One length byte reaches 255 characters at most.
        if (text.size() < 15) {
            out.append(char(0x50 | text.size()));
        } else {
            out.append(char(0x5F));
            out.append(char(0x10));
            out.append(char(text.size()));
        }
        out.append(text);
    };
    auto dict1 = [&](char key, char value) {
        offsets.append(quint32(out.size()));
        // A dictionary of one entry: the marker is followed by the object number of the key, then
        // that of the value, not by the key and value themselves.
        out.append(char(0xD1));
        out.append(key);
        out.append(value);
    };
    dict1(1, 2);                        // 0: the top
    ascii("LayoutLayersList");          // 1
    offsets.append(quint32(out.size())); // 2: the layers
    // An array of one element, whose single reference is object 3, the layer.
    out.append(char(0xA1));
    out.append(char(3));
    dict1(4, 5);                        // 3: the layer
    ascii("LayoutFieldsList");          // 4
    offsets.append(quint32(out.size())); // 5: the fields, all object 6
    // An array too long for the marker's four bits: 0xAF says that an integer with the count
    // follows, and 0x12 that this integer has four bytes, most significant first. A count of
    // 1000000 is written 00 0F 42 40.
    out.append(char(0xAF));
    out.append(char(0x12));
    quint32 big = qToBigEndian(count);
    out.append(reinterpret_cast<const char *>(&big), 4);
    // Each reference is one byte, so a million fields cost a million bytes here, though the field
    // dictionary itself is stored once.
    out.append(QByteArray(qsizetype(count), char(6)));
    dict1(7, 8);                        // 6: the field
    ascii("Class");                     // 7
    ascii("Rectangle");                 // 8
    // Taken before the offsets are appended, because the trailer must give where the table starts,
    // not where it ends.
    const quint64 table = quint64(out.size());
    for (quint32 offset : offsets) {
        const quint32 be = qToBigEndian(offset);
        out.append(reinterpret_cast<const char *>(&be), 4);
    }
    // The trailer is always the last 32 bytes: six zeros, the two size bytes, and three eight-byte
    // numbers. A reader finds everything else from it, so its length must not change.
    QByteArray trailer(6, '\0');
    trailer.append(char(4)); // offset size
    trailer.append(char(1)); // reference size
    auto u64 = [&](quint64 v) {
        const quint64 be = qToBigEndian(v);
        trailer.append(reinterpret_cast<const char *>(&be), 8);
    };
    // The three numbers in their fixed order: how many objects there are (nine), which one is the
    // top (0), and where the offset table starts.
    u64(quint64(offsets.size()));
    u64(0);
    u64(table);
    return out + trailer;
}

// What both ways of reading must agree on. A refusal is about the whole layout; a field left out
// is counted in skippedFields while the rest of the layout is still read.
struct Outcome
{
    bool refused = false;
    // In the refusal, or in the reason a field was left out.
    QString said;
    int skippedFields = 0;
};

struct HostileCase
{
    const char *what;
    // Puts the hostile layout at path.
    std::function<bool(const QString &path)> make;
    // The number of skipped fields is compared only for the editor's reading, and only when the
    // layout is not refused.
    Outcome expected;
};

// The data is taken by value and captured by value, so the returned function can be called after
// the expression that made the bytes has ended. Comparing the written count with the size turns a
// short write into a failure.
std::function<bool(const QString &)> bytes(QByteArray data)
{
    return [data](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
    };
}

class HostileLayouts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mTemp.isValid());
        // The manager is one shared object, so it is reset before each test to keep one test's
        // document or selection out of the next.
        GNSelectedLayoutFieldManager::defaultManager().reset();
    }

    // Every field of the read layers within the limits, counted into pages
    // and drawn on a page.
    static void expectDrawableWithinLimits(const GNPrinterLayoutPrintingView::FieldList &fields)
    {
        // Half the page's 612 by 792 each way; with the painter scaled by 0.5 below, fields are
        // still drawn in full page coordinates, on a quarter of the pixels.
        QImage page(306, 396, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&page);
        painter.scale(0.5, 0.5);
        for (const auto &f : fields) {
            // The columns compared are those usable for drawing, not the number requested, which
            // may be far larger and still be accepted.
            EXPECT_LE(f->usableNumberColumns(), GNLayoutLimits::kMaxColumns);
            EXPECT_LE(f->numberItemsViewableInView(), GNLayoutLimits::kMaxItemsPerPage);
            EXPECT_LE(f->textText().size(), GNLayoutLimits::kMaxTextLength);
            f->drawInView(painter, nullptr, false, nullptr);
        }
        GNPrinterLayoutPrintingView view(QRectF(0, 0, 612, 792), fields);
        // The pages are counted before the rectangle of page 1 is asked for. Only that first page
        // is drawn, however many the fields make.
        view.calcPageCount();
        view.drawRect(&painter, view.rectForPage(1));
    }

    QTemporaryDir mTemp;
};

// One character past the limit, the shortest text that has to be rejected.
const QString kHugeText(GNLayoutLimits::kMaxTextLength + 1, QLatin1Char('x'));

TEST_F(HostileLayouts, AreRefusedWithAMessageOrReadWithinTheLimits)
{
    const QVariantMap guide{{QStringLiteral("GuidePosition"), QStringLiteral("72")}};
    const QVariantMap rectangle = field(QStringLiteral("Rectangle"));
    // The cases end in three ways. Excessive column counts and font sizes are read, and what can
    // be drawn is limited. A field with impossible bounds or a huge text is left out, and the
    // layout opens with one field skipped. A huge layer name, too many fields, layers or guides, a
    // wrong shape, an oversized file or something other than a regular file refuses the whole
    // layout.
    const HostileCase cases[] = {
        {"a font list of 2147483647 columns",
         bytes(oneField(field(QStringLiteral("FontList"), {{QStringLiteral("NumberColumns"), QStringLiteral("2147483647")}}))),
         {false, QString(), 0}},
        {"a text-block list of 99999999999999999999 columns",
         bytes(oneField(field(QStringLiteral("TextBlockList"),
                              {{QStringLiteral("NumberColumns"), QStringLiteral("99999999999999999999")}}))),
         {false, QString(), 0}},
        {"a font list of 1.5e300 columns",
         bytes(oneFieldXml(field(QStringLiteral("FontList"), {{QStringLiteral("NumberColumns"), 1.5e300}}))),
         {false, QString(), 0}},
        {"a thousand columns in a narrow field: read, and drawn as what fits",
         bytes(oneField(field(QStringLiteral("FontList"), {{QStringLiteral("NumberColumns"), QStringLiteral("1000")},
                                                          {QStringLiteral("Bounds"), QStringLiteral("{{0, 0}, {40, 14400}}")}}))),
         {false, QString(), 0}},
        {"a field larger than any page",
         bytes(oneField(field(QStringLiteral("FontList"), {{QStringLiteral("Bounds"), QStringLiteral("{{0, 0}, {1000000000, 1000000000}}")}}))),
         {false, QStringLiteral("Bounds"), 1}},
        {"a font size of a million points",
         bytes(oneField(field(QStringLiteral("FontList"), {{QStringLiteral("FontNameFontSize"), QStringLiteral("1000000")}}))),
         {false, QString(), 0}},
        {"a text block of a huge text",
         bytes(oneField(field(QStringLiteral("TextBlock"), {{QStringLiteral("TextText"), kHugeText}}))),
         {false, QStringLiteral("A Text Block field: its “Text” is"), 1}},
        {"a layer of a huge name",
         bytes(document({QVariantMap{{QStringLiteral("LayoutLayerName"), kHugeText}}})),
         {true, QStringLiteral("its “Name” is"), 0}},
        {"too many fields", bytes(document({layer(copies(rectangle, GNLayoutLimits::kMaxFields + 1))})),
         {true, QStringLiteral("fields"), 0}},
        {"too many layers", bytes(document(copies(layer({rectangle}), GNLayoutLimits::kMaxLayers + 1))),
         {true, QStringLiteral("layers"), 0}},
        {"too many guides", bytes(document({layer({rectangle}, copies(guide, GNLayoutLimits::kMaxGuides + 1))})),
         {true, QStringLiteral("guides"), 0}},
        {"one field referenced a million times", bytes(sharedFieldReferenced(1000000)),
         {true, QStringLiteral("1000000 fields"), 0}},
        {"a file larger than the limit",
         [](const QString &path) {
             QFile file(path);
             // A valid small layout is written first, then stretched with zero bytes to one byte
             // past the limit, so its size is the reason expected in the message.
             return file.open(QIODevice::WriteOnly) && file.write(document({layer({})})) > 0
                 && file.resize(GNLayoutLimits::kMaxFileBytes + 1);
         },
         {true, QStringLiteral("%1 MB").arg(GNLayoutLimits::kMaxFileBytes >> 20), 0}},
        {"a list of layers that is a dictionary",
         bytes(PropertyList::writeOpenStep(QVariantMap{{QStringLiteral("LayoutLayersList"), QVariantMap{{QStringLiteral("a"), layer({rectangle})}}}})),
         {true, QStringLiteral("not a list"), 0}},
        {"a FIFO", [](const QString &path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; },
         {true, QStringLiteral("not a regular file"), 0}},
        {"a link to /dev/zero", [](const QString &path) { return QFile::link(QStringLiteral("/dev/zero"), path); },
         {true, QStringLiteral("not a regular file"), 0}},
    };
    int n = 0;
    for (const HostileCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Every case gets a path of its own: mkfifo and link both fail where something already
        // exists.
        const QString path = mTemp.filePath(QStringLiteral("hostile-%1.gnly").arg(n++));
        ASSERT_TRUE(c.make(path));

        // As Pagewright opens it.
        auto doc = GNPrintPagewrightDocument::make();
        QString error;
        GNPrintPagewrightDocument::ReadReport report;
        // For the FIFO and the link to /dev/zero this call must come back with a refusal: an
        // ordinary blocking open of a FIFO waits for a writer, and /dev/zero never reaches an end.
        const bool read = doc->readFromFile(path, &error, &report);
        EXPECT_EQ(read, !c.expected.refused) << error.toStdString();
        if (c.expected.refused) {
            EXPECT_TRUE(error.contains(c.expected.said)) << error.toStdString();
        } else {
            EXPECT_EQ(report.skippedFields, c.expected.skippedFields);
            EXPECT_TRUE(report.fieldProblem.contains(c.expected.said)) << report.fieldProblem.toStdString();
            GNPrinterLayoutPrintingView::FieldList fields;
            // Fields of all layers are gathered, so none escapes the check by lying outside the
            // current layer.
            for (const auto &l : doc->layoutLayers())
                fields += l->layoutFields();
            expectDrawableWithinLimits(fields);
        }

        // As Glyphnest prints through it.
        GNPrinterLayoutPrintingView view(QRectF(0, 0, 612, 792));
        const auto fields = view.loadLayout(path);
        if (c.expected.refused) {
            // An assertion rather than an expectation, because the next line reads the error's
            // content and must not run without one.
            ASSERT_TRUE(view.lastLoadError().has_value());
            EXPECT_TRUE(view.lastLoadError()->failureReason.contains(c.expected.said))
                << view.lastLoadError()->failureReason.toStdString();
        } else {
            EXPECT_FALSE(view.lastLoadError().has_value());
            // For a layout that is not refused, the requirement is that no error is recorded;
            // fields are checked and drawn when the view returns them.
            if (fields)
                expectDrawableWithinLimits(*fields);
        }
    }
}

// The layout is well-formed as a property list but holds a dictionary where the layers' list
// belongs, so the message must speak of damage and not of size.
TEST_F(HostileLayouts, ALayoutOfTheWrongShapeIsCalledDamagedNotLarge)
{
    const QString damaged = mTemp.filePath(QStringLiteral("damaged.gnly"));
    TestSupport::writeFile(damaged, PropertyList::writeOpenStep(QVariantMap{
                                        {QStringLiteral("LayoutLayersList"), QVariantMap{{QStringLiteral("a"), QString()}}}}));
    GNPrinterLayoutPrintingView view(QRectF(0, 0, 612, 792));
    EXPECT_FALSE(view.loadLayout(damaged).has_value());
    ASSERT_TRUE(view.lastLoadError().has_value());
    const QString reason = view.lastLoadError()->failureReason;
    EXPECT_TRUE(reason.contains(QLatin1String("damaged"))) << reason.toStdString();
    EXPECT_FALSE(reason.contains(QLatin1String("too large"))) << reason.toStdString();

    // The editor says the same, not that it cannot tell why.
    auto doc = GNPrintPagewrightDocument::make();
    QString error;
    EXPECT_FALSE(doc->readFromFile(damaged, &error));
    // The editor and the printing view must give the same sentence, so rewording the message in
    // one of them alone fails here.
    EXPECT_EQ(error, reason);
    EXPECT_FALSE(error.contains(QLatin1String("unknown reason"))) << error.toStdString();
}

TEST_F(HostileLayouts, ColumnsAndItemsGivenLaterAreDrawnOnlyAsFarAsTheyFit)
{
    // A value no file can bring, given as the pane or a script would.
    const auto read = GNLayoutDocumentReader::readLayers(oneField(field(QStringLiteral("FontList"))));
    // Reading must have succeeded before the first layer and its first field are taken, as first()
    // needs a list that is not empty.
    ASSERT_EQ(read.errorCode, 0);
    const auto list = read.layers.first()->layoutFields().first();
    // Set directly on the field, the number does not pass through the file reader, so the limit
    // has to hold again when the usable columns are worked out.
    list->setNumberColumns(std::numeric_limits<int>::max());
    EXPECT_LE(list->usableNumberColumns(), int(list->imageableBounds().width() / GNLayoutLimits::kSmallestDrawableSize));
    expectDrawableWithinLimits(read.layers.first()->layoutFields());
    // Requests of zero or less give no columns, and one that fits is kept as it is. A width of 40
    // holds 20 of the 1000 requested, two points each; a width of 0 still gives one column; a huge
    // width stops at the fixed maximum.
    const struct
    {
        int requested;
        double width;
        int columns;
    } table[] = {{0, 500, 0}, {-5, 500, 0}, {3, 500, 3}, {1000, 40, 20}, {1000, 0, 1},
                 {std::numeric_limits<int>::max(), 1e9, GNLayoutLimits::kMaxColumns}};
    for (const auto &row : table)
        EXPECT_EQ(GNLayoutLimits::drawableColumns(row.requested, row.width), row.columns) << row.requested << " " << row.width;
    EXPECT_EQ(GNLayoutLimits::drawableItemsPerColumn(1e9, 1, 1), GNLayoutLimits::kMaxItemsPerPage);
    // Items one point high are not packed 100 to a height of 100 but 50, while items of 10 give
    // 10. A height of zero gives no items instead of a division by zero.
    EXPECT_EQ(GNLayoutLimits::drawableItemsPerColumn(100, 1, 1), 50);
    EXPECT_EQ(GNLayoutLimits::drawableItemsPerColumn(100, 10, 4), 10);
    EXPECT_EQ(GNLayoutLimits::drawableItemsPerColumn(100, 0, 4), 0);
}

TEST_F(HostileLayouts, TheInputsThatOnceStoppedThePaintFuzzerNowRunClean)
{
    const QDir seeds(TestSupport::fixturePath(QStringLiteral("fuzz/fuzz_layout_paint")));
    const QStringList names = seeds.entryList(QDir::Files);
    // Without this, a missing or empty folder of inputs would skip the loop and the test would
    // pass having checked nothing.
    ASSERT_FALSE(names.isEmpty());
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const auto read = GNLayoutDocumentReader::readLayers(TestSupport::readFile(seeds.filePath(name)));
        ASSERT_EQ(read.errorCode, 0) << read.errorString.toStdString();
        ASSERT_FALSE(read.layers.isEmpty());
        const auto fields = read.layers.first()->layoutFields();
        for (const auto &f : fields) {
            // Margins are inset in floating point: two of the largest int
            // leave a frame that much narrower, not one that wrapped round.
            const QRectF inner = f->imageableBounds();
            // Each margin becomes a double before the addition: two margins of 2147483647 add up
            // to 4294967294, which an int cannot hold.
            const double margins = double(f->leftMargin()) + double(f->rightMargin());
            EXPECT_EQ(inner.width(), f->bounds().width() - margins) << f->storedClassName().toStdString();
        }
        expectDrawableWithinLimits(fields);
    }
}

} // namespace
