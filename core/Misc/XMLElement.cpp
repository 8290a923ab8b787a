/*
 * Answers questions about one node by walking the index links of an XMLTree: firstChild leads into
 * a node, nextSibling along its level, and an index of -1 ends the chain. A lookup gives back
 * another pair of tree and index, so moving about copies nothing. The three text methods share one
 * path: textUtf8View finds or gathers the bytes, textUtf8 makes them its own, and text decodes
 * them.
 */
#include "core/Misc/XMLElement.h"

#include "core/Misc/XMLTree.h"

#include <cstring>

namespace {
using Kind = XMLTree::Kind;

bool named(const XMLTree::Node &node, std::string_view name)
{
    return node.nameLength == name.size() && std::memcmp(node.name, name.data(), name.size()) == 0;
}

qint32 elementFrom(const XMLTree &tree, qint32 index, std::string_view name)
{
    for (; index >= 0; index = tree.node(index).nextSibling) {
        const XMLTree::Node &node = tree.node(index);
        if (node.kind == Kind::Element && (name.empty() || named(node, name)))
            return index;
    }
    return -1;
}

// Goes down into nested elements where they stand, so x, then an element holding y, then z gives
// "xyz".
void appendText(const XMLTree &tree, const XMLTree::Node &element, QByteArray &text)
{
    for (qint32 index = element.firstChild; index >= 0; index = tree.node(index).nextSibling) {
        const XMLTree::Node &child = tree.node(index);
        if (child.kind == Kind::Text || child.kind == Kind::CData)
            text.append(tree.textOf(child), child.textLength);
        else if (child.kind == Kind::Element)
            appendText(tree, child, text);
    }
}
} // namespace

bool XMLElement::isElement() const { return mTree && mTree->node(mIndex).kind == Kind::Element; }

QString XMLElement::tagName() const
{
    if (!isElement())
        return QString();
    const XMLTree::Node &node = mTree->node(mIndex);
    return QString::fromUtf8(node.name, node.nameLength);
}

bool XMLElement::hasTagName(std::string_view name) const { return isElement() && named(mTree->node(mIndex), name); }

XMLElement XMLElement::firstChildElement(std::string_view name) const
{
    return isElement() ? at(elementFrom(*mTree, mTree->node(mIndex).firstChild, name)) : XMLElement();
}

XMLElement XMLElement::nextSiblingElement(std::string_view name) const
{
    // Needs no element here: a view on a processing instruction can still move on to the elements
    // after it.
    return mTree ? at(elementFrom(*mTree, mTree->node(mIndex).nextSibling, name)) : XMLElement();
}

XMLElement XMLElement::childNamed(std::string_view name) const
{
    if (!isElement())
        return XMLElement();
    for (qint32 index = mTree->node(mIndex).firstChild; index >= 0; index = mTree->node(index).nextSibling) {
        const XMLTree::Node &child = mTree->node(index);
        if ((child.kind == Kind::Element || child.kind == Kind::ProcessingInstruction) && named(child, name))
            return at(index);
    }
    return XMLElement();
}

QByteArrayView XMLElement::textUtf8View(QByteArray &storage) const
{
    if (!isElement())
        return QByteArrayView();
    const XMLTree::Node &element = mTree->node(mIndex);
    // Most elements hold one run of text: it is taken where it is.
    if (element.firstChild >= 0 && element.firstChild == element.lastChild) {
        const XMLTree::Node &only = mTree->node(element.firstChild);
        if ((only.kind == Kind::Text || only.kind == Kind::CData) && only.textLength > 0)
            return QByteArrayView(mTree->textOf(only), only.textLength);
    }
    // Empty but not null, so an element without text differs from a null view. An only child that
    // is an empty CDATA section ends up here too.
    storage = QByteArray("");
    appendText(*mTree, element, storage);
    return QByteArrayView(storage);
}

QByteArray XMLElement::textUtf8() const
{
    QByteArray storage;
    const QByteArrayView text = textUtf8View(storage);
    if (text.isNull())
        return QByteArray();
    // Gathered text already lies in storage, which is handed over; a view into the document is
    // copied, so the result outlives the document.
    return text.data() == storage.constData() ? storage : text.toByteArray();
}

QString XMLElement::text() const
{
    if (!isElement())
        return QString();
    const QByteArray utf8 = textUtf8();
    return utf8.isEmpty() ? QString(QLatin1String("")) : QString::fromUtf8(utf8);
}
