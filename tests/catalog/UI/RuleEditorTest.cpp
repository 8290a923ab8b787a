// The rule editor sheet over a running catalog: smart sets are made and
// changed through its rows, and the rows follow the rules they stand for.

#include "CatalogWindowsSupport.h"

#include "catalog/UI/QBAdvancedSearchController.h"
#include "catalog/UI/QBSearchCriterionController.h"
#include "core/Sets/GNSetEntryData_SmartSet.h"
#include "core/Sets/GNSetEntrySetFont.h"
#include "core/Sets/QBSearchCriterion.h"
#include "core/Sets/QBSearchQuery.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using C = QBSearchCriterion;
using Row = QBSearchCriterionController;

// The names come back sorted, so two calls can be compared as wholes whatever order a search put
// the fonts in. It reads just the direct children of the set.
QStringList fontNames(const std::shared_ptr<GNSetEntry> &set)
{
    QStringList names;
    for (const auto &child : set->setEntries())
        names.append(child->setEntryData()->name());
    names.sort();
    return names;
}

// Chooses an item of a popup as the user does.
void choose(QWidget *control, int index)
{
    // The cast gives null for any other kind of widget, and the assertion then ends this helper
    // alone; the calling test goes on.
    auto *popup = qobject_cast<QComboBox *>(control);
    ASSERT_TRUE(popup);
    popup->setCurrentIndex(index);
    // Qt emits activated only when a user picks an item, so setting the index in code isn't
    // enough: the signal is sent by hand to reach slots connected to it.
    Q_EMIT popup->activated(index);
}

// Stands for typing a value and leaving the field. QLineEdit doesn't emit editingFinished on
// setText, so it is emitted here; a plain setText in a test means an entry the user hasn't left
// yet.
void type(QWidget *control, const QString &text)
{
    auto *field = qobject_cast<QLineEdit *>(control);
    ASSERT_TRUE(field);
    field->setText(text);
    Q_EMIT field->editingFinished();
}

// Each test works on the shared rule sheet, the one the running catalog itself opens when a smart
// set is created or its rules are reopened. The tests drive it through its controls and then look
// at both sides: the sheet's own query and the query stored in the set.
class RuleEditor : public AppControllerTest
{
protected:
    void SetUp() override
    {
        AppControllerTest::SetUp();
        editor = QBAdvancedSearchController::sharedQBSearchQueryController();
    }
    void TearDown() override
    {
        // The fixture's own reference goes first and the shared one next, both before the base
        // class tears down, so that a sheet with its rows and query isn't held over into another
        // test.
        editor.reset();
        QBSearchEditor::setSharedQBSearchQueryController(nullptr);
        AppControllerTest::TearDown();
    }

    // Gives the smart sets something to find: a sans and a serif font in one user set, and a
    // second sans font file of another format in the other. A rule for "sans" then has matches
    // while the serif font stays out.
    void startWithFonts()
    {
        start();
        addUserSet(QStringLiteral("Specimens"),
                   {QStringLiteral("fonts/GnfixSans.ttf"), QStringLiteral("fonts/GnfixSerif.otf")});
        addUserSet(QStringLiteral("Suitcases"), {QStringLiteral("fonts/GnfixSans.dfont")});
    }

    std::shared_ptr<QBAdvancedSearchController> editor;
};

} // namespace

