/*
 * Checks the two archive formats and the index set archive built on the keyed one, by writing
 * values, reading them back and feeding the readers damaged bytes. A sequential archive is read in
 * the order it was written and its reader stays failed after the first mismatch, while a keyed
 * archive is read by key and a missing or mistyped value falls back to a default. TestQuery and
 * TestCriterion supply the object graph for the keyed tests, with sampleQuery() as the shared
 * value. Refusals are mostly checked twice: no value comes back, and an error text says why.
 */
#include "platform/Coding/IndexSetArchive.h"
#include "platform/Coding/KeyedArchiver.h"
#include "platform/Coding/KeyedUnarchiver.h"
#include "platform/Coding/SequentialArchiver.h"
#include "platform/Coding/SequentialUnarchiver.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// Two small classes that take part in keyed archiving the way the smart-set
// rules do: a query holding a list of criteria.
struct TestCriterion
{
    // This name is stored in the archive and matched against the reader's list of allowed classes,
    // so it has to agree with kRuleClasses and with the names spelled out in the tests below.
    static QString keyedArchiveClassName() { return QStringLiteral("QBSearchCriterion"); }
    TestCriterion(QString n, qint64 k, QVariant v) : name(std::move(n)), kind(k), value(std::move(v)) {}
    // Decoding goes by key, so the keys here must match those in encodeWithCoder(); a misspelt one
    // would give a default instead of an error.
    explicit TestCriterion(const KeyedUnarchiver &coder)
        : name(coder.decodeObject(QStringLiteral("name")).toString()),
          kind(coder.decodeInt(QStringLiteral("kind"))),
          value(coder.decodeObject(QStringLiteral("value")))
    {
    }
    // The keys are handed over as name, kind, value, which is not alphabetical, yet the reader
    // refuses keys out of order. The archiver therefore has to sort them, and the order of these
    // calls does not matter.
    void encodeWithCoder(KeyedArchiver &coder) const
    {
        coder.encodeObject(name, QStringLiteral("name"));
        coder.encodeInt(kind, QStringLiteral("kind"));
        coder.encodeObject(value, QStringLiteral("value"));
    }
    QString name;
    qint64 kind;
    QVariant value;
};

// Between them the fields use each kind of keyed value: integer, bool, double, list of objects,
// single object and plain map.
struct TestQuery
{
    static QString keyedArchiveClassName() { return QStringLiteral("QBSearchQuery"); }
    TestQuery() = default;
    // Members are initialised in the order they are declared below, whatever the order here, so
    // keep the two lists in step when adding a field.
    explicit TestQuery(const KeyedUnarchiver &coder)
        : mode(coder.decodeInt(QStringLiteral("mode"))),
          wraps(coder.decodeBool(QStringLiteral("wraps"))),
          scale(coder.decodeDouble(QStringLiteral("scale"))),
          criteria(coder.decodeArrayOfObjectsOfClass<TestCriterion>(QStringLiteral("criteria"))),
          first(coder.decodeObjectOfClass<TestCriterion>(QStringLiteral("first"))),
          auxiliary(coder.decodeObject(QStringLiteral("aux")).toMap())
    {
    }
    void encodeWithCoder(KeyedArchiver &coder) const
    {
        coder.encodeInt(mode, QStringLiteral("mode"));
        coder.encodeBool(wraps, QStringLiteral("wraps"));
        coder.encodeDouble(scale, QStringLiteral("scale"));
        coder.encodeObject(KeyedArchiver::arrayValue(criteria), QStringLiteral("criteria"));
        coder.encodeObject(first, QStringLiteral("first"));
        // An empty map is left out of the archive altogether. On reading, toMap() on a value that
        // is not a map gives an empty map, so the field still comes back as it was.
        if (!auxiliary.isEmpty())
            coder.encodeObject(auxiliary, QStringLiteral("aux"));
    }
    qint64 mode = 0;
    bool wraps = false;
    double scale = 0;
    QList<std::shared_ptr<TestCriterion>> criteria;
    std::shared_ptr<TestCriterion> first;
    QVariantMap auxiliary;
};

// Lists only the nested class. unarchivedObjectOfClass<TestQuery>() accepts the root's own class
// besides these, but a KeyedUnarchiver built directly with this list refuses the same archive,
// because its root is a QBSearchQuery.
const QStringList kRuleClasses{QStringLiteral("QBSearchCriterion")};

