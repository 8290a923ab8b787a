#include "SampleCatalog.h"

#include "core/Preferences/GNClassification.h"
#include "core/Preferences/GNPreferences.h"
#include "platform/Foundation/NotificationCenter.h"
#include "platform/Scripting/ScriptErrorNumbers.h"
#include "platform/Scripting/ScriptableApplication.h"
#include "platform/Scripting/ScriptingEngine.h"
#include "platform/Foundation/TextLimits.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

namespace E = ScriptErrorNumber;

class SetScripting : public ::testing::Test
{
protected:
    SetScripting()
    {
        GNSetEntry::installSelectCommand();
        application->addElements(QStringLiteral("orderedSetCatagories"), [] {
            return ScriptableObject::scriptableList(GNSetsManager::sharedInstance().sets());
        });
        GNSetEntrySetCatagory::setScriptingEngine(engine);
    }

    ScriptReply select(const QString &specifier) const
    {
        return engine->command(specifier, QStringLiteral("select"), {});
    }
    QString specifierOf(const std::shared_ptr<GNSetEntry> &node) const
    {
        const auto own = engine->objectSpecifier(node);
        return own ? own->toString() : QStringLiteral("(none)");
    }

    static std::shared_ptr<GNSetEntry> detachedSet(const QString &name)
    {
        return GNSetEntry::initWithData(std::make_shared<GNSetEntryData_Set>(name), nullptr);
    }

    SampleCatalog catalog;
    std::shared_ptr<ScriptableApplication> application = std::make_shared<ScriptableApplication>();
    std::shared_ptr<ScriptingEngine> engine = std::make_shared<ScriptingEngine>(application);
    GNSetsManager &manager = GNSetsManager::sharedInstance();
};

} // namespace

TEST_F(SetScripting, SpecifiersAreIndexesWithinTheParent)
{
    EXPECT_EQ(specifierOf(catalog.userSets), QStringLiteral("orderedSetCatagories[2]"));
    // A set's index is within its category, not within the whole catalog.
    EXPECT_EQ(specifierOf(catalog.beta), QStringLiteral("orderedSetCatagories[2]/orderedSets[1]"));
    EXPECT_EQ(specifierOf(catalog.gamma->setEntryAtIndex(2)),
              QStringLiteral("orderedSetCatagories[2]/orderedSets[2]/orderedFonts[2]"));
    for (const auto &node : {catalog.userSets, catalog.beta, catalog.gamma->setEntryAtIndex(2)})
        EXPECT_EQ(engine->resolve(*engine->objectSpecifier(node)), node);

    // A node its parent does not list, or without parent, has none.
    auto stray = GNSetEntrySetFont::initWithData(GNSetEntryData_Font::initWithFont(catalog.sans), catalog.alpha);
    EXPECT_EQ(specifierOf(stray), QStringLiteral("(none)"));
    EXPECT_EQ(specifierOf(detachedSet(QStringLiteral("Loose"))), QStringLiteral("(none)"));

    // Fonts a smart set found keep the specifier of the set they stand in.
    auto smart = catalog.newSmartSet(QStringLiteral("Found"));
    smart->addSetEntry(catalog.beta->setEntryAtIndex(0));
    EXPECT_EQ(engine->get(QStringLiteral("orderedSetCatagories[1]/orderedSets[1]/orderedFonts[0]"),
                          QStringLiteral("objectSpecifier"))
                  .result,
              QVariant(QStringLiteral("orderedSetCatagories[2]/orderedSets[1]/orderedFonts[0]")));
    EXPECT_EQ(engine->get(QStringLiteral("orderedSetCatagories[2]"), QStringLiteral("class")).result,
              QVariant(QStringLiteral("GNSetEntrySetCatagory")));
}

