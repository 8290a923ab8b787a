#pragma once

#include "core/Sets/QBSearchCriterion.h"
#include "core/Sets/QBSearchRange.h"
#include "platform/Coding/KeyValueCoding.h"

class KeyedArchiver;
class KeyedUnarchiver;

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

// An ordered list of search rules with a match mode (all rules or any), a
// search mode, a wrap flag, a search position and free-form auxiliary data.
// It searches lists of objects that answer their values by key
// (KeyValueCoding), or a text with its first rule.
class QBSearchQuery
{
public:
    enum MatchMode : qint32 {
        MatchAll = 0, // and every value but 1
        MatchAny = 1,
    };

    enum SearchMode : qint32 {
        FindFirst = 0,
        FindAll = 1, // and every value not named here
        FindLast = 2,
        TextSearch = 5,
    };

    // Match all, find all, position 0, wraps, no rules, no auxiliary data.
    QBSearchQuery() = default;

    // One String rule "contains" text under the identifier "stringValue:".
    static std::shared_ptr<QBSearchQuery> searchQueryForObjectsContainingString(const QString &text);
    // One String rule "contains" text without identifier, for text search.
    static std::shared_ptr<QBSearchQuery> searchQueryForTextContainingString(const QString &text);

    void setMatchMode(qint32 matchMode) { mMatchMode = matchMode; }
    qint32 matchMode() const { return mMatchMode; }
    void setSearchMode(qint32 searchMode) { mSearchMode = searchMode; }
    qint32 searchMode() const { return mSearchMode; }
    void setWraps(bool wraps) { mWraps = wraps; }
    bool wraps() const { return mWraps; }
    // The search position back to the start.
    void reset() { mObjIndex = 0; }
    // The index of the object the last find operation found, -1 when none.
    qint32 foundObjectIndex() const { return mObjIndex - 1; }

    // Appends the rule and answers its index. A missing rule fails the
    // parameter check.
    qint32 addCriterion(const std::shared_ptr<QBSearchCriterion> &criterion);
    qint32 criteriaCount() const { return mCriteria ? qint32(mCriteria->size()) : 0; }
    // Removes that very rule object wherever it stands.
    void removeCriterion(const std::shared_ptr<QBSearchCriterion> &criterion);
    // By position; an index outside the list raises the range exception.
    void removeCriterionAtIndex(qint32 index);
    std::shared_ptr<QBSearchCriterion> criterionAtIndex(qint32 index) const;

    // Whether the object passes the rules: with MatchAny the first rule that
    // matches decides YES (no rules: NO); otherwise the first that fails
    // decides NO (no rules: YES). No object: NO.
    bool queryMatchesObject(const KeyValueCoding *object);
    template<class T>
    bool queryMatchesObject(const std::shared_ptr<T> &object)
    {
        return queryMatchesObject(keyValueCodingOf(object.get()));
    }

    // Every object of the list that the query matches, in the order walked
    // (backwards with FindLast); FindFirst and FindLast stop at the first
    // match and move the position to it. No result (nullopt) for an empty
    // list or a query without rules; an empty list when nothing matched.
    //
    // The list may hold any class of object: one that is not a KeyValueCoding
    // has no values and never matches. The answer holds the list's own
    // pointers, e.g. a set's font nodes:
    //   auto found = query.findAllMatchingObjectsIn(set->setEntries());
    template<class T>
    std::optional<QList<std::shared_ptr<T>>> findAllMatchingObjectsIn(const QList<std::shared_ptr<T>> &list);
    // The next match from the search position on, then (when wrapping) from
    // the start; none when nothing matched, the position then unchanged.
    template<class T>
    std::shared_ptr<T> findNextMatchingObjectIn(const QList<std::shared_ptr<T>> &list);
    // The same backwards, from the end when the position is 0.
    template<class T>
    std::shared_ptr<T> findPrevMatchingObjectIn(const QList<std::shared_ptr<T>> &list);

    // Text search (search mode 5 only, with the first rule, a String rule):
    // the range the rule finds in the text from the position given, or the
    // not-found range.
    QBSearchRange queryMatchesText(const QString &text, qint64 searchingFrom);
    // The next match from the search position, wrapping to the start once
    // when the query wraps; the next search starts at the end of the match.
    QBSearchRange findNextMatchInText(const QString &text);

    // Auxiliary data for the query's user. Storing no value (an invalid
    // QVariant) removes the key.
    void addAuxiliaryDataObject(const QVariant &object, const QString &key);
    QVariant auxiliaryDataObjectForKey(const QString &key) const;
    void setAuxiliaryDataBooleanValue(bool value, const QString &key);
    bool auxiliaryDataBooleanValueForKey(const QString &key) const;
    void setAuxiliaryDataIntegerValue(qint32 value, const QString &key);
    qint32 auxiliaryDataIntegerValueForKey(const QString &key) const;
    void setAuxiliaryDataFloatValue(float value, const QString &key);
    float auxiliaryDataFloatValueForKey(const QString &key) const;