// Builds new objects on each call, so two calls give equal values at different addresses.
TestQuery sampleQuery()
{
    TestQuery query;
    query.mode = 1;
    query.wraps = true;
    // 2.75 has an exact binary form, which lets the tests compare it with plain equality.
    query.scale = 2.75;
    query.criteria = {
        std::make_shared<TestCriterion>(QStringLiteral("name"), 3, QStringLiteral("Gar")),
        std::make_shared<TestCriterion>(QStringLiteral("classificationIndex"), 8, QVariantList{qlonglong(1), qlonglong(3)}),
        std::make_shared<TestCriterion>(QStringLiteral("date"), 0, QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC)),
    };
    // The same object as the first criterion, reached by a second path. The round trip checks its
    // contents, not that the two are still one object after reading.
    query.first = query.criteria.first();
    // The length 2 is needed because the bytes begin with a zero; without it the literal would be
    // taken as an empty string.
    query.auxiliary = {{QStringLiteral("flag"), true}, {QStringLiteral("blob"), QByteArray("\x00\x01", 2)}};
    return query;
}

} // namespace

TEST(SequentialArchive, ColoursRoundTripExactly)
{
    // QColor keeps 16 bits for each component, so the list includes values that 8 bits would lose,
    // such as 1, 65534 and 12345, along with both ends of the range and a fully transparent
    // colour.
    const QList<QColor> colours = {
        QColor::fromRgbF(0, 0, 0),     QColor::fromRgbF(1, 1, 1),       QColor::fromRgbF(1, 0.5f, 0),
        QColor::fromRgbF(0.6f, 0.4f, 0.2f), QColor::fromRgba64(1, 65534, 12345, 32768), QColor(10, 20, 30, 0),
    };
    for (const QColor &colour : colours) {
        const QByteArray data = SequentialArchiver::archivedDataWithColor(colour);
        EXPECT_EQ(data, SequentialArchiver::archivedDataWithColor(colour)) << "not deterministic";
        QString error;
        const QColor back = SequentialUnarchiver::unarchiveColor(data, &error);
        EXPECT_EQ(back, colour) << error.toStdString();
    }
    // The format, byte for byte: magic, version, object "QColor", four
    // 64-bit integers, end of object.
    EXPECT_EQ(SequentialArchiver::archivedDataWithColor(QColor::fromRgbF(1, 0, 0)).toHex(' ').toStdString(),
              "47 4e 53 41 01 6f 00 00 00 06 51 43 6f 6c 6f 72 "
              "69 00 00 00 00 00 00 ff ff 69 00 00 00 00 00 00 00 00 "
              "69 00 00 00 00 00 00 00 00 69 00 00 00 00 00 00 ff ff 65");
    // An invalid colour archives to no bytes at all here, unlike encodeColor() inside a larger
    // archive, which records that there is no colour.
    EXPECT_TRUE(SequentialArchiver::archivedDataWithColor(QColor()).isEmpty());
}

TEST(SequentialArchive, AnythingButAColourGivesNoColour)
{
    const QByteArray valid = SequentialArchiver::archivedDataWithColor(QColor(Qt::red));
    SequentialArchiver other;
    other.beginObject(QStringLiteral("PrintSettings"));
    other.encodeInt(1);
    other.endObject();
    // An archive with the right class name and the right number of integers, but the third is
    // 70000, above the 65535 a 16-bit component can hold. It must be refused rather than cut down
    // to 4464.
    SequentialArchiver outOfRange;
    outOfRange.beginObject(SequentialArchiver::kColorClassName);
    for (int i = 0; i < 4; ++i)
        outOfRange.encodeInt(i == 2 ? 70000 : 0);
    outOfRange.endObject();

    // Each row differs from a readable colour in its own way. The wrong version row swaps the
    // first five bytes, four of magic and one of version, and keeps the rest of the valid archive.
    const QList<std::pair<const char *, QByteArray>> rows = {
        {"empty", QByteArray()},
        {"garbage", "not an archive"},
        {"other class", other.archivedData()},
        {"component out of range", outOfRange.archivedData()},
        {"trailing bytes", valid + "e"},
        {"wrong version", QByteArray("GNSA\x02") + valid.mid(5)},
    };
    for (const auto &[what, data] : rows) {
        QString error;
        EXPECT_FALSE(SequentialUnarchiver::unarchiveColor(data, &error).isValid()) << what;
        EXPECT_FALSE(error.isEmpty()) << what;
    }
    // Tries every shorter length from 0 up to one byte less than the whole, so a cut at a field
    // boundary is covered as well as one inside a field.
    for (qsizetype n = 0; n < valid.size(); ++n)
        EXPECT_FALSE(SequentialUnarchiver::unarchiveColor(valid.left(n)).isValid()) << n;
}

