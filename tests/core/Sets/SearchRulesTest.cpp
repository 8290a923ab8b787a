/*
 * Checks how single rules judge a value, how a query combines them, and how a query moves through
 * lists and text. A searched object answers values by key; a rule takes the one under its
 * identifier, and the query joins the verdicts by its match mode. The searches share one state,
 * the position behind foundObjectIndex(), from which the next search goes on, so the order of
 * calls in those tests is part of the expected result. The last tests cover defaults, setters,
 * display texts and the list of rules.
 */
#include "core/Sets/QBSearchCriterion.h"
#include "core/Sets/QBSearchQuery.h"
#include "platform/Coding/KeyValueCoding.h"
#include "platform/Foundation/PlatformException.h"

#include <gtest/gtest.h>

#include <QVariantMap>
#include <functional>

namespace {

// A searched object with fixed values; keys it does not hold have no value.
class TestObject : public KeyValueCoding
{
public:
    explicit TestObject(QVariantMap values) : mValues(std::move(values)) {}
    // QVariantMap::value() gives an invalid QVariant for a key that is not in the map, which is
    // how an object says it has no value.
    QVariant valueForKey(const QString &key) const override { return mValues.value(key); }

private:
    QVariantMap mValues;
};

// Makes a searched object with the three keys that the query tests use. The indexes are plain
// numbers chosen by each test.
std::shared_ptr<KeyValueCoding> font(const QString &name, int typeIndex, int classificationIndex)
{
    return std::make_shared<TestObject>(QVariantMap{{QStringLiteral("name"), name},
                                                    {QStringLiteral("typeIndex"), typeIndex},
                                                    {QStringLiteral("classificationIndex"), classificationIndex}});
}

const QString RuleValue = QStringLiteral("v");

using Make = std::function<std::shared_ptr<QBSearchCriterion>()>;

// One row of the table: a rule, a value and the expected verdict. The rule is kept as a function,
// so each run gets a fresh criterion; a criterion remembers the last range it found and can be
// changed by setters.
struct MatchCase
{
    // Printed when the row fails, in the form "rule / value".
    const char *what;
    Make criterion;
    QVariant value; // answered under "v"; invalid: the object has no value
    bool expected;
};

// Noon in UTC, so the offsets used below, up to one hour, stay on the same day and do not depend
// on the local time zone.
const QDateTime Instant = QDateTime(QDate(2009, 3, 14), QTime(12, 0, 0), Qt::UTC);

// Changes the criterion it is given and returns it, so that a row can do this inside its one
// expression. Rules ignore case unless told otherwise.
std::shared_ptr<QBSearchCriterion> caseSensitive(std::shared_ptr<QBSearchCriterion> criterion)
{
    criterion->setIgnoresCase(false);
    return criterion;
}

using C = QBSearchCriterion;

// The rows fix some rules that are easy to break. A value of the wrong kind, or none, fails the
// typed rules even for negative kinds: "int != 10" is false for the text "11". Object rules
// differ, as no value equals no value. An empty search text is never found, so "contains" and "is
// equal to" fail, even against an empty text, while their negations succeed.
const std::vector<MatchCase> &matchCases()
{
    // IsTrue and IsFalse look only at the object's value, not at the rule's. A fraction is cut
    // before an integer comparison, so 10.9 equals 10. A range is a start and a length: {5, 3}
    // covers 5 to 7. In the row near 2^32, -1 read as 32 bits unsigned is 0xFFFFFFFF, 15 past the
    // start and inside the length of 16, although the end of that range no longer fits in 32 bits.
    static const std::vector<MatchCase> cases = {
        // Boolean
        {"bool is true / YES", [] { return C::criterionWithBoolean(true, C::IsTrue, RuleValue); }, true, true},
        {"bool is true / NO", [] { return C::criterionWithBoolean(true, C::IsTrue, RuleValue); }, false, false},
        {"bool is false / NO", [] { return C::criterionWithBoolean(true, C::IsFalse, RuleValue); }, false, true},
        {"bool is false / YES", [] { return C::criterionWithBoolean(true, C::IsFalse, RuleValue); }, true, false},
        {"bool equal YES / 1", [] { return C::criterionWithBoolean(true, C::IsEqualTo, RuleValue); }, 1, true},
        {"bool not equal YES / YES", [] { return C::criterionWithBoolean(true, C::IsNotEqualTo, RuleValue); }, true, false},
        {"bool is true / text", [] { return C::criterionWithBoolean(true, C::IsTrue, RuleValue); }, QStringLiteral("YES"), false},
        // Integer
        {"int = 10 / 10", [] { return C::criterionWithInteger(10, C::IsEqualTo, RuleValue); }, 10, true},
        {"int = 10 / 11", [] { return C::criterionWithInteger(10, C::IsEqualTo, RuleValue); }, 11, false},
        {"int = 10 / 10.9 truncated", [] { return C::criterionWithInteger(10, C::IsEqualTo, RuleValue); }, 10.9, true},
        {"int > 10 / 11", [] { return C::criterionWithInteger(10, C::IsGreaterThan, RuleValue); }, 11, true},
        {"int > 10 / 10", [] { return C::criterionWithInteger(10, C::IsGreaterThan, RuleValue); }, 10, false},
        {"int < 10 / 9", [] { return C::criterionWithInteger(10, C::IsLessThan, RuleValue); }, 9, true},
        {"int >= 10 / 10", [] { return C::criterionWithInteger(10, C::IsEqualToOrGreaterThan, RuleValue); }, 10, true},
        {"int <= 10 / 11", [] { return C::criterionWithInteger(10, C::IsEqualToOrLessThan, RuleValue); }, 11, false},
        {"int != 10 / 11", [] { return C::criterionWithInteger(10, C::IsNotEqualTo, RuleValue); }, 11, true},
        {"int != 10 / text", [] { return C::criterionWithInteger(10, C::IsNotEqualTo, RuleValue); }, QStringLiteral("11"), false},
        {"int != 10 / no value", [] { return C::criterionWithInteger(10, C::IsNotEqualTo, RuleValue); }, QVariant(), false},
        // Float
        {"float = 2.75 / 2.75", [] { return C::criterionWithFloat(2.75f, C::IsEqualTo, RuleValue); }, 2.75, true},
        {"float > 2.75 / 3", [] { return C::criterionWithFloat(2.75f, C::IsGreaterThan, RuleValue); }, 3, true},
        {"float < 2.75 / 2.5", [] { return C::criterionWithFloat(2.75f, C::IsLessThan, RuleValue); }, 2.5, true},
        {"float >= 2.75 / 2.5", [] { return C::criterionWithFloat(2.75f, C::IsEqualToOrGreaterThan, RuleValue); }, 2.5, false},
        {"float <= 2.75 / 2.75", [] { return C::criterionWithFloat(2.75f, C::IsEqualToOrLessThan, RuleValue); }, 2.75, true},
        {"float != 2.75 / 2.75", [] { return C::criterionWithFloat(2.75f, C::IsNotEqualTo, RuleValue); }, 2.75, false},
        // String
        {"contains BOLD folded", [] { return C::criterionWithString("BOLD", C::Contains, RuleValue); }, QStringLiteral("Helvetica Bold"), true},
        {"contains BOLD exact case", [] { return caseSensitive(C::criterionWithString("BOLD", C::Contains, RuleValue)); }, QStringLiteral("Helvetica Bold"), false},
        {"equal helvetica folded", [] { return C::criterionWithString("helvetica", C::IsEqualTo, RuleValue); }, QStringLiteral("Helvetica"), true},
        {"equal Helvetica / longer", [] { return C::criterionWithString("Helvetica", C::IsEqualTo, RuleValue); }, QStringLiteral("Helvetica Bold"), false},
        {"not equal Helvetica / same", [] { return C::criterionWithString("Helvetica", C::IsNotEqualTo, RuleValue); }, QStringLiteral("Helvetica"), false},
        {"not equal Helvetica / longer", [] { return C::criterionWithString("Helvetica", C::IsNotEqualTo, RuleValue); }, QStringLiteral("Helvetica Bold"), true},
        {"starts with Helv", [] { return C::criterionWithString("Helv", C::StartsWith, RuleValue); }, QStringLiteral("Helvetica"), true},
        {"starts with elv", [] { return C::criterionWithString("elv", C::StartsWith, RuleValue); }, QStringLiteral("Helvetica"), false},
        {"ends with tica", [] { return C::criterionWithString("tica", C::EndsWith, RuleValue); }, QStringLiteral("Helvetica"), true},
        {"ends with Helvetica Neue", [] { return C::criterionWithString("Helvetica Neue", C::EndsWith, RuleValue); }, QStringLiteral("Helvetica"), false},
        {"does not contain Neue", [] { return C::criterionWithString("Neue", C::DoesNotContain, RuleValue); }, QStringLiteral("Helvetica"), true},
        {"does not contain bold", [] { return C::criterionWithString("bold", C::DoesNotContain, RuleValue); }, QStringLiteral("Helvetica Bold"), false},
        {"contains empty", [] { return C::criterionWithString("", C::Contains, RuleValue); }, QStringLiteral("Helvetica"), false},
        {"equal empty / empty", [] { return C::criterionWithString("", C::IsEqualTo, RuleValue); }, QStringLiteral(""), false},
        {"does not contain empty", [] { return C::criterionWithString("", C::DoesNotContain, RuleValue); }, QStringLiteral("Helvetica"), true},
        {"not equal empty", [] { return C::criterionWithString("", C::IsNotEqualTo, RuleValue); }, QStringLiteral(""), true},
        {"does not contain / number", [] { return C::criterionWithString("x", C::DoesNotContain, RuleValue); }, 5, false},
        {"does not contain / no value", [] { return C::criterionWithString("x", C::DoesNotContain, RuleValue); }, QVariant(), false},
        // Range {5, 3}: 5, 6, 7
        {"within {5,3} / 5", [] { return C::criterionWithRange({5, 3}, C::IsWithinTheRange, RuleValue); }, 5, true},
        {"within {5,3} / 7", [] { return C::criterionWithRange({5, 3}, C::IsWithinTheRange, RuleValue); }, 7, true},
        {"within {5,3} / 8", [] { return C::criterionWithRange({5, 3}, C::IsWithinTheRange, RuleValue); }, 8, false},
        {"within {5,3} / 4", [] { return C::criterionWithRange({5, 3}, C::IsWithinTheRange, RuleValue); }, 4, false},
        {"not within {5,3} / 8", [] { return C::criterionWithRange({5, 3}, C::IsNotWithinTheRange, RuleValue); }, 8, true},
        {"within near 2^32 / -1", [] { return C::criterionWithRange({0xFFFFFFF0u, 0x10u}, C::IsWithinTheRange, RuleValue); }, -1, true},
        {"within / text", [] { return C::criterionWithRange({5, 3}, C::IsWithinTheRange, RuleValue); }, QStringLiteral("5"), false},
        // Index set {1, 3}
        {"in {1,3} / 3", [] { return C::criterionWithIndexSet({1, 3}, C::IsInTheSet, RuleValue); }, 3, true},
        {"in {1,3} / 2", [] { return C::criterionWithIndexSet({1, 3}, C::IsInTheSet, RuleValue); }, 2, false},
        {"not in {1,3} / 2", [] { return C::criterionWithIndexSet({1, 3}, C::IsNotInTheSet, RuleValue); }, 2, true},
        {"not in {1,3} / 1", [] { return C::criterionWithIndexSet({1, 3}, C::IsNotInTheSet, RuleValue); }, 1, false},
        // Object
        {"object = text", [] { return C::criterionWithObject(QStringLiteral("Helvetica"), C::IsEqualTo, RuleValue); }, QStringLiteral("Helvetica"), true},
        {"object != text", [] { return C::criterionWithObject(QStringLiteral("Helvetica"), C::IsNotEqualTo, RuleValue); }, QStringLiteral("Arial"), true},
        {"object > text", [] { return C::criterionWithObject(QStringLiteral("Helvetica"), C::IsGreaterThan, RuleValue); }, QStringLiteral("Times"), true},
        {"object < text", [] { return C::criterionWithObject(QStringLiteral("Helvetica"), C::IsLessThan, RuleValue); }, QStringLiteral("Times"), false},
        {"object >= number", [] { return C::criterionWithObject(5, C::IsEqualToOrGreaterThan, RuleValue); }, 5.0, true},
        {"object <= number", [] { return C::criterionWithObject(5, C::IsEqualToOrLessThan, RuleValue); }, 6, false},
        {"object > date", [] { return C::criterionWithObject(Instant, C::IsGreaterThan, RuleValue); }, Instant.addSecs(1), true},
        {"object like Helv*", [] { return C::criterionWithObject(QStringLiteral("Helv*"), C::IsLike, RuleValue); }, QStringLiteral("Helvetica"), true},
        {"object like H?lvetica", [] { return C::criterionWithObject(QStringLiteral("H?lvetica"), C::IsLike, RuleValue); }, QStringLiteral("Helvetica"), true},
        {"object like *ica*Bold", [] { return C::criterionWithObject(QStringLiteral("*ica*Bold"), C::IsLike, RuleValue); }, QStringLiteral("Helvetica Bold"), true},
        {"object like ?elv", [] { return C::criterionWithObject(QStringLiteral("?elv"), C::IsLike, RuleValue); }, QStringLiteral("Helvetica"), false},
        {"object not like Helv*", [] { return C::criterionWithObject(QStringLiteral("Helv*"), C::IsNotLike, RuleValue); }, QStringLiteral("Arial"), true},
        {"object > across kinds", [] { return C::criterionWithObject(5, C::IsGreaterThan, RuleValue); }, QStringLiteral("6"), false},
        {"object = across kinds", [] { return C::criterionWithObject(5, C::IsEqualTo, RuleValue); }, QStringLiteral("5"), false},
        {"object = none / none", [] { return C::criterionWithObject(QVariant(), C::IsEqualTo, RuleValue); }, QVariant(), true},
        {"object != none / text", [] { return C::criterionWithObject(QVariant(), C::IsNotEqualTo, RuleValue); }, QStringLiteral("x"), true},
        // Date
        {"after / later", [] { return C::criterionWithDate(Instant, C::IsAfter, RuleValue); }, Instant.addSecs(1), true},
        {"after / earlier", [] { return C::criterionWithDate(Instant, C::IsAfter, RuleValue); }, Instant.addSecs(-1), false},
        {"after / same", [] { return C::criterionWithDate(Instant, C::IsAfter, RuleValue); }, Instant, false},
        {"before / earlier", [] { return C::criterionWithDate(Instant, C::IsBefore, RuleValue); }, Instant.addSecs(-1), true},
        {"on / same instant", [] { return C::criterionWithDate(Instant, C::IsOn, RuleValue); }, Instant, true},
        {"on / same day, other hour", [] { return C::criterionWithDate(Instant, C::IsOn, RuleValue); }, Instant.addSecs(3600), false},
        {"not on / later", [] { return C::criterionWithDate(Instant, C::IsNotOn, RuleValue); }, Instant.addSecs(1), true},
        {"on or before / same", [] { return C::criterionWithDate(Instant, C::IsOnOrBefore, RuleValue); }, Instant, true},
        {"on or after / earlier", [] { return C::criterionWithDate(Instant, C::IsOnOrAfter, RuleValue); }, Instant.addSecs(-1), false},
        {"on / text", [] { return C::criterionWithDate(Instant, C::IsOn, RuleValue); }, QStringLiteral("2009-03-14"), false},
        // Enumeration
        {"enum = 2 / 2", [] { return C::criterionWithEnumeration(2, C::IsEqualTo, RuleValue); }, 2, true},
        {"enum = 2 / 1", [] { return C::criterionWithEnumeration(2, C::IsEqualTo, RuleValue); }, 1, false},
        {"enum != 2 / 1", [] { return C::criterionWithEnumeration(2, C::IsNotEqualTo, RuleValue); }, 1, true},
        {"enum != 2 / 2", [] { return C::criterionWithEnumeration(2, C::IsNotEqualTo, RuleValue); }, 2, false},
        {"enum != 2 / text", [] { return C::criterionWithEnumeration(2, C::IsNotEqualTo, RuleValue); }, QStringLiteral("1"), false},
        {"enum != 2 / no value", [] { return C::criterionWithEnumeration(2, C::IsNotEqualTo, RuleValue); }, QVariant(), false},
    };
    // The reference stays valid because the table is static; it is built on the first call.
    return cases;
}

} // namespace