TEST_F(SetScripting, NamesAndFontProperties)
{
    GNPreferences::resetSharedInstance();
    const QString alpha = QStringLiteral("orderedSetCatagories['User Sets']/orderedSets['Alpha']");
    EXPECT_EQ(engine->get(alpha, QStringLiteral("name")).result, QVariant(QStringLiteral("Alpha")));
    ASSERT_TRUE(engine->set(alpha, QStringLiteral("name"), QStringLiteral("First")).ok());
    EXPECT_EQ(catalog.alpha->setEntryData()->name(), QStringLiteral("First"));
    // A nil name is ignored.
    ASSERT_TRUE(engine->set(QStringLiteral("orderedSetCatagories[2]/orderedSets[0]"), QStringLiteral("name"), QVariant()).ok());
    EXPECT_EQ(catalog.alpha->setEntryData()->name(), QStringLiteral("First"));
    // A name past the bound is refused whole with a clear error; one at
    // the bound is taken.
    const QString longest(TextLimits::kMaxNameLength, QLatin1Char('n'));
    const auto tooLong = engine->set(QStringLiteral("orderedSetCatagories[2]/orderedSets[0]"), QStringLiteral("name"),
                                     longest + QLatin1Char('n'));
    EXPECT_EQ(tooLong.errorNumber, E::CantCoerce);
    EXPECT_TRUE(tooLong.errorMessage.contains(QStringLiteral("at most 1024"))) << tooLong.errorMessage.toStdString();
    EXPECT_EQ(catalog.alpha->setEntryData()->name(), QStringLiteral("First"));
    ASSERT_TRUE(engine->set(QStringLiteral("orderedSetCatagories[2]/orderedSets[0]"), QStringLiteral("name"), longest).ok());
    EXPECT_EQ(catalog.alpha->setEntryData()->name(), longest);
    // A specifier past its bound is refused before it is read.
    const auto hugeSpecifier =
        engine->get(QStringLiteral("orderedSetCatagories[2]/orderedSets['") + QString(TextLimits::kMaxSpecifierLength, QLatin1Char('x'))
                        + QStringLiteral("']"),
                    QStringLiteral("name"));
    EXPECT_EQ(hugeSpecifier.errorNumber, E::CantCoerce);
    EXPECT_TRUE(hugeSpecifier.errorMessage.contains(QStringLiteral("specifier"))) << hugeSpecifier.errorMessage.toStdString();
    // A name read from anywhere else is cut at the bound.
    catalog.alpha->setEntryData()->setName(QString(5 * TextLimits::kMaxNameLength, QLatin1Char('m')));
    EXPECT_EQ(catalog.alpha->setEntryData()->name().size(), TextLimits::kMaxNameLength);
    catalog.alpha->setEntryData()->setName(QStringLiteral("First"));

    catalog.serif->setClassification(0);
    catalog.sans->setClassification(4);
    struct Row
    {
        const char *font;
        QVariant typeIndex;
        QVariant type;
        QVariant classificationIndex;
        int classificationNumber;
    };
    const Row rows[] = {
        {"orderedSetCatagories[2]/orderedSets[0]/orderedFonts[0]", 2, QStringLiteral("Open Type"), 0, 1},
        {"orderedSetCatagories[2]/orderedSets[0]/orderedFonts[1]", 0, QStringLiteral("True Type"), 4, 5},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.font);
        const QString font = QString::fromLatin1(row.font);
        EXPECT_EQ(engine->get(font, QStringLiteral("typeIndex")).result, row.typeIndex);
        EXPECT_EQ(engine->get(font, QStringLiteral("type")).result, row.type);
        EXPECT_EQ(engine->get(font, QStringLiteral("classificationIndex")).result, row.classificationIndex);
        EXPECT_EQ(engine->get(font, QStringLiteral("classification")).result,
                  QVariant(GNPreferences::sharedInstance()->classification(row.classificationNumber)->name()));
    }
    EXPECT_EQ(engine->get(QStringLiteral("orderedSetCatagories[2]/orderedSets[0]/orderedFonts[1]"), QStringLiteral("name"))
                  .result,
              QVariant(QStringLiteral("Gnfix Sans")));
    // The index comes from the catalog file and may be any number: the
    // largest there is names no classification (and does not overflow).
    catalog.sans->setClassification(std::numeric_limits<int>::max());
    EXPECT_TRUE(engine->get(QStringLiteral("orderedSetCatagories[2]/orderedSets[0]/orderedFonts[1]"),
                            QStringLiteral("classification"))
                    .result.toString()
                    .isEmpty());
    catalog.sans->setClassification(4);

    // A font node without a font has none of them.
    auto empty = SampleCatalog::set(catalog.beta, QString(), std::make_shared<GNSetEntryData_Font>());
    for (const char *key : {"typeIndex", "type", "classificationIndex", "classification"})
        EXPECT_FALSE(engine->get(QStringLiteral("orderedSetCatagories[2]/orderedSets[1]/orderedFonts[-1]"),
                                 QString::fromLatin1(key))
                         .result.isValid())
            << key;

    // Failures and their numbers.
    struct Failure
    {
        const char *what;
        ScriptReply reply;
        int number;
    };
    const QString font = QStringLiteral("orderedSetCatagories[2]/orderedSets[0]/orderedFonts[0]");
    const Failure failures[] = {
        {"read-only type", engine->set(font, QStringLiteral("typeIndex"), 1), E::NotModifiable},
        {"unknown property", engine->get(QStringLiteral("orderedSetCatagories[2]/orderedSets['First']"),
                                         QStringLiteral("size")),
         E::DoesNotUnderstand},
        {"a list for a name", engine->set(font, QStringLiteral("name"), QVariantList{1, 2}), E::CantCoerce},
        {"no such set", engine->get(QStringLiteral("orderedSetCatagories[2]/orderedSets[7]"), QStringLiteral("name")),
         E::NoSuchObject},
        {"no such name", engine->get(QStringLiteral("orderedSetCatagories['Nope']"), QStringLiteral("name")),
         E::NoSuchObject},
        {"fonts of a category", engine->count(QStringLiteral("orderedSetCatagories[2]"), QStringLiteral("orderedFonts")),
         E::DoesNotUnderstand},
        {"sets of a font", engine->count(font, QStringLiteral("orderedSets")), E::DoesNotUnderstand},
        {"unknown command", engine->command(font, QStringLiteral("rotate"), {}), E::DoesNotUnderstand},
    };
    for (const Failure &f : failures)
        EXPECT_EQ(f.reply.errorNumber, f.number) << f.what;
    EXPECT_EQ(engine->count(QStringLiteral("orderedSetCatagories[2]/orderedSets[2]"), QStringLiteral("orderedFonts")).result,
              QVariant(3));
}

