/*
 * Tests criteria against objects, a list of entries or a text, and remembers in mObjIndex where
 * the next search resumes. For entries that position is one past the index found, for a text it is
 * the end of the last match, and 0 starts afresh, so one query should not alternate between the
 * two. Criteria and auxiliary data are optionals filled on first use, which lets the archive leave
 * out what was never set. The search mode must be TextSearch before the text methods find
 * anything.
 */
#include "core/Sets/QBSearchQuery.h"

#include "platform/Coding/KeyedArchiver.h"
#include "platform/Coding/KeyedUnarchiver.h"
#include "platform/Foundation/PlatformException.h"

#include <limits>

std::shared_ptr<QBSearchQuery> QBSearchQuery::searchQueryForObjectsContainingString(const QString &text)
{
    auto query = std::make_shared<QBSearchQuery>();
    query->addCriterion(QBSearchCriterion::criterionWithString(text, QBSearchCriterion::Contains,
                                                               QStringLiteral("stringValue:")));
    return query;
}

std::shared_ptr<QBSearchQuery> QBSearchQuery::searchQueryForTextContainingString(const QString &text)
{
    auto query = std::make_shared<QBSearchQuery>();
    // The identifier can stay null because a text search hands its text straight to stringMatch
    // and looks up no value by key.
    query->addCriterion(QBSearchCriterion::criterionWithString(text, QBSearchCriterion::Contains, QString()));
    query->setSearchMode(TextSearch);
    return query;
}

qint32 QBSearchQuery::addCriterion(const std::shared_ptr<QBSearchCriterion> &criterion)
{
    GN_PARAMETER_ASSERT(criterion != nullptr);
    if (!mCriteria)
        mCriteria.emplace();
    mCriteria->append(criterion);
    return qint32(mCriteria->size()) - 1;
}

void QBSearchQuery::removeCriterion(const std::shared_ptr<QBSearchCriterion> &criterion)
{
    // Compares pointers, so an equal but separate rule stays, while a rule added twice loses both
    // entries.
    if (mCriteria)
        mCriteria->removeAll(criterion);
}

static void checkIndex(qint32 index, qint32 count, const char *operation)
{
    // Runs before the list is dereferenced. Index 3 of 3 criteria raises with the bounds [0 .. 2].
    if (index < 0 || index >= count)
        PlatformException::raise(PlatformException::RangeException,
                                 QStringLiteral("QBSearchQuery::%1: index %2 beyond bounds [0 .. %3]")
                                     .arg(QLatin1StringView(operation))
                                     .arg(index)
                                     .arg(count - 1));
}

void QBSearchQuery::removeCriterionAtIndex(qint32 index)
{
    checkIndex(index, criteriaCount(), "removeCriterionAtIndex");
    mCriteria->removeAt(index);
}

std::shared_ptr<QBSearchCriterion> QBSearchQuery::criterionAtIndex(qint32 index) const
{
    checkIndex(index, criteriaCount(), "criterionAtIndex");
    return mCriteria->at(index);
}

bool QBSearchQuery::queryMatchesObject(const KeyValueCoding *object)
{
    if (!object)
        return false;
    // The first criterion whose verdict equals this flag settles the result: a true one under
    // MatchAny, a false one under any other mode. If none does, the opposite holds, so a query
    // without criteria matches every object under match-all and no object under MatchAny.
    const bool any = mMatchMode == MatchAny;
    if (mCriteria) {
        for (const std::shared_ptr<QBSearchCriterion> &criterion : *mCriteria) {
            if (criterion->testForMatchWithObject(object) == any)
                return any;
        }
    }
    return !any;
}

void QBSearchQuery::setPositionAfter(qsizetype index)
{
    // Capping at the maximum less one before adding 1 keeps the sum within qint32.
    mObjIndex = qint32(qMin<qsizetype>(index, std::numeric_limits<qint32>::max() - 1) + 1);
}