TEST_F(RuleEditor, ANewSmartSetOpensOnOneNameRule)
{
    startWithFonts();
    // Nothing here opens the sheet by hand: creating the set does it, so the checks below also
    // cover the way the catalog and the sheet are joined.
    mController->createSmartSet(QStringLiteral("Untitled"));
    ASSERT_TRUE(editor->window()->isVisible());
    EXPECT_TRUE(editor->isSheet());
    EXPECT_EQ(editor->window()->parentWidget(), mController->mainWindow());
    EXPECT_EQ(editor->setNameTextField()->text(), QStringLiteral("Untitled"));
    // This has to be an assertion, as row(0) is used right after it.
    ASSERT_EQ(editor->rowCount(), 1);
    const Row *row = editor->row(0);
    EXPECT_EQ(qobject_cast<QComboBox *>(row->control(Row::PropertyTag))->currentText(), QStringLiteral("name"));
    EXPECT_EQ(qobject_cast<QComboBox *>(row->control(Row::MatchKindTag))->currentText(), QStringLiteral("contains"));
    EXPECT_EQ(qobject_cast<QLineEdit *>(row->control(Row::ValueTag))->text(), QString());
    EXPECT_TRUE(qobject_cast<QCheckBox *>(row->control(Row::IgnoreCaseTag))->isChecked());
    // isVisibleTo asks whether the button would show with its window, so the answer depends on the
    // button being hidden and not on the state of the window. A single rule can't be removed.
    EXPECT_FALSE(editor->removeCriterionButton()->isVisibleTo(editor->window()));
    // With one rule, "all" and "any" give the same fonts, so there is nothing to choose.
    EXPECT_FALSE(editor->searchModePopUp()->isEnabled());
}

TEST_F(RuleEditor, MakesASmartSetWithTwoRulesMatchingAllOrAny)
{
    startWithFonts();
    const auto node = mController->createSmartSet(QStringLiteral("Untitled"));
    // The name is set without editingFinished, so the sheet has to read this field when OK is
    // given.
    editor->setNameTextField()->setText(QStringLiteral("True Type Sans"));
    type(editor->row(0)->control(Row::ValueTag), QStringLiteral("sans"));
    editor->addNewCriterion();
    ASSERT_EQ(editor->rowCount(), 2);
    const Row *typeRow = editor->row(1);
    // The first row already has "name", so the added row starts on "type", with that property's
    // first value chosen.
    EXPECT_EQ(qobject_cast<QComboBox *>(typeRow->control(Row::PropertyTag))->currentText(), QStringLiteral("type"));
    EXPECT_EQ(qobject_cast<QComboBox *>(typeRow->control(Row::EnumerationTag))->currentText(), QStringLiteral("True Type"));
    EXPECT_TRUE(editor->searchModePopUp()->isEnabled());
    EXPECT_TRUE(editor->removeCriterionButton()->isVisibleTo(editor->window()));
    // performSearch is what OK does: it closes the sheet, hands over the name and the rules, and
    // fills the set.
    editor->performSearch();

    EXPECT_FALSE(editor->window()->isVisible());
    EXPECT_EQ(node->setEntryData()->name(), QStringLiteral("True Type Sans"));
    const auto data = std::dynamic_pointer_cast<GNSetEntryData_SmartSet>(node->setEntryData());
    ASSERT_TRUE(data->searchQuery());
    EXPECT_EQ(data->searchQuery()->criteriaCount(), 2);
    // Kept for the second half, where the same fonts must still be found under "any".
    const QStringList allMatch = fontNames(node);
    EXPECT_FALSE(allMatch.isEmpty());
    // The rule was typed as "sans" and still finds "Sans", because a new name rule starts with
    // ignoring case switched on.
    for (const QString &name : allMatch)
        EXPECT_TRUE(name.contains(QStringLiteral("Sans"))) << name.toStdString();

    // Reopened: the rules come back; with "any", the serif font (not
    // "sans") joins for being of a type offered by the second rule, or the
    // name rule alone keeps the same fonts.
    data->handleSmartSetSearch();
    ASSERT_EQ(editor->rowCount(), 2);
    EXPECT_EQ(editor->setNameTextField()->text(), QStringLiteral("True Type Sans"));
    choose(editor->row(1)->control(Row::EnumerationTag), 2); // Open Type
    // Index 1 of the popup is "any"; a new query starts on "all".
    choose(editor->searchModePopUp(), 1);
    EXPECT_EQ(editor->searchQuery()->matchMode(), QBSearchQuery::MatchAny);
    // The sheet edits rules of its own until OK. At this point the sheet's query says "any" while
    // the query in the set still says "all".
    EXPECT_EQ(data->searchQuery()->matchMode(), QBSearchQuery::MatchAll) << "the set's rules change only with OK";
    editor->performSearch();
    EXPECT_EQ(data->searchQuery()->matchMode(), QBSearchQuery::MatchAny);
    const QStringList anyMatch = fontNames(node);
    // This name has no "sans" in it, so the font can only have come in through the second rule,
    // now on Open Type.
    EXPECT_TRUE(anyMatch.contains(QStringLiteral("Gnfix Serif"))) << anyMatch.join(u',').toStdString();
    // The second rule has moved from True Type to Open Type, yet no font may drop out: each of
    // these has "Sans" in its name, and under "any" the first rule alone is enough.
    for (const QString &name : allMatch)
        EXPECT_TRUE(anyMatch.contains(name));

    // The catalog keeps what the sheet made.
    ASSERT_TRUE(mController->saveSetsToFile());
    const QByteArray catalog = readFile(catalogPath());
    EXPECT_TRUE(catalog.contains("True Type Sans"));
}

