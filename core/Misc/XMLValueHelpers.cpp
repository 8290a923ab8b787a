/*
 * Finds child nodes by name and adds plain values as child elements of a QDom tree. The number
 * writers make decimal text of the value and pass it to addStringValueToXMLElement, which cleans
 * the text before it enters the document.
 */
#include "core/Misc/XMLValueHelpers.h"

#include <QDomDocument>

QDomNode childNamed(const QDomNode &node, const QString &name)
{
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.nodeName() == name)
            return child;
    }
    return QDomNode();
}

QString xmlCarriableText(const QString &text)
{
    QString carried = text;
    const qsizetype size = carried.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t u = carried[i].unicode();
        // A proper pair is stepped over whole, so a surrogate that reaches the test below has no
        // partner. Each replacement is one unit for one, which keeps size valid.
        if (QChar::isHighSurrogate(u) && i + 1 < size && QChar::isLowSurrogate(carried[i + 1].unicode())) {
            ++i;
            continue;
        }
        if (QChar::isSurrogate(u) || u == 0xFFFE || u == 0xFFFF || (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r'))
            carried[i] = QChar::ReplacementCharacter;
    }
    return carried;
}

void addStringValueToXMLElement(QDomElement parent, const QString &name, const QString &string)
{
    if (parent.isNull())
        return;
    QDomDocument doc = parent.ownerDocument();
    QDomElement element = doc.createElement(name);
    if (!string.isNull())
        element.appendChild(doc.createTextNode(xmlCarriableText(string)));
    parent.appendChild(element);
}

void addNSIntegerValueToXMLElement(QDomElement parent, const QString &name, qint64 value)
{
    addStringValueToXMLElement(parent, name, QString::number(value));
}

void addNSUIntegerValueToXMLElement(QDomElement parent, const QString &name, quint64 value)
{
    addStringValueToXMLElement(parent, name, QString::number(value));
}
