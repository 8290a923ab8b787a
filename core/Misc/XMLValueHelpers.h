#pragma once

#include <QDomElement>
#include <QDomNode>
#include <QString>
#include <optional>

// Small helpers for reading and writing plain values in XML documents.

// The first child node, in document order, whose name is exactly name; a
// null node when there is none.
QDomNode childNamed(const QDomNode &node, const QString &name);

// The text with every character XML 1.0 cannot carry (control characters
// other than tab, line feed and carriage return, unpaired surrogates,
// U+FFFE and U+FFFF) replaced by U+FFFD, so what is written reads back.
QString xmlCarriableText(const QString &text);

// Appends <name>string</name> to parent; a null parent does nothing, a null
// string gives an element without text. The text is written as
// xmlCarriableText gives it.
void addStringValueToXMLElement(QDomElement parent, const QString &name, const QString &string);
// Appends <name>value</name> with the value in decimal.
void addNSIntegerValueToXMLElement(QDomElement parent, const QString &name, qint64 value);
void addNSUIntegerValueToXMLElement(QDomElement parent, const QString &name, quint64 value);
