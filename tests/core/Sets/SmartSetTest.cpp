/*
 * Checks smart sets, whose children are found by running a stored query over the font nodes of the
 * other sets. A request opens the shared rule editor, the editor is handed queries and the set's
 * name, and OK gives both back and starts the search; searchWithQuery runs the same search without
 * a window. A search replaces the children, posts a notification and marks the catalog changed.
 * The later tests save the rules as Base64 archives inside the set's XML, read them into fresh
 * managers and follow archives that cannot be decoded.
 */
#include "PlayedRuleEditor.h"
#include "SampleCatalog.h"

#include "core/Misc/Base64.h"
#include "core/Misc/XMLDocument.h"
#include "core/Misc/XMLValueHelpers.h"
#include "core/Preferences/GNClassification.h"
#include "core/Preferences/GNPreferences.h"
#include "platform/Coding/KeyedArchiver.h"
#include "platform/Foundation/NotificationCenter.h"

#include <QDomDocument>
#include <QMainWindow>
#include <gtest/gtest.h>

namespace {

using C = QBSearchCriterion;

// Keeps the order and any repeated names, so a font standing in two sets shows up twice.
QStringList namesOf(const QList<std::shared_ptr<GNSetEntry>> &nodes)
{
    QStringList names;
    for (const auto &node : nodes)
        names.append(node->setEntryData()->name());
    return names;
}

// Makes a query with a single rule on the font's name, the kind of rule a new query in the editor
// also starts with.
std::shared_ptr<QBSearchQuery> nameContains(const QString &text)
{
    auto query = std::make_shared<QBSearchQuery>();
    query->addCriterion(C::criterionWithString(text, C::Contains, QStringLiteral("name")));
    return query;
}

std::shared_ptr<GNSetEntryData_SmartSet> smartData(const std::shared_ptr<GNSetEntry> &node)
{
    // The cast gives null for a payload of another class, so a test can also use it to check that
    // a set came back as a smart set.
    return std::dynamic_pointer_cast<GNSetEntryData_SmartSet>(node->setEntryData());
}

// The set tree as the catalog file's "GNSets" element holds it.
QDomDocument writeCatalog()
{
    // The element is a handle to a node of this document, so what the manager writes into it after
    // appendChild travels with the document returned.
    QDomDocument document;
    QDomElement sets = document.createElement(QStringLiteral("GNSets"));
    document.appendChild(sets);
    GNSetsManager::sharedInstance().writeToXML(sets);
    return document;
}

// Reads a "GNSets" element back into an empty sets manager the way the
// catalog program does: categories by identifier, sets by name, a smart-set
// payload for every set under "Smart Sets".
void readCatalog(const QString &xml)
{
    QDomDocument document;
    // A failed assertion leaves just this function. The calling test goes on, so it has to check
    // what was read before using it.
    ASSERT_TRUE(document.setContent(xml));
    // Indexed by the category's identifier: 1, 2 and 3 are the three categories and the first
    // entry fills place 0. The identifier is used without a check, so it must lie between 0 and 3.
    const QString names[] = {QString(), QStringLiteral("System Sets"), QStringLiteral("Smart Sets"),
                             QStringLiteral("User Sets")};
    for (QDomElement element = document.documentElement().firstChildElement(); !element.isNull();
         element = element.nextSiblingElement()) {
        const int dataType = childNamed(element, QStringLiteral("GNNodeIdentifier")).toElement().text().toInt();
        auto category = SampleCatalog::category(names[dataType], dataType);
        for (QDomElement setElement = element.firstChildElement(QStringLiteral("GNSetEntry")); !setElement.isNull();
             setElement = setElement.nextSiblingElement(QStringLiteral("GNSetEntry"))) {
            // The name is needed ahead of the rest, because the payload is built with it before
            // the node reads its element.
            const QString name = childNamed(setElement, QStringLiteral("GNNodeName")).toElement().text();
            std::shared_ptr<GNSetEntryData> data;
            // The category decides the payload class. With a plain payload under "Smart Sets" the
            // stored rules would have no smart set to go to.
            if (dataType == GNSetEntryData::SmartSets)
                data = std::make_shared<GNSetEntryData_SmartSet>(name);
            else
                data = std::make_shared<GNSetEntryData_Set>(name);
            // The node is placed in its category first and reads its element afterwards, which
            // brings in its directory or rules and its fonts.
            SampleCatalog::set(category, name, data)->readXMLData(XMLDocument::fromDomNode(setElement).documentElement());
        }
    }
}

class SmartSet : public ::testing::Test
{
protected:
    // A smart set looks for its editor in this shared place, so the played one has to be installed
    // before a search is requested.
    void SetUp() override { QBSearchEditor::setSharedQBSearchQueryController(editor); }
    // Takes the played editor out again, so that a later test does not open one belonging to a
    // finished fixture.
    void TearDown() override { QBSearchEditor::setSharedQBSearchQueryController(nullptr); }

