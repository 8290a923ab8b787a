/*
 * Sends queries through their keyed archive and back and compares the results. Some tests start
 * from real queries and use roundTrip(); others build archives by hand with queryArchive() and
 * criterionObject(), which can hold content that the query class would not write itself.
 * Unsuitable content costs a rule its value, or a list entry its place, while the rest of the
 * query still loads. A cut archive or a foreign root object gives a null query instead.
 */
#include "core/Misc/Base64.h"
#include "core/Sets/QBSearchCriterion.h"
#include "core/Sets/QBSearchQuery.h"
#include "platform/Coding/KeyedArchiver.h"
#include "platform/Coding/KeyedObject.h"

#include <gtest/gtest.h>

using C = QBSearchCriterion;

namespace {

// Identifier of the rules whose key does not matter to the test; criterionObject() writes it too.
const QString V = QStringLiteral("v");

// Archives the query and decodes the bytes again. The checks inside do not end the calling test,
// so a caller that uses the result must be ready for null.
std::shared_ptr<QBSearchQuery> roundTrip(const QBSearchQuery &query)
{
    QString error;
    const QByteArray data = query.archivedData(&error);
    EXPECT_FALSE(data.isEmpty()) << error.toStdString();
    auto decoded = QBSearchQuery::unarchiveFromData(data, &error);
    EXPECT_TRUE(decoded) << error.toStdString();
    return decoded;
}

// A query archive built by hand, with the criteria given.
QByteArray queryArchive(const QVariantList &criteria)
{
    // The criteria list is written as given, without going through addCriterion(), so it can carry
    // numbers and foreign objects next to real rules.
    return KeyedArchiver::archivedDataWithRootObject(
        KeyedObject{QStringLiteral("QBSearchQuery"),
                    {{QStringLiteral("qb_sq_matchmode"), 0},
                     {QStringLiteral("qb_sq_searchmode"), 1},
                     {QStringLiteral("qb_sq_wraps"), true},
                     {QStringLiteral("qb_sq_criteria"), criteria}}});
}

// Builds one archived rule with match kind 0, which is "is equal to". No name is written, so a
// decoded rule has to take its name from the identifier.
QVariant criterionObject(qint32 dataType, const QVariant &value)
{
    QVariantMap values{{QStringLiteral("qb_sq_crit_identifier"), V},
                       {QStringLiteral("qb_sq_crit_matchkind"), 0},
                       {QStringLiteral("qb_sq_crit_ignorescase"), true},
                       {QStringLiteral("qb_sq_crit_datatype"), dataType}};
    // An invalid value leaves the key out altogether, which is how a rule without a value looks in
    // the archive.
    if (value.isValid())
        values.insert(QStringLiteral("qb_sq_crit_objectvalue"), value);
    return QVariant::fromValue(KeyedObject{QStringLiteral("QBSearchCriterion"), values});
}

} // namespace

