#pragma once

#include "core/Sets/QBSearchRange.h"
#include "platform/Foundation/IndexSet.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class KeyValueCoding;
class KeyedArchiver;
class KeyedUnarchiver;

// One search rule: the key a searched object answers its value under (the
// identifier), a data type, a match kind, a comparison value and whether
// text comparisons fold case.
//
// Values are QVariants: numbers are any numeric QVariant (bool included),
// texts QString, dates QDateTime, ranges QBSearchRange, index sets IndexSet;
// an invalid QVariant is no value.
class QBSearchCriterion
{
public:
    enum DataType : qint32 {
        BooleanType = 0,
        IntegerType = 1,
        FloatType = 2,
        StringType = 3,
        RangeType = 4,
        IndexSetType = 5,
        ObjectType = 6,
        CustomType = 7, // an Object rule that never matches
        DateType = 8,
        EnumerationType = 9,
    };

    enum MatchKind : qint32 {
        IsEqualTo = 0,
        IsGreaterThan = 1,
        IsLessThan = 2,
        IsEqualToOrGreaterThan = 3,
        IsEqualToOrLessThan = 4,
        IsNotEqualTo = 5,
        IsWithinTheRange = 6,
        IsNotWithinTheRange = 7,
        Contains = 8,
        DoesNotContain = 9,
        StartsWith = 10,
        EndsWith = 11,
        IsTrue = 12,
        IsFalse = 13,
        IsInTheSet = 14,
        IsNotInTheSet = 15,
        IsLike = 16,
        IsNotLike = 17,
        IsAfter = 18,
        IsBefore = 19,
        IsOn = 20,
        IsNotOn = 21,
        IsOnOrBefore = 22,
        IsOnOrAfter = 23,
    };

    // A rule of the given kind with no name and no identifier that folds
    // case, has no last match, and is an Integer rule with the value 0.
    explicit QBSearchCriterion(qint32 matchKind = IsEqualTo);

    // A new rule of one data type with the value given, the match kind and
    // the identifier.
    static std::shared_ptr<QBSearchCriterion> criterionWithBoolean(bool value, qint32 matchKind,
                                                                   const QString &identifier);
    static std::shared_ptr<QBSearchCriterion> criterionWithInteger(qint32 value, qint32 matchKind,
                                                                   const QString &identifier);
    static std::shared_ptr<QBSearchCriterion> criterionWithFloat(float value, qint32 matchKind,
                                                                 const QString &identifier);
    static std::shared_ptr<QBSearchCriterion> criterionWithString(const QString &value, qint32 matchKind,
                                                                  const QString &identifier);
    static std::shared_ptr<QBSearchCriterion> criterionWithRange(QBSearchRange value, qint32 matchKind,
                                                                 const QString &identifier);
    static std::shared_ptr<QBSearchCriterion> criterionWithIndexSet(const IndexSet &value, qint32 matchKind,
                                                                    const QString &identifier);
    static std::shared_ptr<QBSearchCriterion> criterionWithObject(const QVariant &value, qint32 matchKind,
                                                                  const QString &identifier);
    static std::shared_ptr<QBSearchCriterion> criterionWithDate(const QDateTime &value, qint32 matchKind,
                                                                const QString &identifier);
    static std::shared_ptr<QBSearchCriterion> criterionWithEnumeration(qint32 value, qint32 matchKind,
                                                                       const QString &identifier);

    // A rule of the type with the type's starting value (YES, 0, 0.0, "",
    // the range {0, 0}, the set {1}, no object, now, 0). Type 7 makes an
    // Object rule (type 6); a type outside 0 to 9 gives none.
    static std::shared_ptr<QBSearchCriterion> criterionForDataType(qint32 dataType, qint32 matchKind,
                                                                   const QString &identifier);

    // Display names, translated when a translation is loaded; a null string
    // outside the known types or kinds.
    static QString displayNameForType(qint32 dataType);
    // The names of types 0 to 6, 8 and 9, in that order.
    static QStringList displayNamesForAvailableTypes();
    static QString displayNameForMatchType(qint32 matchKind);
    // The kinds offered for a type, in the order the rule editor shows them;
    // empty for an unknown type.
    static QList<qint32> matchKindsForType(qint32 dataType);

