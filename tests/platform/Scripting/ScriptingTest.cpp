/*
 * Checks scripting without a bus, from the text of a specifier up to the values sent over D-Bus.
 * Each engine test builds its own FakeCatalog and a ScriptingEngine over its application, sends
 * requests by specifier, and compares both the reply and the state of the catalog, so a change
 * made in one test is not seen in another. The engine reports failures as numbers in the reply,
 * while the parser, the coercions and the bus conversions throw, and errorOf turns those
 * exceptions into numbers that can be compared. Within a test the order of steps can matter, since
 * renames and selections stay in force.
 */
#include "ScriptingTestModel.h"

#include "platform/Scripting/ScriptObjectPath.h"
#include "platform/Scripting/ScriptingEngine.h"
#include "platform/Scripting/ScriptingService.h"

#include <QDBusArgument>
#include <QDBusVariant>
#include <QRectF>
#include <gtest/gtest.h>

namespace {

// Names the set by position, so it still reaches the set after a test has renamed it.
const QString MySet = QStringLiteral("orderedSetCatagories[2]/orderedSets[1]");
// Reaches the same set by name, so it works only while the set is still called "My Set".
const QString ThirdFont = QStringLiteral("orderedSetCatagories[2]/orderedSets[\"My Set\"]/orderedFonts[2]");

// Gives the number of the ScriptException the body throws, or 0 when it returns normally. An
// exception of another type is not caught here and fails the test.
int errorOf(const std::function<void()> &body)
{
    try {
        body();
    } catch (const ScriptException &e) {
        return e.errorNumber();
    }
    return 0;
}

} // namespace

// Each text is checked three ways: the steps it is read into, the one form it is written back in,
// and that this form reads as the same path again.
TEST(ScriptObjectPath, ReadsTheTextFormAndWritesItBack)
{
    struct Case
    {
        const char *text;
        QList<ScriptObjectPath::Step> steps;
        const char *canonical;
    };
    using S = ScriptObjectPath;
    // Spaces around steps and brackets are dropped, and single quotes become double ones. A name
    // keeps its inner quotes and backslashes, escaped when written. The lowest index is spelled
    // -2147483647 - 1 because 2147483648 does not fit an int before the minus applies.
    const Case cases[] = {
        {"", {}, ""},
        {" / ", {}, ""},
        {"orderedSetCatagories[2]", {S::indexStep("orderedSetCatagories", 2)}, "orderedSetCatagories[2]"},
        {"/ orderedSetCatagories [ -1 ] / orderedSets[ 'My Set' ]",
         {S::indexStep("orderedSetCatagories", -1), S::nameStep("orderedSets", "My Set")},
         "orderedSetCatagories[-1]/orderedSets[\"My Set\"]"},
        {R"(a[0]/b["say \"hi\" \\ it's"]/c[7])",
         {S::indexStep("a", 0), S::nameStep("b", R"(say "hi" \ it's)"), S::indexStep("c", 7)},
         R"(a[0]/b["say \"hi\" \\ it's"]/c[7])"},
        {"k[\"\"]", {S::nameStep("k", "")}, "k[\"\"]"},
        {"k[-2147483648]", {S::indexStep("k", -2147483647 - 1)}, "k[-2147483648]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const ScriptObjectPath parsed = ScriptObjectPath::fromString(QString::fromUtf8(c.text));
        EXPECT_EQ(parsed, ScriptObjectPath(c.steps));
        EXPECT_EQ(parsed.toString(), QString::fromUtf8(c.canonical));
        // Reading the written form again shows that the escaping loses nothing, which matters
        // because scripts send back specifiers they were given.
        EXPECT_EQ(ScriptObjectPath::fromString(parsed.toString()), parsed);
    }
}