    // Opens the editor on the smart set, lets edit change the query it shows
    // and confirms with OK.
    void runEditor(const std::shared_ptr<GNSetEntry> &node,
                   const std::function<void(QBSearchQuery &)> &edit = {})
    {
        // Opening and confirming happen in one go, without an event loop. The edit changes the
        // query object the editor is showing, and ok() submits that same object; without an edit
        // the query goes back as it was shown.
        smartData(node)->handleSmartSetSearch();
        ASSERT_TRUE(editor->shown);
        ASSERT_TRUE(editor->searchQuery());
        // An empty std::function must not be called, as it would throw.
        if (edit)
            edit(*editor->searchQuery());
        editor->ok();
    }

    // Held here as well as in the shared place, so a test can still look at the editor after the
    // shared pointer has been cleared.
    std::shared_ptr<PlayedRuleEditor> editor = std::make_shared<PlayedRuleEditor>();
    SampleCatalog catalog;
};

} // namespace

TEST_F(SmartSet, IsASetOfDataTypeTwoWithoutRulesOrFolder)
{
    GNSetEntryData_SmartSet unnamed;
    EXPECT_EQ(unnamed.name(), QString(""));
    auto node = catalog.newSmartSet(QStringLiteral("Sans"));
    const auto data = smartData(node);
    EXPECT_EQ(data->name(), QStringLiteral("Sans"));
    // Type 2 marks a smart set. Its query stays null until a first search gives it one.
    EXPECT_EQ(data->dataType(), 2);
    EXPECT_FALSE(data->isCatagory());
    EXPECT_EQ(data->searchQuery(), nullptr);

    // Without rules it writes neither rules nor a folder.
    QDomDocument document;
    QDomElement sets = document.createElement(QStringLiteral("GNSets"));
    // The node can write itself into a loose element; neither the manager nor a category is
    // needed.
    node->writeXMLData(sets, true);
    const QDomElement element = sets.firstChildElement();
    // Smart and plain sets share this tag, so the identifier 2 in the element is what tells them
    // apart. A plain set would also write a Directory element, even an empty one.
    EXPECT_EQ(element.tagName(), QStringLiteral("GNSetEntry"));
    EXPECT_TRUE(childNamed(element, QStringLiteral("GNSearchQuery")).isNull());
    EXPECT_TRUE(childNamed(element, QStringLiteral("Directory")).isNull());
    EXPECT_EQ(childNamed(element, QStringLiteral("GNNodeIdentifier")).toElement().text(), QStringLiteral("2"));
}