// Writes one value of each kind, then reads the same bytes with three separate readers. Each needs
// its own, since a mismatch leaves a reader failed for good.
TEST(SequentialArchive, ValuesComeBackInOrderAndAMismatchStopsTheReader)
{
    SequentialArchiver archiver;
    archiver.beginObject(QStringLiteral("PrintSettings"));
    archiver.encodeInt(-5);
    archiver.encodeDouble(0.125);
    archiver.encodeBool(true);
    archiver.encodeString(QStringLiteral("A4 – Grüße"));
    archiver.encodeData(QByteArray("\x00\xff", 2));
    archiver.encodeColor(QColor());
    archiver.endObject();
    const QByteArray data = archiver.archivedData();

    SequentialUnarchiver coder(data);
    // Asking for a class other than the stored one fails the whole reader, not just this call.
    EXPECT_FALSE(coder.beginObject({QStringLiteral("Other")}));
    EXPECT_FALSE(coder.isValid());

    SequentialUnarchiver reader(data);
    // Several class names may be offered; the one found in the archive is returned, so a caller
    // can branch on it.
    EXPECT_EQ(reader.beginObject({QStringLiteral("Other"), QStringLiteral("PrintSettings")}), QStringLiteral("PrintSettings"));
    EXPECT_EQ(reader.decodeInt(), -5);
    EXPECT_EQ(reader.decodeDouble(), 0.125);
    // Compared with true rather than tested for truth, because an optional that holds false also
    // counts as true.
    EXPECT_EQ(reader.decodeBool(), true);
    EXPECT_EQ(reader.decodeString(), QStringLiteral("A4 – Grüße"));
    EXPECT_EQ(reader.decodeData(), QByteArray("\x00\xff", 2));
    // Two levels of absence: an empty optional means the read failed, while an optional holding an
    // invalid QColor means the archive says there is no colour. The ASSERT keeps the next line
    // from dereferencing an empty optional.
    const auto none = reader.decodeColor();
    ASSERT_TRUE(none.has_value());
    EXPECT_FALSE(none->isValid());
    EXPECT_TRUE(reader.endObject());
    EXPECT_TRUE(reader.atEnd());

    SequentialUnarchiver wrongOrder(data);
    wrongOrder.beginObject({QStringLiteral("PrintSettings")});
    // The next value is the integer -5, so asking for a string fails. The decodeInt() that follows
    // would have matched the data, but the earlier failure sticks.
    EXPECT_FALSE(wrongOrder.decodeString());
    EXPECT_FALSE(wrongOrder.decodeInt()) << "a failed reader stays failed";
    EXPECT_TRUE(wrongOrder.errorString().contains(QLatin1String("expected a string")));
}

TEST(KeyedArchive, ObjectGraphRoundTripsAndIsDeterministic)
{
    const TestQuery query = sampleQuery();
    QString error;
    const QByteArray data = KeyedArchiver::archivedDataWithRootObject(query, &error);
    ASSERT_FALSE(data.isEmpty()) << error.toStdString();
    // A second, separately built sample must give the same bytes, so nothing such as an object's
    // address may reach the archive.
    EXPECT_EQ(KeyedArchiver::archivedDataWithRootObject(sampleQuery()), data);
    EXPECT_TRUE(data.startsWith("GNKA\x01o"));

    const auto back = KeyedUnarchiver::unarchivedObjectOfClass<TestQuery>(data, kRuleClasses, &error);
    ASSERT_TRUE(back) << error.toStdString();
    EXPECT_EQ(back->mode, 1);
    EXPECT_TRUE(back->wraps);
    EXPECT_EQ(back->scale, 2.75);
    // Stops the test if the count is wrong, since the lines below index into the list.
    ASSERT_EQ(back->criteria.size(), 3);
    EXPECT_EQ(back->criteria[0]->name, QStringLiteral("name"));
    EXPECT_EQ(back->criteria[0]->value, QVariant(QStringLiteral("Gar")));
    EXPECT_EQ(back->criteria[1]->kind, 8);
    EXPECT_EQ(back->criteria[1]->value, QVariant(QVariantList{qlonglong(1), qlonglong(3)}));
    EXPECT_EQ(back->criteria[2]->value.toDateTime(), QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC));
    ASSERT_TRUE(back->first);
    EXPECT_EQ(back->first->name, QStringLiteral("name"));
    EXPECT_EQ(back->auxiliary, query.auxiliary);
}

