/*
 * Finds out which of three property-list forms some bytes are in and hands them to the matching
 * reader, and sorts QVariant values into the kinds a property list can hold. read() relies on
 * detectFormat(), which looks for the binary mark in the raw bytes, then for XML openings in the
 * text from leadingText(), and falls back to the old-style form. valueKind() builds on the integer
 * and real tests and is in turn what isNumberValue() asks. No state is kept between calls.
 */
#include "platform/Coding/PropertyList.h"

#include <QDateTime>

namespace {

// Skips a byte-order mark and white space, and answers the next few bytes
// decoded as Latin-1 (UTF-16 input is narrowed to its low bytes, which is
// all the format test needs).
QByteArray leadingText(QByteArrayView data)
{
    QByteArray text;
    qsizetype i = 0;
    int step = 1;
    // Where the low byte lies within a two-byte unit: "<" is 00 3C in big-endian input, so offset
    // 1, and 3C 00 in little-endian input, so offset 0.
    int lowByte = 0;
    if (data.startsWith("\xEF\xBB\xBF")) {
        i = 3;
    } else if (data.startsWith("\xFE\xFF")) {
        i = 2;
        step = 2;
        lowByte = 1;
    } else if (data.startsWith("\xFF\xFE")) {
        i = 2;
        step = 2;
    }
    // The bound asks for a whole unit, so an odd last byte of UTF-16 input is ignored and nothing
    // past the end is read.
    for (; i + step - 1 < data.size() && text.size() < 16; i += step) {
        const char c = data[i + lowByte];
        if (text.isEmpty() && (c == ' ' || c == '\t' || c == '\n' || c == '\r'))
            continue;
        text.append(c);
    }
    return text;
}

} // namespace

PropertyList::Format PropertyList::detectFormat(QByteArrayView data)
{
    if (data.startsWith("bplist"))
        return Format::Binary;
    const QByteArray text = leadingText(data);
    // A lone "<" would not be enough, since old-style data such as "<0a0b>" starts with it too.
    if (text.startsWith("<?xml") || text.startsWith("<!") || text.startsWith("<plist"))
        return Format::Xml;
    return Format::OpenStep;
}

QVariant PropertyList::read(QByteArrayView data, QString *errorString, Format *format)
{
    const Format detected = detectFormat(data);
    if (format)
        *format = detected;
    switch (detected) {
    case Format::Binary:
        return readBinary(data, errorString);
    case Format::Xml:
        return readXml(data, errorString);
    case Format::OpenStep:
        break;
    }
    return readOpenStep(data, errorString);
}

bool PropertyList::isIntegerValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool PropertyList::isRealValue(const QVariant &value)
{
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

bool PropertyList::isNumberValue(const QVariant &value)
{
    switch (valueKind(value)) {
    case ValueKind::Integer:
    case ValueKind::UnsignedInteger:
    case ValueKind::Real:
    case ValueKind::Boolean:
        return true;
    default:
        return false;
    }
}

PropertyList::ValueKind PropertyList::valueKind(const QVariant &value)
{
    if (isIntegerValue(value)) {
        // Of the integer types, these are the ones that can exceed the qint64 range. A qulonglong
        // of 5 is Integer, one of 2^63 is UnsignedInteger.
        if (value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong)
            return value.toULongLong() > quint64(std::numeric_limits<qint64>::max()) ? ValueKind::UnsignedInteger
                                                                                      : ValueKind::Integer;
        return ValueKind::Integer;
    }
    if (isRealValue(value))
        return ValueKind::Real;
    switch (value.typeId()) {
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
        return ValueKind::Dictionary;
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return ValueKind::Array;
    case QMetaType::QString:
        return ValueKind::String;
    case QMetaType::QByteArray:
        return ValueKind::Data;
    case QMetaType::Bool:
        return ValueKind::Boolean;
    case QMetaType::QDateTime:
        return value.toDateTime().isValid() ? ValueKind::Date : ValueKind::Invalid;
    default:
        return ValueKind::Invalid;
    }
}
