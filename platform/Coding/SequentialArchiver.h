#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

// Writes a sequential archive: values one after another, read back in the
// same order by SequentialUnarchiver. Objects are bracketed by
// beginObject(className) and endObject(), so a reader can tell what it is
// given and refuse what it did not ask for. The bytes depend only on the
// values, so the same values always give the same archive (the format is
// described in ArchiveCoding.h).
//
//   SequentialArchiver archiver;
//   archiver.encodeColor(color);
//   QByteArray data = archiver.archivedData();
class SequentialArchiver
{
public:
    // The class name a colour is archived under; its content is red, green,
    // blue and alpha as 16-bit integers (QColor::rgba64), or nothing for no
    // colour (an invalid QColor).
    static inline const QString kColorClassName = QStringLiteral("QColor");

    SequentialArchiver();

    void encodeInt(qint64 value);
    void encodeDouble(double value);
    void encodeBool(bool value);
    void encodeString(const QString &text);
    void encodeData(const QByteArray &data);
    void beginObject(const QString &className);
    void endObject();
    void encodeColor(const QColor &color);

    // The archive; empty while an object is still open.
    QByteArray archivedData() const;

    // The archive of one colour; empty for an invalid colour.
    static QByteArray archivedDataWithColor(const QColor &color);

private:
    QByteArray mData;
    int mOpenObjects = 0;
};
