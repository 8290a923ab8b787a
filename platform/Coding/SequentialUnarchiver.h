#pragma once

#include "platform/Coding/ByteReader.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>

// Reads a sequential archive written by SequentialArchiver, value by value
// in the order written. Every decode checks the tag it finds; a value of
// another kind, a truncated archive or an object of a class that was not
// asked for gives nothing, and the unarchiver then stays failed, with a
// short reason in errorString().
//
//   SequentialUnarchiver coder(data);
//   if (auto className = coder.beginObject({"PrintSettings"})) { ... coder.endObject(); }
class SequentialUnarchiver
{
public:
    // Nesting deeper than this is refused.
    static constexpr int kMaxDepth = 64;
    // The longest archive unarchiveColor() looks at: magic and version (5),
    // the object tag, class name length and "QColor" (11), four tagged
    // 64-bit components (36) and the end tag (1) make 53 bytes.
    static constexpr qsizetype kMaxColorArchiveSize = 53;

    explicit SequentialUnarchiver(const QByteArray &data);
    SequentialUnarchiver(const SequentialUnarchiver &) = delete;
    SequentialUnarchiver &operator=(const SequentialUnarchiver &) = delete;

    bool isValid() const { return mError.isEmpty(); }
    QString errorString() const { return mError; }
    // Whether every value has been read.
    bool atEnd() const { return isValid() && mReader.atEnd(); }

    std::optional<qint64> decodeInt();
    std::optional<double> decodeDouble();
    std::optional<bool> decodeBool();
    std::optional<QString> decodeString();
    std::optional<QByteArray> decodeData();

    // Enters the next object when its class is one of allowedClasses and
    // answers the class name; nothing otherwise.
    std::optional<QString> beginObject(const QStringList &allowedClasses);
    // Leaves the current object; false when values of it are left unread.
    bool endObject();

    // A colour object (an invalid QColor when it was archived without one).
    std::optional<QColor> decodeColor();

    // The colour of an archive made by archivedDataWithColor: an invalid
    // QColor when the data is anything else (also when something follows
    // the colour, and when the data is longer than any colour archive).
    static QColor unarchiveColor(const QByteArray &data, QString *errorString = nullptr);

private:
    bool fail(const QString &reason);
    std::optional<char> nextTag();
    bool takeTag(char tag, const char *what);

    QByteArray mData;
    ByteReader mReader;
    int mDepth = 0;
    QString mError;
};
