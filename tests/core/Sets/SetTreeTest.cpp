/*
 * Builds small set trees by hand and checks how nodes, their payloads and the shared sets manager
 * behave together, then how the tree goes to XML and back. A node owns a place in the tree and a
 * payload holds its name, type and directory or font; the manager keeps the root sets, the
 * selection and the flag for unsaved changes. Construction alone sets that flag, so tests that
 * look at it clear it directly before the step under test. The later tests follow font records
 * through writing and reading, including one whose file cannot be found.
 */
#include "core/Fonts/GNFont.h"
#include "core/Fonts/GNFontFile.h"
#include "core/Files/GNFileRef.h"
#include "core/Fonts/GNFontFilesManager.h"
#include "core/Misc/Base64.h"
#include "core/Misc/XMLDocument.h"
#include "core/Sets/GNSetEntry.h"
#include "core/Sets/GNSetEntryData_Font.h"
#include "core/Sets/GNSetEntryData_Set.h"
#include "core/Sets/GNSetEntrySetCatagory.h"
#include "core/Sets/GNSetEntrySetFont.h"
#include "core/Sets/GNSetsManager.h"
#include "platform/Files/AliasRecord.h"
#include "platform/Foundation/NotificationCenter.h"
#include "platform/Foundation/PlatformException.h"
#include "TestSupport.h"

#include <QDomDocument>
#include <gtest/gtest.h>

namespace {
class SetTree : public ::testing::Test
{
protected:
    // The manager is shared by the whole process, so without this reset the root sets, the
    // selection and the changed flag of one test would reach the next.
    void SetUp() override { GNSetsManager::resetSharedInstance(); }

    static std::shared_ptr<GNSetEntry> makeSet(const QString &name, const std::shared_ptr<GNSetEntry> &parent = nullptr)
    {
        // The parent is named at construction and the node is then added to it explicitly, so that
        // both directions agree: the child knows its parent and the parent lists the child.
        auto node = GNSetEntry::initWithData(std::make_shared<GNSetEntryData_Set>(name), parent);
        if (parent)
            parent->addSetEntry(node);
        return node;
    }
    static std::shared_ptr<GNFont> fixtureFont(const QString &relative)
    {
        // The file is registered with the shared font files manager before the font is made from
        // it, so calling this helper has an effect beyond the font it returns.
        auto file = GNFontFile::initWithFile(GNFileRef::initWithPath(TestSupport::fixturePath(relative)), false);
        GNFontFilesManager::sharedInstance().addFont(file);
        return GNFont::initWithFontFile(file);
    }
};
} // namespace

TEST_F(SetTree, CreatingANodeMarksTheCatalogChanged)
{
    // Cleared first, so that the flag seen below can come from the construction alone; the node is
    // never handed to the manager.
    GNSetsManager::sharedInstance().setIsDirty(false);
    auto node = GNSetEntry::initWithData(std::make_shared<GNSetEntryData_Set>(QStringLiteral("A")), nullptr);
    EXPECT_TRUE(GNSetsManager::sharedInstance().isDirty());
    // This link runs from the payload to the node that holds it, not to the node's parent in the
    // tree, which is null here.
    EXPECT_EQ(node->setEntryData()->parentSetEntry(), node);
    EXPECT_EQ(node->setEntryDataType(), 3);
    EXPECT_EQ(node->description(), QStringLiteral("A"));

    // Removing children does not mark it.
    auto child = makeSet(QStringLiteral("child"), node);
    // Making the child has marked the catalog changed again, so the flag must be cleared between
    // creation and removal.
    GNSetsManager::sharedInstance().setIsDirty(false);
    node->removeChild(child);
    EXPECT_FALSE(GNSetsManager::sharedInstance().isDirty());
    // The local pointer keeps the removed child alive, but its link to the old parent has to be
    // gone.
    EXPECT_EQ(child->nodeParent(), nullptr);
}