TEST(KeyedArchive, DecoderGivesNoneForClassesItWasNotAskedFor)
{
    const QByteArray data = KeyedArchiver::archivedDataWithRootObject(sampleQuery());
    QString error;
    // The root of the wrong class.
    EXPECT_FALSE(KeyedUnarchiver::unarchivedObjectOfClass<TestCriterion>(data, {QStringLiteral("QBSearchQuery")}, &error));
    // The error names the class that was wanted, not the one found.
    EXPECT_TRUE(error.contains(QLatin1String("not a QBSearchCriterion")));
    // The root's class not allowed at all.
    EXPECT_FALSE(KeyedUnarchiver(data, kRuleClasses).isValid());
    // Nested objects of a class not allowed are missing; the rest stays.
    const auto query = KeyedUnarchiver::unarchivedObjectOfClass<TestQuery>(data, {}, &error);
    ASSERT_TRUE(query) << error.toStdString();
    // Refused elements are dropped from the list, so it is empty instead of holding three null
    // pointers.
    EXPECT_TRUE(query->criteria.isEmpty());
    EXPECT_FALSE(query->first);
    EXPECT_EQ(query->mode, 1);
    // A nested object handed to the wrong class is refused too.
    KeyedUnarchiver coder(data, {QStringLiteral("QBSearchQuery"), QStringLiteral("QBSearchCriterion")});
    // Both classes are allowed here, but the object stored under this key is a criterion, so
    // asking for a TestQuery gives null.
    EXPECT_FALSE(coder.decodeObjectOfClass<TestQuery>(QStringLiteral("first")));
    // A missing key reads as 0, which a caller cannot tell from a stored 0. On the next line a key
    // that exists but holds a list reads as false.
    EXPECT_EQ(coder.decodeInt(QStringLiteral("missing")), 0);
    EXPECT_FALSE(coder.decodeBool(QStringLiteral("criteria")));
}

TEST(KeyedArchive, DamagedArchivesAreRefusedWithAReason)
{
    const QByteArray valid = KeyedArchiver::archivedDataWithRootObject(sampleQuery());
    for (qsizetype n = 0; n < valid.size(); ++n)
        EXPECT_FALSE(KeyedUnarchiver(valid.left(n), {QStringLiteral("QBSearchQuery"), QStringLiteral("QBSearchCriterion")})
                         .isValid())
            << n;

    auto archive = [](const QByteArray &body) { return QByteArray("GNKA\x01", 5) + body; };
    // Lays out a string as a 4-byte big-endian length followed by its bytes. Only the last length
    // byte is set, so it suits strings of up to 255 bytes: "R" becomes 00 00 00 01 52.
    auto str = [](const QByteArray &s) {
        QByteArray out(4, '\0');
        out[3] = char(s.size());
        return out + s;
    };
    // The start of an object of class R. A 4-byte key count must follow, then each key and its
    // value; four zero bytes make it a complete empty object.
    const QByteArray root = "o" + str("R");
    QVariant deep = 1;
    for (int i = 0; i < KeyedUnarchiver::kMaxDepth + 2; ++i)
        deep = QVariantList{deep};
    QString deepError;
    EXPECT_TRUE(KeyedArchiver::archivedDataWithRootObject(KeyedObject{QStringLiteral("R"), {{QStringLiteral("k"), deep}}},
                                                          &deepError)
                    .isEmpty());
    EXPECT_TRUE(deepError.contains(QLatin1String("too deeply")));
    // The same nesting laid out by hand, because the archiver refuses to write it. Each level is
    // an array tag with a count of 1, and a single one-byte value closes the innermost.
    QByteArray deepBytes = root + QByteArray::fromHex("00000001") + str("k");
    for (int i = 0; i < KeyedUnarchiver::kMaxDepth + 2; ++i)
        deepBytes += "a" + QByteArray::fromHex("00000001");
    deepBytes += "t";

    // The last column is a piece of the expected error. Huge counts have to be refused by
    // comparing them with the bytes left, before anything is allocated for them. Duplicate keys
    // give the same error as unsorted ones, since each key must be greater than the one before. In
    // the bad UTF-8 row, 0xC3 needs a continuation byte and 0x28 is not one.
    const QList<std::tuple<const char *, QByteArray, const char *>> rows = {
        {"wrong magic", "GNSA\x01" + root + QByteArray(4, '\0'), "not a keyed archive"},
        {"root not an object", archive("t"), "not an object"},
        {"huge count", archive(root + QByteArray::fromHex("7fffffff")), "count"},
        {"huge array", archive(root + QByteArray::fromHex("00000001") + str("k") + "a" + QByteArray::fromHex("ffffffff")), "count"},
        {"huge string", archive(root + QByteArray::fromHex("00000001") + str("k") + "s" + QByteArray::fromHex("7ffffff0")), "ends early"},
        {"keys out of order", archive(root + QByteArray::fromHex("00000002") + str("b") + "t" + str("a") + "t"), "out of order"},
        {"duplicate keys", archive(root + QByteArray::fromHex("00000002") + str("a") + "t" + str("a") + "t"), "out of order"},
        {"unknown tag", archive(root + QByteArray::fromHex("00000001") + str("k") + "z"), "unknown tag"},
        {"bad UTF-8", archive(root + QByteArray::fromHex("00000001") + str("\xC3\x28") + "t"), "bad key"},
        {"trailing bytes", archive(root + QByteArray(4, '\0') + "x"), "after the root"},
        {"nested too deeply", archive(deepBytes), "too deeply"},
    };
    for (const auto &[what, data, reason] : rows) {
        // Class R is allowed, so a refusal comes from the damage in the row and not from the class
        // check.
        KeyedUnarchiver coder(data, {QStringLiteral("R")});
        EXPECT_FALSE(coder.isValid()) << what;
        EXPECT_TRUE(coder.errorString().contains(QLatin1String(reason))) << what << ": " << coder.errorString().toStdString();
    }
}

