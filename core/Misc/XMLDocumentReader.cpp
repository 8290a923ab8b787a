#include "core/Misc/XMLDocumentReader.h"

#include "core/Misc/XMLTree.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

namespace {
struct ContextDeleter
{
    void operator()(xmlParserCtxt *context) const { xmlFreeParserCtxt(context); }
};

struct DocumentDeleter
{
    void operator()(xmlDoc *document) const { xmlFreeDoc(document); }
};

// What the parser's reports build, and whether anything in them is more
// than a plain document holds.
struct Build
{
    std::unique_ptr<XMLTree> tree;
    int maxDepth = 0;
    bool refused = false;
    // The bytes parsed, which the parser reads a piece at a time.
    QByteArray source;
};

// Hands the parser the bytes a piece at a time: it keeps only the piece it
// is reading, where a document given whole would first be copied whole.
struct Pieces
{
    const char *at;
    const char *end;
};

int readPiece(void *context, char *buffer, int length)
{
    auto &pieces = *static_cast<Pieces *>(context);
    const auto count = std::min<qsizetype>(std::max(length, 0), pieces.end - pieces.at);
    std::memcpy(buffer, pieces.at, size_t(count));
    pieces.at += count;
    return int(count);
}

Build &buildOf(void *context)
{
    return *static_cast<Build *>(static_cast<xmlParserCtxt *>(context)->_private);
}

// Stops the parse at something the document tree would build differently.
void refuse(void *context)
{
    buildOf(context).refused = true;
    xmlStopParser(static_cast<xmlParserCtxt *>(context));
}

const char *chars(const xmlChar *characters) { return reinterpret_cast<const char *>(characters); }

void startElement(void *context, const xmlChar *name, const xmlChar *prefix, const xmlChar *uri, int namespaceCount,
                  const xmlChar **, int attributeCount, int, const xmlChar **attributes)
{
    Build &build = buildOf(context);
    if (build.refused)
        return;
    if (prefix || uri || namespaceCount > 0 || build.tree->depth() + 1 > build.maxDepth)
        return refuse(context);
    // Each attribute comes as name, prefix, URI, value, end of value.
    for (int i = 0; i < attributeCount; ++i)
        if (attributes[i * 5 + 1] || attributes[i * 5 + 2])
            return refuse(context);
    build.tree->startElement(chars(name));
}

void endElement(void *context, const xmlChar *, const xmlChar *, const xmlChar *)
{
    Build &build = buildOf(context);
    if (!build.refused)
        build.tree->endElement();
}

void characters(void *context, const xmlChar *text, int length)
{
    Build &build = buildOf(context);
    if (build.refused)
        return;
    // Text that stands as it is in the parser's piece of the bytes (no
    // reference or line end in it was replaced) is handed on where it
    // stands in the bytes themselves, which the tree keeps.
    const xmlParserInput *input = static_cast<xmlParserCtxt *>(context)->input;
    if (input && input->buf && !input->buf->encoder && text >= input->base && text + length <= input->end) {
        const QByteArray &source = build.source;
        const qsizetype at = qsizetype(input->consumed) + (text - input->base);
        if (at >= 0 && at + length <= source.size() && std::memcmp(source.constData() + at, text, size_t(length)) == 0) {
            build.tree->appendText(source.constData() + at, length);
            return;
        }
    }
    build.tree->appendText(chars(text), length);
}

void cdataBlock(void *context, const xmlChar *text, int length)
{
    Build &build = buildOf(context);
    if (!build.refused)
        build.tree->appendCData(chars(text), length);
}

void comment(void *context, const xmlChar *)
{
    Build &build = buildOf(context);
    if (!build.refused)
        build.tree->appendComment();
}

void processingInstruction(void *context, const xmlChar *target, const xmlChar *)
{
    Build &build = buildOf(context);
    if (!build.refused)
        build.tree->appendProcessingInstruction(chars(target));
}

// Entity references (which a plain document has not) and document types.
void entityReference(void *context, const xmlChar *) { refuse(context); }

void internalSubset(void *context, const xmlChar *, const xmlChar *, const xmlChar *) { refuse(context); }
} // namespace

void XMLDocumentReader::prepare() { xmlInitParser(); }

bool XMLDocumentReader::read(const QByteArray &bytes, int maxDepth, XMLDocument &document,
                             std::shared_ptr<const void> owner)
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
    if (!context || !context->sax)
        return false;
    // The parser reports the document to the tree directly; only the
    // document itself (its version, encoding and type) is libxml2's own.
    // Elements, text, CDATA sections, comments and processing instructions
    // are what the tree takes.
    xmlSAXHandler *sax = context->sax;
    sax->startElementNs = startElement;
    sax->endElementNs = endElement;
    sax->startElement = nullptr;
    sax->endElement = nullptr;
    sax->characters = characters;
    sax->ignorableWhitespace = characters;
    sax->cdataBlock = cdataBlock;
    sax->comment = comment;
    sax->processingInstruction = processingInstruction;
    sax->reference = entityReference;
    sax->internalSubset = internalSubset;
    // A catalog file comes to about one node for every forty bytes.
    Build build{.tree = std::make_unique<XMLTree>(context->dict, bytes.size() / 40), .maxDepth = maxDepth, .source = bytes};
    context->_private = &build;
    // The tree keeps the bytes, so its text need not be copied: bytes that
    // only refer to memory (a mapped file) are copied once first, unless
    // their owner is kept with them.
    if (!build.source.data_ptr().isMutable() && !owner)
        build.source = QByteArray(bytes.constData(), bytes.size());
    build.tree->setSource(build.source, std::move(owner));
    // No network, no DTD loaded or defaulted, no entity substituted, no
    // lifting of the parser's own limits; faults are not printed.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    Pieces pieces{bytes.constData(), bytes.constData() + bytes.size()};
    const std::unique_ptr<xmlDoc, DocumentDeleter> parsed(
        xmlCtxtReadIO(context.get(), readPiece, nullptr, &pieces, nullptr, nullptr, options));
    if (build.refused || !parsed || !context->wellFormed || !context->nsWellFormed || parsed->intSubset ||
        parsed->extSubset)
        return false;
    if (!parsed->version || std::strcmp(reinterpret_cast<const char *>(parsed->version), "1.0") != 0)
        return false;
    if (parsed->encoding && xmlStrcasecmp(parsed->encoding, BAD_CAST "UTF-8") != 0)
        return false;
    build.tree->finish();
    if (build.tree->documentElement() < 0)
        return false;
    document = XMLDocument(std::move(build.tree));
    return true;
}
