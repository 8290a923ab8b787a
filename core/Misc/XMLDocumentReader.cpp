#include "core/Misc/XMLDocumentReader.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>
#include <cstring>
#include <memory>

namespace {
struct DocumentDeleter
{
    void operator()(xmlDoc *document) const { xmlFreeDoc(document); }
};
using Document = std::unique_ptr<xmlDoc, DocumentDeleter>;

struct ContextDeleter
{
    void operator()(xmlParserCtxt *context) const { xmlFreeParserCtxt(context); }
};

QString text(const xmlChar *characters)
{
    return characters ? QString::fromUtf8(reinterpret_cast<const char *>(characters)) : QString();
}

// Text of XML white space only, which the document tree leaves out.
bool isWhitespace(const xmlChar *characters)
{
    if (!characters)
        return true;
    for (const xmlChar *c = characters; *c; ++c)
        if (*c != ' ' && *c != '\t' && *c != '\n' && *c != '\r')
            return false;
    return true;
}

bool appendChild(QDomDocument &document, QDomNode parent, xmlNode *child, int depth, int maxDepth);

// The children of node appended to parent, each freed once it is in the
// tree, so the two trees are never both whole in memory; false at anything
// the tree builder would make differently, or an element deeper than
// maxDepth.
bool appendChildren(QDomDocument &document, QDomNode parent, xmlNode *node, int depth, int maxDepth)
{
    while (xmlNode *child = node->children) {
        const bool appended = appendChild(document, parent, child, depth, maxDepth);
        xmlUnlinkNode(child);
        xmlFreeNode(child);
        if (!appended)
            return false;
    }
    return true;
}

bool appendChild(QDomDocument &document, QDomNode parent, xmlNode *child, int depth, int maxDepth)
{
    switch (child->type) {
    case XML_ELEMENT_NODE: {
        if (depth + 1 > maxDepth || child->ns || child->nsDef)
            return false;
        QDomElement element = document.createElement(text(child->name));
        for (const xmlAttr *attribute = child->properties; attribute; attribute = attribute->next) {
            if (attribute->ns)
                return false;
            xmlChar *value = xmlNodeListGetString(child->doc, attribute->children, 1);
            element.setAttribute(text(attribute->name), text(value));
            xmlFree(value);
        }
        parent.appendChild(element);
        return appendChildren(document, element, child, depth + 1, maxDepth);
    }
    case XML_TEXT_NODE:
        if (!isWhitespace(child->content))
            parent.appendChild(document.createTextNode(text(child->content)));
        return true;
    case XML_CDATA_SECTION_NODE:
        parent.appendChild(document.createCDATASection(text(child->content)));
        return true;
    case XML_COMMENT_NODE:
        parent.appendChild(document.createComment(text(child->content)));
        return true;
    case XML_PI_NODE:
        parent.appendChild(document.createProcessingInstruction(text(child->name), text(child->content)));
        return true;
    default:
        // Entity references and anything else a plain document has not.
        return false;
    }
}
} // namespace

bool XMLDocumentReader::read(const QByteArray &bytes, int maxDepth, QDomDocument &document)
{
    document.clear();
    if (bytes.isEmpty() || bytes.size() > INT_MAX)
        return false;
    // A document type declaration is not even handed to libxml2.
    if (bytes.contains("<!DOCTYPE"))
        return false;
    // Wide encodings (their byte-order marks or zero bytes) are left to the caller.
    const auto first = static_cast<unsigned char>(bytes.front());
    if (first == 0xFE || first == 0xFF || first == 0x00)
        return false;
    xmlInitParser();
    const std::unique_ptr<xmlParserCtxt, ContextDeleter> context(xmlNewParserCtxt());
    if (!context)
        return false;
    // No network, no DTD loaded or defaulted, no entity substituted, no
    // lifting of the parser's own limits; faults are not printed. Short
    // texts are kept inside their nodes.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT;
    const Document parsed(xmlCtxtReadMemory(context.get(), bytes.constData(), int(bytes.size()), nullptr, nullptr, options));
    if (!parsed || !context->wellFormed || !context->nsWellFormed || parsed->intSubset || parsed->extSubset)
        return false;
    if (!parsed->version || std::strcmp(reinterpret_cast<const char *>(parsed->version), "1.0") != 0)
        return false;
    if (parsed->encoding && xmlStrcasecmp(parsed->encoding, BAD_CAST "UTF-8") != 0)
        return false;
    const xmlNode *root = xmlDocGetRootElement(parsed.get());
    if (!root)
        return false;
    // An empty document has no tree yet: making a node gives it one, so the
    // document can take children.
    document.createTextNode(QString());
    // The declaration, as the tree builder keeps it.
    QString declaration = QStringLiteral("version='1.0'");
    if (parsed->encoding)
        declaration += QStringLiteral(" encoding='%1'").arg(text(parsed->encoding));
    if (parsed->standalone == 1)
        declaration += QStringLiteral(" standalone='yes'");
    if (bytes.startsWith("<?xml") || bytes.startsWith("\xEF\xBB\xBF<?xml"))
        document.appendChild(document.createProcessingInstruction(QStringLiteral("xml"), declaration));
    if (!appendChildren(document, document, reinterpret_cast<xmlNode *>(parsed.get()), 0, maxDepth)) {
        document.clear();
        return false;
    }
    return true;
}
