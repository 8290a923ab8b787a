#pragma once

#include "core/Misc/XMLElement.h"

#include <QDomNode>
#include <memory>

class XMLTree;

// A parsed XML document that its elements are read from through XMLElement
// views; it owns the tree, and the views stay valid while it lives (a move
// keeps them valid too). XMLDocumentReader makes one from plain bytes;
// fromDomNode from a document tree that QDomDocument read (the files the
// fast reader leaves to it).
class XMLDocument
{
public:
    XMLDocument();
    explicit XMLDocument(std::unique_ptr<XMLTree> tree);
    XMLDocument(XMLDocument &&other) noexcept;
    XMLDocument &operator=(XMLDocument &&other) noexcept;
    ~XMLDocument();

    // The same elements, text, CDATA sections, comments and processing
    // instructions as the document tree below node (a document, or an
    // element that becomes the document element). Attributes are left out:
    // nothing reads them through the views.
    static XMLDocument fromDomNode(const QDomNode &node);

    bool isNull() const { return mTree == nullptr; }
    void clear();
    XMLElement documentElement() const;

private:
    std::unique_ptr<XMLTree> mTree;
};