TEST(SearchCriterionMatch, EveryTypeAndKind)
{
    for (const MatchCase &c : matchCases()) {
        // For a row without a value the map stays empty, so the object has no such key at all.
        QVariantMap values;
        if (c.value.isValid())
            values.insert(RuleValue, c.value);
        const TestObject object(values);
        // Calls the row's function for a new criterion. A failed row is reported by its text and
        // the remaining rows still run.
        EXPECT_EQ(c.criterion()->testForMatchWithObject(&object), c.expected) << c.what;
    }
}

TEST(SearchCriterionMatch, CustomRulesNeverMatch)
{
    // customMatch() is called directly, since this criterion is an object rule and would not get
    // there by its own type. Even a value equal to the rule's own gives false.
    const auto criterion = C::criterionWithObject(QStringLiteral("x"), C::IsEqualTo, RuleValue);
    EXPECT_FALSE(criterion->customMatch(QStringLiteral("x")));
}

TEST(SearchCriterionMatch, StringMatchRecordsTheRangeFound)
{
    auto criterion = C::criterionWithString("bold", C::Contains, RuleValue);
    // Before the first search there is no range, which is told apart from a match at 0.
    EXPECT_TRUE(criterion->lastMatchingStringRange().isNotFound());
    EXPECT_TRUE(criterion->stringMatch(QStringLiteral("Helvetica Bold")));
    // "Helvetica" fills 0 to 8 and the space is at 9, so "Bold" starts at 10 with a length of 4.
    // The range refers to the text as given, although case is ignored.
    EXPECT_EQ(criterion->lastMatchingStringRange(), (QBSearchRange{10, 4}));

    // A failed search keeps the range of the last success.
    EXPECT_FALSE(criterion->stringMatch(QStringLiteral("Helvetica Bold"), 11));
    EXPECT_EQ(criterion->lastMatchingStringRange(), (QBSearchRange{10, 4}));

    // The same criterion is used on, so the range {10, 4} is still recorded when the negative
    // search begins.
    criterion->setMatchKind(C::DoesNotContain);
    EXPECT_TRUE(criterion->stringMatch(QStringLiteral("Helvetica")));
    // A "does not contain" rule succeeds because nothing was found. It has to clear the old range,
    // or a caller would take {10, 4} for part of this match.
    EXPECT_TRUE(criterion->lastMatchingStringRange().isNotFound());
}

