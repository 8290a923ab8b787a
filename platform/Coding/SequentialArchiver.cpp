/*
 * Builds a flat byte archive by appending to one buffer: a header, then for each value a tag byte
 * followed by its content, if it has one. The tag lets a reader check the type before it decodes.
 * Calls to beginObject() and endObject() must be paired; mOpenObjects counts the objects still
 * open, and archivedData() withholds the bytes until it is back at zero.
 */
#include "platform/Coding/SequentialArchiver.h"

#include "platform/Coding/ArchiveCoding.h"

SequentialArchiver::SequentialArchiver()
{
    mData.append("GNSA", 4);
    mData.append(ArchiveCoding::kVersion);
}

void SequentialArchiver::encodeInt(qint64 value)
{
    mData.append(ArchiveCoding::Integer);
    ArchiveCoding::appendInteger(mData, value);
}

void SequentialArchiver::encodeDouble(double value)
{
    mData.append(ArchiveCoding::Real);
    ArchiveCoding::appendReal(mData, value);
}

void SequentialArchiver::encodeBool(bool value)
{
    // The tag itself carries the value, so no content follows.
    mData.append(value ? ArchiveCoding::True : ArchiveCoding::False);
}

void SequentialArchiver::encodeString(const QString &text)
{
    mData.append(ArchiveCoding::String);
    ArchiveCoding::appendString(mData, text);
}

void SequentialArchiver::encodeData(const QByteArray &data)
{
    mData.append(ArchiveCoding::Data);
    ArchiveCoding::appendBytes(mData, data);
}

void SequentialArchiver::beginObject(const QString &className)
{
    mData.append(ArchiveCoding::Object);
    ArchiveCoding::appendString(mData, className);
    ++mOpenObjects;
}

void SequentialArchiver::endObject()
{
    // An unmatched call writes nothing, so no end mark appears without its object.
    if (mOpenObjects == 0)
        return;
    mData.append(ArchiveCoding::EndObject);
    --mOpenObjects;
}

void SequentialArchiver::encodeColor(const QColor &color)
{
    beginObject(kColorClassName);
    if (color.isValid()) {
        const QRgba64 rgba = color.rgba64();
        encodeInt(rgba.red());
        encodeInt(rgba.green());
        encodeInt(rgba.blue());
        encodeInt(rgba.alpha());
    }
    endObject();
}

QByteArray SequentialArchiver::archivedData() const
{
    return mOpenObjects == 0 ? mData : QByteArray();
}

QByteArray SequentialArchiver::archivedDataWithColor(const QColor &color)
{
    if (!color.isValid())
        return {};
    SequentialArchiver archiver;
    archiver.encodeColor(color);
    return archiver.archivedData();
}
