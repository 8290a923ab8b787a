#pragma once

#include "platform/Coding/ByteReader.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The byte pieces that the sequential and the keyed archives share. Every
// item starts with a one-byte tag; numbers are big-endian; strings are UTF-8
// and, like data, carry a 32-bit length first:
//
//   'i' integer   8 bytes, two's complement
//   'r' real      8 bytes, IEEE 754 double
//   't' / 'f'     true / false, nothing follows
//   's' string    u32 byte length, UTF-8 bytes
//   'd' data      u32 byte length, bytes
//   'T' date       8 bytes, milliseconds since 1970-01-01 UTC (keyed only)
//   'a' array      u32 count, then that many values           (keyed only)
//   'm' dictionary u32 count, then key string and value pairs,
//                  keys in strictly ascending order           (keyed only)
//   'o' object     class name string, then
//                    keyed: its values as a dictionary's count and pairs
//                    sequential: its values, up to an 'e'
//   'e' end of an object                                      (sequential only)
//
// An archive starts with a 4-byte magic ("GNSA" sequential, "GNKA" keyed)
// and a version byte (1).
class ArchiveCoding
{
public:
    enum Tag : char {
        Integer = 'i',
        Real = 'r',
        True = 't',
        False = 'f',
        String = 's',
        Data = 'd',
        Date = 'T',
        Array = 'a',
        Dictionary = 'm',
        Object = 'o',
        EndObject = 'e',
    };

    static constexpr char kVersion = 1;
    // Strings and data blocks longer than this are not written (nor read).
    static constexpr quint32 kMaxLength = 0x7FFFFFFF;

    static void appendU32(QByteArray &out, quint32 value);
    static void appendInteger(QByteArray &out, qint64 value);
    static void appendReal(QByteArray &out, double value);
    // The length and bytes of a string or data block (without a tag).
    static void appendBytes(QByteArray &out, QByteArrayView bytes);
    static void appendString(QByteArray &out, const QString &text) { appendBytes(out, text.toUtf8()); }

    static std::optional<qint64> readInteger(ByteReader &reader);
    static std::optional<double> readReal(ByteReader &reader);
    static std::optional<QByteArray> readBytes(ByteReader &reader);
    // A length-prefixed UTF-8 string; nothing when the bytes are not UTF-8.
    static std::optional<QString> readString(ByteReader &reader);
    // Checks the magic and version; the reader then stands after them.
    static bool readHeader(ByteReader &reader, const char *magic);
};