// Gives nullopt when there is nothing to search or no rule to apply, and an empty list when a
// search ran without a match. FindFirst and FindLast stop at one index and move the position;
// other modes collect matches in ascending order and leave it alone.
std::optional<QList<qsizetype>> QBSearchQuery::findAllMatchingIndexes(const std::vector<Entry> &entries)
{
    if (entries.empty() || criteriaCount() == 0)
        return std::nullopt;
    const qsizetype count = qsizetype(entries.size());
    const bool backwards = mSearchMode == FindLast;
    const bool firstOnly = mSearchMode == FindFirst || mSearchMode == FindLast;
    QList<qsizetype> found;
    for (qsizetype step = 0; step < count; ++step) {
        const qsizetype index = backwards ? count - 1 - step : step;
        if (!isMatchAt(entries, index))
            continue;
        found.append(index);
        if (firstOnly) {
            // The position names the first entry holding the object found.
            qsizetype first = 0;
            // Ends at index at the latest, where an entry meets its own identity. With entries A,
            // B, A and a FindLast hit at 2, first is 0 and the position becomes 1, though the list
            // returned holds 2.
            while (entries[size_t(first)].identity != entries[size_t(index)].identity)
                ++first;
            setPositionAfter(first);
            break;
        }
    }
    return found;
}

// Starts at the position, which is already past the last hit. With 5 entries and a hit at 2, the
// position is 3: it tries 3 and 4, then, when wrapping, 0, 1 and 2. A failed search returns -1 and
// keeps the position.
qsizetype QBSearchQuery::findNextMatchingIndex(const std::vector<Entry> &entries)
{
    if (entries.empty() || criteriaCount() == 0)
        return -1;
    const qsizetype count = qsizetype(entries.size());
    const qsizetype position = qMax<qsizetype>(mObjIndex, 0);
    for (qsizetype index = position; index < count; ++index) {
        if (isMatchAt(entries, index)) {
            setPositionAfter(index);
            return index;
        }
    }
    if (mWraps && position > 0) {
        // From the start up to the object found last time, that one included.
        const qsizetype end = qMin(position, count);
        for (qsizetype index = 0; index < end; ++index) {
            if (isMatchAt(entries, index)) {
                setPositionAfter(index);
                return index;
            }
        }
    }
    return -1;
}

qsizetype QBSearchQuery::findPrevMatchingIndex(const std::vector<Entry> &entries)
{
    if (entries.empty() || criteriaCount() == 0)
        return -1;
    const qsizetype count = qsizetype(entries.size());
    // q is one past the last hit, so the walk down starts at q - 2. With 5 entries and a hit at 2,
    // q is 3: it tries 1 and 0, then wraps to 4, 3 and 2. Without a position q is count + 1, which
    // starts at the last entry and skips the wrap, since that pass covers everything.
    const qsizetype q = mObjIndex > 0 ? qsizetype(mObjIndex) : count + 1;
    // The qMin guards against a position left over from a longer list.
    for (qsizetype index = qMin(q - 2, count - 1); index >= 0; --index) {
        if (isMatchAt(entries, index)) {
            setPositionAfter(index);
            return index;
        }
    }
    if (mWraps && q <= count) {
        // From the end down to the object found last time, that one included.
        for (qsizetype index = count - 1; index >= q - 1; --index) {
            if (isMatchAt(entries, index)) {
                setPositionAfter(index);
                return index;
            }
        }
    }
    return -1;
}

// Uses the first criterion alone, which must be a String rule; the match mode and further criteria
// play no part. It leaves mObjIndex untouched.
QBSearchRange QBSearchQuery::queryMatchesText(const QString &text, qint64 searchingFrom)
{
    if (text.isNull() || mSearchMode != TextSearch || criteriaCount() == 0)
        return QBSearchRange::notFound();
    const std::shared_ptr<QBSearchCriterion> &criterion = mCriteria->first();
    if (criterion->dataType() != QBSearchCriterion::StringType)
        return QBSearchRange::notFound();
    // The range is read after stringMatch has succeeded, as it belongs to the criterion's latest
    // match.
    return criterion->stringMatch(text, searchingFrom) ? criterion->lastMatchingStringRange()
                                                       : QBSearchRange::notFound();
}

QBSearchRange QBSearchQuery::findNextMatchInText(const QString &text)
{
    if (mSearchMode != TextSearch || criteriaCount() == 0)
        return QBSearchRange::notFound();
    auto searchFrom = [&](qint32 position) {
        const QBSearchRange found = queryMatchesText(text, position);
        if (!found.isNotFound()) {
            // The next search starts where this match ends.
            const qint64 next = qint64(found.location) + qint64(found.length);
            // A match at 4 of length 3 makes the next search start at 7.
            mObjIndex = qint32(qMin<qint64>(next, std::numeric_limits<qint32>::max()));
        }
        return found;
    };
    QBSearchRange found = searchFrom(mObjIndex);
    if (found.isNotFound() && mWraps && mObjIndex > 0) {
        // If the second pass fails too, the position stays 0, unlike in the entry searches. From
        // position 0 no second pass is needed.
        mObjIndex = 0;
        found = searchFrom(0);
    }
    return found;
}