// The texts break off at different places: no bracket, an unclosed bracket or quote, a lone
// backslash at the end, a missing or trailing slash, a key that does not start as a name. The
// index 2147483648 is one more than an int holds and is refused, not wrapped round.
TEST(ScriptObjectPath, RefusesMalformedTextAsCantCoerce)
{
    for (const char *text : {"orderedSets", "orderedSets[", "orderedSets[]", "orderedSets[x]", "[0]",
                             "orderedSets[0]orderedFonts[1]", "orderedSets[0]/", "orderedSets[\"open]",
                             "orderedSets[0", "2sets[0]", "orderedSets[2147483648]", "orderedSets[\"a\\"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(errorOf([&] { ScriptObjectPath::fromString(QString::fromUtf8(text)); }),
                  ScriptErrorNumber::CantCoerce);
    }
}

TEST(ScriptingEngine, ResolvesSpecifiersByIndexAndNameOrAnswersTheErrorNumber)
{
    FakeCatalog catalog;
    ScriptingEngine engine(catalog.application);
    struct Case
    {
        const char *specifier;
        const char *name; // the name of the object reached, or nullptr
        int error;
    };
    // Negative indexes count from the end: of three sets, -3 is the first, Alpha, and -4 is out of
    // range. NoSuchObject means the relation exists but has no such element, and names must match
    // in case; DoesNotUnderstand means the object has no such relation at all. Malformed text
    // gives CantCoerce, so get turns the parser's exception into a reply.
    const Case cases[] = {
        {"orderedSetCatagories[0]", "System Sets", 0},
        {"orderedSetCatagories[2]/orderedSets[1]", "My Set", 0},
        {"orderedSetCatagories[\"User Sets\"]/orderedSets['Gamma']", "Gamma", 0},
        {"orderedSetCatagories[-1]/orderedSets[-3]", "Alpha", 0},
        {"orderedSetCatagories[2]/orderedSets[\"My Set\"]/orderedFonts[2]", "Font C", 0},
        {"orderedSetCatagories[3]", nullptr, ScriptErrorNumber::NoSuchObject},
        {"orderedSetCatagories[-4]", nullptr, ScriptErrorNumber::NoSuchObject},
        {"orderedSetCatagories[0]/orderedSets[0]", nullptr, ScriptErrorNumber::NoSuchObject},
        {"orderedSetCatagories[2]/orderedSets[\"my set\"]", nullptr, ScriptErrorNumber::NoSuchObject},
        {"orderedSets[0]", nullptr, ScriptErrorNumber::DoesNotUnderstand},
        {"orderedSetCatagories[2]/orderedFonts[0]", nullptr, ScriptErrorNumber::DoesNotUnderstand},
        {"orderedSetCatagories[2]/orderedSets[1]/orderedFonts[0]/orderedFonts[0]", nullptr,
         ScriptErrorNumber::DoesNotUnderstand},
        {"orderedSetCatagories[2", nullptr, ScriptErrorNumber::CantCoerce},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.specifier);
        const ScriptReply reply = engine.get(QString::fromUtf8(c.specifier), QStringLiteral("name"));
        EXPECT_EQ(reply.errorNumber, c.error) << reply.errorMessage.toStdString();
        // A failed case must leave the result invalid, so a caller cannot take an old or half-made
        // value for an answer.
        if (c.name)
            EXPECT_EQ(reply.result.toString(), QString::fromUtf8(c.name));
        else
            EXPECT_FALSE(reply.result.isValid());
    }

    // The message names the step that failed.
    const ScriptReply missing = engine.get(QStringLiteral("orderedSetCatagories[2]/orderedSets[9]/orderedFonts[0]"),
                                           QStringLiteral("name"));
    // The specifier in the message stops at the second step, where resolving failed, and leaves
    // out the font step that was never tried.
    EXPECT_EQ(missing.errorText(),
              QStringLiteral("-1728: Can't get orderedSetCatagories[2]/orderedSets[9]: there are 3 elements."));
    // The empty specifier is the application.
    EXPECT_EQ(engine.get(QString(), QStringLiteral("name")).result, QVariant(QStringLiteral("Glyphnest")));
    EXPECT_EQ(engine.get(QString(), QStringLiteral("class")).result, QVariant(QStringLiteral("application")));
}

