#pragma once

#include "core/Misc/XMLDocument.h"

#include <QByteArray>
#include <memory>

// Reads an XML document through libxml2, many times faster than
// QDomDocument::setContent on large files, into a tree whose XMLElement
// views answer as the elements of the document tree QDomDocument would build.
//
// Only plain documents are taken: UTF-8 XML 1.0 without a document type
// declaration, entity references or namespaces, nested no deeper than the
// limit. Anything else, and any fault, returns false with the document
// left empty: the caller reads such a file its own way, which decides what
// the file yields and how a fault is told.
//
// libxml2 is kept from the network, from external entities and DTDs, and
// from entity expansion; its own depth limit stays on.
class XMLDocumentReader
{
public:
    // The document keeps the bytes. Bytes that only refer to memory (a
    // mapped file) are copied, unless owner keeps that memory.
    static bool read(const QByteArray &bytes, int maxDepth, XMLDocument &document,
                     std::shared_ptr<const void> owner = nullptr);
    // Sets up libxml2's shared tables; called on one thread before others
    // read (read calls it too, which is enough on a single thread).
    static void prepare();
};
