/*
 * Answers scripting commands and key lookups from a small tree of nodes held in memory. One node
 * class plays all three levels, its kind deciding the class name, properties and elements it
 * reports. Parents own their children and are known to them only weakly, while a child added to a
 * node shares that node's selection record. Commands arrive in handleCommand, which changes the
 * node or the selection, throws, or hands the command to the base class. The catalog struct builds
 * the tree and hooks its categories to an application object.
 */
#pragma once

// A small catalog-shaped object model for the scripting tests: categories
// hold sets, sets hold fonts, and "select" moves a shared selection the way
// the catalog's sets manager does.

#include "platform/Foundation/IndexSet.h"
#include "platform/Foundation/PlatformException.h"
#include "platform/Scripting/ScriptCoercion.h"
#include "platform/Scripting/ScriptCommand.h"
#include "platform/Scripting/ScriptErrorNumbers.h"
#include "platform/Scripting/ScriptException.h"
#include "platform/Scripting/ScriptableApplication.h"
#include "platform/Scripting/ScriptableObject.h"

#include <memory>

class FakeNode;

struct FakeSelection
{
    // Held weakly, so being selected does not keep a set alive; once the set is gone, lock() gives
    // null here.
    std::weak_ptr<FakeNode> selectedSet;
    IndexSet rows;
};

class FakeNode : public std::enable_shared_from_this<FakeNode>, public ScriptableObject
{
public:
    enum class Kind { Category, Set, Font };

    FakeNode(Kind kind, QString name, std::shared_ptr<FakeSelection> selection)
        : kind(kind), name(std::move(name)), selection(std::move(selection))
    {
    }

    // The node must already be owned by a shared_ptr, because shared_from_this throws otherwise;
    // for that reason children cannot be added from the constructor.
    std::shared_ptr<FakeNode> add(Kind childKind, const QString &childName)
    {
        auto child = std::make_shared<FakeNode>(childKind, childName, selection);
        child->parent = shared_from_this();
        children.append(child);
        return child;
    }

    QString className() const override
    {
        switch (kind) {
        case Kind::Category:
            return QStringLiteral("GNSetEntrySetCatagory");
        case Kind::Set:
            return QStringLiteral("GNSetEntry");
        case Kind::Font:
            return QStringLiteral("GNSetEntrySetFont");
        }
        return {};
    }

    QStringList propertyKeys() const override
    {
        if (kind == Kind::Font)
            return {QStringLiteral("name"), QStringLiteral("typeIndex")};
        return {QStringLiteral("name")};
    }

    QVariant valueForKey(const QString &key) const override
    {
        if (key == QLatin1String("name"))
            return name;
        if (key == QLatin1String("typeIndex") && kind == Kind::Font)
            return typeIndex;
        return {};
    }

    void setValueForKey(const QString &key, const QVariant &value) override
    {
        // Only the name is settable here; a write to any other key, typeIndex included, is left to
        // the base class.
        if (key != QLatin1String("name"))
            return ScriptableObject::setValueForKey(key, value);
        if (value.isValid()) // a nil name is ignored
            name = ScriptCoercion::toText(value);
    }

    QStringList elementKeys() const override
    {
        if (kind == Kind::Category)
            return {QStringLiteral("orderedSets")};
        if (kind == Kind::Set)
            return {QStringLiteral("orderedFonts")};
        return {};
    }

    QList<ScriptableObjectPtr> elementsForKey(const QString &key) const override
    {
        // Sets and fonts sit in the same children list, so the key is checked against this kind's
        // own: a set asked for orderedSets answers an empty list, not its fonts.
        if (elementKeys().contains(key))
            return scriptableList(children);
        return {};
    }

    ScriptableObjectPtr scriptingContainer() const override { return parent.lock(); }

