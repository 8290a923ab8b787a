#include "core/Misc/XMLDocument.h"

#include <QDomDocument>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <utility>

namespace {
const xmlChar *utf8(const QByteArray &bytes) { return reinterpret_cast<const xmlChar *>(bytes.constData()); }

// A copy of node for the tree of document; null for a node of a kind the
// views do not show (attributes, entity references, document types).
xmlNode *copyOf(xmlDoc *document, const QDomNode &node)
{
    switch (node.nodeType()) {
    case QDomNode::ElementNode: {
        xmlNode *element = xmlNewDocNode(document, nullptr, utf8(node.nodeName().toUtf8()), nullptr);
        if (!element)
            return nullptr;
        for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
            if (xmlNode *copy = copyOf(document, child))
                xmlAddChild(element, copy);
        return element;
    }
    case QDomNode::TextNode:
        return xmlNewDocText(document, utf8(node.nodeValue().toUtf8()));
    case QDomNode::CDATASectionNode: {
        const QByteArray text = node.nodeValue().toUtf8();
        return xmlNewCDataBlock(document, utf8(text), int(text.size()));
    }
    case QDomNode::CommentNode:
        return xmlNewDocComment(document, utf8(node.nodeValue().toUtf8()));
    case QDomNode::ProcessingInstructionNode:
        return xmlNewDocPI(document, utf8(node.nodeName().toUtf8()), utf8(node.nodeValue().toUtf8()));
    default:
        return nullptr;
    }
}
} // namespace

XMLDocument::XMLDocument(XMLDocument &&other) noexcept : mDocument(std::exchange(other.mDocument, nullptr)) {}

XMLDocument &XMLDocument::operator=(XMLDocument &&other) noexcept
{
    if (this != &other) {
        clear();
        mDocument = std::exchange(other.mDocument, nullptr);
    }
    return *this;
}

XMLDocument::~XMLDocument() { clear(); }

void XMLDocument::clear()
{
    if (mDocument)
        xmlFreeDoc(std::exchange(mDocument, nullptr));
}

XMLElement XMLDocument::documentElement() const
{
    return XMLElement(mDocument ? xmlDocGetRootElement(mDocument) : nullptr);
}

XMLDocument XMLDocument::fromDomNode(const QDomNode &node)
{
    xmlInitParser();
    XMLDocument result(xmlNewDoc(BAD_CAST "1.0"));
    if (result.isNull() || node.isNull())
        return result;
    xmlNode *parent = reinterpret_cast<xmlNode *>(result.mDocument);
    if (node.isDocument()) {
        for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
            if (xmlNode *copy = copyOf(result.mDocument, child))
                xmlAddChild(parent, copy);
    } else if (xmlNode *copy = copyOf(result.mDocument, node)) {
        xmlAddChild(parent, copy);
    }
    return result;
}