TEST_F(SmartSet, FindsMatchingFontNodesOfTheOtherSetsInSetOrder)
{
    // The window must exist before the search is requested, because the editor is expected to be
    // shown on it.
    QMainWindow window;
    auto node = catalog.newSmartSet(QStringLiteral("Sans"));
    int changes = 0;
    auto observer = NotificationCenter::defaultCenter().addObserver(
        GNSetEntryData_SmartSet::SmartSetDataChangedNotification, [&](const Notification &) { ++changes; });
    // Creating the smart set has already marked the catalog changed, so the flag is cleared to see
    // what the search does.
    GNSetsManager::sharedInstance().setIsDirty(false);

    runEditor(node, [](QBSearchQuery &query) {
        // The new query's one rule is a "name" rule; make it "contains Sans".
        ASSERT_EQ(query.criteriaCount(), 1);
        const auto rule = query.criterionAtIndex(0);
        EXPECT_EQ(rule->identifier(), QStringLiteral("name"));
        EXPECT_EQ(rule->matchKind(), C::Contains);
        // Lower case on purpose: the fonts are called "Gnfix Sans", so the match has to ignore
        // case to find them.
        rule->setObjectValue(QStringLiteral("sans"));
    });
    EXPECT_EQ(editor->shownOn, &window);

    // System Sets first, then User Sets set by set; the other smart set and
    // this one are not searched; a font standing in two sets comes twice.
    const QList<std::shared_ptr<GNSetEntry>> expected = {
        catalog.library->setEntryAtIndex(0), catalog.alpha->setEntryAtIndex(1), catalog.beta->setEntryAtIndex(0),
        catalog.gamma->setEntryAtIndex(1), catalog.gamma->setEntryAtIndex(2)};
    // The lists hold pointers, so this compares node identity and order, not font names.
    EXPECT_EQ(node->setEntries(), expected);
    // The very nodes, which stay in their own sets.
    EXPECT_EQ(expected.at(1)->nodeParent(), catalog.alpha);
    EXPECT_EQ(expected.at(2)->nodeParent(), catalog.beta);
    EXPECT_EQ(catalog.alpha->numberOfSetEntries(), 2);
    // Five fonts were found but one notification was posted: it stands for the whole search, not
    // for a font.
    EXPECT_EQ(changes, 1);
    // A search is a change to save.
    EXPECT_TRUE(GNSetsManager::sharedInstance().isDirty());

    // A second search replaces the fonts; those removed stay where they were.
    runEditor(node, [](QBSearchQuery &query) {
        query.removeCriterionAtIndex(0);
        // The value is a position in the list of type names: 0 is True Type, 1 Postscript and 2
        // Open Type. Two nodes match, the first of alpha and the first of gamma.
        query.addCriterion(C::criterionWithEnumeration(2, C::IsEqualTo, QStringLiteral("typeIndex")));
    });
    EXPECT_EQ(node->setEntries(),
              (QList<std::shared_ptr<GNSetEntry>>{catalog.alpha->setEntryAtIndex(0), catalog.gamma->setEntryAtIndex(0)}));
    EXPECT_EQ(catalog.alpha->numberOfSetEntries(), 2);
    EXPECT_EQ(catalog.beta->numberOfSetEntries(), 1);
    // Clearing the results must leave this link alone. In an ordinary set removeChild sets the
    // child's parent to null, which here would cut a font off from the set it really stands in.
    EXPECT_EQ(expected.at(2)->nodeParent(), catalog.beta);
    EXPECT_EQ(changes, 2);

    // Rules that find nothing, and a query without rules, leave it empty.
    smartData(node)->searchWithQuery(nameContains(QStringLiteral("Mono")));
    EXPECT_EQ(node->numberOfSetEntries(), 0);
    // No rules means no fonts, not all of them. A query of this kind could otherwise flood the set
    // with the whole catalog.
    smartData(node)->searchWithQuery(std::make_shared<QBSearchQuery>());
    EXPECT_EQ(node->numberOfSetEntries(), 0);
}

TEST_F(SmartSet, MatchAnyAndFindFirstRules)
{
    auto node = catalog.newSmartSet(QStringLiteral("Any"));
    auto query = std::make_shared<QBSearchQuery>();
    // One matching rule is enough in this mode. The name rule finds two nodes and the type rule
    // the other five, giving seven, listed in set order and not rule by rule.
    query->setMatchMode(QBSearchQuery::MatchAny);
    query->addCriterion(C::criterionWithString(QStringLiteral("Serif"), C::EndsWith, QStringLiteral("name")));
    query->addCriterion(C::criterionWithEnumeration(0, C::IsEqualTo, QStringLiteral("typeIndex")));
    smartData(node)->searchWithQuery(query);
    // Serif by name, the TrueType fonts (the suitcase's too) by type.
    EXPECT_EQ(node->setEntries(),
              (QList<std::shared_ptr<GNSetEntry>>{catalog.library->setEntryAtIndex(0), catalog.alpha->setEntryAtIndex(0),
                                                  catalog.alpha->setEntryAtIndex(1), catalog.beta->setEntryAtIndex(0),
                                                  catalog.gamma->setEntryAtIndex(0), catalog.gamma->setEntryAtIndex(1),
                                                  catalog.gamma->setEntryAtIndex(2)}));

    // Find-first adds at most one node per set.
    query->setSearchMode(QBSearchQuery::FindFirst);
    // The query is changed in place and run again. Alpha had two matches and gamma three; now the
    // first of each remains, so seven nodes become four.
    smartData(node)->searchWithQuery(query);
    EXPECT_EQ(node->setEntries(),
              (QList<std::shared_ptr<GNSetEntry>>{catalog.library->setEntryAtIndex(0), catalog.alpha->setEntryAtIndex(0),
                                                  catalog.beta->setEntryAtIndex(0), catalog.gamma->setEntryAtIndex(0)}));
}