// OK with a set name of spaces, or none, on a new smart set and on one
// reopened: the sheet says why, in the words the other name sheets use, and
// stays; no search runs and no set is renamed until a name is given.
TEST_F(RuleEditor, ANameOfSpacesOrNoneIsRefusedAndTheSheetStays)
{
    startWithFonts();
    const auto smartSets = category(QStringLiteral("Smart Sets"));
    const auto node = mController->createSmartSet(QStringLiteral("Untitled"));
    const auto data = std::dynamic_pointer_cast<GNSetEntryData_SmartSet>(node->setEntryData());
    ASSERT_TRUE(data);
    // The test clicks the real button, so the refusal is checked on the path a user takes.
    auto *ok = editor->window()->findChild<QPushButton *>(QStringLiteral("okButton"));
    ASSERT_NE(ok, nullptr);
    // The rule is complete before the first OK, which leaves the name as the only reason to
    // refuse.
    type(editor->row(0)->control(Row::ValueTag), QStringLiteral("sans"));

    const struct
    {
        const char *typed;
        const char *told;
    } refused[] = {{"   ", "A name can't be only spaces."}, {"", "A name can't be empty."}};
    // Tries both bad names against the open sheet. The arguments tell what the set must still have
    // afterwards: its name, and the number of rules stored in it, which can differ from the number
    // of rows in the sheet.
    auto refuseEach = [&](const QString &name, int rules) {
        for (const auto &row : refused) {
            SCOPED_TRACE(row.typed);
            editor->setNameTextField()->clear();
            // For the empty case this sends no keys, and the field stays as clear() left it.
            QTest::keyClicks(editor->setNameTextField(), QString::fromLatin1(row.typed));
            // The expected alert and its answer are set up before the click that raises it;
            // verify() then checks them after the click.
            mResponder->answerAlert(QStringLiteral("OK"), QString::fromLatin1(row.told));
            ok->click();
            mResponder->verify();
            EXPECT_TRUE(editor->window()->isVisible());
            EXPECT_TRUE(editor->isSheet());
            EXPECT_EQ(childNames(smartSets), QStringList{name});
            EXPECT_EQ(data->name(), name);
            // A set that has never had an OK may have no query at all, which counts as no rules.
            EXPECT_EQ(data->searchQuery() ? data->searchQuery()->criteriaCount() : 0, rules);
            // The set has fonts exactly when it has stored rules: none before the first OK, and
            // still those of the first search after the reopened sheet was refused.
            EXPECT_EQ(node->numberOfSetEntries() > 0, rules > 0);
        }
    };
    // The sheet has one row by now, but no OK has gone through, so the set itself must have no
    // rules.
    refuseEach(QStringLiteral("Untitled"), 0);

    editor->setNameTextField()->setText(QStringLiteral("Sans"));
    ok->click();
    EXPECT_FALSE(editor->window()->isVisible());
    EXPECT_EQ(childNames(smartSets), QStringList{QStringLiteral("Sans")});
    EXPECT_GT(node->numberOfSetEntries(), 0);

    // Reopened to change its rules: a blank name is refused the same way.
    data->handleSmartSetSearch();
    // The sheet now has two rules and the set one. Expecting 1 below shows that a refused OK
    // doesn't let the added rule through to the set.
    editor->addNewCriterion();
    refuseEach(QStringLiteral("Sans"), 1);
    editor->cancel();
    EXPECT_EQ(data->name(), QStringLiteral("Sans"));
}