TEST(SearchCriterionMatch, StringMatchFromAPosition)
{
    auto criterion = C::criterionWithString("ica", C::IsEqualTo, RuleValue);
    // In "Helvetica" the letters "ica" stand at 6 to 8. From position 6 only they are left, so the
    // rest of the text equals the rule.
    EXPECT_TRUE(criterion->stringMatch(QStringLiteral("Helvetica"), 6));
    EXPECT_EQ(criterion->lastMatchingStringRange(), (QBSearchRange{6, 3}));
    // From 5 the rest is "tica", which is one letter too long to be equal.
    EXPECT_FALSE(criterion->stringMatch(QStringLiteral("Helvetica"), 5));

    criterion->setMatchKind(C::StartsWith);
    EXPECT_TRUE(criterion->stringMatch(QStringLiteral("Helvetica"), 6));
    // "starts with" refers to the position, not to the start of the whole text, and at 5 there is
    // a "t".
    EXPECT_FALSE(criterion->stringMatch(QStringLiteral("Helvetica"), 5));

    // "ends with" looks only at the end of the text, and never before the
    // position.
    criterion->setMatchKind(C::EndsWith);
    // The position may lie well before the match: the ending at 6 is still behind position 2.
    EXPECT_TRUE(criterion->stringMatch(QStringLiteral("Helvetica"), 2));
    // From 7 only "ca" is left. The ending would have to begin at 6, before the position, so it
    // does not count.
    EXPECT_FALSE(criterion->stringMatch(QStringLiteral("Helvetica"), 7));

    // A position past the end searches nothing rather than failing.
    criterion->setMatchKind(C::Contains);
    // 100 is far beyond the nine letters of the text.
    EXPECT_FALSE(criterion->stringMatch(QStringLiteral("Helvetica"), 100));
    // A negative position searches from the start.
    EXPECT_TRUE(criterion->stringMatch(QStringLiteral("Helvetica"), -3));
}