TEST_F(SetScripting, EveryRenameIsAChangeOfTheCatalogThatWindowsHear)
{
    QList<std::shared_ptr<GNSetEntry>> heard;
    auto observer = NotificationCenter::defaultCenter().addObserver(
        GNSetEntry::SetEntryChangedNotification,
        [&](const Notification &notification) { heard.append(notification.objectAs<GNSetEntry>()); });
    struct Node
    {
        const char *what;
        QString specifier;
        std::shared_ptr<GNSetEntry> node;
    };
    const Node nodes[] = {
        {"a set", QStringLiteral("orderedSetCatagories[2]/orderedSets[1]"), catalog.beta},
        {"a category", QStringLiteral("orderedSetCatagories[1]"), catalog.smartSets},
        {"a font", QStringLiteral("orderedSetCatagories[2]/orderedSets[0]/orderedFonts[0]"),
         catalog.alpha->setEntryAtIndex(0)},
    };
    for (const Node &n : nodes) {
        SCOPED_TRACE(n.what);
        const QString before = n.node->name();
        manager.setIsDirty(false);
        heard.clear();
        // An empty name, or one of spaces only (a tab, a no-break space),
        // is refused as a bad value; nothing changes.
        for (const QString &blank : {QString(), QStringLiteral("   "), QStringLiteral(" \t\u00A0 ")}) {
            const ScriptReply empty = engine->set(n.specifier, QStringLiteral("name"), blank);
            EXPECT_EQ(empty.errorNumber, E::CantCoerce) << blank.toStdString();
            EXPECT_EQ(n.node->name(), before);
        }
        EXPECT_FALSE(manager.isDirty());
        // The same name again is no change.
        ASSERT_TRUE(engine->set(n.specifier, QStringLiteral("name"), before).ok());
        EXPECT_FALSE(manager.isDirty());
        EXPECT_TRUE(heard.isEmpty());
        // A new name marks the catalog changed and is heard once, with the node.
        ASSERT_TRUE(engine->set(n.specifier, QStringLiteral("name"), QStringLiteral("Renamed")).ok());
        EXPECT_EQ(engine->get(n.specifier, QStringLiteral("name")).result, QVariant(QStringLiteral("Renamed")));
        EXPECT_TRUE(manager.isDirty());
        EXPECT_EQ(heard, QList<std::shared_ptr<GNSetEntry>>{n.node});
    }

    // A set a script puts under a category is a change too.
    manager.setIsDirty(false);
    const auto userSets = std::dynamic_pointer_cast<GNSetEntrySetCatagory>(catalog.userSets);
    ASSERT_TRUE(userSets);
    ASSERT_TRUE(userSets->setOrderedSets({detachedSet(QStringLiteral("Late"))}));
    EXPECT_TRUE(manager.isDirty());
}