TEST_F(RuleEditor, AddingAndRemovingRowsMovesThePropertiesFocusAndWindowHeight)
{
    startWithFonts();
    mController->createSmartSet(QStringLiteral("Untitled"));
    QDialog *window = editor->window();
    // Pending layout work is done before measuring, because all later heights are compared with
    // this one.
    QApplication::processEvents();
    const int oneRow = window->height();
    editor->addNewCriterion();
    QApplication::processEvents();
    EXPECT_EQ(window->height(), oneRow + QBAdvancedSearchController::kRowHeight);
    // The focus goes to the new row's value control, which for a "type" rule is the popup of
    // values.
    EXPECT_EQ(QApplication::focusWidget(), editor->row(1)->control(Row::EnumerationTag));
    editor->addNewCriterion();
    editor->addNewCriterion();
    QStringList properties;
    for (int i = 0; i < editor->rowCount(); ++i)
        properties.append(editor->row(i)->criterion()->name());
    // New rows move on through the properties, and the fourth repeats "classification", so two
    // rows may stand for the same property.
    EXPECT_EQ(properties, (QStringList{QStringLiteral("name"), QStringLiteral("type"), QStringLiteral("classification"),
                                       QStringLiteral("classification")}));
    EXPECT_EQ(editor->searchQuery()->criteriaCount(), 4);
    // Four rows are three more than at the start, so the window is three row heights taller.
    EXPECT_EQ(window->height(), oneRow + 3 * QBAdvancedSearchController::kRowHeight);

    // Three removals undo the three additions and must bring back the first height, with the
    // controls as they were for one rule.
    editor->removeLastCriterion();
    editor->removeLastCriterion();
    editor->removeLastCriterion();
    QApplication::processEvents();
    EXPECT_EQ(window->height(), oneRow);
    EXPECT_EQ(editor->rowCount(), 1);
    EXPECT_EQ(editor->searchQuery()->criteriaCount(), 1);
    EXPECT_FALSE(editor->removeCriterionButton()->isVisibleTo(window));
    EXPECT_FALSE(editor->searchModePopUp()->isEnabled());
    // Removing at one row does nothing: the sheet keeps at least that row here.
    editor->removeLastCriterion();
    EXPECT_EQ(editor->rowCount(), 1);
    editor->cancel();
}

TEST_F(RuleEditor, ChangingAPropertyReplacesTheRowInPlaceAndOKPutsRulesInRowOrder)
{
    startWithFonts();
    const auto node = mController->createSmartSet(QStringLiteral("Untitled"));
    editor->addNewCriterion();
    // This is the query the sheet is working on, kept so that the order of its rules can be
    // watched before and after OK.
    const auto query = editor->searchQuery();
    // Kept only to be compared with the new view, as changing the property replaces the row's
    // view.
    QWidget *firstView = editor->row(0)->view();
    choose(editor->row(0)->control(Row::PropertyTag), 1); // name -> type
    const Row *row = editor->row(0);
    EXPECT_NE(row->view(), firstView);
    // The rule is replaced too, since a "type" rule has a value from a list where a "name" rule
    // has text.
    EXPECT_EQ(row->criterion()->dataType(), C::EnumerationType);
    EXPECT_EQ(qobject_cast<QComboBox *>(row->control(Row::EnumerationTag))->currentText(), QStringLiteral("True Type"));
    EXPECT_EQ(qobject_cast<QComboBox *>(row->control(Row::MatchKindTag))->currentText(), QStringLiteral("is equal to"));
    // Until OK the new rule stands last.
    EXPECT_EQ(query->criterionAtIndex(1), row->criterion());
    // OK puts the rules in the order of the rows, which swaps the two.
    editor->performSearch();
    EXPECT_EQ(query->criterionAtIndex(0), editor->row(0)->criterion());
    EXPECT_EQ(query->criterionAtIndex(1), editor->row(1)->criterion());
    // Still two, so the replaced "name" rule wasn't left behind in the query.
    EXPECT_EQ(query->criteriaCount(), 2);
    (void)node;
}

