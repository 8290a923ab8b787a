#pragma once

#include "core/Misc/XMLElement.h"

#include <QDomNode>

struct _xmlDoc;

// A parsed XML document that its elements are read from through XMLElement
// views; it owns the tree, and the views stay valid while it lives.
// XMLDocumentReader makes one from plain bytes; fromDomNode from a document
// tree that QDomDocument read (files the fast reader leaves to it).
class XMLDocument
{
public:
    XMLDocument() = default;
    // Takes the tree; it is freed with the document.
    explicit XMLDocument(_xmlDoc *document) : mDocument(document) {}
    XMLDocument(XMLDocument &&other) noexcept;
    XMLDocument &operator=(XMLDocument &&other) noexcept;
    XMLDocument(const XMLDocument &) = delete;
    XMLDocument &operator=(const XMLDocument &) = delete;
    ~XMLDocument();

    // The same elements, text, CDATA sections, comments and processing
    // instructions as the document tree below node (a document, or an
    // element that becomes the document element). Attributes are left out:
    // nothing reads them through the views.
    static XMLDocument fromDomNode(const QDomNode &node);

    bool isNull() const { return mDocument == nullptr; }
    void clear();
    XMLElement documentElement() const;

private:
    _xmlDoc *mDocument = nullptr;
};