TEST_F(SetScripting, SelectingSetsAndFonts)
{
    int reloads = 0;
    auto observer = NotificationCenter::defaultCenter().addObserver(QStringLiteral("ReloadTablesData"),
                                                                     [&](const Notification &) { ++reloads; });

    // The third font of a set: the set and the row {2}.
    const QString third = QStringLiteral("orderedSetCatagories[2]/orderedSets[2]/orderedFonts[2]");
    ScriptReply reply = select(third);
    ASSERT_TRUE(reply.ok()) << reply.errorText().toStdString();
    EXPECT_EQ(ScriptableObject::objectFromValue(reply.result), catalog.gamma->setEntryAtIndex(2));
    EXPECT_EQ(manager.selectedSetEntry(), catalog.gamma);
    EXPECT_EQ(manager.selectedEntryFonts(), IndexSet{2});
    EXPECT_EQ(reloads, 1);

    // Also when the set was already selected.
    manager.setSelectedEntryFonts({0, 1});
    ASSERT_TRUE(select(third).ok());
    EXPECT_EQ(manager.selectedEntryFonts(), IndexSet{2});

    // Selecting the selected set again keeps the rows; another set gets {0}.
    manager.setSelectedEntryFonts({1, 2});
    ASSERT_TRUE(select(QStringLiteral("orderedSetCatagories[2]/orderedSets[2]")).ok());
    EXPECT_EQ(manager.selectedEntryFonts(), (IndexSet{1, 2}));
    ASSERT_TRUE(select(QStringLiteral("orderedSetCatagories[1]")).ok());
    EXPECT_EQ(manager.selectedSetEntry(), catalog.smartSets);
    EXPECT_EQ(manager.selectedEntryFonts(), IndexSet{0});

    // A font without a set, or one its set does not list, selects nothing.
    auto stray = GNSetEntrySetFont::initWithData(GNSetEntryData_Font::initWithFont(catalog.sans), catalog.alpha);
    auto orphan = GNSetEntrySetFont::initWithData(GNSetEntryData_Font::initWithFont(catalog.sans), nullptr);
    for (const auto &node : {stray, orphan}) {
        EXPECT_EQ(node->select(nullptr), node);
        EXPECT_EQ(manager.selectedSetEntry(), catalog.smartSets);
        EXPECT_EQ(manager.selectedEntryFonts(), IndexSet{0});
    }

    // A font a smart set found selects the set it stands in.
    auto smart = catalog.newSmartSet(QStringLiteral("Found"));
    smart->addSetEntry(catalog.beta->setEntryAtIndex(0));
    ASSERT_TRUE(select(QStringLiteral("orderedSetCatagories[1]/orderedSets['Found']/orderedFonts[0]")).ok());
    EXPECT_EQ(manager.selectedSetEntry(), catalog.beta);
    EXPECT_EQ(manager.selectedEntryFonts(), IndexSet{0});
}