// Criteria on the catalog's keys, combined by a query.
TEST(SearchQueryMatch, FontKeysAndMatchModes)
{
    const auto helveticaBold = font("Helvetica Bold", 2, 3);
    const auto times = font("Times Roman", 1, 1);

    QBSearchQuery type;
    type.addCriterion(C::criterionWithEnumeration(2, C::IsEqualTo, QStringLiteral("typeIndex")));
    EXPECT_TRUE(type.queryMatchesObject(helveticaBold));
    EXPECT_FALSE(type.queryMatchesObject(times));
    // A null object gives false. The typed pointer is needed to choose the overload that takes a
    // shared pointer, as there is one for plain pointers too.
    EXPECT_FALSE(type.queryMatchesObject(std::shared_ptr<KeyValueCoding>()));

    QBSearchQuery query;
    // The classification index of the bold font is 3, so this rule fails while the next one
    // matches. One of each is what tells the two match modes apart.
    query.addCriterion(C::criterionWithEnumeration(1, C::IsEqualTo, QStringLiteral("classificationIndex"))); // fails
    query.addCriterion(C::criterionWithString("bold", C::Contains, QStringLiteral("name")));                 // matches
    query.setMatchMode(QBSearchQuery::MatchAny);
    EXPECT_TRUE(query.queryMatchesObject(helveticaBold));
    query.setMatchMode(QBSearchQuery::MatchAll);
    EXPECT_FALSE(query.queryMatchesObject(helveticaBold));

    QBSearchQuery empty;
    // With no rules MatchAll has nothing that could fail and accepts the object. MatchAny needs at
    // least one match, so below it rejects the same object.
    EXPECT_TRUE(empty.queryMatchesObject(helveticaBold));
    empty.setMatchMode(QBSearchQuery::MatchAny);
    EXPECT_FALSE(empty.queryMatchesObject(helveticaBold));
}

TEST(SearchQueryMatch, MatchAllStopsAtTheFirstFailure)
{
    const auto object = font("Helvetica Bold", 2, 3);
    QBSearchQuery query;
    // The object's typeIndex is 2, so this rule fails and decides the result under the default
    // mode, MatchAll.
    query.addCriterion(C::criterionWithEnumeration(1, C::IsEqualTo, QStringLiteral("typeIndex"))); // fails
    auto second = C::criterionWithString("bold", C::Contains, QStringLiteral("name"));
    query.addCriterion(second);
    EXPECT_FALSE(query.queryMatchesObject(object));
    // The second rule would have matched "Bold" and recorded {10, 4}. Its empty range is therefore
    // the sign that it was skipped.
    EXPECT_TRUE(second->lastMatchingStringRange().isNotFound()) << "the second rule was not tested";
}

namespace {

// Fonts 0..5; the bold ones are 1, 3 and 4.
QList<std::shared_ptr<KeyValueCoding>> fontList()
{
    // The searches below expect fixed indexes, so an entry added or moved here changes their
    // results. Each call makes new objects; results must be compared with the list that was
    // searched, not with a second call.
    return {font("Arial", 0, 1),          font("Arial Bold", 0, 1),  font("Courier", 1, 5),
            font("Courier Bold", 1, 5), font("Futura Bold", 2, 2), font("Times", 1, 1)};
}

// Leaves all other settings at their defaults. The tests below count on finding all matches, on
// wrapping and on a position of -1.
std::shared_ptr<QBSearchQuery> boldQuery()
{
    auto query = std::make_shared<QBSearchQuery>();
    query->addCriterion(C::criterionWithString("Bold", C::Contains, QStringLiteral("name")));
    return query;
}

// A search without a match returns null. Giving it a text of its own lets it appear in a list of
// names where it would otherwise crash.
QString nameOf(const std::shared_ptr<KeyValueCoding> &object)
{
    return object ? object->valueForKey(QStringLiteral("name")).toString() : QStringLiteral("(none)");
}

} // namespace