TEST_F(SmartSet, TheEditorsSetNameAndQuerySlots)
{
    auto node = catalog.newSmartSet(QStringLiteral("Sans"));
    const auto data = smartData(node);
    // The editor is handed copies of the slots' queries: the same rules,
    // never the set's own objects, which it would change as the user edits.
    const auto rules = [](const QList<std::shared_ptr<QBSearchQuery>> &queries) {
        // Archives are compared because a copy is never the same pointer as its source. A null
        // query becomes an empty array, so empty slots can be compared too.
        QList<QByteArray> archives;
        for (const auto &query : queries)
            archives << (query ? query->archivedData() : QByteArray());
        return archives;
    };

    // A new smart set: the editor starts a query of its own.
    data->handleSmartSetSearch();
    EXPECT_EQ(editor->nameOfSet(), QStringLiteral("Sans"));
    // Opening the editor hands over two queries, first a slot and then the set's own. Both are
    // still empty for a new smart set.
    EXPECT_EQ(editor->handedQueries, (QList<std::shared_ptr<QBSearchQuery>>{nullptr, nullptr}));
    const auto first = editor->searchQuery();
    editor->setNameOfSet(QStringLiteral("Sans fonts"));
    editor->ok();
    // OK carries the name typed in the editor back to the set together with the query.
    EXPECT_EQ(data->name(), QStringLiteral("Sans fonts"));
    // The set takes over the very object the editor submitted, which is why the next opening has
    // to hand out a copy of it.
    EXPECT_EQ(data->searchQuery(), first);

    // The next request hands the second slot (empty), then the set's own
    // query is shown.
    editor->handedQueries.clear();
    data->handleSmartSetSearch();
    EXPECT_EQ(rules(editor->handedQueries), rules({nullptr, first}));
    // Equal rules but another object: changes made in the window cannot reach the set before OK.
    EXPECT_NE(editor->handedQueries.last(), first);
    EXPECT_EQ(editor->nameOfSet(), QStringLiteral("Sans fonts"));
    const auto second = nameContains(QStringLiteral("Serif"));
    editor->setSearchQuery(second);
    editor->ok();
    EXPECT_EQ(data->searchQuery(), second);

    // From then on a request hands the query submitted two searches earlier;
    // asking twice hands the same slot.
    PlayedRuleEditor other;
    // A second editor records these direct requests, apart from the shared one. A direct request
    // hands over one query and opens nothing.
    data->searchControllerRequestQuery(other);
    data->searchControllerRequestQuery(other);
    EXPECT_EQ(rules(other.handedQueries), rules({first, first}));
    // Searches move the slots on, requests do not. After first and second a request gives first;
    // after this third search it gives second.
    data->searchWithQuery(nameContains(QStringLiteral("x")));
    data->searchControllerRequestQuery(other);
    EXPECT_EQ(rules({other.handedQueries.last()}), rules({second}));

    // Cancel leaves the set's rules as they were and runs nothing.
    const int before = node->numberOfSetEntries();
    const QByteArray rulesBefore = data->searchQuery()->archivedData();
    data->handleSmartSetSearch();
    // The editor's copy now has two rules while the set's query keeps one, so cancelling has
    // nothing to undo.
    editor->searchQuery()->addCriterion(C::criterionWithString(QStringLiteral("Bold"), C::Contains, QStringLiteral("name")));
    editor->cancel();
    EXPECT_EQ(data->searchQuery()->criteriaCount(), 1);
    // The count alone would miss a changed value inside a rule; the archive covers the whole
    // query.
    EXPECT_EQ(data->searchQuery()->archivedData(), rulesBefore);
    EXPECT_EQ(node->numberOfSetEntries(), before);
}

