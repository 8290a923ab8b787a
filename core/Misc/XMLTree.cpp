/*
 * Turns the events of a parser into an array of nodes linked by index. Node 0 is the document and
 * stays at the bottom of the stack of open elements, so append finds a parent at its top. Text is
 * held back as a pending run, since more of it may follow; the next other node, the end of the
 * element or finish closes it through endText. The source has to be set before text is reported,
 * because text positions are offsets into it or into the tree's own buffer.
 */
#include "core/Misc/XMLTree.h"

#include <libxml/parser.h>

#include <cstring>
#include <utility>

namespace {
// Text of XML white space only, which the document tree leaves out.
bool isWhitespace(const char *text, qsizetype length)
{
    for (qsizetype i = 0; i < length; ++i)
        if (text[i] != ' ' && text[i] != '\t' && text[i] != '\n' && text[i] != '\r')
            return false;
    return true;
}
} // namespace

XMLTree::XMLTree(_xmlDict *dictionary, qsizetype nodes)
{
    if (dictionary) {
        mDictionary = dictionary;
        // The tree's own reference keeps the names alive after the parser lets go of its
        // dictionary; the destructor gives it back.
        xmlDictReference(mDictionary);
        mNamesAreKept = true;
    } else {
        xmlInitParser();
        mDictionary = xmlDictCreate();
    }
    mNodes.reserve(size_t(nodes) + 1);
    mNodes.push_back(Node());
    mOpen.push_back(0);
}

XMLTree::~XMLTree()
{
    if (mDictionary)
        xmlDictFree(mDictionary);
}

const char *XMLTree::intern(const char *name, bool mayBeKept)
{
    const auto *characters = reinterpret_cast<const xmlChar *>(name);
    if (mayBeKept && mNamesAreKept)
        return name;
    if (!mDictionary)
        return "";
    const xmlChar *kept = xmlDictLookup(mDictionary, characters, -1);
    // A failed lookup gives an empty name, never a null one, as appendNamed measures the result
    // with strlen.
    return kept ? reinterpret_cast<const char *>(kept) : "";
}

qint32 XMLTree::append(const Node &node)
{
    const auto index = qint32(mNodes.size());
    mNodes.push_back(node);
    // Taken after push_back, which may move the array and leave an earlier reference dangling.
    Node &parent = mNodes[size_t(mOpen.back())];
    if (parent.lastChild >= 0)
        mNodes[size_t(parent.lastChild)].nextSibling = index;
    else
        parent.firstChild = index;
    parent.lastChild = index;
    return index;
}

void XMLTree::endText()
{
    if (mTextRunBegin < 0)
        return;
    Node text;
    text.kind = Kind::Text;
    text.textInSource = mTextRunInSource;
    text.text = std::exchange(mTextRunBegin, -1);
    text.textLength = mTextRunEnd - text.text;
    if (isWhitespace(textOf(text), text.textLength)) {
        // A copied run is the last thing in mText, so cutting back to its start drops it without
        // touching the text of earlier nodes.
        if (!text.textInSource)
            mText.truncate(text.text);
        return;
    }
    append(text);
}

qint32 XMLTree::appendNamed(Kind kind, const char *name)
{
    // The pending text comes before this node in the document, so it has to be appended first.
    endText();
    Node node;
    node.kind = kind;
    node.name = intern(name, kind == Kind::Element);
    node.nameLength = quint32(std::strlen(node.name));
    return append(node);
}

bool XMLTree::isInSource(const char *utf8, qsizetype length) const
{
    const char *source = mSource.constData();
    return !mSource.isEmpty() && utf8 >= source && utf8 + length <= source + mSource.size();
}

void XMLTree::startElement(const char *name) { mOpen.push_back(appendNamed(Kind::Element, name)); }

void XMLTree::endElement()
{
    endText();
    // The document's entry stays, as append needs a parent.
    if (mOpen.size() > 1)
        mOpen.pop_back();
}

void XMLTree::appendText(const char *utf8, qsizetype length)
{
    const char *source = mSource.constData();
    const bool inSource = isInSource(utf8, length);
    if (mTextRunBegin < 0 && inSource) {
        mTextRunInSource = true;
        mTextRunBegin = utf8 - source;
        mTextRunEnd = mTextRunBegin + length;
        return;
    }
    if (mTextRunBegin >= 0 && mTextRunInSource) {
        // The run goes on where it stands in the source...
        if (inSource && utf8 == source + mTextRunEnd) {
            // With a run over bytes 10 to 15, text starting at byte 15 only moves the end.
            mTextRunEnd += length;
            return;
        }
        // ...or is copied to go on with text from elsewhere.
        const qsizetype begin = mText.size();
        mText.append(source + mTextRunBegin, mTextRunEnd - mTextRunBegin);
        mTextRunInSource = false;
        mTextRunBegin = begin;
    }
    if (mTextRunBegin < 0) {
        mTextRunInSource = false;
        mTextRunBegin = mText.size();
    }
    mText.append(utf8, length);
    mTextRunEnd = mText.size();
}

void XMLTree::appendCData(const char *utf8, qsizetype length)
{
    endText();
    Node section;
    section.kind = Kind::CData;
    section.textInSource = isInSource(utf8, length);
    // The buffer's size before the bytes are added is where the section will begin.
    section.text = section.textInSource ? utf8 - mSource.constData() : mText.size();
    section.textLength = length;
    if (!section.textInSource)
        mText.append(utf8, length);
    append(section);
}

void XMLTree::appendComment()
{
    endText();
    Node comment;
    comment.kind = Kind::Comment;
    append(comment);
}

void XMLTree::appendProcessingInstruction(const char *target) { appendNamed(Kind::ProcessingInstruction, target); }

qint32 XMLTree::documentElement() const
{
    for (qint32 child = mNodes.front().firstChild; child >= 0; child = mNodes[size_t(child)].nextSibling)
        if (mNodes[size_t(child)].kind == Kind::Element)
            return child;
    return -1;
}
