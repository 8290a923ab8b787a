/*
 * Owns an element tree that is either handed in ready-made or built here from DOM nodes. The build
 * replays the nodes in document order as start, content and end calls, then finishes the tree
 * before a document takes it over. Views point into that tree, so clearing the document ends their
 * use.
 */
#include "core/Misc/XMLDocument.h"

#include "core/Misc/XMLTree.h"

#include <QDomDocument>

namespace {
void copy(XMLTree &tree, const QDomNode &node)
{
    switch (node.nodeType()) {
    case QDomNode::ElementNode:
        tree.startElement(node.nodeName().toUtf8().constData());
        // Children are copied between the start and end calls, which is what nests them; the
        // recursion goes as deep as the elements do.
        for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
            copy(tree, child);
        tree.endElement();
        break;
    case QDomNode::TextNode: {
        // Kept in a local so that the pointer and the size passed on refer to the same living
        // bytes.
        const QByteArray text = node.nodeValue().toUtf8();
        tree.appendText(text.constData(), text.size());
        break;
    }
    case QDomNode::CDATASectionNode: {
        const QByteArray text = node.nodeValue().toUtf8();
        tree.appendCData(text.constData(), text.size());
        break;
    }
    case QDomNode::CommentNode:
        tree.appendComment();
        break;
    case QDomNode::ProcessingInstructionNode:
        tree.appendProcessingInstruction(node.nodeName().toUtf8().constData());
        break;
    default:
        // Attributes, entity references, document types: not in the views.
        break;
    }
}
} // namespace

// The special members are defined here because destroying the unique_ptr needs the complete
// XMLTree, which the header only declares.
XMLDocument::XMLDocument() = default;

XMLDocument::XMLDocument(std::unique_ptr<XMLTree> tree) : mTree(std::move(tree)) {}

XMLDocument::XMLDocument(XMLDocument &&other) noexcept = default;

XMLDocument &XMLDocument::operator=(XMLDocument &&other) noexcept = default;

XMLDocument::~XMLDocument() = default;

void XMLDocument::clear() { mTree.reset(); }

XMLElement XMLDocument::documentElement() const
{
    return mTree ? XMLElement(mTree.get(), mTree->documentElement()) : XMLElement();
}

XMLDocument XMLDocument::fromDomNode(const QDomNode &node)
{
    auto tree = std::make_unique<XMLTree>();
    if (node.isDocument()) {
        for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
            copy(*tree, child);
    } else if (!node.isNull()) {
        copy(*tree, node);
    }
    // A null node still gets here, and gives a document that holds an empty tree rather than a
    // null document.
    tree->finish();
    return XMLDocument(std::move(tree));
}