TEST(SearchQueryFind, FindAll)
{
    const auto fonts = fontList();
    auto query = boldQuery();
    // No value at all means there was nothing to search or no rule to search with. A search that
    // ran without a match returns an empty list instead, as the end of this test shows.
    EXPECT_FALSE(query->findAllMatchingObjectsIn(QList<std::shared_ptr<KeyValueCoding>>()).has_value());
    EXPECT_FALSE(QBSearchQuery().findAllMatchingObjectsIn(fonts).has_value()) << "no rules";

    const auto all = query->findAllMatchingObjectsIn(fonts);
    ASSERT_TRUE(all.has_value());
    // The result keeps the order of the searched list and holds the same objects, not copies.
    EXPECT_EQ(*all, (QList<std::shared_ptr<KeyValueCoding>>{fonts[1], fonts[3], fonts[4]}));
    EXPECT_EQ(query->foundObjectIndex(), -1) << "finding all leaves the position";

    // The same call now stops at one match. The result is a list with one entry, and unlike a
    // search for all it does move the position.
    query->setSearchMode(QBSearchQuery::FindFirst);
    EXPECT_EQ(*query->findAllMatchingObjectsIn(fonts), (QList<std::shared_ptr<KeyValueCoding>>{fonts[1]}));
    EXPECT_EQ(query->foundObjectIndex(), 1);

    query->setSearchMode(QBSearchQuery::FindLast);
    // Font 4 is the last bold one; font 5 is not bold and is passed over.
    EXPECT_EQ(*query->findAllMatchingObjectsIn(fonts), (QList<std::shared_ptr<KeyValueCoding>>{fonts[4]}));
    EXPECT_EQ(query->foundObjectIndex(), 4);

    QBSearchQuery none;
    none.addCriterion(C::criterionWithString("Neue", C::Contains, QStringLiteral("name")));
    const auto nothing = none.findAllMatchingObjectsIn(fonts);
    // Asserted because the next line dereferences the result.
    ASSERT_TRUE(nothing.has_value());
    EXPECT_TRUE(nothing->isEmpty());
}

TEST(SearchQueryFind, FindLastNamesTheFirstEntryOfARepeatedObject)
{
    auto fonts = fontList();
    fonts.append(fonts[1]); // Arial Bold again, at 6
    auto query = boldQuery();
    query->setSearchMode(QBSearchQuery::FindLast);
    // Entries 1 and 6 are the same object, so this comparison cannot tell which of them was found.
    EXPECT_EQ(*query->findAllMatchingObjectsIn(fonts), (QList<std::shared_ptr<KeyValueCoding>>{fonts[6]}));
    // The position tells them apart: it is the first place where the found object stands in the
    // list, 1 and not 6.
    EXPECT_EQ(query->foundObjectIndex(), 1);
}

TEST(SearchQueryFind, NextAndPreviousWithWrapping)
{
    const auto fonts = fontList();
    auto query = boldQuery();
    EXPECT_EQ(query->foundObjectIndex(), -1);

    QStringList forwards;
    for (int i = 0; i < 4; ++i)
        forwards << nameOf(query->findNextMatchingObjectIn(fonts));
    // From -1 the search begins at 0 and finds 1, 3 and 4. The fourth call sees only font 5 before
    // the end, wraps and comes to 1 again.
    EXPECT_EQ(forwards, QStringList({"Arial Bold", "Courier Bold", "Futura Bold", "Arial Bold"}));
    EXPECT_EQ(query->foundObjectIndex(), 1);

    QStringList backwards;
    for (int i = 0; i < 3; ++i)
        backwards << nameOf(query->findPrevMatchingObjectIn(fonts));
    // Going back from 1 only font 0 is left, which does not match. The search wraps to the end,
    // passes 5 and finds 4, then 3, then 1.
    EXPECT_EQ(backwards, QStringList({"Futura Bold", "Courier Bold", "Arial Bold"}));

    query->setWraps(false);
    // The position is 1 and only font 0 lies before it, so without wrapping there is no match.
    EXPECT_EQ(query->findPrevMatchingObjectIn(fonts), nullptr);
    EXPECT_EQ(query->foundObjectIndex(), 1) << "no match leaves the position";
    // These two calls move from 1 to 3 and from 3 to 4. Their results are not needed, only the
    // position they leave.
    query->findNextMatchingObjectIn(fonts);
    query->findNextMatchingObjectIn(fonts);
    EXPECT_EQ(query->foundObjectIndex(), 4);
    // Behind 4 only font 5 is left, which is not bold.
    EXPECT_EQ(query->findNextMatchingObjectIn(fonts), nullptr);
    EXPECT_EQ(query->foundObjectIndex(), 4);
}

TEST(SearchQueryFind, PreviousFromTheStartSearchesFromTheEnd)
{
    const auto fonts = fontList();
    auto query = boldQuery();
    query->setWraps(false);
    // Before the first search there is nothing in front of the position, so a backward search
    // begins at the end even with wrapping off. It passes 5 and stops at 4.
    EXPECT_EQ(nameOf(query->findPrevMatchingObjectIn(fonts)), "Futura Bold");

    query->reset();
    // Fonts 0 and 1 have the typeIndex 0. Coming from the end the search meets 1 first; coming
    // from the start it would be 0.
    query->addCriterion(C::criterionWithEnumeration(0, C::IsEqualTo, QStringLiteral("typeIndex")));
    EXPECT_EQ(nameOf(query->findPrevMatchingObjectIn(fonts)), "Arial Bold") << "index 1 is reached from the end";
}

TEST(SearchQueryFind, TheOnlyMatchIsFoundAgainOnlyWhenWrapping)
{
    const auto fonts = fontList();
    QBSearchQuery query;
    // Only font 4 starts with "Futura".
    query.addCriterion(C::criterionWithString("Futura", C::StartsWith, QStringLiteral("name")));
    EXPECT_EQ(query.findNextMatchingObjectIn(fonts), fonts[4]);
    // The search goes on at 5, wraps to 0 and comes up to 4 again. A wrapped search thus includes
    // the entry it started from.
    EXPECT_EQ(query.findNextMatchingObjectIn(fonts), fonts[4]);
    EXPECT_EQ(query.findPrevMatchingObjectIn(fonts), fonts[4]);
    // Without wrapping the current entry is left out in both directions, so its being the only
    // match now gives nothing.
    query.setWraps(false);
    EXPECT_EQ(query.findNextMatchingObjectIn(fonts), nullptr);
    EXPECT_EQ(query.findPrevMatchingObjectIn(fonts), nullptr);
}

TEST(SearchQueryFind, APositionBeyondAShorterListStaysInside)
{
    auto fonts = fontList();
    auto query = boldQuery();
    query->setSearchMode(QBSearchQuery::FindLast);
    // The found index is 4. The 5 is the place where the next forward search begins, one behind
    // it.
    query->findAllMatchingObjectsIn(fonts); // position 5
    // Leaves Arial, Arial Bold and Courier, so both the found index and the next place now lie
    // outside the list.
    fonts.resize(3);
    // The stale position must not be used as an index. With wrapping on, the search goes on from
    // the start and finds font 1.
    EXPECT_EQ(query->findNextMatchingObjectIn(fonts), fonts[1]);
    // A full list is needed to move the position out again, since the call above set it to 1.
    query->findAllMatchingObjectsIn(fontList()); // position 5 again
    // Going back, the search begins at the last entry there is, 2, and then finds 1.
    EXPECT_EQ(query->findPrevMatchingObjectIn(fonts), fonts[1]);
}

