#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>

// A program's user defaults: values by key, kept in one XML property-list
// file per program, "$XDG_CONFIG_HOME/<application name>.plist" (so
// integers, reals, booleans, data and text keep their types). The file is
// read once, when the object is made; changes stay in memory until
// synchronize(), which writes the whole file to a temporary file and renames
// it into place. The shared object also writes itself when the application
// quits.
//
// A file that cannot be parsed (or whose top level is not a dictionary, or
// that is no regular file of a defaults file's size: a link to a device, a
// named pipe) is kept aside under a new name (".damaged", ".damaged-2",
// ...), a warning says where it went, takeDamagedFileNotice() has the text
// for the user, and the defaults start empty. A regular file that exists but
// cannot be opened is left alone and is not written over. A value the file
// cannot hold is left out of it when it is written, with a warning. A folder
// in the file's place is left alone too.
class UserDefaults
{
public:
    // The program's shared defaults (made at the first call).
    static UserDefaults &standardUserDefaults();
    // Forgets the shared defaults without writing them, so the next call
    // reads the file again (tests use it to stand for a restart).
    static void resetStandardUserDefaults();
    // Where the shared defaults live.
    static QString standardFilePath();

    explicit UserDefaults(const QString &filePath);
    ~UserDefaults();
    UserDefaults(const UserDefaults &) = delete;
    UserDefaults &operator=(const UserDefaults &) = delete;

    QString filePath() const { return mFilePath; }

    // The stored value; an invalid QVariant when there is none.
    QVariant objectForKey(const QString &key) const { return mValues.value(key); }
    bool containsKey(const QString &key) const { return mValues.contains(key); }
    // Typed reads: a null QString or QByteArray when the key holds another
    // type; numbers (integers, reals, booleans) convert among themselves,
    // anything else gives 0 or false.
    QString stringForKey(const QString &key) const;
    QByteArray dataForKey(const QString &key) const;
    qint64 integerForKey(const QString &key) const;
    double doubleForKey(const QString &key) const;
    float floatForKey(const QString &key) const { return float(doubleForKey(key)); }
    bool boolForKey(const QString &key) const;
    // The colour archived (SequentialArchiver) in the key's data; an invalid
    // QColor when the key holds no data or data that is not a colour.
    QColor colorForKey(const QString &key) const;

    // Stores a property-list value (PropertyList.h); an invalid QVariant
    // removes the key. Values of other types are refused (false).
    bool setObject(const QVariant &value, const QString &key);
    void setInteger(qint64 value, const QString &key) { setObject(QVariant(qlonglong(value)), key); }
    void setDouble(double value, const QString &key) { setObject(QVariant(value), key); }
    // Stored as a real holding the float's value exactly.
    void setFloat(float value, const QString &key) { setObject(QVariant(double(value)), key); }
    void setBool(bool value, const QString &key) { setObject(QVariant(value), key); }
    void setString(const QString &value, const QString &key) { setObject(QVariant(value), key); }
    void setData(const QByteArray &value, const QString &key) { setObject(QVariant(value), key); }
    // Stores the colour's archive (SequentialArchiver::archivedDataWithColor).
    void setColor(const QColor &color, const QString &key);
    void removeObjectForKey(const QString &key);

    QVariantMap dictionaryRepresentation() const { return mValues; }

    // Whether something changed since the file was read or last written.
    bool hasUnsavedChanges() const { return mChanged; }
    // Writes the file when something changed; false, with a reason in
    // errorString() and a warning, when it could not be written.
    bool synchronize();
    QString errorString() const { return mError; }

    // What the user is to be told about a defaults file that could not be
    // read and where it went; empty when there is nothing to tell. Answers
    // it once.
    QString takeDamagedFileNotice();

private:
    void load();

    QString mFilePath;
    QVariantMap mValues;
    bool mChanged = false;
    bool mWritable = true;
    QString mError;
    QString mDamagedNotice;
};