    QString description() const;

    // Keyed archiving. Decoding puts the position back to 0; the criteria
    // list and the auxiliary data are the ones the archive holds (none when
    // it holds none).
    static QString keyedArchiveClassName() { return QStringLiteral("QBSearchQuery"); }
    void encodeWithCoder(KeyedArchiver &coder) const;
    explicit QBSearchQuery(const KeyedUnarchiver &coder);

    // The keyed archive of the query: what a smart set stores, in Base64, in
    // the catalog file. Empty, with a reason, when a value (an Object rule's
    // value or auxiliary data) cannot be archived.
    QByteArray archivedData(QString *errorString = nullptr) const;
    // The query in a keyed archive. Only the two rule classes are decoded:
    // an archive whose root is anything but a query gives none, as does a
    // damaged one (with a reason); other objects inside are left out.
    static std::shared_ptr<QBSearchQuery> unarchiveFromData(const QByteArray &data, QString *errorString = nullptr);

    // Keyed-archive keys.
    static inline const QString MatchModeKey = QStringLiteral("qb_sq_matchmode");
    static inline const QString SearchModeKey = QStringLiteral("qb_sq_searchmode");
    static inline const QString WrapsKey = QStringLiteral("qb_sq_wraps");
    static inline const QString CriteriaKey = QStringLiteral("qb_sq_criteria");
    static inline const QString AuxiliaryDataKey = QStringLiteral("qb_sq_auxiliarydata");

private:
    // One entry of a searched list: its values, and its identity for telling
    // repeated entries apart.
    struct Entry
    {
        const KeyValueCoding *object;
        const void *identity;
    };

    template<class T>
    static const KeyValueCoding *keyValueCodingOf(const T *object);
    template<class T>
    static std::vector<Entry> entriesOf(const QList<std::shared_ptr<T>> &list);

    // The searches over entries answer indexes into the list.
    std::optional<QList<qsizetype>> findAllMatchingIndexes(const std::vector<Entry> &entries);
    qsizetype findNextMatchingIndex(const std::vector<Entry> &entries);
    qsizetype findPrevMatchingIndex(const std::vector<Entry> &entries);
    bool isMatchAt(const std::vector<Entry> &entries, qsizetype index)
    {
        return queryMatchesObject(entries[size_t(index)].object);
    }
    void setPositionAfter(qsizetype index);

    qint32 mMatchMode = MatchAll;
    qint32 mSearchMode = FindAll;
    qint32 mObjIndex = 0;
    bool mWraps = true;
    std::optional<QList<std::shared_ptr<QBSearchCriterion>>> mCriteria;
    std::optional<QVariantMap> mAuxData;
};

template<class T>
const KeyValueCoding *QBSearchQuery::keyValueCodingOf(const T *object)
{
    if constexpr (std::is_base_of_v<KeyValueCoding, T>)
        return object;
    else {
        static_assert(std::is_polymorphic_v<T>, "searched objects must be KeyValueCoding or polymorphic");
        return dynamic_cast<const KeyValueCoding *>(object);
    }
}

template<class T>
std::vector<QBSearchQuery::Entry> QBSearchQuery::entriesOf(const QList<std::shared_ptr<T>> &list)
{
    std::vector<Entry> entries;
    entries.reserve(size_t(list.size()));
    for (const std::shared_ptr<T> &object : list)
        entries.push_back({keyValueCodingOf(object.get()), object.get()});
    return entries;
}

template<class T>
std::optional<QList<std::shared_ptr<T>>> QBSearchQuery::findAllMatchingObjectsIn(const QList<std::shared_ptr<T>> &list)
{
    const std::optional<QList<qsizetype>> indexes = findAllMatchingIndexes(entriesOf(list));
    if (!indexes)
        return std::nullopt;
    QList<std::shared_ptr<T>> found;
    found.reserve(indexes->size());
    for (qsizetype index : *indexes)
        found.append(list[index]);
    return found;
}

template<class T>
std::shared_ptr<T> QBSearchQuery::findNextMatchingObjectIn(const QList<std::shared_ptr<T>> &list)
{
    const qsizetype index = findNextMatchingIndex(entriesOf(list));
    return index < 0 ? nullptr : list[index];
}

template<class T>
std::shared_ptr<T> QBSearchQuery::findPrevMatchingObjectIn(const QList<std::shared_ptr<T>> &list)
{
    const qsizetype index = findPrevMatchingIndex(entriesOf(list));
    return index < 0 ? nullptr : list[index];
}