TEST_F(SetTree, ChildrenByIndexNameAndIdentity)
{
    auto category = GNSetEntrySetCatagory::initWithData(
        std::make_shared<GNSetEntryData_Set>(QStringLiteral("User Sets"), true, 3), nullptr);
    auto a = makeSet(QStringLiteral("A"), category);
    auto b = makeSet(QStringLiteral("B"), category);
    EXPECT_EQ(category->numberOfSetEntries(), 2);
    EXPECT_EQ(category->setEntryAtIndex(1), b);
    // With two children the valid indexes are 0 and 1; the first index past the end and a negative
    // one both give null instead of throwing.
    EXPECT_EQ(category->setEntryAtIndex(2), nullptr);
    EXPECT_EQ(category->setEntryAtIndex(-1), nullptr);
    EXPECT_EQ(category->setEntryIndexOfChild(b), 1);
    // The category is not among its own children, so the search ends in NotFound rather than in an
    // index.
    EXPECT_EQ(category->setEntryIndexOfChild(category), GNSetEntry::NotFound);
    EXPECT_TRUE(category->hasNamedEntry(QStringLiteral("A")));
    // Names are compared exactly, including case.
    EXPECT_FALSE(category->hasNamedEntry(QStringLiteral("a")));

    // Inserting past the end appends.
    auto c = GNSetEntry::initWithData(std::make_shared<GNSetEntryData_Set>(QStringLiteral("C")), category);
    // Index 99 is cut down to the current count, 2, so C lands behind A and B.
    category->insertSetEntry(c, 99);
    EXPECT_EQ(category->setEntryAtIndex(2), c);
    // A node that is already listed may be inserted again. However many places it then holds, the
    // one removeChild below must bring the count back to 2, leaving A and B.
    category->insertSetEntry(c, 0);
    EXPECT_EQ(category->setEntryAtIndex(0), c);

    // Removal is by identity, of every occurrence.
    category->removeChild(c);
    EXPECT_EQ(category->numberOfSetEntries(), 2);
    // The node finds the category through its own parent link, so the caller need not know where
    // it is listed.
    a->removeFromParent();
    EXPECT_EQ(category->numberOfSetEntries(), 1);
    category->removeChildren();
    EXPECT_EQ(category->numberOfSetEntries(), 0);
    // A null child is refused with an exception, unlike a bad index in a lookup, which just yields
    // null.
    EXPECT_THROW(category->addSetEntry(nullptr), PlatformException);
    EXPECT_THROW(category->insertSetEntry(nullptr, 0), PlatformException);
}

TEST_F(SetTree, SetEntryByFontComparesFontObjectsNotEqualFonts)
{
    auto set = makeSet(QStringLiteral("S"));
    auto font = fixtureFont(QStringLiteral("fonts/GnfixSans.ttf"));
    // The copy describes the same font but is another object. A lookup comparing contents would
    // find fontNode for it as well, so callers must search with the pointer they stored.
    auto same = font->copy();
    auto fontNode = GNSetEntrySetFont::initWithData(GNSetEntryData_Font::initWithFont(font), set);
    set->addSetEntry(fontNode);
    EXPECT_EQ(set->setEntryByFont(font), fontNode);
    EXPECT_EQ(set->setEntryByFont(same), nullptr);
    // Validity belongs to the font node; a plain set reports false even while it holds a valid
    // font.
    EXPECT_TRUE(fontNode->isValid());
    EXPECT_FALSE(set->isValid());
}

TEST_F(SetTree, ManagerSelectionAndNames)
{
    auto &manager = GNSetsManager::sharedInstance();
    EXPECT_THROW(manager.addSet(nullptr), PlatformException);
    auto first = makeSet(QStringLiteral("Twin"));
    auto second = makeSet(QStringLiteral("Twin"));
    manager.addSet(first);
    manager.addSet(second);
    // Names need not be unique among the root sets. Of two twins the one added last is returned,
    // so a name alone cannot reach the first.
    EXPECT_EQ(manager.setEntryByName(QStringLiteral("Twin")), second);
    EXPECT_EQ(manager.setEntryByName(QStringLiteral("None")), nullptr);

    int reloads = 0;
    auto observer = NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("ReloadTablesData"), [&](const Notification &) { ++reloads; });
    manager.setSelectedSetEntry(first);
    // A newly selected set starts with font index 0 selected, even though this set has no fonts.
    EXPECT_EQ(manager.selectedEntryFonts(), (IndexSet{0}));
    manager.setSelectedEntryFonts({2, 3});
    // Selecting the current set again does nothing: indexes 2 and 3 stay selected and no reload is
    // posted, so the count stays at 1.
    manager.setSelectedSetEntry(first);
    EXPECT_EQ(manager.selectedEntryFonts(), (IndexSet{2, 3}));
    EXPECT_EQ(reloads, 1);
    // The twins share a name, yet this counts as a change, because the selection is compared by
    // node.
    manager.setSelectedSetEntry(second);
    EXPECT_EQ(manager.selectedEntryFonts(), (IndexSet{0}));
    EXPECT_EQ(reloads, 2);
}