    void setName(const QString &name) { mName = name; }
    const QString &name() const { return mName; }
    QString localizedName() const;
    // Also becomes the name while the rule has none.
    void setIdentifier(const QString &identifier);
    const QString &identifier() const { return mIdentifier; }

    // Stored only when it is of the kind the data type compares with (any
    // value, none included, for types 6 and 7); otherwise the old value stays.
    void setObjectValue(const QVariant &value);
    const QVariant &objectValue() const { return mCompareData; }
    void setIntValue(qint32 value);
    void setFloatValue(float value);
    void setBoolValue(bool value);
    // Range rules only; ignored on any other type.
    void setRangeValue(uint32_t location, uint32_t length);
    // A number back to 0, a text to "", a date to now; anything else stays.
    void setDefaultValue();

    void setMatchKind(qint32 matchKind) { mMatchType = matchKind; }
    qint32 matchKind() const { return mMatchType; }
    void setIgnoresCase(bool ignoresCase) { mIgnoreCase = ignoresCase; }
    bool ignoresCase() const { return mIgnoreCase; }
    qint32 dataType() const { return mDataType; }
    QBSearchRange lastMatchingStringRange() const { return mLastMatchingStrRange; }

    // The display names of the kinds offered for this rule's type.
    QStringList displayableMatchKinds() const;

    // The rule's verdict on one object: its value under the identifier must
    // be of the kind the data type tests, and then pass the type's matcher.
    bool testForMatchWithObject(const KeyValueCoding *object);
    bool isCompatibleDataType(const QVariant &value) const;

    // The matchers, with this rule's kind and comparison value.
    bool stringMatch(const QString &string) { return stringMatch(string, 0); }
    bool stringMatch(const QString &string, qint64 searchingFrom);
    bool integerMatch(qint32 value) const;
    bool floatMatch(float value) const;
    bool booleanMatch(bool value) const;
    bool rangeMatch(qint32 value) const;
    bool indexSetMatch(uint32_t value) const;
    bool objectMatch(const QVariant &value) const;
    bool dateMatch(const QDateTime &value) const;
    bool customMatch(const QVariant &value) const;

    QString description() const;

    // Keyed archiving. A range is archived as the dictionary {"location",
    // "length"} and an index set as an array of its indexes; decoding turns
    // them back for Range and Set rules. Decoding starts without a value and
    // drops one of the wrong kind for the decoded type.
    static QString keyedArchiveClassName() { return QStringLiteral("QBSearchCriterion"); }
    void encodeWithCoder(KeyedArchiver &coder) const;
    explicit QBSearchCriterion(const KeyedUnarchiver &coder);

    // Keyed-archive keys.
    static inline const QString NameKey = QStringLiteral("qb_sq_crit_name");
    static inline const QString IdentifierKey = QStringLiteral("qb_sq_crit_identifier");
    static inline const QString MatchKindKey = QStringLiteral("qb_sq_crit_matchkind");
    static inline const QString IgnoresCaseKey = QStringLiteral("qb_sq_crit_ignorescase");
    static inline const QString DataTypeKey = QStringLiteral("qb_sq_crit_datatype");
    static inline const QString ObjectValueKey = QStringLiteral("qb_sq_crit_objectvalue");

private:
    static std::shared_ptr<QBSearchCriterion> make(qint32 dataType, qint32 matchKind, const QString &identifier,
                                                   const std::function<void(QBSearchCriterion &)> &setValue);
    static bool isComparisonValueOfKind(qint32 dataType, const QVariant &value);

    QString mName;
    QString mIdentifier;
    qint32 mMatchType = IsEqualTo;
    bool mIgnoreCase = true;
    QBSearchRange mLastMatchingStrRange = QBSearchRange::notFound();
    qint32 mDataType = IntegerType;
    QVariant mCompareData;
};