TEST_F(SmartSet, WithoutAnEditorNothingOpens)
{
    // Undoes what SetUp installed. The fixture still holds the editor, so it can be asked whether
    // it was shown.
    QBSearchEditor::setSharedQBSearchQueryController(nullptr);
    auto node = catalog.newSmartSet(QStringLiteral("Sans"));
    smartData(node)->handleSmartSetSearch();
    EXPECT_FALSE(editor->shown);
    // A search without an editor keeps the set's name.
    smartData(node)->searchWithQuery(nameContains(QStringLiteral("Sans")));
    EXPECT_EQ(smartData(node)->name(), QStringLiteral("Sans"));
    // The search itself does not depend on the editor and finds the same five nodes that the
    // edited query found.
    EXPECT_EQ(node->numberOfSetEntries(), 5);
}

TEST_F(SmartSet, WhatTheRuleEditorIsOffered)
{
    // The classification names come from the shared preferences, and one of them is replaced
    // below, so the test starts from a fresh instance.
    GNPreferences::resetSharedInstance();
    const auto data = smartData(catalog.newSmartSet(QStringLiteral("S")));
    EXPECT_EQ(data->searchableProperties(),
              (QStringList{QStringLiteral("name"), QStringLiteral("type"), QStringLiteral("classification")}));

    struct Row
    {
        const char *property;
        int dataType;
        const char *identifier;
    };
    // A property is offered under one name and stored in a rule under another, for example "type"
    // and "typeIndex". The lookup goes one way and minds case, so "Name" and "typeIndex" give -1
    // and no identifier.
    const Row rows[] = {{"name", 3, "name"},
                        {"type", 9, "typeIndex"},
                        {"classification", 9, "classificationIndex"},
                        {"Name", -1, nullptr},
                        {"typeIndex", -1, nullptr},
                        {"", -1, nullptr}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.property);
        EXPECT_EQ(data->dataTypeForProperty(QString::fromLatin1(row.property)), row.dataType);
        EXPECT_EQ(data->identifierForProperty(QString::fromLatin1(row.property)), QString::fromLatin1(row.identifier));
    }

    const auto type = C::criterionWithEnumeration(0, C::IsEqualTo, QStringLiteral("typeIndex"));
    // The order matters as much as the names: a rule stores the position, so moving an entry would
    // change the meaning of rules already saved.
    EXPECT_EQ(data->searchableEnumerations(*type),
              (QStringList{QStringLiteral("True Type"), QStringLiteral("Postscript"), QStringLiteral("Open Type")}));
    const auto name = C::criterionWithString(QString(), C::Contains, QStringLiteral("name"));
    // A text rule has no fixed values to choose from, so the list is empty.
    EXPECT_TRUE(data->searchableEnumerations(*name).isEmpty());

    // Classification names are read at each call.
    const auto classification = C::criterionWithEnumeration(0, C::IsEqualTo, QStringLiteral("classificationIndex"));
    QStringList names = data->searchableEnumerations(*classification);
    ASSERT_EQ(names.size(), 10);
    // The list counts from 0 and the preferences count classifications from 1, so entry 2 is
    // classification 3.
    EXPECT_EQ(names.at(2), GNPreferences::sharedInstance()->classification(3)->name());
    GNPreferences::sharedInstance()->setClassification(
        3, std::make_shared<GNClassification>(QStringLiteral("Blackletter"), QColor(Qt::red)));
    names = data->searchableEnumerations(*classification);
    EXPECT_EQ(names.at(2), QStringLiteral("Blackletter"));
}