void QBSearchQuery::addAuxiliaryDataObject(const QVariant &object, const QString &key)
{
    // An invalid value removes the key, so no key is ever stored here without a value.
    if (!object.isValid()) {
        if (mAuxData)
            mAuxData->remove(key);
        return;
    }
    if (!mAuxData)
        mAuxData.emplace();
    mAuxData->insert(key, object);
}

QVariant QBSearchQuery::auxiliaryDataObjectForKey(const QString &key) const
{
    // A missing key gives an invalid QVariant, which the typed getters below turn into false, 0 or
    // 0.0, the same as a stored zero.
    return mAuxData ? mAuxData->value(key) : QVariant();
}

void QBSearchQuery::setAuxiliaryDataBooleanValue(bool value, const QString &key)
{
    addAuxiliaryDataObject(QVariant(value), key);
}

bool QBSearchQuery::auxiliaryDataBooleanValueForKey(const QString &key) const
{
    return auxiliaryDataObjectForKey(key).toBool();
}

void QBSearchQuery::setAuxiliaryDataIntegerValue(qint32 value, const QString &key)
{
    addAuxiliaryDataObject(QVariant(value), key);
}

qint32 QBSearchQuery::auxiliaryDataIntegerValueForKey(const QString &key) const
{
    return auxiliaryDataObjectForKey(key).toInt();
}

void QBSearchQuery::setAuxiliaryDataFloatValue(float value, const QString &key)
{
    // Widening float to double is exact, so the getter gets the same number back.
    addAuxiliaryDataObject(QVariant(double(value)), key);
}

float QBSearchQuery::auxiliaryDataFloatValueForKey(const QString &key) const
{
    return auxiliaryDataObjectForKey(key).toFloat();
}

QString QBSearchQuery::description() const
{
    QString text = QStringLiteral("<QBSearchQuery: 0x%1>, match mode = %2; %3 criteria = \n")
                       .arg(quintptr(this), 0, 16)
                       .arg(mMatchMode)
                       .arg(criteriaCount());
    // Numbered from 1, whereas criterionAtIndex counts from 0.
    for (qint32 i = 0; i < criteriaCount(); ++i)
        text += QStringLiteral("\t%1. %2\n").arg(i + 1).arg(mCriteria->at(i)->description());
    return text;
}

// The position is not written, so a decoded query searches from the start.
void QBSearchQuery::encodeWithCoder(KeyedArchiver &coder) const
{
    coder.encodeInt(mMatchMode, MatchModeKey);
    coder.encodeInt(mSearchMode, SearchModeKey);
    coder.encodeBool(mWraps, WrapsKey);
    if (mCriteria)
        coder.encodeObject(KeyedArchiver::arrayValue(*mCriteria), CriteriaKey);
    if (mAuxData)
        coder.encodeObject(*mAuxData, AuxiliaryDataKey);
}

QBSearchQuery::QBSearchQuery(const KeyedUnarchiver &coder)
{
    mMatchMode = qint32(coder.decodeInt(MatchModeKey));
    mSearchMode = qint32(coder.decodeInt(SearchModeKey));
    mObjIndex = 0;
    mWraps = coder.decodeBool(WrapsKey);
    // Checking for a list first leaves the optional unset when the archive has no criteria.
    if (coder.decodeObject(CriteriaKey).typeId() == QMetaType::QVariantList)
        mCriteria = coder.decodeArrayOfObjectsOfClass<QBSearchCriterion>(CriteriaKey);
    const QVariant auxData = coder.decodeObject(AuxiliaryDataKey);
    if (auxData.typeId() == QMetaType::QVariantMap)
        mAuxData = auxData.toMap();
}

QByteArray QBSearchQuery::archivedData(QString *errorString) const
{
    return KeyedArchiver::archivedDataWithRootObject(*this, errorString);
}

std::shared_ptr<QBSearchQuery> QBSearchQuery::unarchiveFromData(const QByteArray &data, QString *errorString)
{
    // The criterion class is named as well because the criteria are archived as objects inside the
    // query.
    return KeyedUnarchiver::unarchivedObjectOfClass<QBSearchQuery>(
        data, {QBSearchCriterion::keyedArchiveClassName()}, errorString);
}