namespace {

// A tree of nodes of which only some answer values, as in the set tree.
struct Node
{
    virtual ~Node() = default;
};

// Inherits from both classes, so the same object can stand in a list of nodes and answer values to
// a rule.
struct FontNode : Node, KeyValueCoding
{
    explicit FontNode(QString name) : mName(std::move(name)) {}
    QVariant valueForKey(const QString &key) const override
    {
        return key == QLatin1String("name") ? QVariant(mName) : QVariant();
    }
    QString mName;
};

} // namespace

TEST(SearchQueryFind, ListsOfAnyNodeClass)
{
    // The first node answers no values. It must be passed over without ending the search, as the
    // matches come after it.
    const QList<std::shared_ptr<Node>> nodes = {std::make_shared<Node>(), std::make_shared<FontNode>("Gill Sans Bold"),
                                                std::make_shared<FontNode>("Gill Sans")};
    QBSearchQuery query;
    query.addCriterion(C::criterionWithString("Gill", C::Contains, QStringLiteral("name")));
    const auto found = query.findAllMatchingObjectsIn(nodes);
    ASSERT_TRUE(found.has_value());
    // The result has the element type of the searched list and the same pointers, so a caller need
    // not cast back.
    EXPECT_EQ(*found, (QList<std::shared_ptr<Node>>{nodes[1], nodes[2]}));

    QBSearchQuery anything;
    // This rule matches when the key has no value, which is true of any object that does not know
    // "missing". It therefore shows whether a node was asked at all.
    anything.addCriterion(C::criterionWithObject(QVariant(), C::IsEqualTo, QStringLiteral("missing")));
    EXPECT_FALSE(anything.queryMatchesObject(nodes[0])) << "an object without values is no object";
    // FontNode answers values but not for this key, so nothing equals nothing and the rule
    // matches.
    EXPECT_TRUE(anything.queryMatchesObject(nodes[1]));
}

TEST(SearchQueryText, FindNextInText)
{
    auto query = QBSearchQuery::searchQueryForTextContainingString(QStringLiteral("aa"));
    // The first match of "aa" in "aaaa" is at 0 with a length of 2.
    EXPECT_EQ(query->findNextMatchInText(QStringLiteral("aaaa")), (QBSearchRange{0, 2}));
    // In text the place for the next search is stored in the same field, one higher than
    // foundObjectIndex(). Here it is 2, so the overlapping match at 1 is not found.
    EXPECT_EQ(query->foundObjectIndex() + 1, 2) << "the next search starts at the end of the match";
    EXPECT_EQ(query->findNextMatchInText(QStringLiteral("aaaa")), (QBSearchRange{2, 2}));
    // The place is now 4, the end of the text, so the search wraps and finds the first match
    // again.
    EXPECT_EQ(query->findNextMatchInText(QStringLiteral("aaaa")), (QBSearchRange{0, 2})) << "wrapped";

    query->setWraps(false);
    // Moves on from 2 to the match at {2, 2}, which leaves the place at 4.
    query->findNextMatchInText(QStringLiteral("aaaa"));
    EXPECT_TRUE(query->findNextMatchInText(QStringLiteral("aaaa")).isNotFound());
    EXPECT_EQ(query->foundObjectIndex() + 1, 4) << "no match leaves the position";

    query->setWraps(true);
    EXPECT_TRUE(query->findNextMatchInText(QStringLiteral("bbbb")).isNotFound());
    // The search from 4 found nothing, wrapped to 0 and found nothing there. Unlike a failed
    // search without wrapping, it leaves the place at 0, which reads as an index of -1.
    EXPECT_EQ(query->foundObjectIndex(), -1) << "the search wrapped to 0";
}

TEST(SearchQueryText, OnlyInTextSearchMode)
{
    auto query = QBSearchQuery::searchQueryForObjectsContainingString(QStringLiteral("aa"));
    EXPECT_EQ(query->criterionAtIndex(0)->identifier(), QStringLiteral("stringValue:"));
    // The query was made for objects. Text searches then find nothing although "aaaa" contains the
    // rule's text.
    EXPECT_TRUE(query->queryMatchesText(QStringLiteral("aaaa"), 0).isNotFound());
    EXPECT_TRUE(query->findNextMatchInText(QStringLiteral("aaaa")).isNotFound());

    // Changing the mode is enough; the rule itself is the same as before.
    query->setSearchMode(QBSearchQuery::TextSearch);
    // "aa" begins behind the first "b", so the range is {1, 2}.
    EXPECT_EQ(query->queryMatchesText(QStringLiteral("baab"), 0), (QBSearchRange{1, 2}));
    EXPECT_TRUE(query->queryMatchesText(QString(), 0).isNotFound());

    // A "does not contain" rule succeeds without a range: nothing to report.
    query->criterionAtIndex(0)->setMatchKind(C::DoesNotContain);
    // The text "bbbb" satisfies the rule, but the search has to return a range and there is none,
    // so it counts as not found.
    EXPECT_TRUE(query->findNextMatchInText(QStringLiteral("bbbb")).isNotFound());
    EXPECT_EQ(query->foundObjectIndex(), -1);

    QBSearchQuery numbers;
    numbers.setSearchMode(QBSearchQuery::TextSearch);
    EXPECT_TRUE(numbers.findNextMatchInText(QStringLiteral("aaaa")).isNotFound()) << "no rules";
    // Contains is a kind for strings. Setting it on an integer rule does not make that rule search
    // text, even where its number appears there.
    numbers.addCriterion(C::criterionWithInteger(1, C::Contains, QString()));
    EXPECT_TRUE(numbers.findNextMatchInText(QStringLiteral("1")).isNotFound()) << "not a String rule";
}