TEST_F(RuleEditor, ReopeningShowsTheStoredEnumerationValueAndCancelLeavesTheSetAsItWas)
{
    startWithFonts();
    const auto node = mController->createSmartSet(QStringLiteral("Postscript fonts"));
    choose(editor->row(0)->control(Row::PropertyTag), 1);
    // Value 1 isn't the default of a new "type" row, so finding it again after reopening shows
    // that it was stored and not merely preset.
    choose(editor->row(0)->control(Row::EnumerationTag), 1);
    editor->performSearch();
    const auto data = std::dynamic_pointer_cast<GNSetEntryData_SmartSet>(node->setEntryData());
    mController->saveSetsToFile();
    const QByteArray catalogBefore = readFile(catalogPath());
    // The archived bytes are compared later, so a change to anything that goes into the archive
    // would show, not just a change in the number of rules.
    const QByteArray rulesBefore = data->searchQuery()->archivedData();
    // Two empty archives would be equal too, and the comparison after Cancel would then prove
    // nothing.
    ASSERT_FALSE(rulesBefore.isEmpty());
    const QStringList fontsBefore = fontNames(node);

    // This takes the set's rules out of the sheet, so what the reopened sheet shows has to come
    // from the set and can't be left over from before.
    editor->setSearchQuery(nullptr); // another set was shown meanwhile
    data->handleSmartSetSearch();
    ASSERT_EQ(editor->rowCount(), 1);
    EXPECT_EQ(qobject_cast<QComboBox *>(editor->row(0)->control(Row::EnumerationTag))->currentText(),
              QStringLiteral("Postscript"));
    EXPECT_EQ(editor->setNameTextField()->text(), QStringLiteral("Postscript fonts"));

    // Every kind of edit, then Cancel: the rules, the name and the fonts
    // are as they were, and so is what the catalog saves.
    choose(editor->row(0)->control(Row::EnumerationTag), 0);
    editor->addNewCriterion();
    choose(editor->row(1)->control(Row::EnumerationTag), 2);
    editor->setNameTextField()->setText(QStringLiteral("Renamed"));
    editor->cancel();
    EXPECT_EQ(data->searchQuery()->archivedData(), rulesBefore);
    EXPECT_EQ(data->name(), QStringLiteral("Postscript fonts"));
    EXPECT_EQ(fontNames(node), fontsBefore);
    // The catalog is marked dirty by hand so that there is a reason to write it again; the bytes
    // can then be compared with those of the first save.
    GNSetsManager::sharedInstance().setIsDirty(true);
    mController->saveSetsToFile();
    EXPECT_EQ(readFile(catalogPath()), catalogBefore);

    // Opened again, the sheet shows the set's rules, not the cancelled edits;
    // the same edits accepted with OK do change the set.
    data->handleSmartSetSearch();
    ASSERT_EQ(editor->rowCount(), 1);
    EXPECT_EQ(qobject_cast<QComboBox *>(editor->row(0)->control(Row::EnumerationTag))->currentText(),
              QStringLiteral("Postscript"));
    editor->addNewCriterion();
    // The counterpart to Cancel: adding a rule and giving OK brings the set to two rules and
    // changes its archive.
    editor->performSearch();
    EXPECT_EQ(data->searchQuery()->criteriaCount(), 2);
    EXPECT_NE(data->searchQuery()->archivedData(), rulesBefore);
}