TEST_F(SetScripting, SettingACategorysSets)
{
    int reloads = 0;
    auto observer = NotificationCenter::defaultCenter().addObserver(QStringLiteral("ReloadTablesData"),
                                                                     [&](const Notification &) { ++reloads; });

    // Three sets of which only the last is new: it goes to position 2.
    auto fresh = detachedSet(QStringLiteral("Fresh"));
    ScriptReply reply = engine->set(QStringLiteral("orderedSetCatagories[2]"), QStringLiteral("orderedSets"),
                                    QVariantList{QStringLiteral("orderedSetCatagories[2]/orderedSets[2]"),
                                                 ScriptableObject::scriptResult(catalog.alpha),
                                                 ScriptableObject::scriptResult(fresh)});
    ASSERT_TRUE(reply.ok()) << reply.errorText().toStdString();
    EXPECT_EQ(catalog.userSets->setEntries(),
              (QList<std::shared_ptr<GNSetEntry>>{catalog.alpha, catalog.beta, fresh, catalog.gamma}));
    EXPECT_EQ(fresh->nodeParent(), catalog.userSets);
    EXPECT_EQ(reloads, 1);

    // Positions past the end put the new set at the end; sets missing from
    // the list stay; the answer is the last set inserted.
    auto late = detachedSet(QStringLiteral("Late"));
    auto later = detachedSet(QStringLiteral("Later"));
    auto &library = static_cast<GNSetEntrySetCatagory &>(*catalog.systemSets);
    EXPECT_EQ(library.setOrderedSets({catalog.alpha, catalog.beta, catalog.gamma, late, later}), later);
    EXPECT_EQ(library.setEntries(), (QList<std::shared_ptr<GNSetEntry>>{catalog.library, late, later}));
    EXPECT_EQ(library.setOrderedSets({catalog.alpha}), nullptr);
    EXPECT_EQ(reloads, 3);

    // Reading the sets answers them as objects.
    const QVariant sets = engine->get(QStringLiteral("orderedSetCatagories[0]"), QStringLiteral("orderedSets")).result;
    ASSERT_EQ(sets.toList().size(), 3);
    EXPECT_EQ(ScriptableObject::objectFromValue(sets.toList().at(2)), later);

    // A category or a font cannot be a category's set; nothing changes.
    auto loose = detachedSet(QStringLiteral("Loose"));
    auto looseFont = GNSetEntrySetFont::initWithData(GNSetEntryData_Font::initWithFont(catalog.sans), nullptr);
    struct Refused
    {
        const char *what;
        QVariant value;
        int number;
    };
    const Refused refused[] = {
        {"a category", QVariantList{ScriptableObject::scriptResult(loose), QStringLiteral("orderedSetCatagories[0]")},
         E::CantCoerce},
        {"a font", QVariantList{ScriptableObject::scriptResult(loose), ScriptableObject::scriptResult(looseFont)},
         E::CantCoerce},
        {"the category itself", QVariantList{ScriptableObject::scriptResult(catalog.userSets)}, E::CantCoerce},
        {"a number", QVariantList{3}, E::CantCoerce},
        {"a specifier naming nothing", QVariantList{QStringLiteral("orderedSetCatagories[8]")}, E::NoSuchObject},
    };
    for (const Refused &r : refused) {
        reply = engine->set(QStringLiteral("orderedSetCatagories[2]"), QStringLiteral("orderedSets"), r.value);
        EXPECT_EQ(reply.errorNumber, r.number) << r.what;
    }
    EXPECT_EQ(loose->nodeParent(), nullptr);
    EXPECT_EQ(catalog.userSets->numberOfSetEntries(), 4);
}
