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

void addStringValueToXMLElement(QDomElement parent, const QString &name, const QString &string)
{
    if (parent.isNull())
        return;
    QDomDocument doc = parent.ownerDocument();
    QDomElement element = doc.createElement(name);
    if (!string.isNull())
        element.appendChild(doc.createTextNode(string));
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