TEST(KeyedArchive, ValuesAPropertyListCannotHoldAreRefusedAtWriting)
{
    KeyedArchiver coder(QStringLiteral("R"));
    coder.encodeObject(QVariant(QColor(Qt::red)), QStringLiteral("colour"));
    QString error;
    // The refusal is looked for here, when the object is turned into bytes, and the error names
    // the type that could not be written.
    EXPECT_TRUE(KeyedArchiver::archivedDataWithRootObject(coder.object(), &error).isEmpty());
    EXPECT_TRUE(error.contains(QLatin1String("QColor")));
}

TEST(KeyedArchive, AnIndexSetReadsBackExactlyAndAnythingElseGivesNone)
{
    // Covers the empty set, index 0, gaps, and the largest 32-bit index.
    const IndexSet sets[] = {{}, {0}, {0, 2, 5}, {7, UINT32_MAX}};
    for (const IndexSet &indexes : sets) {
        QString error;
        const QByteArray data = IndexSetArchive::archivedDataWithIndexSet(indexes, &error);
        // Even the empty set gives a non-empty archive, so no bytes can only mean failure.
        ASSERT_FALSE(data.isEmpty()) << error.toStdString();
        const auto back = IndexSetArchive::indexSetFromData(data, &error);
        ASSERT_TRUE(back) << error.toStdString();
        EXPECT_EQ(*back, indexes);
        // Written as an object of its own class, the indexes ascending.
        const KeyedUnarchiver coder(data, {QStringLiteral("IndexSet")});
        ASSERT_TRUE(coder.isValid());
        QVariantList listed;
        for (const uint32_t index : indexes)
            listed.append(qlonglong(index));
        EXPECT_EQ(coder.decodeObject(QStringLiteral("indexes")).toList(), listed);
    }

    // Makes a well-formed archive around any class name and value, so that rows using it are
    // refused for their content and not for broken bytes.
    auto archiveOf = [](const QString &className, const QVariant &indexes) {
        KeyedArchiver coder(className);
        coder.encodeObject(indexes, QStringLiteral("indexes"));
        return KeyedArchiver::archivedDataWithRootObject(coder.object());
    };
    const QByteArray valid = IndexSetArchive::archivedDataWithIndexSet({1, 2});
    // Several of these would turn into a plausible index if converted carelessly: -1 would wrap to
    // 4294967295, UINT32_MAX + 1 would become 0, and QVariant would turn the text "3" into the
    // number 3.
    const struct
    {
        const char *what;
        QByteArray data;
    } refused[] = {
        {"a negative index", archiveOf(QStringLiteral("IndexSet"), QVariantList{qlonglong(1), qlonglong(-1)})},
        {"an index past 32 bits", archiveOf(QStringLiteral("IndexSet"), QVariantList{qlonglong(UINT32_MAX) + 1})},
        {"a text for an index", archiveOf(QStringLiteral("IndexSet"), QVariantList{QStringLiteral("3")})},
        {"no list", archiveOf(QStringLiteral("IndexSet"), qlonglong(3))},
        {"another class", archiveOf(QStringLiteral("QBSearchQuery"), QVariantList{qlonglong(3)})},
        {"a cut archive", valid.left(valid.size() - 1)},
        {"no archive", QByteArray("MyRowListPasteboardType")},
    };
    for (const auto &row : refused) {
        QString error;
        EXPECT_FALSE(IndexSetArchive::indexSetFromData(row.data, &error)) << row.what;
        EXPECT_FALSE(error.isEmpty()) << row.what;
    }
}
