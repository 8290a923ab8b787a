#pragma once

#include <QList>
#include <QSizeF>
#include <QString>
#include <QVariant>

class QLineEdit;

// Number of lines in a string: 0 for an empty one; a final line without a
// terminator counts, a terminator at the very end adds no empty line. Line
// feed, carriage return, the pair of them, U+2028 and U+2029 end lines.
qint32 numberLinesInString(const QString &string);

// The size of the string drawn one line per paragraph in the font of that
// PostScript name at that size (in points, which are the painter's units);
// an unknown name measures in the default font; (0, 0) without a name or a
// string.
QSizeF calculateFontSize(const QString &fontName, qint32 pointSize, const QString &string);

// An integer from a property-list value: a number's value, a string's
// leading decimal integer (blanks skipped, optional sign, 0 without digits),
// 0 for anything else.
qint32 nsIntegerFromDictionaryObject(const QVariant &object);
qint32 nsIntegerFromNSTextField(const QLineEdit *field);
void nsIntegerToNSTextField(QLineEdit *field, qint32 value);

// The leading decimal integer of a text, as above.
qint32 integerFromLeadingDigits(QStringView text);
qint32 integerFromLeadingDigits(QLatin1StringView text);

// location, location + 1, ..., location + length - 1.
QList<qint32> numbersWithRange(qint32 location, qint32 length);