TEST(SearchCriterionModel, ConstructionAndValues)
{
    // A custom rule cannot be made this way: the call gives an object rule without a value. The
    // last assertion on it shows that this type has no default.
    const auto fallback = C::criterionForDataType(C::CustomType, C::IsEqualTo, RuleValue);
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->dataType(), C::ObjectType);
    EXPECT_FALSE(fallback->objectValue().isValid());
    // The types end at 9, the enumeration, so 10 and -1 lie just outside and give null instead of
    // some default rule.
    EXPECT_EQ(C::criterionForDataType(10, C::IsEqualTo, RuleValue), nullptr);
    EXPECT_EQ(C::criterionForDataType(-1, C::IsEqualTo, RuleValue), nullptr);

    // Each type begins with a valid value of its own kind, so a new rule can be edited and matched
    // at once.
    EXPECT_EQ(C::criterionForDataType(C::BooleanType, C::IsTrue, RuleValue)->objectValue(), QVariant(true));
    EXPECT_EQ(C::criterionForDataType(C::StringType, C::Contains, RuleValue)->objectValue(), QVariant(QStringLiteral("")));
    EXPECT_EQ(C::criterionForDataType(C::RangeType, C::IsWithinTheRange, RuleValue)->objectValue().value<QBSearchRange>(),
              (QBSearchRange{0, 0}));
    // The default set holds the index 1; it is not empty.
    EXPECT_EQ(C::criterionForDataType(C::IndexSetType, C::IsInTheSet, RuleValue)->objectValue().value<IndexSet>(), IndexSet{1});
    // Only validity is checked, since the default date depends on when the rule is made.
    EXPECT_TRUE(C::criterionForDataType(C::DateType, C::IsOn, RuleValue)->objectValue().toDateTime().isValid());
    EXPECT_EQ(C::criterionForDataType(C::EnumerationType, C::IsEqualTo, RuleValue)->objectValue().toInt(), 0);

    EXPECT_EQ(C::criterionWithFloat(2.75f, C::IsEqualTo, RuleValue)->objectValue().toDouble(), 2.75);
    // The parentheses around the set are needed because the macro would take the comma inside the
    // braces as the end of an argument.
    EXPECT_EQ(C::criterionWithIndexSet({1, 3}, C::IsInTheSet, RuleValue)->objectValue().value<IndexSet>(), (IndexSet{1, 3}));

    // With only a match kind given, the rule is an integer rule with the value 0. The kind is kept
    // as passed.
    const C fresh(C::IsGreaterThan);
    EXPECT_EQ(fresh.dataType(), C::IntegerType);
    EXPECT_EQ(fresh.objectValue(), QVariant(0));
    EXPECT_EQ(fresh.matchKind(), C::IsGreaterThan);
    EXPECT_TRUE(fresh.ignoresCase());
    EXPECT_TRUE(fresh.name().isEmpty());
    EXPECT_TRUE(fresh.lastMatchingStringRange().isNotFound());
}

TEST(SearchCriterionModel, SettersKeepTheValueKind)
{
    auto integer = C::criterionWithInteger(7, C::IsEqualTo, RuleValue);
    // A value of another kind is ignored without an error and the 7 stays. Code that sets a value
    // has to read it back to know whether it was taken.
    integer->setObjectValue(QStringLiteral("text"));
    EXPECT_EQ(integer->objectValue(), QVariant(7));
    // No value is also refused here, because an integer rule always has a number. The object rule
    // below accepts it.
    integer->setObjectValue(QVariant());
    EXPECT_EQ(integer->objectValue(), QVariant(7));
    // The typed setters follow the same rule: a range means nothing to an integer rule.
    integer->setRangeValue(1, 2);
    EXPECT_EQ(integer->objectValue(), QVariant(7));
    integer->setDefaultValue();
    EXPECT_EQ(integer->objectValue(), QVariant(0));

    auto object = C::criterionWithObject(QStringLiteral("x"), C::IsEqualTo, RuleValue);
    object->setObjectValue(QVariant());
    EXPECT_FALSE(object->objectValue().isValid());

    auto range = C::criterionWithRange({1, 2}, C::IsWithinTheRange, RuleValue);
    range->setRangeValue(4, 5);
    EXPECT_EQ(range->objectValue().value<QBSearchRange>(), (QBSearchRange{4, 5}));
    // A range has no default to return to. It keeps {4, 5}, although a new range rule begins with
    // {0, 0}.
    range->setDefaultValue();
    EXPECT_EQ(range->objectValue().value<QBSearchRange>(), (QBSearchRange{4, 5}));

    auto text = C::criterionWithString("Bold", C::Contains, RuleValue);
    // The number is not turned into the text "3"; the old text stays.
    text->setIntValue(3);
    EXPECT_EQ(text->objectValue(), QVariant(QStringLiteral("Bold")));
    text->setDefaultValue();
    EXPECT_EQ(text->objectValue(), QVariant(QStringLiteral("")));

    auto date = C::criterionWithDate(Instant, C::IsOn, RuleValue);
    date->setDefaultValue();
    // The default date is later than the one in 2009 but not a fixed value, so it is compared by
    // order and not for equality.
    EXPECT_GT(date->objectValue().toDateTime(), Instant);
}

TEST(SearchCriterionModel, IdentifierNamesAnUnnamedRule)
{
    C criterion;
    criterion.setIdentifier(QStringLiteral("typeIndex"));
    // The rule had no name yet, so it takes over the identifier.
    EXPECT_EQ(criterion.name(), QStringLiteral("typeIndex"));
    criterion.setName(QStringLiteral("type"));
    criterion.setIdentifier(QStringLiteral("classificationIndex"));
    // Once a name is set, a later identifier no longer replaces it. The order of the two setters
    // matters only for a rule without a name.
    EXPECT_EQ(criterion.name(), QStringLiteral("type"));
    EXPECT_EQ(criterion.localizedName(), QStringLiteral("type"));
}