    QVariant handleCommand(ScriptCommand &command) override
    {
        const QString &name = command.name();
        if (name == QLatin1String("select")) {
            select();
            return scriptResult(shared_from_this());
        }
        if (name == QLatin1String("rotate")) {
            const int degrees = ScriptCoercion::toInt(command.argument(QStringLiteral("byDegrees")));
            // Quarter turns of either sign pass, as -90 leaves remainder 0, while 45 sets the
            // error number and leaves the rotation untouched. Accepted turns add up without
            // wrapping: 270 and then 180 gives 450.
            if (degrees % 90 != 0) {
                command.setScriptErrorNumber(ScriptErrorNumber::HandlerFailed);
                return scriptResult(shared_from_this());
            }
            rotation += degrees;
            return scriptResult(shared_from_this());
        }
        if (name == QLatin1String("gather"))
            return scriptResult(command.objectsForArgument(QStringLiteral("fields")));
        if (name == QLatin1String("makeSquare"))
            throw ScriptException(ScriptErrorNumber::PropertiesClash, QStringLiteral("Not a square."));
        if (name == QLatin1String("crash"))
            PlatformException::raise(PlatformException::InternalInconsistencyException, QStringLiteral("broken"));
        return ScriptableObject::handleCommand(command);
    }

    void select()
    {
        auto p = parent.lock();
        if (kind == Kind::Font) {
            if (!p)
                return;
            selectSet(p);
            // The row is set after selectSet, which puts row 0 in place when the set changes and
            // would otherwise overwrite it. Selecting Font B while Alpha is selected ends with My
            // Set and row 1.
            selection->rows = IndexSet{uint32_t(p->children.indexOf(shared_from_this()))};
            return;
        }
        selectSet(shared_from_this());
    }

    Kind kind;
    QString name;
    int typeIndex = 0;
    int rotation = 0;
    QList<std::shared_ptr<FakeNode>> children;
    std::weak_ptr<FakeNode> parent;
    std::shared_ptr<FakeSelection> selection;

private:
    // Selecting the current set again keeps its rows: after Font C, selecting My Set leaves row 2,
    // while selecting Alpha moves to row 0.
    void selectSet(const std::shared_ptr<FakeNode> &set)
    {
        if (selection->selectedSet.lock() == set)
            return;
        selection->selectedSet = set;
        selection->rows = IndexSet{0};
    }
};

// Three categories; "User Sets" holds "Alpha", "My Set" and "Gamma"; "My Set"
// holds three fonts.
struct FakeCatalog
{
    FakeCatalog()
    {
        using Kind = FakeNode::Kind;
        // The default member initialisers have run before this body, so selection already exists
        // and every node gets the same one. The order of the titles matters, since User Sets is
        // picked by index 2 below.
        for (const char *title : {"System Sets", "Smart Sets", "User Sets"})
            categories.append(std::make_shared<FakeNode>(Kind::Category, QString::fromLatin1(title), selection));
        userSets = categories.at(2);
        userSets->add(Kind::Set, QStringLiteral("Alpha"));
        mySet = userSets->add(Kind::Set, QStringLiteral("My Set"));
        userSets->add(Kind::Set, QStringLiteral("Gamma"));
        for (const char *font : {"Font A", "Font B", "Font C"})
            mySet->add(Kind::Font, QString::fromLatin1(font))->typeIndex = 2;

        // The lambda reads categories through this when it runs, so the catalog must stay alive
        // and at the same address while the application is queried; copying is deleted for the
        // same reason.
        application->addElements(QStringLiteral("orderedSetCatagories"),
                                 [this] { return ScriptableObject::scriptableList(categories); });
        application->addProperty(QStringLiteral("name"), [] { return QStringLiteral("Glyphnest"); });
    }

    FakeCatalog(const FakeCatalog &) = delete;
    FakeCatalog &operator=(const FakeCatalog &) = delete;

    std::shared_ptr<FakeSelection> selection = std::make_shared<FakeSelection>();
    QList<std::shared_ptr<FakeNode>> categories;
    std::shared_ptr<FakeNode> userSets;
    std::shared_ptr<FakeNode> mySet;
    std::shared_ptr<ScriptableApplication> application = std::make_shared<ScriptableApplication>();
};