TEST_F(SmartSet, RulesAndFontsSurviveASaveAndARestart)
{
    auto node = catalog.newSmartSet(QStringLiteral("Sans"));
    auto query = nameContains(QStringLiteral("Sans"));
    query->setMatchMode(QBSearchQuery::MatchAny);
    // Both rules pick the same fonts here: the five Sans nodes are also those that are not Open
    // Type. The result stays at five while the saved query has two rules, a match mode and a
    // second kind of comparison to bring back.
    query->addCriterion(C::criterionWithEnumeration(2, C::IsNotEqualTo, QStringLiteral("typeIndex")));
    smartData(node)->searchWithQuery(query);
    const QStringList foundNames = namesOf(node->setEntries());
    ASSERT_EQ(foundNames.size(), 5);

    const QDomDocument saved = writeCatalog();
    // Found by position: child 1 of the root is "Smart Sets", and its child 3 is the second set,
    // after the name, the identifier and the first set. Writing another element before the sets
    // would shift this.
    const QDomElement stored =
        childNamed(saved.documentElement().childNodes().at(1).childNodes().at(3), QStringLiteral("GNSearchQuery"))
            .toElement();
    ASSERT_FALSE(stored.isNull());
    // Base64 lines of 64 characters, ending with a line feed.
    EXPECT_TRUE(stored.text().endsWith(QLatin1Char('\n')));
    EXPECT_EQ(stored.text().indexOf(QLatin1Char('\n')), 64);

    // A new run: nothing of the old tree is left.
    const QString xml = saved.toString(2);
    const QList<std::shared_ptr<GNFont>> fonts = {catalog.sans, catalog.serif, catalog.suitcase};
    // Both managers are replaced, the sets and the font files, so the fonts have to be found again
    // from their saved records.
    GNSetsManager::resetSharedInstance();
    GNFontFilesManager::resetSharedInstance();
    readCatalog(xml);

    const auto &roots = GNSetsManager::sharedInstance().sets();
    ASSERT_EQ(roots.size(), 3);
    // The roots come back in the order they were written: system, smart, user.
    const auto smartSets = roots.at(1);
    ASSERT_EQ(smartSets->numberOfSetEntries(), 2);
    const auto readBack = smartSets->setEntryAtIndex(1);
    const auto data = smartData(readBack);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->name(), QStringLiteral("Sans"));
    ASSERT_TRUE(data->searchQuery());
    EXPECT_EQ(data->searchQuery()->matchMode(), QBSearchQuery::MatchAny);
    // The search mode is stored with the rules; the match mode alone would not tell whether one
    // font or all of them are wanted from a set.
    EXPECT_EQ(data->searchQuery()->searchMode(), QBSearchQuery::FindAll);
    ASSERT_EQ(data->searchQuery()->criteriaCount(), 2);
    EXPECT_EQ(data->searchQuery()->criterionAtIndex(0)->objectValue(), QVariant(QStringLiteral("Sans")));
    EXPECT_EQ(data->searchQuery()->criterionAtIndex(1)->identifier(), QStringLiteral("typeIndex"));
    EXPECT_EQ(data->searchQuery()->criterionAtIndex(1)->matchKind(), C::IsNotEqualTo);

    // The fonts stand as saved, as nodes of the smart set's own, and are
    // fonts again, under the names they were saved with.
    ASSERT_EQ(readBack->numberOfSetEntries(), 5);
    for (const auto &child : readBack->setEntries()) {
        // This differs from a fresh search. Found nodes keep the parent they were found under,
        // while nodes read from the file belong to the smart set itself.
        EXPECT_EQ(child->nodeParent(), readBack);
        EXPECT_TRUE(child->valueForKey(QStringLiteral("typeIndex")).isValid());
    }
    EXPECT_EQ(namesOf(readBack->setEntries()),
              (QStringList{QStringLiteral("Gnfix Sans"), QStringLiteral("Gnfix Sans"), QStringLiteral("Gnfix Sans"),
                           QStringLiteral("Gnfix Sans"), QStringLiteral("Gnfix Sans")}));

    // Writing again gives the same rules.
    const QDomDocument again = writeCatalog();
    // Saving a catalog nobody has changed must give the same text, so encoding a decoded query may
    // not alter it.
    EXPECT_EQ(childNamed(again.documentElement().childNodes().at(1).childNodes().at(3), QStringLiteral("GNSearchQuery"))
                  .toElement()
                  .text(),
              stored.text());

    // The read rules run as before.
    data->searchWithQuery(data->searchQuery());
    // The set's own query is passed back in, and the loaded nodes are replaced by found ones. Five
    // and not ten shows that neither the old children nor other smart sets add to the result.
    EXPECT_EQ(readBack->numberOfSetEntries(), 5);
}