TEST_F(SetTree, FontPayloadNamesAndIcons)
{
    auto font = fixtureFont(QStringLiteral("fonts/GnfixSans.ttf"));
    auto made = GNSetEntryData_Font::initWithFont(font);
    EXPECT_EQ(made->name(), QStringLiteral("Gnfix Sans")); // the family, made in this run
    EXPECT_EQ(made->iconRep(), QStringLiteral("TrueTypeFont.pdf"));
    EXPECT_EQ(made->dataType(), 4);

    // Read from a catalog element without a stored name: the same name,
    // worked out on use.
    QDomDocument doc;
    QDomElement element = doc.createElement(QStringLiteral("GNSetEntrySetFont"));
    doc.appendChild(element);
    // Gives the round trip a value to carry: 4 goes from the font to the element's text and on to
    // the font read back.
    font->setClassification(4);
    // The font writes its own record here, without a node around it, which is why the element has
    // no stored name.
    font->writeXMLData(element);
    EXPECT_EQ(element.firstChildElement(QStringLiteral("GNFontClassification")).text(), QStringLiteral("4"));
    // Cleared so that the check further down shows that reading and using this payload marks the
    // catalog changed.
    GNSetsManager::sharedInstance().setIsDirty(false);
    auto read = GNSetEntryData_Font::initWithXML(XMLDocument::fromDomNode(element).documentElement());
    ASSERT_TRUE(read->font());
    EXPECT_EQ(read->storedName(), QString(QLatin1String("")));
    EXPECT_EQ(read->name(), QStringLiteral("Gnfix Sans"));
    EXPECT_EQ(read->font()->classification(), 4);
    EXPECT_TRUE(GNSetsManager::sharedInstance().isDirty());
    EXPECT_FALSE(read->font()->fontFile()->isSystemFont());

    // A clone takes the extra flag, so both readings start from the same record and differ in
    // GNIsSystemFont alone.
    QDomElement system = element.cloneNode().toElement();
    QDomElement flag = doc.createElement(QStringLiteral("GNIsSystemFont"));
    flag.appendChild(doc.createTextNode(QStringLiteral("YES")));
    system.appendChild(flag);
    EXPECT_TRUE(GNSetEntryData_Font::initWithXML(XMLDocument::fromDomNode(system).documentElement())->font()->fontFile()->isSystemFont());
}

TEST_F(SetTree, AFontWhoseFileIsGoneKeepsItsRecord)
{
    // A record of a file that is not there (an unmounted disk).
    const QString gone = TestSupport::runRoot() + QStringLiteral("/no-such-disk/Gone.ttf");
    QDomDocument doc;
    QDomElement element = doc.createElement(QStringLiteral("GNSetEntrySetFont"));
    doc.appendChild(element);
    // The catalog keeps an alias as Base64 text; this one is made from a path where no file
    // exists.
    const QString alias = Base64::encodeBase64(AliasRecord::fromPath(gone).data());
    for (const auto &[name, text] : {std::pair{QStringLiteral("GNNodeName"), QStringLiteral("Gone-Regular")},
                                     std::pair{QStringLiteral("GNNodeIdentifier"), QStringLiteral("4")},
                                     std::pair{QStringLiteral("GNFontAlias"), alias},
                                     std::pair{QStringLiteral("GNFontClassification"), QStringLiteral("7")}}) {
        QDomElement child = doc.createElement(name);
        child.appendChild(doc.createTextNode(text));
        element.appendChild(child);
    }
    auto data = GNSetEntryData_Font::initWithXML(XMLDocument::fromDomNode(element).documentElement());
    // An alias that leads nowhere gives a payload without a font and the icon for unknown fonts,
    // not a failed read.
    EXPECT_EQ(data->font(), nullptr);
    EXPECT_EQ(data->iconRep(), QStringLiteral("UnknownFont.pdf"));

    QDomDocument out;
    QDomElement root = out.createElement(QStringLiteral("root"));
    out.appendChild(root);
    auto node = GNSetEntrySetFont::initWithData(data, nullptr);
    // With no font to ask, name, alias and classification must come from the record as read.
    // Otherwise saving while a disk is unmounted would lose the font for good.
    node->writeXMLData(root, true);
    const QDomElement written = root.firstChildElement(QStringLiteral("GNSetEntrySetFont"));
    EXPECT_EQ(written.firstChildElement(QStringLiteral("GNNodeName")).text(), QStringLiteral("Gone-Regular"));
    EXPECT_EQ(written.firstChildElement(QStringLiteral("GNFontAlias")).text(), alias);
    EXPECT_EQ(written.firstChildElement(QStringLiteral("GNFontClassification")).text(), QStringLiteral("7"));
}