TEST_F(RuleEditor, ARangeEnteredBackwardsIsStoredEmpty)
{
    // A delegate offering one Range property.
    struct RangeDelegate : QBSearchControllerDelegate
    {
        // The sheet is given no query, as for a set without rules, and is still expected to open
        // with one row.
        void searchControllerRequestQuery(QBSearchEditor &editor) override { editor.setSearchQuery(nullptr); }
        void searchWithQuery(const std::shared_ptr<QBSearchQuery> &) override { ++searches; }
        QStringList searchableProperties() const override { return {QStringLiteral("size")}; }
        int dataTypeForProperty(const QString &p) const override { return p == QLatin1String("size") ? C::RangeType : -1; }
        QString identifierForProperty(const QString &) const override { return QStringLiteral("size"); }
        QStringList searchableEnumerations(const QBSearchCriterion &) const override { return {}; }
        int searches = 0;
    };
    auto delegate = std::make_shared<RangeDelegate>();
    QBAdvancedSearchController sheet;
    sheet.showSheetInParentWindow(nullptr, delegate);
    ASSERT_EQ(sheet.rowCount(), 1);
    const Row *row = sheet.row(0);
    // The lower bound is only set, without a signal; finishing the upper field must make the row
    // read both.
    qobject_cast<QLineEdit *>(row->control(Row::ValueTag))->setText(QStringLiteral("10"));
    type(row->control(Row::UpperBoundTag), QStringLiteral("4"));
    const QBSearchRange range = row->criterion()->objectValue().value<QBSearchRange>();
    EXPECT_EQ(range.location, 10u);
    // An upper bound of 4 under a lower bound of 10 would give a length of 4 - 10 = -6. The range
    // keeps its start and gets length 0 instead.
    EXPECT_EQ(range.length, 0u);
    // The field is filled again from the stored range, 10 + 0 = 10, so the sheet shows what was
    // kept and not what was typed.
    EXPECT_EQ(qobject_cast<QLineEdit *>(row->control(Row::UpperBoundTag))->text(), QStringLiteral("10"));

    // A delegate that is gone is not asked to search.
    delegate.reset();
    // With nobody left to search for it, OK must still close the sheet.
    sheet.performSearch();
    EXPECT_FALSE(sheet.window()->isVisible());
}

TEST_F(RuleEditor, WithoutPropertiesAddingARuleDoesNothing)
{
    struct EmptyDelegate : QBSearchControllerDelegate
    {
        // This delegate leaves the request unanswered and sets no query, yet the sheet must end up
        // with an empty one of its own, as checked at the end of the test.
        void searchControllerRequestQuery(QBSearchEditor &) override {}
        void searchWithQuery(const std::shared_ptr<QBSearchQuery> &) override {}
        QStringList searchableProperties() const override { return {}; }
        int dataTypeForProperty(const QString &) const override { return -1; }
        QString identifierForProperty(const QString &) const override { return {}; }
        QStringList searchableEnumerations(const QBSearchCriterion &) const override { return {}; }
    };
    auto delegate = std::make_shared<EmptyDelegate>();
    QBAdvancedSearchController sheet;
    sheet.showSheetInParentWindow(nullptr, delegate);
    EXPECT_EQ(sheet.rowCount(), 0);
    // A row needs a property to start from. With none on offer, both the rows and the query stay
    // empty.
    sheet.addNewCriterion();
    EXPECT_EQ(sheet.rowCount(), 0);
    ASSERT_TRUE(sheet.searchQuery());
    EXPECT_EQ(sheet.searchQuery()->criteriaCount(), 0);
}

TEST_F(RuleEditor, ARuleWithAMatchKindItsTypeDoesNotOfferFallsBackToEqual)
{
    startWithFonts();
    const auto node = mController->createSmartSet(QStringLiteral("Odd"));
    auto query = std::make_shared<QBSearchQuery>();
    // Builds a rule that the sheet's own popups wouldn't give: a text value with the match kind
    // "is true".
    auto rule = C::criterionWithString(QStringLiteral("Sans"), C::IsTrue, QStringLiteral("name"));
    rule->setName(QStringLiteral("name"));
    query->addCriterion(rule);
    editor->setSearchQuery(query);
    ASSERT_EQ(editor->rowCount(), 1);
    // Index -1 means that no item is chosen, because the rule's match kind wasn't among those
    // listed for a name.
    EXPECT_EQ(qobject_cast<QComboBox *>(editor->row(0)->control(Row::MatchKindTag))->currentIndex(), -1);
    // The rule object handed in is itself changed to "is equal to", so after loading, the rule no
    // longer has the odd kind even though the popup shows no choice.
    EXPECT_EQ(rule->matchKind(), C::IsEqualTo);
    // Only the match kind is replaced; the text to look for stays.
    EXPECT_EQ(qobject_cast<QLineEdit *>(editor->row(0)->control(Row::ValueTag))->text(), QStringLiteral("Sans"));
    editor->cancel();
    (void)node;
}
