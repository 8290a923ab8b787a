#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>

// Property lists: trees of dictionaries, arrays, strings, data, integers,
// reals, booleans and dates, held as QVariant values:
//
//   dictionary  QVariantMap (keys are strings; they come out sorted)
//   array       QVariantList
//   string      QString
//   data        QByteArray
//   integer     qlonglong (qulonglong for values above the qint64 range)
//   real        double
//   boolean     bool
//   date        QDateTime in UTC
//
// Three forms are read: XML ("<?xml ...><plist>"), binary ("bplist00") and
// the old-style text form ("{ key = value; }"). Two are written: XML and the
// old-style text form.
//
// Reading never trusts the input: every failure returns an invalid QVariant
// and a short reason in *errorString ("binary: object offset outside the
// file"). Nesting is limited to kMaxDepth levels in every form; a binary
// property list may not refer back to an object that contains it, and the
// tree it expands to is limited to kMaxExpandedSize units (one per value plus
// one per byte of string and data), so objects shared many times over cannot
// blow it up. XML input may carry the usual DOCTYPE line, but a DTD that
// declares entities or notations is refused, and nothing external is ever
// loaded.
//
// The old-style text form has no integers, reals, booleans or dates: the
// writer puts them down as their text (integers in decimal, reals in their
// shortest C-locale form, booleans as 1 or 0, dates as
// "2001-01-01 00:00:00 +0000"), and the reader gives them back as strings.
// It writes dictionaries with their keys in ascending order, data as hex
// digits grouped in 4-byte words ("<0a0b0c0d 0e>"), characters outside ASCII
// as "\Uxxxx", and quotes a string when it is empty or holds a character
// outside the unquoted set (letters, digits and "_$/:.-") or begins with
// "//", which would read as a comment. The reader also
// takes "/* */" and "//" comments, single quotes, and octal escapes ("\101").
class PropertyList
{
public:
    enum class Format { Xml, Binary, OpenStep };

    static constexpr int kMaxDepth = 256;
    static constexpr quint64 kMaxExpandedSize = quint64(1) << 26;

    // Reads any of the three forms, told apart by their first bytes; *format
    // says which one it was (also when it then failed).
    static QVariant read(QByteArrayView data, QString *errorString = nullptr, Format *format = nullptr);
    static QVariant readXml(QByteArrayView data, QString *errorString = nullptr);
    static QVariant readBinary(QByteArrayView data, QString *errorString = nullptr);
    static QVariant readOpenStep(QByteArrayView data, QString *errorString = nullptr);

    // The form the first bytes announce.
    static Format detectFormat(QByteArrayView data);

    // An empty QByteArray and a reason when the value holds something a
    // property list cannot carry (an invalid QVariant, a QColor, a string
    // with a character XML 1.0 cannot hold, a date outside years 1 to 9999
    // for XML), or is nested deeper than kMaxDepth. QVariantHash and
    // QStringList are accepted and written as a dictionary and an array.
    static QByteArray writeXml(const QVariant &value, QString *errorString = nullptr);
    static QByteArray writeOpenStep(const QVariant &value, QString *errorString = nullptr);

    // What kind of property-list value a QVariant holds; Invalid for anything
    // else. Integers of every width are Integer, except unsigned values above
    // the qint64 range, which are UnsignedInteger.
    enum class ValueKind { Invalid, Dictionary, Array, String, Data, Integer, UnsignedInteger, Real, Boolean, Date };
    static ValueKind valueKind(const QVariant &value);

    // Whether a QVariant holds an integer (of any width, not bool) or a
    // floating-point number.
    static bool isIntegerValue(const QVariant &value);
    static bool isRealValue(const QVariant &value);
    // Whether a QVariant holds a number in the wide sense: an integer, a real
    // or a boolean.
    static bool isNumberValue(const QVariant &value);

    // Seconds between 1970-01-01 and 2001-01-01, the epoch of binary dates.
    static constexpr qint64 kReferenceDateOffset = 978307200;
};
