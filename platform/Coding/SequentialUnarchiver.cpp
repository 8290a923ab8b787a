/*
 * Reads back a sequential archive value by value, in the order it was written. Each decoder checks
 * the tag at the reader's position, through nextTag() or takeTag(), steps over it and then reads
 * the content. The first failure is kept in mError, and nextTag() asks isValid() before it looks
 * at the data, so a caller may decode a series of values and check once at the end. mDepth counts
 * the objects entered and not yet left.
 */
#include "platform/Coding/SequentialUnarchiver.h"

#include "platform/Coding/ArchiveCoding.h"
#include "platform/Coding/SequentialArchiver.h"

// mReader is built from mData, so the class has to declare mData first: members are initialised in
// that order, not in the order written here.
SequentialUnarchiver::SequentialUnarchiver(const QByteArray &data) : mData(data), mReader(mData)
{
    if (!ArchiveCoding::readHeader(mReader, "GNSA"))
        fail(QStringLiteral("not a sequential archive"));
}

bool SequentialUnarchiver::fail(const QString &reason)
{
    if (mError.isEmpty())
        mError = reason;
    return false;
}

std::optional<char> SequentialUnarchiver::nextTag()
{
    if (!isValid())
        return std::nullopt;
    // Peeks at the byte without moving the reader, which lets decodeBool() and decodeColor()
    // choose by the tag before taking it.
    const auto tag = mReader.u8At(quint64(mReader.offset()));
    if (!tag) {
        fail(QStringLiteral("archive ends early"));
        return std::nullopt;
    }
    return char(*tag);
}

bool SequentialUnarchiver::takeTag(char tag, const char *what)
{
    const auto found = nextTag();
    if (!found)
        return false;
    if (*found != tag)
        return fail(QStringLiteral("expected %1").arg(QLatin1String(what)));
    mReader.skip(1);
    return true;
}

std::optional<qint64> SequentialUnarchiver::decodeInt()
{
    if (!takeTag(ArchiveCoding::Integer, "an integer"))
        return std::nullopt;
    auto value = ArchiveCoding::readInteger(mReader);
    if (!value)
        fail(QStringLiteral("archive ends early"));
    return value;
}

std::optional<double> SequentialUnarchiver::decodeDouble()
{
    if (!takeTag(ArchiveCoding::Real, "a real number"))
        return std::nullopt;
    auto value = ArchiveCoding::readReal(mReader);
    if (!value)
        fail(QStringLiteral("archive ends early"));
    return value;
}

std::optional<bool> SequentialUnarchiver::decodeBool()
{
    const auto tag = nextTag();
    if (!tag)
        return std::nullopt;
    if (*tag != ArchiveCoding::True && *tag != ArchiveCoding::False) {
        fail(QStringLiteral("expected a boolean"));
        return std::nullopt;
    }
    mReader.skip(1);
    return *tag == ArchiveCoding::True;
}

std::optional<QString> SequentialUnarchiver::decodeString()
{
    if (!takeTag(ArchiveCoding::String, "a string"))
        return std::nullopt;
    auto value = ArchiveCoding::readString(mReader);
    if (!value)
        fail(QStringLiteral("bad string"));
    return value;
}

std::optional<QByteArray> SequentialUnarchiver::decodeData()
{
    if (!takeTag(ArchiveCoding::Data, "data"))
        return std::nullopt;
    auto value = ArchiveCoding::readBytes(mReader);
    if (!value)
        fail(QStringLiteral("archive ends early"));
    return value;
}

std::optional<QString> SequentialUnarchiver::beginObject(const QStringList &allowedClasses)
{
    if (!takeTag(ArchiveCoding::Object, "an object"))
        return std::nullopt;
    if (mDepth >= kMaxDepth) {
        fail(QStringLiteral("nested too deeply"));
        return std::nullopt;
    }
    auto className = ArchiveCoding::readString(mReader);
    if (!className) {
        fail(QStringLiteral("bad class name"));
        return std::nullopt;
    }
    if (!allowedClasses.contains(*className)) {
        fail(QStringLiteral("unexpected class %1").arg(*className));
        return std::nullopt;
    }
    // Raised only after the depth, name and class have passed, so endObject() can close just an
    // object that was accepted.
    ++mDepth;
    return className;
}

bool SequentialUnarchiver::endObject()
{
    if (mDepth == 0)
        return fail(QStringLiteral("no object to end"));
    if (!takeTag(ArchiveCoding::EndObject, "the end of an object"))
        return false;
    --mDepth;
    return true;
}

std::optional<QColor> SequentialUnarchiver::decodeColor()
{
    if (!beginObject({SequentialArchiver::kColorClassName}))
        return std::nullopt;
    // An object that ends at once stands for no colour, and the result is then an invalid QColor
    // inside a filled optional; nullopt is kept for errors.
    const auto tag = nextTag();
    if (!tag)
        return std::nullopt;
    QColor color;
    if (*tag != ArchiveCoding::EndObject) {
        quint16 parts[4] = {};
        for (quint16 &part : parts) {
            const auto value = decodeInt();
            if (!value)
                return std::nullopt;
            // Tested before the narrowing to quint16, which would turn 65536 into 0.
            if (*value < 0 || *value > 0xFFFF) {
                fail(QStringLiteral("colour component out of range"));
                return std::nullopt;
            }
            part = quint16(*value);
        }
        color = QColor::fromRgba64(parts[0], parts[1], parts[2], parts[3]);
    }
    // A fifth component would be met here and fail, since the end tag is expected.
    if (!endObject())
        return std::nullopt;
    return color;
}

QColor SequentialUnarchiver::unarchiveColor(const QByteArray &data, QString *errorString)
{
    // Colours come from documents anyone may write: look at nothing longer
    // than a colour record.
    if (data.size() > kMaxColorArchiveSize) {
        if (errorString)
            *errorString = QStringLiteral("longer than a colour archive");
        return {};
    }
    SequentialUnarchiver coder(data);
    auto color = coder.decodeColor();
    if (color && !coder.atEnd())
        coder.fail(QStringLiteral("data after the colour"));
    // Tested after the check for trailing data, whose failure has to count as well. A nullopt from
    // decodeColor() comes with a recorded failure, so color holds a value once this is passed. An
    // invalid colour can be returned for no colour or for an error; just the error writes to
    // errorString.
    if (!coder.isValid()) {
        if (errorString)
            *errorString = coder.errorString();
        return {};
    }
    return *color;
}