TEST(SearchRulesArchive, QueryRoundTrip)
{
    QBSearchQuery query;
    // This rule keeps the default of ignoring case and the next one turns it off, so both settings
    // pass through the archive.
    auto type = C::criterionWithEnumeration(2, C::IsNotEqualTo, QStringLiteral("typeIndex"));
    type->setName(QStringLiteral("type"));
    auto name = C::criterionWithString(QStringLiteral("Bold"), C::Contains, QStringLiteral("name"));
    name->setIgnoresCase(false);
    query.addCriterion(type);
    query.addCriterion(name);
    query.setMatchMode(QBSearchQuery::MatchAny);
    query.setSearchMode(QBSearchQuery::FindAll);
    query.setWraps(false);
    query.setAuxiliaryDataBooleanValue(true, QStringLiteral("flag"));
    query.addAuxiliaryDataObject(QStringLiteral("note"), QStringLiteral("text"));

    // A position, which is not archived.
    struct Font : KeyValueCoding
    {
        // Answers 1, which satisfies "is not equal to 2". The name has no value and fails, but
        // under MatchAny one match is enough.
        QVariant valueForKey(const QString &key) const override { return key == "typeIndex" ? QVariant(1) : QVariant(); }
    };
    // Moves the position to 0 first. Otherwise the -1 expected after decoding would not show that
    // the position was left out.
    ASSERT_TRUE(query.findNextMatchingObjectIn(QList<std::shared_ptr<KeyValueCoding>>{std::make_shared<Font>()}));
    ASSERT_EQ(query.foundObjectIndex(), 0);

    const auto decoded = roundTrip(query);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->matchMode(), QBSearchQuery::MatchAny);
    EXPECT_EQ(decoded->searchMode(), QBSearchQuery::FindAll);
    EXPECT_FALSE(decoded->wraps());
    EXPECT_EQ(decoded->foundObjectIndex(), -1);
    EXPECT_TRUE(decoded->auxiliaryDataBooleanValueForKey(QStringLiteral("flag")));
    // addAuxiliaryDataObject() takes the object first and the key second, so "text" is the key and
    // "note" the value.
    EXPECT_EQ(decoded->auxiliaryDataObjectForKey(QStringLiteral("text")), QVariant(QStringLiteral("note")));

    ASSERT_EQ(decoded->criteriaCount(), 2);
    const auto first = decoded->criterionAtIndex(0);
    EXPECT_EQ(first->dataType(), C::EnumerationType);
    EXPECT_EQ(first->matchKind(), C::IsNotEqualTo);
    EXPECT_EQ(first->objectValue().toInt(), 2);
    EXPECT_EQ(first->identifier(), QStringLiteral("typeIndex"));
    EXPECT_EQ(first->name(), QStringLiteral("type"));
    EXPECT_TRUE(first->ignoresCase());
    const auto second = decoded->criterionAtIndex(1);
    EXPECT_EQ(second->dataType(), C::StringType);
    EXPECT_EQ(second->objectValue(), QVariant(QStringLiteral("Bold")));
    EXPECT_EQ(second->name(), QStringLiteral("name"));
    EXPECT_FALSE(second->ignoresCase());

    // The decoded list is the query's own and stays editable.
    decoded->removeCriterionAtIndex(0);
    // One rule is left at index 0 after the removal, so the new one is added at index 1.
    EXPECT_EQ(decoded->addCriterion(C::criterionWithInteger(1, C::IsEqualTo, V)), 1);

    // Archiving is deterministic: the decoded query archives to the same bytes.
    const auto again = roundTrip(*roundTrip(query));
    // Compares the bytes after two trips with the bytes after one. A value that changed its type
    // or order on the way would make them differ.
    EXPECT_EQ(again->archivedData(), roundTrip(query)->archivedData());
}

TEST(SearchRulesArchive, TheStoredKeys)
{
    QBSearchQuery bare;
    // The values are a sorted map, so this list is in alphabetical order, not in the order of
    // writing.
    EXPECT_EQ(KeyedArchiver::objectValue(bare).value<KeyedObject>().values.keys(),
              QStringList({"qb_sq_matchmode", "qb_sq_searchmode", "qb_sq_wraps"}))
        << "no criteria or auxiliary data keys when the query never had them";
    const auto decoded = roundTrip(bare);
    EXPECT_EQ(decoded->criteriaCount(), 0);
    // criteriaCount() was called on the decoded query just before. Asking for the count must not
    // leave an empty list behind, or the criteria key would appear in these bytes.
    EXPECT_EQ(decoded->archivedData(), bare.archivedData());

    const auto criterion = C::criterionWithString(QStringLiteral("x"), C::Contains, QStringLiteral("name"));
    // Fixes the stored form of a rule. Contains is stored as 8 and StringType as 3, so renumbering
    // either enumeration would change the meaning of rules already saved. The name is written
    // although only the identifier was given, because an unnamed rule takes it over.
    EXPECT_EQ(KeyedArchiver::objectValue(*criterion).value<KeyedObject>(),
              (KeyedObject{QStringLiteral("QBSearchCriterion"),
                           {{QStringLiteral("qb_sq_crit_name"), QStringLiteral("name")},
                            {QStringLiteral("qb_sq_crit_identifier"), QStringLiteral("name")},
                            {QStringLiteral("qb_sq_crit_matchkind"), qlonglong(8)},
                            {QStringLiteral("qb_sq_crit_ignorescase"), true},
                            {QStringLiteral("qb_sq_crit_datatype"), qlonglong(3)},
                            {QStringLiteral("qb_sq_crit_objectvalue"), QStringLiteral("x")}}}));
}