// Goes from object to specifier, the reverse of the test above, and resolves the result to see
// that it reaches the same object.
TEST(ScriptingEngine, ScriptObjectPathIsTheIndexWithinTheParentAndResolvesBack)
{
    FakeCatalog catalog;
    ScriptingEngine engine(catalog.application);
    const auto gamma = catalog.userSets->children.at(2);
    const auto font = catalog.mySet->children.at(1);

    const auto setSpecifier = engine.objectSpecifier(gamma);
    ASSERT_TRUE(setSpecifier);
    // Index 2 within its category, not within the whole catalog.
    EXPECT_EQ(setSpecifier->toString(), QStringLiteral("orderedSetCatagories[2]/orderedSets[2]"));
    // Compares pointers, so a different object with the same name would not pass.
    EXPECT_EQ(engine.resolve(*setSpecifier), gamma);
    // The specifier can also be read as a property. The font is asked for by name and answered by
    // index: "Font B" is orderedFonts[1].
    EXPECT_EQ(engine.get(MySet + QStringLiteral("/orderedFonts[\"Font B\"]"), QStringLiteral("objectSpecifier")).result,
              QVariant(MySet + QStringLiteral("/orderedFonts[1]")));
    EXPECT_EQ(engine.resolve(*engine.objectSpecifier(font)), font);
    // The application's specifier is an empty path, which is a valid answer and not the same as
    // having none.
    EXPECT_EQ(engine.objectSpecifier(catalog.application), ScriptObjectPath());

    // A node without parent that the application does not list, and a node
    // whose parent does not hold it, have none.
    auto detached = std::make_shared<FakeNode>(FakeNode::Kind::Set, QStringLiteral("Loose"), catalog.selection);
    EXPECT_FALSE(engine.objectSpecifier(detached));
    auto orphan = std::make_shared<FakeNode>(FakeNode::Kind::Font, QStringLiteral("Orphan"), catalog.selection);
    // Only the link upwards is set; the set's list of children does not contain this font. A
    // specifier is an index in that list, so there is none to give.
    orphan->parent = catalog.mySet;
    EXPECT_FALSE(engine.objectSpecifier(orphan));
    // Nor does a font under a set that has itself been taken out.
    auto lost = catalog.userSets->children.takeAt(0);
    // The font has its place in its set, but the set is no longer among the children of its
    // category. Each level up to the application has to hold the one below it.
    EXPECT_FALSE(engine.objectSpecifier(lost->add(FakeNode::Kind::Font, QStringLiteral("Deep"))));
}

// The steps share one set, whose name goes from "My Set" to "Renamed" to "42". After the first
// change the code uses MySet, the form by index, since ThirdFont would no longer resolve.
TEST(ScriptingEngine, ReadsAndChangesProperties)
{
    FakeCatalog catalog;
    ScriptingEngine engine(catalog.application);

    EXPECT_EQ(engine.get(ThirdFont, QStringLiteral("class")).result, QVariant(QStringLiteral("GNSetEntrySetFont")));
    EXPECT_EQ(engine.get(ThirdFont, QStringLiteral("typeIndex")).result, QVariant(2));

    EXPECT_TRUE(engine.set(MySet, QStringLiteral("name"), QStringLiteral("Renamed")).ok());
    EXPECT_EQ(catalog.mySet->name, QStringLiteral("Renamed"));
    EXPECT_TRUE(engine.set(MySet, QStringLiteral("name"), 42).ok()); // a number reads as its text
    EXPECT_EQ(catalog.mySet->name, QStringLiteral("42"));
    EXPECT_TRUE(engine.set(MySet, QStringLiteral("name"), QVariant()).ok()); // nil is ignored
    EXPECT_EQ(catalog.mySet->name, QStringLiteral("42"));

    struct Case
    {
        const char *property;
        QVariant value;
        int error;
    };
    // The errors separate three reasons: a value of the wrong kind for a property that can be set,
    // a property the set does not have, and one that exists but can only be read.
    const Case cases[] = {
        {"name", QVariantList{QStringLiteral("a")}, ScriptErrorNumber::CantCoerce},
        {"typeIndex", 1, ScriptErrorNumber::DoesNotUnderstand}, // sets have no type
        {"colour", 1, ScriptErrorNumber::DoesNotUnderstand},
        {"class", QStringLiteral("GNSetEntrySetFont"), ScriptErrorNumber::NotModifiable},
        {"objectSpecifier", QString(), ScriptErrorNumber::NotModifiable},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.property);
        EXPECT_EQ(engine.set(MySet, QString::fromUtf8(c.property), c.value).errorNumber, c.error);
    }
    // The refused list must not have replaced or cleared the name.
    EXPECT_EQ(catalog.mySet->name, QStringLiteral("42"));
    // A font does have a typeIndex, read as 2 above, so here the answer is NotModifiable and not
    // DoesNotUnderstand as for the set.
    EXPECT_EQ(engine.set(MySet + QStringLiteral("/orderedFonts[2]"), QStringLiteral("typeIndex"), 1).errorNumber,
              ScriptErrorNumber::NotModifiable);
    EXPECT_EQ(engine.set(QString(), QStringLiteral("name"), QStringLiteral("x")).errorNumber,
              ScriptErrorNumber::NotModifiable);
    EXPECT_EQ(engine.get(MySet, QStringLiteral("colour")).errorNumber, ScriptErrorNumber::DoesNotUnderstand);
}

