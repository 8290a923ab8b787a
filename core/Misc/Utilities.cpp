/*
 * Counts and measures the lines of a text, and reads integers leniently from strings, variants and
 * text fields. Both line scans share one test for terminators but treat a terminator at the very
 * end differently. The integer readers clamp to 32 bits instead of wrapping, and answer 0 when
 * there is nothing to read.
 */
#include "core/Misc/Utilities.h"

#include "core/Misc/GNTextDrawing.h"

#include <QLineEdit>
#include <algorithm>
#include <climits>

namespace {
bool isLineTerminator(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x2028) || c == QChar(0x2029);
}
} // namespace

qint32 numberLinesInString(const QString &string)
{
    qint32 lines = 0;
    qsizetype i = 0;
    const qsizetype n = string.size();
    while (i < n) {
        while (i < n && !isLineTerminator(string.at(i)))
            ++i;
        if (i < n) {
            // "\r\n" ends one line.
            if (string.at(i) == QLatin1Char('\r') && i + 1 < n && string.at(i + 1) == QLatin1Char('\n'))
                ++i;
            ++i;
        }
        // Counted once per pass, after the terminator is consumed: "a\r\nb\n" takes two passes and
        // gives 2.
        ++lines;
    }
    return lines;
}

namespace {
template<typename Text>
qint32 leadingDigitsValue(Text text)
{
    // Wrapping each character in QChar lets one body serve both the UTF-16 and the Latin-1 views.
    const auto at = [&text](qsizetype i) { return QChar(text.at(i)); };
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < n && (at(i) == QLatin1Char('-') || at(i) == QLatin1Char('+'))) {
        negative = at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    while (i < n && at(i) >= QLatin1Char('0') && at(i) <= QLatin1Char('9')) {
        // The limit is one above INT_MAX so that "-2147483648" still reaches INT_MIN; without the
        // minus sign, the final clamp brings the same digits down to 2147483647.
        value = value * 10 + (at(i).unicode() - '0');
        if (value > qint64(INT_MAX) + 1)
            value = qint64(INT_MAX) + 1; // saturate, keep scanning digits
        ++i;
    }
    if (negative)
        value = -value;
    return qint32(std::clamp<qint64>(value, INT_MIN, INT_MAX));
}
} // namespace

qint32 integerFromLeadingDigits(QStringView text) { return leadingDigitsValue(text); }

qint32 integerFromLeadingDigits(QLatin1StringView text) { return leadingDigitsValue(text); }

qint32 nsIntegerFromDictionaryObject(const QVariant &object)
{
    if (!object.isValid() || object.isNull())
        return 0;
    switch (object.typeId()) {
    case QMetaType::QString:
        return integerFromLeadingDigits(object.toString());
    // Answered before the default case, where the conversion to a number would read digits out of
    // the bytes.
    case QMetaType::QByteArray:
        return 0;
    case QMetaType::Bool:
        return object.toBool() ? 1 : 0;
    case QMetaType::Double:
    case QMetaType::Float:
        // Clamped before the cast, because casting a double outside the range of qint32 is
        // undefined. The cast drops the fraction: 2.9 gives 2 and -2.9 gives -2.
        return qint32(std::clamp<double>(object.toDouble(), INT_MIN, INT_MAX));
    default:
        break;
    }
    bool ok = false;
    const qlonglong v = object.toLongLong(&ok);
    return ok ? qint32(std::clamp<qlonglong>(v, INT_MIN, INT_MAX)) : 0;
}

qint32 nsIntegerFromNSTextField(const QLineEdit *field)
{
    return field ? integerFromLeadingDigits(field->text()) : 0;
}

void nsIntegerToNSTextField(QLineEdit *field, qint32 value)
{
    if (field)
        field->setText(QString::number(value));
}

QList<qint32> numbersWithRange(qint32 location, qint32 length)
{
    QList<qint32> numbers;
    // A zero or negative length gives an empty list.
    for (qint32 i = 0; i < length; ++i)
        numbers.append(location + i);
    return numbers;
}

QSizeF calculateFontSize(const QString &fontName, qint32 pointSize, const QString &string)
{
    // Tests for null, not for empty: an empty string that is not null is measured as one line,
    // with width 0 and a full line height.
    if (fontName.isNull() || string.isNull())
        return QSizeF(0, 0);
    // A name no font answers to measures in the default font, as the
    // drawers draw it.
    GNSizedFont font = GNTextDrawing::namedFont(fontName, pointSize);
    if (!font)
        font = GNTextDrawing::defaultFont();
    if (!font)
        return QSizeF(0, 0);
    double width = 0;
    double height = 0;
    // Each line ends at "\r\n", "\n", "\r", U+2028 or U+2029; a text
    // ending in one has an empty last line.
    auto measureLine = [&](QStringView line) {
        // The widest line sets the width, while the heights of the lines add up.
        width = std::max(width, double(font.face->advance(line, font.size)));
        height += font.face->lineHeight(font.size);
    };
    const qsizetype n = string.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (!isLineTerminator(string.at(i)))
            continue;
        measureLine(QStringView(string).mid(start, i - start));
        // Steps over the line feed of a pair, which would otherwise end an extra empty line.
        if (string.at(i) == QLatin1Char('\r') && i + 1 < n && string.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // Measures what follows the last terminator, even if it is empty: "a\n" is two lines high
    // here, though numberLinesInString counts one.
    measureLine(QStringView(string).mid(start));
    return QSizeF(width, height);
}