TEST(SearchRulesArchive, EveryValueKindSurvives)
{
    // The 250 milliseconds would be lost if dates were stored in whole seconds.
    const QDateTime instant(QDate(2009, 3, 14), QTime(12, 0, 0, 250), Qt::UTC);
    QBSearchQuery query;
    query.addCriterion(C::criterionWithBoolean(false, C::IsEqualTo, V));
    query.addCriterion(C::criterionWithInteger(-7, C::IsLessThan, V));
    // 2.75 has an exact binary form, so it can be compared without a tolerance after the trip.
    query.addCriterion(C::criterionWithFloat(2.75f, C::IsGreaterThan, V));
    query.addCriterion(C::criterionWithString(QStringLiteral("Grüße"), C::EndsWith, V));
    query.addCriterion(C::criterionWithRange({3, 4}, C::IsNotWithinTheRange, V));
    query.addCriterion(C::criterionWithIndexSet({1, 3}, C::IsInTheSet, V));
    query.addCriterion(C::criterionWithObject(QStringLiteral("Helv*"), C::IsLike, V));
    // An object rule may have no value. It stands at index 7 and is checked by the isValid()
    // comparison in the loop, not by the list of values below it.
    query.addCriterion(C::criterionWithObject(QVariant(), C::IsEqualTo, V));
    query.addCriterion(C::criterionWithDate(instant, C::IsOnOrAfter, V));
    query.addCriterion(C::criterionWithEnumeration(9, C::IsEqualTo, V));

    const auto decoded = roundTrip(query);
    ASSERT_TRUE(decoded);
    // Must hold before the loop, since criterionAtIndex() throws for an index outside the list.
    ASSERT_EQ(decoded->criteriaCount(), query.criteriaCount());
    for (qint32 i = 0; i < query.criteriaCount(); ++i) {
        const auto before = query.criterionAtIndex(i);
        const auto after = decoded->criterionAtIndex(i);
        EXPECT_EQ(after->dataType(), before->dataType()) << i;
        EXPECT_EQ(after->matchKind(), before->matchKind()) << i;
        EXPECT_EQ(after->objectValue().isValid(), before->objectValue().isValid()) << i;
    }
    EXPECT_FALSE(decoded->criterionAtIndex(0)->objectValue().toBool());
    EXPECT_EQ(decoded->criterionAtIndex(1)->objectValue().toInt(), -7);
    EXPECT_EQ(decoded->criterionAtIndex(2)->objectValue().toDouble(), 2.75);
    EXPECT_EQ(decoded->criterionAtIndex(3)->objectValue(), QVariant(QStringLiteral("Grüße")));
    EXPECT_EQ(decoded->criterionAtIndex(4)->objectValue().value<QBSearchRange>(), (QBSearchRange{3, 4}));
    EXPECT_EQ(decoded->criterionAtIndex(5)->objectValue().value<IndexSet>(), (IndexSet{1, 3}));
    EXPECT_EQ(decoded->criterionAtIndex(6)->objectValue(), QVariant(QStringLiteral("Helv*")));
    EXPECT_EQ(decoded->criterionAtIndex(8)->objectValue().toDateTime(), instant);
    EXPECT_EQ(decoded->criterionAtIndex(9)->objectValue().toInt(), 9);
}

TEST(SearchRulesArchive, ThroughBase64AsTheCatalogStoresIt)
{
    // The archive is binary, so it is turned into text for storage and back into the same bytes
    // before decoding.
    auto query = QBSearchQuery::searchQueryForObjectsContainingString(QStringLiteral("Bold"));
    const QString text = Base64::encodeBase64(query->archivedData());
    const auto decoded = QBSearchQuery::unarchiveFromData(Base64::decodeBase64(text));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->criterionAtIndex(0)->identifier(), QStringLiteral("stringValue:"));
}

TEST(SearchRulesArchive, OnlyTheRuleClassesAreDecoded)
{
    QString error;
    // The root object has a key that belongs to a query but another class name. The class name
    // decides, so this gives null and an error text.
    const QByteArray other = KeyedArchiver::archivedDataWithRootObject(
        KeyedObject{QStringLiteral("GNSetEntry"), {{QStringLiteral("qb_sq_matchmode"), 1}}});
    EXPECT_EQ(QBSearchQuery::unarchiveFromData(other, &error), nullptr);
    EXPECT_FALSE(error.isEmpty());

    const QByteArray criterion =
        KeyedArchiver::archivedDataWithRootObject(*C::criterionWithInteger(1, C::IsEqualTo, V));
    EXPECT_EQ(QBSearchQuery::unarchiveFromData(criterion), nullptr) << "a rule is not a query";

    // Inside a query, anything but a criterion is left out of the list.
    const QVariant stranger = QVariant::fromValue(KeyedObject{QStringLiteral("GNFont"), {}});
    // A query is a known class at the root, yet inside the criteria list it is dropped like any
    // other object that is not a rule.
    const QVariant nestedQuery = QVariant::fromValue(KeyedObject{QStringLiteral("QBSearchQuery"), {}});
    // Of the five entries only the second and the fifth are rules. They close up to indexes 0 and
    // 1 in their old order.
    const auto decoded = QBSearchQuery::unarchiveFromData(
        queryArchive({stranger, criterionObject(C::IntegerType, 4), nestedQuery, 12, criterionObject(C::StringType, "b")}));
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->criteriaCount(), 2);
    EXPECT_EQ(decoded->criterionAtIndex(0)->objectValue().toInt(), 4);
    EXPECT_EQ(decoded->criterionAtIndex(1)->objectValue(), QVariant(QStringLiteral("b")));
}

