/*
 * Implements one search rule: a data type, a match kind, a comparison value and the key of the
 * property to test. The factories build a rule through make, and the setters accept just those
 * values that fit the rule's type. Testing an object fetches the property by key, checks that its
 * kind suits the type, and passes it to the matcher for that type, which reads the match kind.
 * Rules are saved to and restored from a keyed archive, where ranges and index sets take a plain
 * form. The data type must be set before the value in each of these paths.
 */
#include "core/Sets/QBSearchCriterion.h"

#include "platform/Coding/KeyValueCoding.h"
#include "platform/Coding/KeyedArchiver.h"
#include "platform/Coding/KeyedUnarchiver.h"
#include "platform/Coding/PropertyList.h"

#include <QCoreApplication>
#include <QStringView>
#include <array>
#include <functional>
#include <cmath>
#include <optional>

namespace {

// The table the display names are translated through; the English text is
// the key.
constexpr const char *LocalizationContext = "Localizable";

// Indexed by data type number, so the order of the entries must follow the numbering of the types.
// The numbers are also written to archives, so renumbering would change the meaning of saved
// rules.
constexpr std::array<const char *, 10> TypeNames = {
    QT_TRANSLATE_NOOP("Localizable", "Boolean"),
    QT_TRANSLATE_NOOP("Localizable", "Integer"),
    QT_TRANSLATE_NOOP("Localizable", "Float"),
    QT_TRANSLATE_NOOP("Localizable", "String"),
    QT_TRANSLATE_NOOP("Localizable", "Range"),
    QT_TRANSLATE_NOOP("Localizable", "Set"),
    QT_TRANSLATE_NOOP("Localizable", "Object"),
    QT_TRANSLATE_NOOP("Localizable", "Object"),
    QT_TRANSLATE_NOOP("Localizable", "Date"),
    QT_TRANSLATE_NOOP("Localizable", "Enumeration"),
};

// Indexed by match kind number, under the same ordering rule as the type names.
constexpr std::array<const char *, 24> MatchKindNames = {
    QT_TRANSLATE_NOOP("Localizable", "is equal to"),
    QT_TRANSLATE_NOOP("Localizable", "is greater than"),
    QT_TRANSLATE_NOOP("Localizable", "is less than"),
    QT_TRANSLATE_NOOP("Localizable", "is equal to or greater than"),
    QT_TRANSLATE_NOOP("Localizable", "is equal to or less than"),
    QT_TRANSLATE_NOOP("Localizable", "is not equal to"),
    QT_TRANSLATE_NOOP("Localizable", "is within the range"),
    QT_TRANSLATE_NOOP("Localizable", "is not within the range"),
    QT_TRANSLATE_NOOP("Localizable", "contains"),
    QT_TRANSLATE_NOOP("Localizable", "does not contain"),
    QT_TRANSLATE_NOOP("Localizable", "starts with"),
    QT_TRANSLATE_NOOP("Localizable", "ends with"),
    QT_TRANSLATE_NOOP("Localizable", "is true"),
    QT_TRANSLATE_NOOP("Localizable", "is false"),
    QT_TRANSLATE_NOOP("Localizable", "is in the set"),
    QT_TRANSLATE_NOOP("Localizable", "is not in the set"),
    QT_TRANSLATE_NOOP("Localizable", "is like"),
    QT_TRANSLATE_NOOP("Localizable", "is not like"),
    QT_TRANSLATE_NOOP("Localizable", "is after"),
    QT_TRANSLATE_NOOP("Localizable", "is before"),
    QT_TRANSLATE_NOOP("Localizable", "is on"),
    QT_TRANSLATE_NOOP("Localizable", "is not on"),
    QT_TRANSLATE_NOOP("Localizable", "is on or before"),
    QT_TRANSLATE_NOOP("Localizable", "is on or after"),
};

QString localized(const char *english)
{
    return QCoreApplication::translate(LocalizationContext, english);
}

// Booleans count as numbers here, so a yes/no property can be tested by an integer rule and the
// other way round.
bool isNumber(const QVariant &value)
{
    return value.typeId() == QMetaType::Bool || PropertyList::isIntegerValue(value) || PropertyList::isRealValue(value);
}

bool isFloatingPoint(const QVariant &value) { return PropertyList::isRealValue(value); }

bool isText(const QVariant &value) { return value.metaType() == QMetaType::fromType<QString>(); }
bool isDate(const QVariant &value) { return value.metaType() == QMetaType::fromType<QDateTime>(); }
bool isRange(const QVariant &value) { return value.metaType() == QMetaType::fromType<QBSearchRange>(); }
bool isIndexSet(const QVariant &value) { return value.metaType() == QMetaType::fromType<IndexSet>(); }

// The low 32 bits of a number's integer value; a floating-point value is
// truncated towards zero first (NaN gives 0, values beyond 64 bits saturate).
uint32_t low32BitsOf(const QVariant &value)
{
    if (!isNumber(value))
        return 0;
    if (isFloatingPoint(value)) {
        const double d = value.toDouble();
        if (std::isnan(d))
            return 0;
        // As a double this limit rounds up to 2^63, the first value that no longer fits. The cast
        // further down would be undefined for it, hence >= and not >. The low half of the
        // saturated value is 4294967295.
        if (d >= 9223372036854775807.0)
            return uint32_t(INT64_MAX);
        // Saturates at the lowest 64-bit value, whose low 32 bits are 0.
        if (d <= -9223372036854775808.0)
            return uint32_t(INT64_MIN);
        // For example -2.7 becomes -2, whose low 32 bits are 4294967294.
        return uint32_t(int64_t(d));
    }
    // Read as unsigned, so that values above the signed maximum keep their low bits.
    if (value.metaType().id() == QMetaType::ULongLong || value.metaType().id() == QMetaType::ULong)
        return uint32_t(value.toULongLong());
    return uint32_t(value.toLongLong());
}

// Larger values wrap: 2147483648 becomes -2147483648, and 4294967295 becomes -1.
qint32 int32ValueOf(const QVariant &value) { return qint32(low32BitsOf(value)); }

// Narrows to float whatever the source, so both sides of a float test lose the same precision.
// Values that are no numbers count as 0.
float floatValueOf(const QVariant &value) { return isNumber(value) ? float(value.toDouble()) : 0.0f; }

bool boolValueOf(const QVariant &value)
{
    if (!isNumber(value))
        return false;
    // A fraction such as 0.5 is true; reading it as an integer would cut it to 0.
    return isFloatingPoint(value) ? value.toDouble() != 0.0 : value.toLongLong() != 0 || value.toULongLong() != 0;
}

// Comparison helpers of the object matcher: numbers, texts and dates compare
// within their kind; other values are only equal or not.
enum class ValueClass { None, Number, Text, Date, Other };

ValueClass classOf(const QVariant &value)
{
    if (!value.isValid())
        return ValueClass::None;
    if (isNumber(value))
        return ValueClass::Number;
    if (isText(value))
        return ValueClass::Text;
    if (isDate(value))
        return ValueClass::Date;
    return ValueClass::Other;
}

// -1, 0, 1, or nothing when the two cannot be ordered.
std::optional<int> orderOf(const QVariant &value, const QVariant &other)
{
    const ValueClass kind = classOf(value);
    // Values of different classes have no order, so the text "5" is neither above nor below the
    // number 4.
    if (kind != classOf(other))
        return std::nullopt;
    switch (kind) {
    case ValueClass::Number: {
        // Integers are compared without passing through double, which cannot tell 9007199254740993
        // from 9007199254740992. One floating-point side is enough to compare both as doubles.
        if (!isFloatingPoint(value) && !isFloatingPoint(other)) {
            const QPartialOrdering order = QVariant::compare(value, other);
            if (order == QPartialOrdering::Less)
                return -1;
            if (order == QPartialOrdering::Greater)
                return 1;
            if (order == QPartialOrdering::Equivalent)
                return 0;
            return std::nullopt;
        }
        const double a = value.toDouble();
        const double b = other.toDouble();
        if (a < b)
            return -1;
        if (a > b)
            return 1;
        if (a == b)
            return 0;
        return std::nullopt; // NaN
    }
    case ValueClass::Text: {
        // Case counts here, so "Z" comes before "a". The rule's ignore-case flag is not consulted
        // by object rules.
        const int c = value.toString().compare(other.toString(), Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case ValueClass::Date: {
        const QDateTime a = value.toDateTime();
        const QDateTime b = other.toDateTime();
        // An invalid date has no place in time and so cannot be ordered.
        if (!a.isValid() || !b.isValid())
            return std::nullopt;
        return a < b ? -1 : (b < a ? 1 : 0);
    }
    default:
        return std::nullopt;
    }
}

bool isEqualObject(const QVariant &value, const QVariant &other)
{
    // Order is asked first so that numbers of different types can be equal, such as the integer 1
    // and the double 1.0.
    if (const std::optional<int> order = orderOf(value, other))
        return *order == 0;
    const ValueClass kind = classOf(value);
    if (kind != classOf(other))
        return false;
    // Two missing values are equal, so an object rule without a value matches a property that has
    // none.
    if (kind == ValueClass::None)
        return true;
    return value == other;
}

// Whether text matches pattern, where "*" stands for any run of characters
// and "?" for one. Backtracks to the last "*" only, so the work stays within
// the product of the two lengths.
bool isLike(QStringView text, QStringView pattern)
{
    // After a mismatch the last star takes one more character and matching resumes behind it. For
    // text "aab" and pattern "*ab", the star first takes nothing and "b" fails against the second
    // "a"; it then takes one "a" and "ab" matches the rest.
    qsizetype t = 0;
    qsizetype p = 0;
    qsizetype starPattern = -1;
    qsizetype starText = 0;
    while (t < text.size()) {
        // The star is tested before the literal comparison, since a "*" in the text would
        // otherwise use it up as an ordinary character.
        if (p < pattern.size() && pattern[p] == u'*') {
            starPattern = p++;
            starText = t;
        } else if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (starPattern >= 0) {
            p = starPattern + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    // The text is used up, so what is left of the pattern may be stars alone, each standing for
    // nothing.
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

// Archive forms of the values the archive has no kind of its own for.
const QString RangeLocationKey = QStringLiteral("location");
const QString RangeLengthKey = QStringLiteral("length");

// Turns a range {3, 5} into a map with location 3 and length 5, and an index set into a list of
// its numbers. The numbers are widened to 64 bits so that the upper half of the unsigned range
// does not turn negative. fromArchiveForm is the inverse, and the two must change together.
QVariant toArchiveForm(const QVariant &value)
{
    if (isRange(value)) {
        const QBSearchRange range = value.value<QBSearchRange>();
        return QVariantMap{{RangeLocationKey, qlonglong(range.location)}, {RangeLengthKey, qlonglong(range.length)}};
    }
    if (isIndexSet(value)) {
        QVariantList indexes;
        for (uint32_t index : value.value<IndexSet>())
            indexes.append(qlonglong(index));
        return indexes;
    }
    return value;
}

// Accepts 0 to 4294967295 and answers nothing for the rest, including fractions. Without the
// check, 4294967296 would be cut down to 0 and pass as a real index.
std::optional<uint32_t> unsigned32(const QVariant &value)
{
    if (!PropertyList::isIntegerValue(value))
        return std::nullopt;
    const qlonglong number = value.toLongLong();
    if (number < 0 || number > qlonglong(UINT32_MAX))
        return std::nullopt;
    return uint32_t(number);
}

// The value of a Range or Set rule from its archive form; anything that is
// not exactly that form comes back unchanged (and is then refused).
QVariant fromArchiveForm(const QVariant &value, qint32 dataType)
{
    if (dataType == QBSearchCriterion::RangeType && value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        const auto location = unsigned32(map.value(RangeLocationKey));
        const auto length = unsigned32(map.value(RangeLengthKey));
        // A missing key reads as an invalid value and fails unsigned32; the size check refuses
        // extra keys.
        if (map.size() == 2 && location && length)
            return QVariant::fromValue(QBSearchRange{*location, *length});
    } else if (dataType == QBSearchCriterion::IndexSetType && value.typeId() == QMetaType::QVariantList) {
        IndexSet indexes;
        for (const QVariant &item : value.toList()) {
            const auto index = unsigned32(item);
            // One bad element refuses the whole list, so a rule is never restored with part of its
            // set.
            if (!index)
                return value;
            indexes.insert(*index);
        }
        // An empty list is a proper form too and gives an empty set.
        return QVariant::fromValue(indexes);
    }
    return value;
}

// The number kinds: =, >, <, >=, <=, and != for every other kind.
template<class T>
bool orderedMatch(qint32 kind, T value, T comparison)
{
    // A kind meant for other types also ends in the default branch: an integer rule with the kind
    // Contains tests for "not equal". When one side is NaN, the default branch alone answers true.
    switch (kind) {
    case QBSearchCriterion::IsEqualTo:
        return value == comparison;
    case QBSearchCriterion::IsGreaterThan:
        return value > comparison;
    case QBSearchCriterion::IsLessThan:
        return value < comparison;
    case QBSearchCriterion::IsEqualToOrGreaterThan:
        return value >= comparison;
    case QBSearchCriterion::IsEqualToOrLessThan:
        return value <= comparison;
    default:
        return value != comparison;
    }
}

// Makes the value readable for description(). The order of the tests matters: the special forms
// come first, because the general text conversion at the end would print a boolean as "true" and a
// date in another format.
QString describeValue(const QVariant &value)
{
    if (!value.isValid())
        return QStringLiteral("(null)");
    if (isRange(value)) {
        const QBSearchRange range = value.value<QBSearchRange>();
        return QStringLiteral("{%1, %2}").arg(range.location).arg(range.length);
    }
    if (isIndexSet(value)) {
        QStringList indexes;
        for (uint32_t index : value.value<IndexSet>())
            indexes.append(QString::number(index));
        return QStringLiteral("(%1)").arg(indexes.join(u' '));
    }
    if (isDate(value))
        return value.toDateTime().toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss +0000"));
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    // 17 significant digits are enough to tell any two doubles apart.
    if (isFloatingPoint(value))
        return QString::number(value.toDouble(), 'g', 17);
    if (value.canConvert<QString>())
        return value.toString();
    return QStringLiteral("<%1>").arg(QString::fromLatin1(value.metaType().name()));
}

} // namespace

// The comparison value starts as the integer 0, so a plain rule has a number to compare with
// before a setter is called.
QBSearchCriterion::QBSearchCriterion(qint32 matchKind)
    : mMatchType(matchKind)
    , mCompareData(qint32(0))
{
}

// A typed rule is made as a plain one of its kind, given its type, then its
// value through the setter of the value's kind, then its identifier.
std::shared_ptr<QBSearchCriterion> QBSearchCriterion::make(qint32 dataType, qint32 matchKind, const QString &identifier,
                                                           const std::function<void(QBSearchCriterion &)> &setValue)
{
    auto criterion = std::make_shared<QBSearchCriterion>(matchKind);
    // Must come before setValue: the setters check the value against this type and silently drop
    // one that does not fit, which would leave the 0 from the constructor.
    criterion->mDataType = dataType;
    setValue(*criterion);
    // The new rule has no name yet, so this also makes the identifier its name.
    criterion->setIdentifier(identifier);
    return criterion;
}

std::shared_ptr<QBSearchCriterion> QBSearchCriterion::criterionWithBoolean(bool value, qint32 matchKind,
                                                                           const QString &identifier)
{
    return make(BooleanType, matchKind, identifier, [&](QBSearchCriterion &c) { c.setBoolValue(value); });
}

std::shared_ptr<QBSearchCriterion> QBSearchCriterion::criterionWithInteger(qint32 value, qint32 matchKind,
                                                                           const QString &identifier)
{
    return make(IntegerType, matchKind, identifier, [&](QBSearchCriterion &c) { c.setIntValue(value); });
}

std::shared_ptr<QBSearchCriterion> QBSearchCriterion::criterionWithFloat(float value, qint32 matchKind,
                                                                         const QString &identifier)
{
    return make(FloatType, matchKind, identifier, [&](QBSearchCriterion &c) { c.setFloatValue(value); });
}

std::shared_ptr<QBSearchCriterion> QBSearchCriterion::criterionWithString(const QString &value, qint32 matchKind,
                                                                          const QString &identifier)
{
    return make(StringType, matchKind, identifier, [&](QBSearchCriterion &c) { c.setObjectValue(value); });
}

std::shared_ptr<QBSearchCriterion> QBSearchCriterion::criterionWithRange(QBSearchRange value, qint32 matchKind,
                                                                         const QString &identifier)
{
    return make(RangeType, matchKind, identifier,
                [&](QBSearchCriterion &c) { c.setRangeValue(value.location, value.length); });
}

std::shared_ptr<QBSearchCriterion> QBSearchCriterion::criterionWithIndexSet(const IndexSet &value, qint32 matchKind,
                                                                            const QString &identifier)
{
    return make(IndexSetType, matchKind, identifier,
                [&](QBSearchCriterion &c) { c.setObjectValue(QVariant::fromValue(value)); });
}

// Object rules take a value of any kind, including an invalid one, which stands for "no value".
std::shared_ptr<QBSearchCriterion> QBSearchCriterion::criterionWithObject(const QVariant &value, qint32 matchKind,
                                                                          const QString &identifier)
{
    return make(ObjectType, matchKind, identifier, [&](QBSearchCriterion &c) { c.setObjectValue(value); });
}

std::shared_ptr<QBSearchCriterion> QBSearchCriterion::criterionWithDate(const QDateTime &value, qint32 matchKind,
                                                                        const QString &identifier)
{
    return make(DateType, matchKind, identifier, [&](QBSearchCriterion &c) { c.setObjectValue(value); });
}

// Enumerations are stored and tested as integers; the type differs in its name and in the match
// kinds offered.
std::shared_ptr<QBSearchCriterion> QBSearchCriterion::criterionWithEnumeration(qint32 value, qint32 matchKind,
                                                                               const QString &identifier)
{
    return make(EnumerationType, matchKind, identifier, [&](QBSearchCriterion &c) { c.setIntValue(value); });
}

// Makes a rule of the given type with a starting value that fits it, for example true for a
// boolean or the current moment for a date. An unknown type gives null, which the caller has to
// check.
std::shared_ptr<QBSearchCriterion> QBSearchCriterion::criterionForDataType(qint32 dataType, qint32 matchKind,
                                                                           const QString &identifier)
{
    switch (dataType) {
    case BooleanType:
        return criterionWithBoolean(true, matchKind, identifier);
    case IntegerType:
        return criterionWithInteger(0, matchKind, identifier);
    case FloatType:
        return criterionWithFloat(0.0f, matchKind, identifier);
    case StringType:
        return criterionWithString(QStringLiteral(""), matchKind, identifier);
    case RangeType:
        return criterionWithRange({0, 0}, matchKind, identifier);
    case IndexSetType:
        return criterionWithIndexSet(IndexSet{1}, matchKind, identifier);
    case ObjectType:
    // A custom type is given a plain object rule, so the result's data type is ObjectType.
    case CustomType:
        return criterionWithObject(QVariant(), matchKind, identifier);
    case DateType:
        return criterionWithDate(QDateTime::currentDateTime(), matchKind, identifier);
    case EnumerationType:
        return criterionWithEnumeration(0, matchKind, identifier);
    default:
        return nullptr;
    }
}

QString QBSearchCriterion::displayNameForType(qint32 dataType)
{
    // The number may come from an archive, so it is checked before it is used as an index; one out
    // of range gives a null string.
    if (dataType < 0 || dataType >= qint32(TypeNames.size()))
        return {};
    return localized(TypeNames[size_t(dataType)]);
}

QStringList QBSearchCriterion::displayNamesForAvailableTypes()
{
    QStringList names;
    // CustomType is left out of the list. A row in the result is therefore not always equal to the
    // type's number.
    for (qint32 type : {BooleanType, IntegerType, FloatType, StringType, RangeType, IndexSetType, ObjectType,
                        DateType, EnumerationType})
        names.append(displayNameForType(type));
    return names;
}

QString QBSearchCriterion::displayNameForMatchType(qint32 matchKind)
{
    if (matchKind < 0 || matchKind >= qint32(MatchKindNames.size()))
        return {};
    return localized(MatchKindNames[size_t(matchKind)]);
}

// Lists the kinds offered for a type, in the order in which displayableMatchKinds names them. The
// matchers do not check against it: a kind from outside the list falls into the default branch of
// the matcher in question.
QList<qint32> QBSearchCriterion::matchKindsForType(qint32 dataType)
{
    switch (dataType) {
    case BooleanType:
        return {IsTrue, IsFalse};
    case IntegerType:
    case FloatType:
        return {IsEqualTo, IsNotEqualTo, IsGreaterThan, IsLessThan, IsEqualToOrGreaterThan, IsEqualToOrLessThan};
    case StringType:
        return {Contains, DoesNotContain, StartsWith, EndsWith, IsEqualTo, IsNotEqualTo};
    case RangeType:
        return {IsWithinTheRange, IsNotWithinTheRange};
    case IndexSetType:
        return {IsInTheSet, IsNotInTheSet};
    case ObjectType:
    case CustomType:
        return {IsEqualTo, IsNotEqualTo, IsGreaterThan, IsLessThan, IsEqualToOrGreaterThan, IsEqualToOrLessThan,
                IsLike, IsNotLike};
    case DateType:
        return {IsOn, IsNotOn, IsAfter, IsBefore, IsOnOrAfter, IsOnOrBefore};
    case EnumerationType:
        return {IsEqualTo, IsNotEqualTo};
    default:
        return {};
    }
}

// The name itself is the lookup key. A name without a translation comes back unchanged.
QString QBSearchCriterion::localizedName() const
{
    if (mName.isEmpty())
        return mName;
    return QCoreApplication::translate(LocalizationContext, mName.toUtf8().constData());
}

void QBSearchCriterion::setIdentifier(const QString &identifier)
{
    mIdentifier = identifier;
    // Fills a missing name just once. If the identifier is first "name" and later "typeIndex", the
    // rule is still called "name" unless setName is used.
    if (mName.isEmpty())
        mName = identifier;
}

// Tells which values a rule may hold, whereas isCompatibleDataType tells which values it can be
// tested against. The two differ for ranges and index sets: the rule holds a range or a set, but
// the tested value is a number.
bool QBSearchCriterion::isComparisonValueOfKind(qint32 dataType, const QVariant &value)
{
    switch (dataType) {
    case BooleanType:
    case IntegerType:
    case FloatType:
    case EnumerationType:
        return isNumber(value);
    case StringType:
        return isText(value);
    case RangeType:
        return isRange(value);
    case IndexSetType:
        return isIndexSet(value);
    case ObjectType:
    case CustomType:
        return true;
    case DateType:
        return isDate(value);
    default:
        return false;
    }
}

void QBSearchCriterion::setObjectValue(const QVariant &value)
{
    // A value of the wrong kind is dropped without an error, and the earlier one stays.
    if (isComparisonValueOfKind(mDataType, value))
        mCompareData = value;
}

void QBSearchCriterion::setIntValue(qint32 value) { setObjectValue(QVariant(value)); }

// Stored as a double; floatMatch narrows it back to the same float.
void QBSearchCriterion::setFloatValue(float value) { setObjectValue(QVariant(double(value))); }

void QBSearchCriterion::setBoolValue(bool value) { setObjectValue(QVariant(value)); }

void QBSearchCriterion::setRangeValue(uint32_t location, uint32_t length)
{
    // The same guard as in setObjectValue, made directly because the range is put together here.
    if (mDataType == RangeType)
        mCompareData = QVariant::fromValue(QBSearchRange{location, length});
}

// Resets the value within its own kind, going by the value held and not by the data type. Ranges,
// index sets and other objects stay as they are.
void QBSearchCriterion::setDefaultValue()
{
    if (isNumber(mCompareData)) {
        QVariant zero(qint32(0));
        // Keeps the number's type: 7.5 becomes the double 0.0, not the integer 0, and true becomes
        // false.
        zero.convert(mCompareData.metaType());
        mCompareData = zero;
    } else if (isText(mCompareData)) {
        mCompareData = QStringLiteral("");
    } else if (isDate(mCompareData)) {
        mCompareData = QDateTime::currentDateTime();
    }
}

// Row i of the result belongs to entry i of matchKindsForType, which lets a chosen row be mapped
// back to its kind.
QStringList QBSearchCriterion::displayableMatchKinds() const
{
    QStringList names;
    for (qint32 kind : matchKindsForType(mDataType))
        names.append(displayNameForMatchType(kind));
    return names;
}

bool QBSearchCriterion::isCompatibleDataType(const QVariant &value) const
{
    switch (mDataType) {
    case BooleanType:
    case IntegerType:
    case FloatType:
    case RangeType:
    case IndexSetType:
    case EnumerationType:
        return isNumber(value);
    case StringType:
        return isText(value);
    case DateType:
        return isDate(value);
    case ObjectType:
    case CustomType:
        return true;
    default:
        return false;
    }
}

// Fetches the property named by the identifier and runs the matcher for the rule's type. Not
// const, because a string match records where it was found.
bool QBSearchCriterion::testForMatchWithObject(const KeyValueCoding *object)
{
    // A null object counts as one without the property. Most types then refuse it below, but an
    // object rule goes on with the invalid value, so "is not equal to" a text is true.
    const QVariant value = object ? object->valueForKey(mIdentifier) : QVariant();
    // A value of the wrong kind fails the rule even for the negative kinds: a string rule with
    // "does not contain" is false for a number.
    if (!isCompatibleDataType(value))
        return false;
    switch (mDataType) {
    case BooleanType:
        return booleanMatch(boolValueOf(value));
    case FloatType:
        return floatMatch(floatValueOf(value));
    case StringType:
        return stringMatch(value.toString());
    case RangeType:
        return rangeMatch(int32ValueOf(value));
    case IndexSetType:
        return indexSetMatch(low32BitsOf(value));
    case ObjectType:
        return objectMatch(value);
    case CustomType:
        return customMatch(value);
    case DateType:
        return dateMatch(value.toDateTime());
    // Integer and enumeration rules; unknown types have already been refused by the check above.
    default:
        return integerMatch(int32ValueOf(value));
    }
}

// Tests the text from the given position onwards and remembers the place of the hit on success.
// Each kind is reduced to one literal search in a window chosen so that a hit there proves the
// match.
bool QBSearchCriterion::stringMatch(const QString &string, qint64 searchingFrom)
{
    const QString needle = isText(mCompareData) ? mCompareData.toString() : QString();
    const Qt::CaseSensitivity sensitivity = mIgnoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // The window starts at the position, kept within the text.
    const qsizetype total = string.size();
    // A negative position becomes 0, and one past the end becomes the length, which leaves an
    // empty window.
    const qsizetype from = qBound<qint64>(0, searchingFrom, total);
    const qsizetype remaining = total - from;

    // A literal search of the needle within [start, start + length); an
    // empty needle is never found.
    auto find = [&](qsizetype start, qsizetype length) {
        if (needle.isEmpty() || needle.size() > length)
            return QBSearchRange::notFound();
        const qsizetype at = QStringView(string).mid(start, length).indexOf(needle, 0, sensitivity);
        if (at < 0)
            return QBSearchRange::notFound();
        // The hit is counted from the start of the window, so the start is added to get a position
        // in the whole text.
        return QBSearchRange{uint32_t(start + at), uint32_t(needle.size())};
    };

    QBSearchRange found;
    bool matches = false;
    switch (mMatchType) {
    case IsEqualTo:
    case IsNotEqualTo:
        found = find(from, remaining);
        // Equal means that the hit covers all that remains. Needle "Bold" in "Bold" gives {0, 4}
        // against {0, 4}; in "Bold Italic" the hit is still {0, 4}, but {0, 11} is wanted.
        matches = found == QBSearchRange{uint32_t(from), uint32_t(remaining)};
        if (mMatchType == IsNotEqualTo)
            matches = !matches;
        break;
    case DoesNotContain:
        found = find(from, remaining);
        matches = found.isNotFound();
        break;
    case StartsWith:
        // The window is no longer than the needle, so a hit can lie only at its very start.
        found = find(from, qMin(needle.size(), remaining));
        matches = !found.isNotFound();
        break;
    case EndsWith: {
        // For "Bold Italic" and "Italic" the window is 6 long and starts at 11 - 6 = 5. From
        // position 8 only 3 characters remain, the needle no longer fits, and the test fails: an
        // ending may not reach back before the position.
        const qsizetype window = qMin(needle.size(), remaining);
        found = find(total - window, window);
        matches = !found.isNotFound();
        break;
    }
    // "Contains", and each kind not named above, asks for a hit anywhere in the window.
    default:
        found = find(from, remaining);
        matches = !found.isNotFound();
        break;
    }
    // A failed test keeps the range of the last success. A success of "does not contain" stores
    // the not-found range, so callers must check for it before using the range as a position.
    if (matches)
        mLastMatchingStrRange = found;
    return matches;
}

// Both sides are reduced to 32 bits in the same way, so larger numbers are compared after
// wrapping.
bool QBSearchCriterion::integerMatch(qint32 value) const
{
    return orderedMatch(mMatchType, value, int32ValueOf(mCompareData));
}

bool QBSearchCriterion::floatMatch(float value) const
{
    // An exact comparison without tolerance. Since both sides are floats, a property holding the
    // double 0.1 equals a rule made with 0.1f.
    return orderedMatch(mMatchType, value, floatValueOf(mCompareData));
}

// "Is true" and "is false" look at the tested value alone; the stored boolean counts just for the
// two equality kinds.
bool QBSearchCriterion::booleanMatch(bool value) const
{
    switch (mMatchType) {
    case IsEqualTo:
        return value == boolValueOf(mCompareData);
    case IsNotEqualTo:
        return value != boolValueOf(mCompareData);
    case IsFalse:
        return !value;
    default:
        return value;
    }
}

bool QBSearchCriterion::rangeMatch(qint32 value) const
{
    const QBSearchRange range = isRange(mCompareData) ? mCompareData.value<QBSearchRange>() : QBSearchRange{};
    // The value is taken as unsigned, so -1 is tested as position 4294967295 and not as one just
    // before 0.
    const bool inside = range.contains(uint32_t(value));
    // The single negative kind inverts the result; each other kind means "within".
    return mMatchType == IsNotWithinTheRange ? !inside : inside;
}

bool QBSearchCriterion::indexSetMatch(uint32_t value) const
{
    // A stored value that is no index set holds nothing, so "is not in the set" is then true.
    const bool holds = isIndexSet(mCompareData) && mCompareData.value<IndexSet>().contains(value);
    return mMatchType == IsNotInTheSet ? !holds : holds;
}

bool QBSearchCriterion::objectMatch(const QVariant &value) const
{
    // Without an order the four ordering kinds are all false. A text against a number is thus
    // neither greater nor less, yet "is not equal to" is true.
    const std::optional<int> order = orderOf(value, mCompareData);
    switch (mMatchType) {
    case IsGreaterThan:
        return order && *order > 0;
    case IsLessThan:
        return order && *order < 0;
    case IsEqualToOrGreaterThan:
        return order && *order >= 0;
    case IsEqualToOrLessThan:
        return order && *order <= 0;
    case IsNotEqualTo:
        return !isEqualObject(value, mCompareData);
    case IsLike:
    case IsNotLike: {
        // Both kinds need two texts: "is not like" is false for a number, not true as the plain
        // opposite of "is like" would be.
        if (!isText(value) || !isText(mCompareData))
            return false;
        const bool like = isLike(value.toString(), mCompareData.toString());
        return mMatchType == IsLike ? like : !like;
    }
    default:
        return isEqualObject(value, mCompareData);
    }
}

bool QBSearchCriterion::dateMatch(const QDateTime &value) const
{
    // An invalid date on either side fails each kind, "is not on" included.
    if (!value.isValid() || !isDate(mCompareData) || !mCompareData.toDateTime().isValid())
        return false;
    // Each date kind is a number kind on the time from the rule's date;
    // "is on" and every kind not named means the same instant.
    qint32 kind = IsEqualTo;
    switch (mMatchType) {
    case IsAfter:
        kind = IsGreaterThan;
        break;
    case IsBefore:
        kind = IsLessThan;
        break;
    case IsOnOrAfter:
        kind = IsEqualToOrGreaterThan;
        break;
    case IsOnOrBefore:
        kind = IsEqualToOrLessThan;
        break;
    case IsNotOn:
        kind = IsNotEqualTo;
        break;
    // The number kinds are accepted as they are, so a date rule may also use "is greater than" for
    // "is after".
    case IsGreaterThan:
    case IsLessThan:
    case IsEqualToOrGreaterThan:
    case IsEqualToOrLessThan:
    case IsNotEqualTo:
        kind = mMatchType;
        break;
    default:
        break;
    }
    // The difference is positive when the tested date is later. A value 5 seconds after the rule's
    // date gives 5000, which is greater than 0 and so counts as "after".
    return orderedMatch(kind, mCompareData.toDateTime().msecsTo(value), qint64(0));
}

// Answers false for each value and kind, though isCompatibleDataType lets every value through to
// it.
bool QBSearchCriterion::customMatch(const QVariant &) const { return false; }

void QBSearchCriterion::encodeWithCoder(KeyedArchiver &coder) const
{
    // A null name or identifier is left out of the archive, so that decoding finds nothing there
    // and does not turn it into a text.
    if (!mName.isNull())
        coder.encodeObject(mName, NameKey);
    if (!mIdentifier.isNull())
        coder.encodeObject(mIdentifier, IdentifierKey);
    coder.encodeInt(mMatchType, MatchKindKey);
    coder.encodeBool(mIgnoreCase, IgnoresCaseKey);
    coder.encodeInt(mDataType, DataTypeKey);
    // The range of the last match is not saved; it belongs to a test and not to the rule.
    coder.encodeObject(toArchiveForm(mCompareData), ObjectValueKey);
}

// Restores a rule and accepts texts only where texts are expected. An archive that has an
// identifier but no name gets the identifier as its name, through setIdentifier.
QBSearchCriterion::QBSearchCriterion(const KeyedUnarchiver &coder)
{
    const QVariant name = coder.decodeObject(NameKey);
    if (name.typeId() == QMetaType::QString)
        setName(name.toString());
    const QVariant identifier = coder.decodeObject(IdentifierKey);
    if (identifier.typeId() == QMetaType::QString)
        setIdentifier(identifier.toString());
    setMatchKind(qint32(coder.decodeInt(MatchKindKey)));
    setIgnoresCase(coder.decodeBool(IgnoresCaseKey));
    // Must be read before the value, because both fromArchiveForm and setObjectValue depend on the
    // type. A value that does not fit it is dropped in the setter.
    mDataType = qint32(coder.decodeInt(DataTypeKey));
    setObjectValue(fromArchiveForm(coder.decodeObject(ObjectValueKey), mDataType));
}

QString QBSearchCriterion::description() const
{
    // The last two texts go into one arg call, which fills both places at once. With separate
    // calls, a "%5" inside the value would be replaced by the identifier.
    return QStringLiteral("<QBSearchCriterion: 0x%1> type = %2, matchkind = %3, value = %4, identifier = %5")
        .arg(quintptr(this), 0, 16)
        .arg(mDataType)
        .arg(mMatchType)
        .arg(describeValue(mCompareData), mIdentifier.isNull() ? QStringLiteral("(null)") : mIdentifier);
}