TEST(ScriptingEngine, CountsAndListsElements)
{
    FakeCatalog catalog;
    ScriptingEngine engine(catalog.application);
    EXPECT_EQ(engine.count(QString(), QStringLiteral("orderedSetCatagories")).result, QVariant(3));
    EXPECT_EQ(engine.count(MySet, QStringLiteral("orderedFonts")).result, QVariant(3));
    // A relation without elements counts as 0, whereas a relation the object lacks, as in the next
    // check, is an error.
    EXPECT_EQ(engine.count(QStringLiteral("orderedSetCatagories[0]"), QStringLiteral("orderedSets")).result,
              QVariant(0));
    EXPECT_EQ(engine.count(MySet, QStringLiteral("orderedSets")).errorNumber, ScriptErrorNumber::DoesNotUnderstand);
    // The elements are written under the specifier that was asked for: the category stays named
    // and is not turned into its index 2, though its single quotes become double ones.
    EXPECT_EQ(engine.elements(QStringLiteral("orderedSetCatagories['User Sets']"), QStringLiteral("orderedSets")).result,
              QVariant(QStringList{QStringLiteral("orderedSetCatagories[\"User Sets\"]/orderedSets[0]"),
                                   QStringLiteral("orderedSetCatagories[\"User Sets\"]/orderedSets[1]"),
                                   QStringLiteral("orderedSetCatagories[\"User Sets\"]/orderedSets[2]")}));
}

TEST(ScriptingEngine, SelectingAFontSelectsItsSetAndRow)
{
    FakeCatalog catalog;
    ScriptingEngine engine(catalog.application);

    const ScriptReply reply = engine.command(ThirdFont, QStringLiteral("select"), {});
    ASSERT_TRUE(reply.ok()) << reply.errorText().toStdString();
    // Inside the program the result is the object itself; it becomes specifier text only when the
    // service sends it over the bus.
    EXPECT_EQ(ScriptableObject::objectFromValue(reply.result), catalog.mySet->children.at(2));
    EXPECT_EQ(catalog.selection->selectedSet.lock(), catalog.mySet);
    EXPECT_EQ(catalog.selection->rows, IndexSet{2});

    // Also when the set was already selected.
    catalog.selection->rows = IndexSet{0, 1};
    // The rows were just set to 0 and 1, so this shows that selecting replaces them and does not
    // add to them.
    ASSERT_TRUE(engine.command(ThirdFont, QStringLiteral("select"), {}).ok());
    EXPECT_EQ(catalog.selection->rows, IndexSet{2});

    // A category becomes the selected set.
    ASSERT_TRUE(engine.command(QStringLiteral("orderedSetCatagories[1]"), QStringLiteral("select"), {}).ok());
    EXPECT_EQ(catalog.selection->selectedSet.lock(), catalog.categories.at(1));
    // Row 0 replaces the row 2 left by the font selected before, so the row does not carry over
    // into the newly selected set.
    EXPECT_EQ(catalog.selection->rows, IndexSet{0});
}

