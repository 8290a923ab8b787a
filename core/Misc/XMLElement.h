#pragma once

#include <QByteArray>
#include <QString>
#include <string_view>

class XMLTree;

// A read-only view of one element of a parsed document (XMLDocument), for
// the readers of the catalog file. It answers as the document tree's
// QDomElement does, without copying names or text: names are compared as
// UTF-8 bytes. A view is valid while its document lives.
//
// A view made by childNamed may stand on a processing instruction whose
// target is the name asked for, as the document tree's childNamed finds
// one: it is not null, but has no tag name, no children and no text.
class XMLElement
{
public:
    XMLElement() = default;
    XMLElement(const XMLTree *tree, qint32 index) : mTree(index >= 0 ? tree : nullptr), mIndex(index) {}

    bool isNull() const { return mTree == nullptr; }
    bool isElement() const;

    // The element's name; null for a null view or a processing instruction.
    QString tagName() const;
    bool hasTagName(std::string_view name) const;

    // The first child element, and the next sibling element, named name;
    // any element when name is empty.
    XMLElement firstChildElement(std::string_view name = {}) const;
    XMLElement nextSiblingElement(std::string_view name = {}) const;

    // The first child element or processing instruction, in document order,
    // whose name is exactly name; a null view when there is none.
    XMLElement childNamed(std::string_view name) const;

    // All the text and CDATA sections inside the element, in document order,
    // as QDomElement::text gives it: text that is XML white space only is not
    // part of the document tree, and so not of the text. Empty (not null)
    // for an element without text; null for a null view or a processing
    // instruction.
    QString text() const;
    // The same text in UTF-8; null where text() is null.
    QByteArray textUtf8() const;
    // The same without a copy where the element holds one run of text (most
    // do): a view into the document, else into storage.
    QByteArrayView textUtf8View(QByteArray &storage) const;

private:
    XMLElement at(qint32 index) const { return XMLElement(mTree, index); }

    const XMLTree *mTree = nullptr;
    qint32 mIndex = -1;
};
