/*
 * Stores, edits and runs the rules of a smart set. handleSmartSetSearch opens the shared editor
 * with a copy of the rules; when the user accepts, searchWithQuery takes the edited query, empties
 * the node and refills it with matches from the other categories. Loading restores the rules but
 * does not search. mSearchQuery and mUnreadableSearchQuery are never both set, so at most one of
 * them supplies the saved element.
 */
#include "core/Sets/GNSetEntryData_SmartSet.h"

#include "core/Misc/Base64.h"
#include "core/Misc/XMLValueHelpers.h"
#include "core/Preferences/GNClassification.h"
#include "core/Preferences/GNPreferences.h"
#include "core/Sets/GNDetachedSetTree.h"
#include "core/Sets/GNSetEntry.h"
#include "core/Sets/GNSetsManager.h"
#include "core/Sets/QBSearchCriterion.h"
#include "core/Sets/QBSearchQuery.h"
#include "platform/Foundation/NotificationCenter.h"

#include <QDomDocument>
#include <QtDebug>

namespace {

// The properties of a font node that rules can test.
struct SearchableProperty
{
    const char *name;
    int dataType;
    const char *identifier;
};

// For enumerations the identifier differs from the name: "type" maps to "typeIndex".
// searchableEnumerations compares against these identifiers, so both places must change together.
constexpr SearchableProperty SearchableProperties[] = {
    {"name", QBSearchCriterion::StringType, "name"},
    {"type", QBSearchCriterion::EnumerationType, "typeIndex"},
    {"classification", QBSearchCriterion::EnumerationType, "classificationIndex"},
};

// The pointer leads into the static table and stays valid. Null means no such property, which the
// callers turn into -1 or a null string.
const SearchableProperty *searchableProperty(const QString &name)
{
    for (const SearchableProperty &property : SearchableProperties)
        if (name == QLatin1String(property.name))
            return &property;
    return nullptr;
}

constexpr int ClassificationCount = 10;

// The rule editor changes the query it shows as the user edits. It is given
// a copy, so that Cancel leaves the set's own rules as they were; the copy
// comes back through searchWithQuery when the user accepts it.
std::shared_ptr<QBSearchQuery> copyForEditing(const std::shared_ptr<QBSearchQuery> &query)
{
    if (!query)
        return nullptr;
    QString reason;
    const QByteArray archive = query->archivedData(&reason);
    // The copy is made by archiving the query and reading it back; an empty archive already counts
    // as failure.
    const auto copy = archive.isEmpty() ? nullptr : QBSearchQuery::unarchiveFromData(archive, &reason);
    if (!copy) {
        qWarning().noquote() << "The rules are edited in place (they cannot be copied):" << reason;
        return query;
    }
    return copy;
}

} // namespace

GNSetEntryData_SmartSet::GNSetEntryData_SmartSet() : GNSetEntryData_SmartSet(QLatin1String("")) {}

GNSetEntryData_SmartSet::GNSetEntryData_SmartSet(const QString &name) : GNSetEntryData_Set(name)
{
    // The delegated constructor has set UserSets, so the type is replaced here.
    setDataType(SmartSets);
}

void GNSetEntryData_SmartSet::setSearchQuery(const std::shared_ptr<QBSearchQuery> &query)
{
    mSearchQuery = query;
    // New rules replace whatever the catalog held.
    mUnreadableSearchQuery = QString();
}

void GNSetEntryData_SmartSet::writeXMLDataSelf(QDomElement element)
{
    if (element.isNull())
        return;
    if (mSearchQuery) {
        QString reason;
        const QByteArray archive = mSearchQuery->archivedData(&reason);
        if (archive.isEmpty()) {
            qWarning().noquote() << QStringLiteral("The rules of the smart set \"%1\" could not be stored: %2")
                                        .arg(mName, reason);
            return;
        }
        addStringValueToXMLElement(element, SearchQueryElement, Base64::encodeBase64(archive));
        return;
    }
    if (!mUnreadableSearchQuery.isNull())
        addStringValueToXMLElement(element, SearchQueryElement, mUnreadableSearchQuery);
}

void GNSetEntryData_SmartSet::readXMLData(const XMLElement &element)
{
    const XMLElement node = element.childNamed(SearchQueryElement.toStdString());
    // A missing element leaves the current rules as they are.
    if (node.isNull())
        return;
    const QString text = node.text();
    QString reason;
    std::shared_ptr<QBSearchQuery> query = QBSearchQuery::unarchiveFromData(Base64::decodeBase64(text), &reason);
    if (!query) {
        GNDetachedSetTree::log(QtWarningMsg,
                               QStringLiteral("The rules of the smart set \"%1\" cannot be read (%2); the set "
                                              "keeps its fonts and its stored rules are kept as they are.")
                                   .arg(mName, reason.isEmpty() ? QStringLiteral("not a rule archive") : reason));
        mSearchQuery.reset();
        // A null text is kept as an empty one, because hasUnreadableSearchQuery takes null to mean
        // that nothing was kept.
        mUnreadableSearchQuery = text.isNull() ? QLatin1String("") : text;
        return;
    }
    setSearchQuery(query);
}

