#pragma once

#include "core/Sets/GNSetEntryData_Set.h"
#include "core/Sets/QBSearchEditor.h"

#include <memory>

class QBSearchQuery;

// The payload of a smart set: a set under "Smart Sets" whose fonts are found
// by rules. It keeps the rules, serves the rule editor as its delegate, and on
// OK fills its node with every matching font node of the other sets (the very
// nodes, which stay in their own sets as well).
//
// In the catalog file the rules are the element "GNSearchQuery" holding the
// query's keyed archive in Base64.
class GNSetEntryData_SmartSet : public GNSetEntryData_Set, public QBSearchControllerDelegate
{
public:
    static inline const QString SearchQueryElement = QStringLiteral("GNSearchQuery");
    static inline const QString SmartSetDataChangedNotification = QStringLiteral("SmartSetDataChanged");

    // An empty name, data type 2, no rules.
    GNSetEntryData_SmartSet();
    explicit GNSetEntryData_SmartSet(const QString &name);

    const std::shared_ptr<QBSearchQuery> &searchQuery() const { return mSearchQuery; }
    void setSearchQuery(const std::shared_ptr<QBSearchQuery> &query);

    // Writes "GNSearchQuery" when there are rules (or, unchanged, the text of
    // a stored rule archive that could not be read); no folder element.
    void writeXMLDataSelf(QDomElement element) override;
    // Takes the rules from "GNSearchQuery" without running them. An archive
    // that does not decode leaves the set without rules, keeps the element's
    // text to be written back as it was, and is reported in the log.
    void readXMLData(const XMLElement &element) override;
    // Whether the catalog held rules for this set that could not be read.
    bool hasUnreadableSearchQuery() const { return !mUnreadableSearchQuery.isNull(); }

    // The two queries submitted last, taken in turn by the editor's requests.
    void setQuery1(const std::shared_ptr<QBSearchQuery> &query) { _q1 = query; }
    void setQuery2(const std::shared_ptr<QBSearchQuery> &query) { _q2 = query; }

    // Opens the shared rule editor on the main window for this set, with its
    // name and rules.
    void handleSmartSetSearch();

    // The rule editor's delegate.
    void searchControllerRequestQuery(QBSearchEditor &editor) override;
    // Replaces the node's children by every font node of the sets outside
    // "Smart Sets" that the query matches, set by set, takes the editor's set
    // name, and posts "SmartSetDataChanged".
    void searchWithQuery(const std::shared_ptr<QBSearchQuery> &query) override;
    QStringList searchableProperties() const override;
    int dataTypeForProperty(const QString &property) const override;
    QString identifierForProperty(const QString &property) const override;
    QStringList searchableEnumerations(const QBSearchCriterion &criterion) const override;

private:
    std::shared_ptr<QBSearchQuery> mSearchQuery;
    std::shared_ptr<QBSearchQuery> _q1;
    std::shared_ptr<QBSearchQuery> _q2;
    qint32 _qx = 0;
    // The text of a "GNSearchQuery" element that did not decode; null when
    // none.
    QString mUnreadableSearchQuery;
};