TEST(SearchRulesArchive, DecodedValuesOfTheWrongKindAreDropped)
{
    const QVariant stranger = QVariant::fromValue(KeyedObject{QStringLiteral("GNFont"), {}});
    // Each rule here carries a value that does not suit its data type. The value is dropped but
    // the rule stays, so all seven are still counted.
    const auto decoded = QBSearchQuery::unarchiveFromData(queryArchive({
        criterionObject(C::IntegerType, QStringLiteral("12")),                          // text for a number
        criterionObject(C::RangeType, QVariantMap{{QStringLiteral("location"), 1}}),    // no length
        criterionObject(C::RangeType, QVariantMap{{QStringLiteral("location"), -1},     // negative
                                                  {QStringLiteral("length"), 2}}),
        criterionObject(C::IndexSetType, QVariantList{1, QStringLiteral("2")}),          // not all numbers
        criterionObject(C::ObjectType, stranger),                                       // unknown class
        criterionObject(C::DateType, 12),                                               // number for a date
        criterionObject(C::StringType, QVariant()),                                     // none at all
    }));
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->criteriaCount(), 7);
    for (qint32 i = 0; i < decoded->criteriaCount(); ++i)
        EXPECT_FALSE(decoded->criterionAtIndex(i)->objectValue().isValid()) << i;

    // Rules without a value decide safely.
    QBSearchQuery any;
    // Under MatchAny a single rule that matched would make the whole query match, so one call
    // checks all seven.
    any.setMatchMode(QBSearchQuery::MatchAny);
    for (qint32 i = 0; i < decoded->criteriaCount(); ++i)
        any.addCriterion(decoded->criterionAtIndex(i));
    struct Object : KeyValueCoding
    {
        // The object must have a value under "v": an object rule that compares nothing with
        // nothing for equality does match.
        QVariant valueForKey(const QString &key) const override { return key == "v" ? QVariant("12") : QVariant(); }
    } object;
    EXPECT_FALSE(any.queryMatchesObject(&object));
}

TEST(SearchRulesArchive, DecodedCustomRulesAndUnnamedRules)
{
    const auto decoded =
        QBSearchQuery::unarchiveFromData(queryArchive({criterionObject(C::CustomType, QStringLiteral("x"))}));
    ASSERT_TRUE(decoded);
    const auto custom = decoded->criterionAtIndex(0);
    // Decoding keeps the custom type, whereas criterionForDataType() turns it into an object rule.
    EXPECT_EQ(custom->dataType(), C::CustomType);
    EXPECT_EQ(custom->name(), V) << "the identifier names a rule archived without a name";
    EXPECT_EQ(custom->displayableMatchKinds().size(), 8);
    struct Object : KeyValueCoding
    {
        QVariant valueForKey(const QString &) const override { return QStringLiteral("x"); }
    } object;
    // Rule and object both hold "x" and the kind is equality, so the values would match if the
    // custom type did not rule it out.
    EXPECT_FALSE(custom->testForMatchWithObject(&object));
}

TEST(SearchRulesArchive, DamagedArchivesGiveNothing)
{
    QBSearchQuery query;
    // A rule and an auxiliary value are both stored, so the cuts below fall in either kind of
    // data.
    query.addCriterion(C::criterionWithString(QStringLiteral("Bold"), C::Contains, QStringLiteral("name")));
    query.setAuxiliaryDataIntegerValue(3, QStringLiteral("n"));
    const QByteArray data = query.archivedData();
    // Tries each shorter length from 0 up to one byte less than the whole, so the empty archive is
    // included.
    for (qsizetype length = 0; length < data.size(); ++length)
        EXPECT_EQ(QBSearchQuery::unarchiveFromData(data.left(length)), nullptr) << length;
    EXPECT_EQ(QBSearchQuery::unarchiveFromData("not an archive"), nullptr);
}

TEST(SearchRulesArchive, UnarchivableValuesAreReported)
{
    QBSearchQuery query;
    // A range is accepted as the value of a range rule but cannot be archived as a free auxiliary
    // object.
    query.addAuxiliaryDataObject(QVariant::fromValue(QBSearchRange{1, 2}), QStringLiteral("range"));
    QString error;
    // Failure shows as empty bytes together with an error text, not as an exception.
    EXPECT_TRUE(query.archivedData(&error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}