TEST(SearchCriterionModel, DisplayTexts)
{
    // The order is the one in which the kinds are listed for display, with 0 for "is equal to" and
    // 5 for "is not equal to" at the end. Archives store the same numbers, so they are written out
    // here.
    EXPECT_EQ(C::matchKindsForType(C::StringType), (QList<qint32>{8, 9, 10, 11, 0, 5}));
    EXPECT_EQ(C::matchKindsForType(C::DateType), (QList<qint32>{20, 21, 18, 19, 23, 22}));
    // An unknown type gives an empty list, so value(0) on it yields 0 and does not fail.
    EXPECT_TRUE(C::matchKindsForType(12).isEmpty());

    // A custom rule shares its text with the object type, which is also what
    // criterionForDataType() makes of it.
    EXPECT_EQ(C::displayNameForType(C::CustomType), QStringLiteral("Object"));
    EXPECT_EQ(C::displayNameForType(C::EnumerationType), QStringLiteral("Enumeration"));
    EXPECT_TRUE(C::displayNameForType(10).isNull());
    // The list has no second "Object" for the custom type, so a place in this list is not the
    // number of a type.
    EXPECT_EQ(C::displayNamesForAvailableTypes(),
              QStringList({"Boolean", "Integer", "Float", "String", "Range", "Set", "Object", "Date", "Enumeration"}));

    EXPECT_EQ(C::displayNameForMatchType(C::IsEqualToOrGreaterThan), QStringLiteral("is equal to or greater than"));
    EXPECT_EQ(C::displayNameForMatchType(C::IsOnOrAfter), QStringLiteral("is on or after"));
    // The kinds end at 23, the highest number in the date list above. The numbers just outside
    // give a null text.
    EXPECT_TRUE(C::displayNameForMatchType(24).isNull());
    EXPECT_TRUE(C::displayNameForMatchType(-1).isNull());

    // The texts come in the order of matchKindsForType(), so an index into one list fits the
    // other.
    EXPECT_EQ(C::criterionWithEnumeration(2, C::IsEqualTo, RuleValue)->displayableMatchKinds(),
              QStringList({"is equal to", "is not equal to"}));
    // Only these two kinds are offered for a boolean rule, although such a rule can also be
    // matched with "is equal to".
    EXPECT_EQ(C::criterionWithBoolean(true, C::IsTrue, RuleValue)->displayableMatchKinds(), QStringList({"is true", "is false"}));
}

TEST(SearchCriterionModel, Descriptions)
{
    const auto criterion = C::criterionWithEnumeration(2, C::IsNotEqualTo, QStringLiteral("typeIndex"));
    // The text begins with the address of the object, which changes from run to run, so only the
    // end is compared. 9 is the enumeration type and 5 the kind "is not equal to".
    EXPECT_TRUE(criterion->description().endsWith(" type = 9, matchkind = 5, value = 2, identifier = typeIndex"))
        << criterion->description().toStdString();
    EXPECT_TRUE(criterion->description().startsWith("<QBSearchCriterion: 0x"));

    QBSearchQuery query;
    query.setMatchMode(QBSearchQuery::MatchAny);
    query.addCriterion(criterion);
    query.addCriterion(C::criterionWithString("Bold", C::Contains, QStringLiteral("name")));
    const QString text = query.description();
    // MatchAny is printed as its number, 1. The rules are counted from 1 in this text, while
    // criterionAtIndex() counts from 0.
    EXPECT_TRUE(text.contains(">, match mode = 1; 2 criteria = \n\t1. <QBSearchCriterion: 0x")) << text.toStdString();
    EXPECT_TRUE(text.contains(", value = Bold, identifier = name\n")) << text.toStdString();
    // One line break follows the heading and one follows each of the two rules.
    EXPECT_EQ(text.count(u'\n'), 3);
}

TEST(SearchQueryModel, CriteriaList)
{
    QBSearchQuery query;
    EXPECT_EQ(query.foundObjectIndex(), -1);
    EXPECT_EQ(query.criteriaCount(), 0);
    const auto a = C::criterionWithString("a", C::Contains, RuleValue);
    const auto b = C::criterionWithString("b", C::Contains, RuleValue);
    EXPECT_EQ(query.addCriterion(a), 0);
    EXPECT_EQ(query.addCriterion(b), 1);
    // The same object may be added twice. It gets an index of its own each time.
    EXPECT_EQ(query.addCriterion(a), 2);
    EXPECT_EQ(query.addCriterion(C::criterionWithString("c", C::Contains, RuleValue)), 3);

    query.removeCriterion(a); // that very object, wherever it stands
    // Both entries of the first rule, at 0 and 2, are gone. What is left is the second rule at 0
    // and the "c" rule at 1.
    EXPECT_EQ(query.criteriaCount(), 2);
    EXPECT_EQ(query.criterionAtIndex(0), b);
    query.removeCriterionAtIndex(0);
    EXPECT_EQ(query.criterionAtIndex(0)->objectValue().toString(), QStringLiteral("c"));

    // One rule is left at index 0, so 1 is the first index outside. Wrong indexes throw and do not
    // return null.
    EXPECT_THROW(query.criterionAtIndex(1), PlatformException);
    EXPECT_THROW(query.removeCriterionAtIndex(-1), PlatformException);
    EXPECT_THROW(QBSearchQuery().criterionAtIndex(0), PlatformException);
    // A null rule is refused when it is added, so the matching code does not meet one in the list.
    EXPECT_THROW(query.addCriterion(nullptr), PlatformException);
}

TEST(SearchQueryModel, AuxiliaryData)
{
    QBSearchQuery query;
    // A key that was never set reads as false, 0, 0.0 or an invalid value. A caller cannot tell a
    // missing number or flag from one that was set to that value.
    EXPECT_FALSE(query.auxiliaryDataBooleanValueForKey("flag"));
    EXPECT_EQ(query.auxiliaryDataIntegerValueForKey("count"), 0);
    EXPECT_EQ(query.auxiliaryDataFloatValueForKey("scale"), 0.0f);
    EXPECT_FALSE(query.auxiliaryDataObjectForKey("note").isValid());

    query.setAuxiliaryDataBooleanValue(true, "flag");
    query.setAuxiliaryDataIntegerValue(-12, "count");
    query.setAuxiliaryDataFloatValue(1.5f, "scale");
    query.addAuxiliaryDataObject(QStringLiteral("hello"), "note");
    EXPECT_TRUE(query.auxiliaryDataBooleanValueForKey("flag"));
    EXPECT_EQ(query.auxiliaryDataIntegerValueForKey("count"), -12);
    // 1.5 has an exact binary form, so the comparison needs no tolerance.
    EXPECT_EQ(query.auxiliaryDataFloatValueForKey("scale"), 1.5f);
    EXPECT_EQ(query.auxiliaryDataObjectForKey("note"), QVariant(QStringLiteral("hello")));

    // Passing no value is not ignored as it is by most criterion setters: the earlier text can no
    // longer be read under this key.
    query.addAuxiliaryDataObject(QVariant(), "note");
    EXPECT_FALSE(query.auxiliaryDataObjectForKey("note").isValid());
}
