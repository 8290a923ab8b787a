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

// Whether the children of node hold only what the document tree would
// build the same way, elements no deeper than maxDepth and no namespaces.
bool isPlain(const xmlNode *node, int maxDepth)
{
    int depth = 0;
    const xmlNode *child = node->children;
    while (child) {
        switch (child->type) {
        case XML_ELEMENT_NODE:
            if (depth + 1 > maxDepth || child->ns || child->nsDef)
                return false;
            for (const xmlAttr *attribute = child->properties; attribute; attribute = attribute->next)
                if (attribute->ns)
                    return false;
            if (child->children) {
                ++depth;
                child = child->children;
                continue;
            }
            break;
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
        case XML_COMMENT_NODE:
        case XML_PI_NODE:
            break;
        default:
            // Entity references and anything else a plain document has not.
            return false;
        }
        // On to the next node in document order.
        while (!child->next && depth > 0) {
            child = child->parent;
            --depth;
        }
        child = child->next;
    }
    return true;
}
} // namespace

bool XMLDocumentReader::read(const QByteArray &bytes, int maxDepth, XMLDocument &document)
{
    document.clear();
    if (bytes.isEmpty() || bytes.size() > INT_MAX)
        return false;
    // A document type declaration is not even handed to libxml2.
    static constexpr char kDoctype[] = "<!DOCTYPE";
    if (memmem(bytes.constData(), size_t(bytes.size()), kDoctype, sizeof kDoctype - 1))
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
    // lifting of the parser's own limits; faults are not printed. Text of
    // white space only between elements is not kept: the views pass over
    // such text, as the document tree does.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOBLANKS;
    Document parsed(xmlCtxtReadMemory(context.get(), bytes.constData(), int(bytes.size()), nullptr, nullptr, options));
    if (!parsed || !context->wellFormed || !context->nsWellFormed || parsed->intSubset || parsed->extSubset)
        return false;
    if (!parsed->version || std::strcmp(reinterpret_cast<const char *>(parsed->version), "1.0") != 0)
        return false;
    if (parsed->encoding && xmlStrcasecmp(parsed->encoding, BAD_CAST "UTF-8") != 0)
        return false;
    if (!xmlDocGetRootElement(parsed.get()) || !isPlain(reinterpret_cast<xmlNode *>(parsed.get()), maxDepth))
        return false;
    document = XMLDocument(parsed.release());
    return true;
}