void GNSetEntryData_SmartSet::handleSmartSetSearch()
{
    const std::shared_ptr<QBSearchEditor> editor = QBSearchEditor::sharedQBSearchQueryController();
    if (!editor) {
        qWarning("The rule editor is not available.");
        return;
    }
    // Without a shared_ptr owning this payload the lock gives null, and so does the delegate.
    // Otherwise the delegate shares ownership with the payload while pointing at its
    // QBSearchControllerDelegate part, so holding it keeps the payload alive.
    const std::shared_ptr<GNSetEntryData> self = weak_from_this().lock();
    const std::shared_ptr<QBSearchControllerDelegate> delegate =
        self ? std::shared_ptr<QBSearchControllerDelegate>(self, static_cast<QBSearchControllerDelegate *>(this))
             : nullptr;
    editor->showSheetInParentWindow(QBSearchEditor::applicationMainWindow(), delegate);
    editor->setNameOfSet(name());
    if (mSearchQuery)
        editor->setSearchQuery(copyForEditing(mSearchQuery));
}

// Hands out the older of the two kept queries. From _qx 0, submitting A fills _q2 and sets _qx to
// 1; submitting B fills _q1 and sets it to 2. A request now gets A from _q2. Asking again gives A
// again, since a request does not switch slots.
void GNSetEntryData_SmartSet::searchControllerRequestQuery(QBSearchEditor &editor)
{
    if (_qx > 1) {
        editor.setSearchQuery(copyForEditing(_q2));
        _qx = 2;
    } else {
        editor.setSearchQuery(copyForEditing(_q1));
        _qx = 1;
    }
}

void GNSetEntryData_SmartSet::searchWithQuery(const std::shared_ptr<QBSearchQuery> &query)
{
    const std::shared_ptr<GNSetEntry> node = parentSetEntry();
    // The nodes found last time stay in the sets they came from.
    if (node)
        node->removeChildren();

    // Overwrites the older or still empty slot, then flips _qx so that the other slot is handed
    // out next.
    if (_qx == 1) {
        setQuery1(query);
        _qx = 2;
    } else {
        setQuery2(query);
        _qx = 1;
    }
    setSearchQuery(query);

    if (const std::shared_ptr<QBSearchEditor> editor = QBSearchEditor::sharedQBSearchQueryController()) {
        // Through the node, so every window showing the set shows the name.
        const QString editedName = editor->nameOfSet();
        // GNSetEntry::setName ignores a null name itself; the direct path needs its own test.
        if (node)
            node->setName(editedName);
        else if (!editedName.isNull())
            setName(editedName);
    }

    // A null query skips the search: the node stays empty, yet the change is still marked and
    // posted below.
    if (node && query) {
        // Smart sets never search smart sets, this one included.
        const QList<std::shared_ptr<GNSetEntry>> roots = GNSetsManager::sharedInstance().sets();
        for (const std::shared_ptr<GNSetEntry> &root : roots) {
            if (!root || root->setEntryDataType() == SmartSets)
                continue;
            const QList<std::shared_ptr<GNSetEntry>> sets = root->setEntries();
            for (const std::shared_ptr<GNSetEntry> &set : sets) {
                // Searches the direct children of each set. Nothing here merges results: a font
                // with a node in each of two sets is added twice when both nodes match.
                const auto found = query->findAllMatchingObjectsIn(set->setEntries());
                if (!found)
                    continue;
                for (const std::shared_ptr<GNSetEntry> &font : *found)
                    node->addSetEntry(font);
            }
        }
    }

    // The new rules and fonts are to be saved like any other change.
    GNSetsManager::sharedInstance().setIsDirty(true);
    // Posted last, so that receivers find the new name, rules and fonts in place.
    NotificationCenter::defaultCenter().postNotification(SmartSetDataChangedNotification);
}

QStringList GNSetEntryData_SmartSet::searchableProperties() const
{
    QStringList names;
    for (const SearchableProperty &property : SearchableProperties)
        names.append(QLatin1String(property.name));
    return names;
}

int GNSetEntryData_SmartSet::dataTypeForProperty(const QString &property) const
{
    const SearchableProperty *found = searchableProperty(property);
    return found ? found->dataType : -1;
}

QString GNSetEntryData_SmartSet::identifierForProperty(const QString &property) const
{
    const SearchableProperty *found = searchableProperty(property);
    return found ? QString::fromLatin1(found->identifier) : QString();
}

QStringList GNSetEntryData_SmartSet::searchableEnumerations(const QBSearchCriterion &criterion) const
{
    if (criterion.identifier() == QLatin1String("typeIndex"))
        return {QStringLiteral("True Type"), QStringLiteral("Postscript"), QStringLiteral("Open Type")};
    if (criterion.identifier() == QLatin1String("classificationIndex")) {
        // Read each time, so a renamed classification shows its new name.
        QStringList names;
        const GNPreferences *preferences = GNPreferences::sharedInstance();
        // Numbers start at 1, so classification 1 lands at list position 0 and 10 at position 9. A
        // missing one adds a null string instead of being skipped, which keeps the later names in
        // their places.
        for (int number = 1; number <= ClassificationCount; ++number) {
            const auto classification = preferences ? preferences->classification(number) : nullptr;
            names.append(classification ? classification->name() : QString());
        }
        return names;
    }
    // Other identifiers, such as "name", have no list of values to choose from.
    return {};
}