TEST(ScriptingEngine, CommandFailuresCarryTheirErrorNumbersAndDropTheResult)
{
    FakeCatalog catalog;
    ScriptingEngine engine(catalog.application);
    struct Case
    {
        const char *specifier;
        const char *command;
        QVariantMap arguments;
        int error;
    };
    // The quarter turn of -270 is the only case that succeeds, and it comes first so that the
    // later failures have a value they could spoil. A missing argument and one that is no number
    // both give CantCoerce; select sent to the application is not understood, though the other
    // objects know it.
    const Case cases[] = {
        {"orderedSetCatagories[0]", "rotate", {{"byDegrees", -270}}, 0},
        {"orderedSetCatagories[0]", "rotate", {{"byDegrees", 45}}, ScriptErrorNumber::HandlerFailed},
        {"orderedSetCatagories[0]", "rotate", {{"byDegrees", "ninety"}}, ScriptErrorNumber::CantCoerce},
        {"orderedSetCatagories[0]", "rotate", {}, ScriptErrorNumber::CantCoerce},
        {"orderedSetCatagories[0]", "makeSquare", {}, ScriptErrorNumber::PropertiesClash},
        {"orderedSetCatagories[0]", "crash", {}, ScriptErrorNumber::HandlerFailed},
        {"orderedSetCatagories[0]", "fly", {}, ScriptErrorNumber::DoesNotUnderstand},
        {"", "select", {}, ScriptErrorNumber::DoesNotUnderstand},
        {"orderedSetCatagories[7]", "select", {}, ScriptErrorNumber::NoSuchObject},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        const ScriptReply reply = engine.command(QString::fromUtf8(c.specifier), QString::fromUtf8(c.command),
                                                 c.arguments);
        EXPECT_EQ(reply.errorNumber, c.error) << reply.errorText().toStdString();
        // Result and message exclude each other: success has a result and no message, failure a
        // message and no result.
        EXPECT_EQ(reply.result.isValid(), c.error == 0);
        EXPECT_EQ(reply.errorMessage.isEmpty(), c.error == 0);
    }
    EXPECT_EQ(catalog.categories.at(0)->rotation, -270); // the failed turns changed nothing
    EXPECT_FALSE(catalog.selection->selectedSet.lock());
}

TEST(ScriptingEngine, CommandArgumentsNameObjectsBySpecifier)
{
    FakeCatalog catalog;
    ScriptingEngine engine(catalog.application);
    // The list mixes the ways an object can be named: a specifier text, a nested list of
    // specifiers and an object value. The command gets them as one flat list in the same order, so
    // 1 + 2 + 1 gives the four checked below.
    const QVariantMap arguments{
        {QStringLiteral("fields"),
         QVariantList{MySet + QStringLiteral("/orderedFonts[0]"),
                      QStringList{QStringLiteral("orderedSetCatagories[0]"), MySet},
                      ScriptableObject::scriptResult(catalog.userSets)}}};
    const ScriptReply reply = engine.command(MySet, QStringLiteral("gather"), arguments);
    ASSERT_TRUE(reply.ok()) << reply.errorText().toStdString();
    const QVariantList gathered = reply.result.toList();
    ASSERT_EQ(gathered.size(), 4);
    EXPECT_EQ(ScriptableObject::objectFromValue(gathered.at(0)), catalog.mySet->children.at(0));
    EXPECT_EQ(ScriptableObject::objectFromValue(gathered.at(1)), catalog.categories.at(0));
    EXPECT_EQ(ScriptableObject::objectFromValue(gathered.at(2)), catalog.mySet);
    EXPECT_EQ(ScriptableObject::objectFromValue(gathered.at(3)), catalog.userSets);

    // A well-formed specifier that reaches nothing fails the whole command with the lookup's own
    // number, while the 3 in the next check cannot be a specifier at all.
    EXPECT_EQ(engine.command(MySet, QStringLiteral("gather"), {{QStringLiteral("fields"), QStringLiteral("orderedSetCatagories[5]")}})
                  .errorNumber,
              ScriptErrorNumber::NoSuchObject);
    EXPECT_EQ(engine.command(MySet, QStringLiteral("gather"), {{QStringLiteral("fields"), 3}}).errorNumber,
              ScriptErrorNumber::CantCoerce);
}