TEST_F(SmartSet, ADamagedRuleArchiveIsKeptAsItWas)
{
    auto query = nameContains(QStringLiteral("Sans"));
    const QByteArray good = query->archivedData();
    // A well-formed archive whose root is a single rule. Decoding gets further here than with
    // plain bytes and must still refuse it, because the root object is not a query.
    const QByteArray criterionOnly = KeyedArchiver::archivedDataWithRootObject(
        *C::criterionWithString(QStringLiteral("Sans"), C::Contains, QStringLiteral("name")));

    struct Case
    {
        const char *what;
        QString text;
    };
    // The texts fail at different stages, from the Base64 to the archive to its root object. The
    // empty one counts as unreadable too: the element is present, so it is not the same as having
    // no rules.
    const Case cases[] = {
        {"not Base64", QStringLiteral("%% this is no archive %%\n")},
        {"Base64 of plain text", Base64::encodeBase64("just a few bytes")},
        {"a rule instead of rules", Base64::encodeBase64(criterionOnly)},
        {"a cut archive", Base64::encodeBase64(good.left(good.size() / 2))},
        {"empty", QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Needed in each round, or the sets would pile up and index 0 would still be the category
        // of the first case.
        GNSetsManager::resetSharedInstance();
        // The damaged set comes first and has a font, so a reader that gave up there would visibly
        // lose that font and the good set after it. One arg call fills both places at once, so
        // percent signs in the damaged text are not taken for place markers.
        const QString xml =
            QStringLiteral("<GNSets><GNSetEntryCatagory><GNNodeName>Smart Sets</GNNodeName>"
                           "<GNNodeIdentifier>2</GNNodeIdentifier>"
                           "<GNSetEntry><GNNodeName>Broken</GNNodeName><GNNodeIdentifier>2</GNNodeIdentifier>"
                           "<GNSearchQuery>%1</GNSearchQuery>"
                           "<GNSetEntrySetFont><GNNodeName>Lost</GNNodeName><GNNodeIdentifier>4</GNNodeIdentifier>"
                           "</GNSetEntrySetFont></GNSetEntry>"
                           "<GNSetEntry><GNNodeName>Good</GNNodeName><GNNodeIdentifier>2</GNNodeIdentifier>"
                           "<GNSearchQuery>%2</GNSearchQuery></GNSetEntry>"
                           "</GNSetEntryCatagory></GNSets>")
                .arg(c.text.toHtmlEscaped(), Base64::encodeBase64(good));
        readCatalog(xml);

        // value() gives a null pointer for an empty list, so a failed read ends in the assertion
        // below and not in a bad access.
        const auto smartSets = GNSetsManager::sharedInstance().sets().value(0);
        ASSERT_TRUE(smartSets);
        ASSERT_EQ(smartSets->numberOfSetEntries(), 2);
        const auto broken = smartData(smartSets->setEntryAtIndex(0));
        // The null query says there is nothing to run, and the flag says why: rules are stored but
        // could not be read.
        EXPECT_EQ(broken->searchQuery(), nullptr);
        EXPECT_TRUE(broken->hasUnreadableSearchQuery());
        // Its fonts and the sets after it are read.
        EXPECT_EQ(smartSets->setEntryAtIndex(0)->numberOfSetEntries(), 1);
        const auto goodSet = smartData(smartSets->setEntryAtIndex(1));
        ASSERT_TRUE(goodSet->searchQuery());
        EXPECT_EQ(goodSet->searchQuery()->criteriaCount(), 1);

        // Written back unchanged.
        const QDomDocument written = writeCatalog();
        const QDomNode brokenElement = written.documentElement().firstChildElement().firstChildElement(QStringLiteral("GNSetEntry"));
        // The original text must come back exactly, line feed included. Writing nothing, or an
        // empty query, would destroy rules that another program might still read.
        EXPECT_EQ(childNamed(brokenElement, QStringLiteral("GNSearchQuery")).toElement().text(), c.text);

        // New rules replace the stored text.
        broken->searchWithQuery(nameContains(QStringLiteral("Serif")));
        // A new search has to drop the kept text; if it stayed, the next save could write the old
        // rules over the new ones.
        EXPECT_FALSE(broken->hasUnreadableSearchQuery());
        const QDomDocument replaced = writeCatalog();
        const QString text =
            childNamed(replaced.documentElement().firstChildElement().firstChildElement(QStringLiteral("GNSetEntry")),
                       QStringLiteral("GNSearchQuery"))
                .toElement()
                .text();
        // Decodes the saved text instead of asking the set, so it is the file that is shown to
        // hold the new rules.
        const auto decoded = QBSearchQuery::unarchiveFromData(Base64::decodeBase64(text));
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->criterionAtIndex(0)->objectValue(), QVariant(QStringLiteral("Serif")));
    }
}
