#pragma once

#include "core/Misc/HugePageAllocator.h"

#include <QByteArray>
#include <QtGlobal>
#include <memory>
#include <string_view>
#include <vector>

struct _xmlDict;

// The nodes of a parsed XML document in one array, as XMLDocument holds
// them and XMLElement views them. Built in document order, as a parser
// reports the nodes: names are kept once each in a dictionary; text is kept
// only for text and CDATA sections, where it stands in the source the tree
// was parsed from, else in a buffer of the tree's own.
//
// Text is kept as the document tree keeps it: a run of text between two
// other nodes is one node, and a run of XML white space only is no node.
class XMLTree
{
public:
    enum class Kind : quint8 { Document, Element, Text, CData, Comment, ProcessingInstruction };

    struct Node
    {
        // The element's name or the processing instruction's target, in
        // UTF-8; empty for the others.
        const char *name = "";
        quint32 nameLength = 0;
        Kind kind = Kind::Document;
        qint32 firstChild = -1;
        qint32 lastChild = -1;
        qint32 nextSibling = -1;
        // Text and CDATA sections: where the text is, in the source or in
        // the tree's own buffer.
        bool textInSource = false;
        qsizetype text = 0;
        qsizetype textLength = 0;
    };

    // With a dictionary (a parser's, kept by the tree), the element names
    // given are that dictionary's own and are taken as they are; other names
    // are copied into the dictionary (one of the tree's own without). Room
    // is made for about nodes nodes.
    explicit XMLTree(_xmlDict *dictionary = nullptr, qsizetype nodes = 0);
    XMLTree(const XMLTree &) = delete;
    XMLTree &operator=(const XMLTree &) = delete;
    ~XMLTree();

    // The bytes being parsed: text reported from inside them is not copied.
    // They are kept with the tree, and so is owner, which keeps the memory
    // they refer to when they are not their own.
    void setSource(const QByteArray &source, std::shared_ptr<const void> owner = nullptr)
    {
        mSource = source;
        mSourceOwner = std::move(owner);
    }

    // --- Building, in document order.
    void startElement(const char *name);
    void endElement();
    // Runs of text reported one after another make one node.
    void appendText(const char *utf8, qsizetype length);
    void appendCData(const char *utf8, qsizetype length);
    void appendComment();
    void appendProcessingInstruction(const char *target);
    // How many elements are open.
    int depth() const { return int(mOpen.size()) - 1; }
    // Ends the last run of text; the tree is then complete.
    void finish() { endText(); }

    // --- Reading.
    const Node &node(qint32 index) const { return mNodes[size_t(index)]; }
    const char *textOf(const Node &node) const
    {
        return (node.textInSource ? mSource : mText).constData() + node.text;
    }
    // The first element child of the document; -1 when there is none.
    qint32 documentElement() const;

private:
    // The dictionary's copy of name; an element name from the parser whose
    // dictionary the tree shares is that copy already.
    const char *intern(const char *name, bool mayBeKept);
    qint32 append(const Node &node);
    qint32 appendNamed(Kind kind, const char *name);
    bool isInSource(const char *utf8, qsizetype length) const;
    void endText();

    _xmlDict *mDictionary = nullptr;
    bool mNamesAreKept = false;
    // A large document's nodes fill many pages in one go.
    std::vector<Node, HugePageAllocator<Node>> mNodes;
    std::shared_ptr<const void> mSourceOwner;
    QByteArray mSource;
    QByteArray mText;
    // The elements open while building, the document first.
    std::vector<qint32> mOpen;
    // The run of text being reported: where it is in the source or in mText
    // (mTextRunBegin is -1 when there is none).
    bool mTextRunInSource = false;
    qsizetype mTextRunBegin = -1;
    qsizetype mTextRunEnd = 0;
};
