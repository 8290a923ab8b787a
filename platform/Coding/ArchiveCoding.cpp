/*
 * Writes and reads the untagged pieces of an archive: numbers high byte first, bytes behind a
 * 32-bit length. Integers and reals share one 8-byte form, and strings are read as data blocks
 * before their UTF-8 is checked. A failed read gives nullopt, or false for the header.
 */
#include "platform/Coding/ArchiveCoding.h"

#include <QStringDecoder>

#include <bit>

void ArchiveCoding::appendU32(QByteArray &out, quint32 value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((value >> shift) & 0xFF));
}

void ArchiveCoding::appendInteger(QByteArray &out, qint64 value)
{
    const quint64 bits = quint64(value);
    appendU32(out, quint32(bits >> 32));
    appendU32(out, quint32(bits));
}

// Stores the bit pattern, not the numeric value: 1.0 becomes 3F F0 and six zero bytes.
void ArchiveCoding::appendReal(QByteArray &out, double value)
{
    appendInteger(out, qint64(std::bit_cast<quint64>(value)));
}

void ArchiveCoding::appendBytes(QByteArray &out, QByteArrayView bytes)
{
    appendU32(out, quint32(bytes.size()));
    out.append(bytes.data(), bytes.size());
}

std::optional<qint64> ArchiveCoding::readInteger(ByteReader &reader)
{
    const auto value = reader.readU64();
    if (!value)
        return std::nullopt;
    return qint64(*value);
}

std::optional<double> ArchiveCoding::readReal(ByteReader &reader)
{
    const auto value = reader.readU64();
    if (!value)
        return std::nullopt;
    return std::bit_cast<double>(*value);
}

std::optional<QByteArray> ArchiveCoding::readBytes(ByteReader &reader)
{
    const qsizetype start = reader.offset();
    const auto length = reader.readU32();
    if (!length || *length > kMaxLength)
        return std::nullopt;
    const auto bytes = reader.readBytes(*length);
    if (!bytes) {
        // Back before the length, so a block cut short leaves the reader where it started.
        reader.seek(quint64(start));
        return std::nullopt;
    }
    return bytes->toByteArray();
}

std::optional<QString> ArchiveCoding::readString(ByteReader &reader)
{
    const auto bytes = readBytes(reader);
    if (!bytes)
        return std::nullopt;
    // Stateless makes a sequence cut off at the end an error rather than held back for more input;
    // ConvertInitialBom keeps a leading U+FEFF in the text.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(*bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

bool ArchiveCoding::readHeader(ByteReader &reader, const char *magic)
{
    const auto head = reader.readBytes(4);
    const auto version = reader.readU8();
    // Short input leaves head or version empty, so each is tested before its value is used.
    return head && *head == QByteArrayView(magic, 4) && version && *version == quint8(kVersion);
}
