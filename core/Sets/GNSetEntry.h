#pragma once

#include "core/Misc/XMLElement.h"

#include <QDomElement>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class GNFont;
class ScriptCommand;
#include "core/Sets/GNSetEntryData.h"
#include "platform/Scripting/ScriptableObject.h"

// A node of the set tree: a payload, ordered children and its parent. The
// three categories and the fonts of a set are nodes of the two kinds below;
// every other set is a plain node. Scripts reach the nodes as
// orderedSetCatagories[i]/orderedSets[j]/orderedFonts[k].
class GNSetEntry : public std::enable_shared_from_this<GNSetEntry>, public ScriptableObject
{
public:
    static constexpr int NotFound = 2147483647;

    // A node without payload or parent. Creating any node marks the catalog
    // changed.
    GNSetEntry();
    virtual ~GNSetEntry();

    // A node holding data under parent; the payload's owner becomes this
    // node. The node is not added to the parent's children.
    static std::shared_ptr<GNSetEntry> initWithData(const std::shared_ptr<GNSetEntryData> &data,
                                                    const std::shared_ptr<GNSetEntry> &parent);

    const std::shared_ptr<GNSetEntryData> &setEntryData() const { return mSetEntryData; }
    void setSetEntryData(const std::shared_ptr<GNSetEntryData> &data) { mSetEntryData = data; }
    std::shared_ptr<GNSetEntry> nodeParent() const { return mNodeParent.lock(); }
    void setNodeParent(const std::shared_ptr<GNSetEntry> &parent) { mNodeParent = parent; }
    bool openFontsCalled() const { return mOpenFontsCalled; }
    void setOpenFontsCalled(bool flag) { mOpenFontsCalled = flag; }

    int setEntryDataType() const;
    QString description() const;

    const QList<std::shared_ptr<GNSetEntry>> &setEntries() const { return mSetEntries; }
    int numberOfSetEntries() const { return int(mSetEntries.size()); }
    void addSetEntry(const std::shared_ptr<GNSetEntry> &inSetEntry);
    // Inserts at index, or at the end when index is past it.
    void insertSetEntry(const std::shared_ptr<GNSetEntry> &inSetEntry, int index);
    std::shared_ptr<GNSetEntry> setEntryAtIndex(int index) const;
    int setEntryIndexOfChild(const GNSetEntry *child) const;
    int setEntryIndexOfChild(const std::shared_ptr<GNSetEntry> &child) const { return setEntryIndexOfChild(child.get()); }
    // The first font child holding that very font object.
    std::shared_ptr<GNSetEntry> setEntryByFont(const std::shared_ptr<GNFont> &font) const;
    bool hasNamedEntry(const QString &name) const;

    void _removeChildrenIdenticalTo(const QList<std::shared_ptr<GNSetEntry>> &nodes);
    void removeChild(const std::shared_ptr<GNSetEntry> &node);
    // Removes the child at index and answers it (none for an index outside
    // the children). The child keeps its parent unless this node is it: a
    // smart set lists fonts whose parent is the set they were found in.
    std::shared_ptr<GNSetEntry> takeSetEntryAtIndex(int index);
    void removeChildren();
    void removeFromParent();

    virtual bool isValid() const { return false; }
    // "GNSetEntry", "GNSetEntryCatagory" or "GNSetEntrySetFont".
    virtual QString xmlElementName() const;
    // The class name scripts know the node by.
    QString className() const override { return QStringLiteral("GNSetEntry"); }

    // Appends this node's element to parent, and its children's when asked.
    void writeXMLData(QDomElement parent, bool writeChildren);
    // Reads the payload's own elements, then a font node per
    // "GNSetEntrySetFont" child.
    void readXMLData(const XMLElement &element);

    // Posted with the node whose name changed after it was made, so that
    // every window that shows the node shows the new name at once.
    static inline const QString SetEntryChangedNotification = QStringLiteral("SetEntryChanged");

    // Scripting (GNSetEntry+Scripting.cpp): "name" (the payload's) and the
    // fonts, "orderedFonts".
    QString name() const;
    // The one way a node is renamed, by a window or a script: a null name is
    // ignored and the same name changes nothing; a new one marks the catalog
    // changed and posts SetEntryChangedNotification.
    void setName(const QString &name);
    // Why a name may not be a set's (empty, or spaces only), in the words
    // the user reads; empty for a name that may be.
    static QString nameRefusal(const QString &name);
    const QList<std::shared_ptr<GNSetEntry>> &orderedFonts() const { return mSetEntries; }
    QStringList propertyKeys() const override;
    QVariant valueForKey(const QString &key) const override;
    void setValueForKey(const QString &key, const QVariant &value) override;
    QStringList elementKeys() const override;
    QList<ScriptableObjectPtr> elementsForKey(const QString &key) const override;
    ScriptableObjectPtr scriptingContainer() const override { return nodeParent(); }
    // Runs a command added with addScriptCommand.
    QVariant handleCommand(ScriptCommand &command) override;
    // Adds a command that every node understands.
    using ScriptCommandHandler = std::function<QVariant(GNSetEntry &node, ScriptCommand &command)>;
    static void addScriptCommand(const QString &name, ScriptCommandHandler handler);

    // The select command (GNSetEntry+SelectCommand.cpp, catalog program
    // only): makes this set, or this font's set and row, the selection;
    // answers the node. installSelectCommand() adds it as "select".
    std::shared_ptr<GNSetEntry> select(ScriptCommand *command);
    static void installSelectCommand();

protected:
    QList<std::shared_ptr<GNSetEntry>> mSetEntries;
    std::shared_ptr<GNSetEntryData> mSetEntryData;
    std::weak_ptr<GNSetEntry> mNodeParent;
    bool mOpenFontsCalled = false;

    template<class Node>
    static std::shared_ptr<Node> makeNode(const std::shared_ptr<GNSetEntryData> &data,
                                          const std::shared_ptr<GNSetEntry> &parent);
};

template<class Node>
std::shared_ptr<Node> GNSetEntry::makeNode(const std::shared_ptr<GNSetEntryData> &data,
                                           const std::shared_ptr<GNSetEntry> &parent)
{
    auto node = std::make_shared<Node>();
    node->mSetEntryData = data;
    node->mNodeParent = parent;
    if (data)
        data->setParentSetEntry(node);
    return node;
}