TEST(ScriptCoercion, ReadsScriptValuesOrRefusesThemAsCantCoerce)
{
    EXPECT_EQ(ScriptCoercion::toInt(QStringLiteral(" 12 ")), 12);
    // A real number passes as an integer when it is whole; 1.5 is refused further down.
    EXPECT_EQ(ScriptCoercion::toInt(90.0), 90);
    EXPECT_EQ(ScriptCoercion::toReal(QStringLiteral("0.5")), 0.5);
    EXPECT_EQ(ScriptCoercion::toText(0.5), QStringLiteral("0.5"));
    EXPECT_TRUE(ScriptCoercion::toBoolean(QStringLiteral("Yes")));
    EXPECT_FALSE(ScriptCoercion::toBoolean(0));
    // The four characters are packed with the first in the highest byte: t is 74, o is 6F, p is 70
    // and the closing space 20, so the space counts and must not be trimmed.
    EXPECT_EQ(ScriptCoercion::toFourCharCode(QStringLiteral("top ")), 0x746F7020u);
    // A code that is already a number passes through unchanged.
    EXPECT_EQ(ScriptCoercion::toFourCharCode(uint(0x6C656674)), 0x6C656674u);
    EXPECT_EQ(ScriptCoercion::fourCharCodeText(0x6C656674), QStringLiteral("left"));

    // Held as functions so that each call throws inside errorOf and not while the array is built.
    // Among them are a number too large for an int (1 shifted left by 40), a decimal comma, a
    // boolean of 2, a code of three characters, and one of four that contains a letter outside
    // ASCII.
    const std::function<void()> refused[] = {
        [] { ScriptCoercion::toInt(QStringLiteral("12a")); },
        [] { ScriptCoercion::toInt(1.5); },
        [] { ScriptCoercion::toInt(qint64(1) << 40); },
        [] { ScriptCoercion::toText(QVariant()); },
        [] { ScriptCoercion::toText(QVariantList{}); },
        [] { ScriptCoercion::toBoolean(2); },
        [] { ScriptCoercion::toReal(QStringLiteral("1,5")); },
        [] { ScriptCoercion::toFourCharCode(QStringLiteral("lef")); },
        [] { ScriptCoercion::toFourCharCode(QStringLiteral("l\u00e9ft")); },
    };
    for (size_t i = 0; i < std::size(refused); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(errorOf(refused[i]), ScriptErrorNumber::CantCoerce);
    }
}

TEST(ScriptingService, ConvertsValuesToAndFromTheBus)
{
    FakeCatalog catalog;
    ScriptingEngine engine(catalog.application);

    // Objects go as their specifier text, nil (and an object without one) as
    // the empty list.
    const QVariant result = ScriptingService::toDBusValue(
        QVariantList{ScriptableObject::scriptResult(catalog.mySet), QVariant(),
                     ScriptableObject::scriptResult(std::make_shared<FakeNode>(FakeNode::Kind::Set,
                                                                               QStringLiteral("x"), catalog.selection)),
                     QVariantMap{{QStringLiteral("n"), 1.5f}}},
        engine);
    // The list and the map inside it are converted item by item. 1.5 is exact both as a float and
    // as a double, so the comparison does not depend on rounding.
    EXPECT_EQ(result, QVariant(QVariantList{MySet, QVariantList(), QVariantList(),
                                            QVariantMap{{QStringLiteral("n"), 1.5}}}));
    // A rectangle has no form on the bus, so the conversion throws and does not send an empty
    // value.
    EXPECT_EQ(errorOf([&] { ScriptingService::toDBusValue(QRectF(0, 0, 1, 1), engine); }),
              ScriptErrorNumber::CantCoerce);

    // Variants are wrapped at three depths: around the whole list, around an item in it, and
    // around a value in the map.
    const QVariant nested = QVariant::fromValue(QDBusVariant(QVariantList{
        QVariant::fromValue(QDBusVariant(QStringLiteral("a"))),
        QVariantMap{{QStringLiteral("k"), QVariant::fromValue(QDBusVariant(7))}}}));
    // No wrapper may be left at any depth, because the engine's properties and commands expect
    // plain values.
    EXPECT_EQ(ScriptingService::fromDBusValue(nested),
              QVariant(QVariantList{QStringLiteral("a"), QVariantMap{{QStringLiteral("k"), 7}}}));
}