TEST_F(SetTree, WritesCategoriesSetsAndFontsAsElements)
{
    auto category = GNSetEntrySetCatagory::initWithData(
        std::make_shared<GNSetEntryData_Set>(QStringLiteral("User Sets"), true, 3), nullptr);
    // writeToXML starts at the manager's root sets, so the category has to be added there to be
    // written at all.
    GNSetsManager::sharedInstance().addSet(category);
    auto set = makeSet(QStringLiteral("Mine"), category);
    auto empty = makeSet(QStringLiteral("Empty"), category);
    // One set gets a directory and the other none, to compare how the two are written.
    std::static_pointer_cast<GNSetEntryData_Set>(set->setEntryData())->setDirectory(QStringLiteral("/fonts"));
    set->addSetEntry(GNSetEntrySetFont::initWithData(
        GNSetEntryData_Font::initWithFont(fixtureFont(QStringLiteral("fonts/GnfixSerif.otf"))), set));

    QDomDocument doc;
    QDomElement sets = doc.createElement(QStringLiteral("GNSets"));
    doc.appendChild(sets);
    GNSetsManager::sharedInstance().writeToXML(sets);
    const QDomElement cat = sets.firstChildElement(QStringLiteral("GNSetEntryCatagory"));
    ASSERT_FALSE(cat.isNull());
    EXPECT_EQ(cat.firstChildElement(QStringLiteral("GNNodeIdentifier")).text(), QStringLiteral("3"));
    EXPECT_TRUE(cat.firstChildElement(QStringLiteral("Directory")).isNull());
    const QDomElement first = cat.firstChildElement(QStringLiteral("GNSetEntry"));
    EXPECT_EQ(first.firstChildElement(QStringLiteral("Directory")).text(), QStringLiteral("/fonts"));
    const QDomElement font = first.firstChildElement(QStringLiteral("GNSetEntrySetFont"));
    EXPECT_EQ(font.firstChildElement(QStringLiteral("GNNodeIdentifier")).text(), QStringLiteral("4"));
    EXPECT_FALSE(font.firstChildElement(QStringLiteral("GNFontAlias")).text().isEmpty());
    const QDomElement second = first.nextSiblingElement(QStringLiteral("GNSetEntry"));
    // A set without a directory still writes the element, with empty text, while the category
    // above writes no such element.
    EXPECT_FALSE(second.firstChildElement(QStringLiteral("Directory")).isNull());
    EXPECT_TRUE(second.firstChildElement(QStringLiteral("Directory")).text().isEmpty());

    // Read back into a fresh set: the directory and the font come back.
    auto back = GNSetEntry::initWithData(std::make_shared<GNSetEntryData_Set>(QStringLiteral("Mine")), nullptr);
    // The caller makes the node and its name; reading then fills in the directory and hangs the
    // children under that node.
    back->readXMLData(XMLDocument::fromDomNode(first).documentElement());
    EXPECT_EQ(std::static_pointer_cast<GNSetEntryData_Set>(back->setEntryData())->directory(), QStringLiteral("/fonts"));
    ASSERT_EQ(back->numberOfSetEntries(), 1);
    EXPECT_EQ(back->setEntryAtIndex(0)->description(), QStringLiteral("Gnfix Serif"));
    EXPECT_EQ(back->setEntryAtIndex(0)->nodeParent(), back);
}
