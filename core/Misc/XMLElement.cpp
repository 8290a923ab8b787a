#include "core/Misc/XMLElement.h"

#include <libxml/tree.h>

#include <cstring>

namespace {
bool named(const xmlNode *node, std::string_view name)
{
    const auto *own = reinterpret_cast<const char *>(node->name);
    return own && std::strlen(own) == name.size() && std::memcmp(own, name.data(), name.size()) == 0;
}

const xmlNode *elementFrom(const xmlNode *node, std::string_view name)
{
    for (; node; node = node->next)
        if (node->type == XML_ELEMENT_NODE && (name.empty() || named(node, name)))
            return node;
    return nullptr;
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

void appendText(const xmlNode *node, QByteArray &text)
{
    for (const xmlNode *child = node->children; child; child = child->next) {
        switch (child->type) {
        case XML_TEXT_NODE:
            if (!isWhitespace(child->content))
                text.append(reinterpret_cast<const char *>(child->content));
            break;
        case XML_CDATA_SECTION_NODE:
            if (child->content)
                text.append(reinterpret_cast<const char *>(child->content));
            break;
        case XML_ELEMENT_NODE:
            appendText(child, text);
            break;
        default:
            break;
        }
    }
}
} // namespace

bool XMLElement::isElement() const { return mNode && mNode->type == XML_ELEMENT_NODE; }

QString XMLElement::tagName() const
{
    return isElement() ? QString::fromUtf8(reinterpret_cast<const char *>(mNode->name)) : QString();
}

bool XMLElement::hasTagName(std::string_view name) const { return isElement() && named(mNode, name); }

XMLElement XMLElement::firstChildElement(std::string_view name) const
{
    return XMLElement(isElement() ? elementFrom(mNode->children, name) : nullptr);
}

XMLElement XMLElement::nextSiblingElement(std::string_view name) const
{
    return XMLElement(mNode ? elementFrom(mNode->next, name) : nullptr);
}

XMLElement XMLElement::childNamed(std::string_view name) const
{
    if (!isElement())
        return XMLElement();
    for (const xmlNode *child = mNode->children; child; child = child->next)
        if ((child->type == XML_ELEMENT_NODE || child->type == XML_PI_NODE) && named(child, name))
            return XMLElement(child);
    return XMLElement();
}

QByteArray XMLElement::textUtf8() const
{
    if (!isElement())
        return QByteArray();
    // Most elements hold one run of text: it is taken as it is.
    const xmlNode *only = mNode->children;
    if (only && !only->next && (only->type == XML_TEXT_NODE || only->type == XML_CDATA_SECTION_NODE) &&
        !(only->type == XML_TEXT_NODE && isWhitespace(only->content)))
        return only->content ? QByteArray(reinterpret_cast<const char *>(only->content)) : QByteArray("");
    QByteArray text("");
    appendText(mNode, text);
    return text;
}

QString XMLElement::text() const
{
    if (!isElement())
        return QString();
    const QByteArray utf8 = textUtf8();
    return utf8.isEmpty() ? QString(QLatin1String("")) : QString::fromUtf8(utf8);
}
