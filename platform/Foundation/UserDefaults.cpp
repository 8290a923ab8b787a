/*
 * Loads a property-list file into a map, answers typed reads from that map and writes it back
 * whole on request. Loading decides between three outcomes: values taken, an unusable file moved
 * aside, or a file left in place with writing blocked for the life of the object. Setters change
 * only the map and raise a changed flag, which synchronize() tests first and clears after a
 * successful write. The shared instance sits in a resettable holder, and a quit handler
 * synchronizes whichever instance the holder has then.
 */
#include "platform/Foundation/UserDefaults.h"

#include "platform/Files/AtomicFileWriter.h"
#include "platform/Files/FileBytes.h"
#include "platform/Coding/PropertyList.h"
#include "platform/Coding/SequentialArchiver.h"
#include "platform/Coding/SequentialUnarchiver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <utility>

namespace {

// A defaults file is a few kilobytes; anything this large is not one.
constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

std::unique_ptr<UserDefaults> &sharedDefaults()
{
    // Holding a pointer rather than the object itself lets the reset empty it and a later call
    // build a new one.
    static std::unique_ptr<UserDefaults> shared;
    return shared;
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    // QVariant's == converts between numeric types, so integer 1 equals real 1.0; comparing the
    // kinds first keeps them apart, and a change of type alone still gets saved.
    return PropertyList::valueKind(a) == PropertyList::valueKind(b) && a == b;
}

// A free name beside the file: "<name>.damaged", then ".damaged-2", ...
QString asideName(const QString &path)
{
    QString candidate = path + QStringLiteral(".damaged");
    // exists() follows links and is false for a dangling one, so isSymLink() is needed to see that
    // such a name is taken.
    for (int n = 2; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink(); ++n)
        candidate = path + QStringLiteral(".damaged-%1").arg(n);
    return candidate;
}

} // namespace

UserDefaults &UserDefaults::standardUserDefaults()
{
    auto &shared = sharedDefaults();
    if (!shared) {
        shared = std::make_unique<UserDefaults>(standardFilePath());
        static bool writesAtQuit = false;
        // The flag outlives a reset, so the handler is connected once however often the object is
        // rebuilt. With no application object yet, nothing is connected, and the next rebuild
        // tries again.
        if (!writesAtQuit && QCoreApplication::instance()) {
            writesAtQuit = true;
            QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] {
                // Looks the holder up at quit instead of capturing the object, which a reset may
                // have destroyed by then.
                if (auto &defaults = sharedDefaults())
                    defaults->synchronize();
            });
        }
    }
    return *shared;
}

void UserDefaults::resetStandardUserDefaults()
{
    // Destroys the object, so references handed out earlier by standardUserDefaults() must not be
    // used after this.
    sharedDefaults().reset();
}

QString UserDefaults::standardFilePath()
{
    QString name = QCoreApplication::applicationName();
    // Without a fallback the file would be called just ".plist".
    if (name.isEmpty())
        name = QStringLiteral("Glyphnest");
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(name + QStringLiteral(".plist"));
}

UserDefaults::UserDefaults(const QString &filePath) : mFilePath(filePath)
{
    load();
}

// Does not write: changes made since the last synchronize() are lost with the object.
UserDefaults::~UserDefaults() = default;

void UserDefaults::load()
{
    // Only a regular file of a defaults file's size is read; a link to a
    // device or a named pipe is set aside like a file that does not parse.
    // The file is opened once, without waiting, and read from what was
    // opened.
    QString reason;
    QVariant root;
    const auto file = OpenFile::open(mFilePath, &reason);
    // Nothing exists at the path, which is normal on a first run: the values start empty without a
    // warning, and mWritable stays true so that synchronize() can create the file. errno is read
    // straight after the open, before another call can change it.
    if (!file && reason == QLatin1String("cannot open file") && (errno == ENOENT || errno == ENOTDIR))
        return;
    std::optional<QByteArray> bytes;
    // bytes stays unset when the open or the read fails, and reason then says why; the branches
    // below depend on both.
    if (QByteArray read; file && file->readAll(read, &reason, kMaxFileSize))
        bytes = std::move(read);
    // A folder, or a regular file of a fitting size that cannot be opened
    // or read, is left as it is.
    const bool leftAlone = !file ? reason != QLatin1String("not a regular file") || QFileInfo(mFilePath).isDir()
                                 : reason == QLatin1String("cannot read file");
    // Other failures, such as a named pipe, go on with root invalid and reach the renaming below.
    if (!bytes && leftAlone) {
        mWritable = false;
        qWarning().noquote() << QStringLiteral("User defaults %1 could not be opened (%2); it is left as it is and "
                                               "will not be written over.")
                                    .arg(mFilePath, reason);
        return;
    }
    if (bytes) {
        root = PropertyList::read(*bytes, &reason);
        // A list or a lone string parses well but has no keys; making root invalid again sends it
        // the same way as a file that does not parse.
        if (root.isValid() && root.typeId() != QMetaType::QVariantMap) {
            root = QVariant();
            reason = QStringLiteral("the top level is not a dictionary");
        }
    }
    if (root.isValid()) {
        mValues = root.toMap();
        return;
    }
    const QString aside = asideName(mFilePath);
    // A successful rename frees the path, so mWritable can stay true and the next save creates a
    // new file without touching the old contents.
    if (QFile::rename(mFilePath, aside)) {
        mDamagedNotice = QStringLiteral("The preferences file \u201C%1\u201D could not be read (%2). It was kept as "
                                        "\u201C%3\u201D, and the preferences start from their built-in values.")
                             .arg(mFilePath, reason, aside);
        qWarning().noquote() << QStringLiteral("User defaults %1 could not be read (%2); it was kept as %3 and the "
                                               "built-in values are used.")
                                    .arg(mFilePath, reason, aside);
    } else {
        // The unreadable file still holds the path, and this flag is what stops synchronize() from
        // replacing it.
        mWritable = false;
        mDamagedNotice = QStringLiteral("The preferences file \u201C%1\u201D could not be read (%2), nor moved "
                                        "aside. It is left as it is, and preferences changed now will not be saved.")
                             .arg(mFilePath, reason);
        qWarning().noquote() << QStringLiteral("User defaults %1 could not be read (%2) nor moved aside; it is left "
                                               "as it is and will not be written over.")
                                    .arg(mFilePath, reason);
    }
}

QString UserDefaults::takeDamagedFileNotice()
{
    // Empties the member while returning it, so a second call gives an empty text.
    return std::exchange(mDamagedNotice, QString());
}

QString UserDefaults::stringForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    // The type is tested because toString() would turn a stored number into text: integer 5 reads
    // as a null string here, not "5".
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

QByteArray UserDefaults::dataForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    return value.typeId() == QMetaType::QByteArray ? value.toByteArray() : QByteArray();
}

qint64 UserDefaults::integerForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    switch (PropertyList::valueKind(value)) {
    case PropertyList::ValueKind::Integer:
    case PropertyList::ValueKind::UnsignedInteger:
    case PropertyList::ValueKind::Boolean:
        return value.toLongLong();
    case PropertyList::ValueKind::Real: {
        const double v = value.toDouble();
        // Converting a double outside the range of qint64 is undefined, so the bounds sit just
        // inside 2^63, about 9.223e18. 2.9 gives 2, 1e19 gives 0, and NaN fails both comparisons
        // and gives 0 too.
        return v > -9.2e18 && v < 9.2e18 ? qint64(v) : 0;
    }
    default:
        return 0;
    }
}

double UserDefaults::doubleForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    switch (PropertyList::valueKind(value)) {
    case PropertyList::ValueKind::Integer:
    case PropertyList::ValueKind::UnsignedInteger:
    case PropertyList::ValueKind::Boolean:
    case PropertyList::ValueKind::Real:
        return value.toDouble();
    default:
        return 0.0;
    }
}

bool UserDefaults::boolForKey(const QString &key) const
{
    // Goes through the double so that a real of 0.5 counts as true; through integerForKey() it
    // would be cut to 0. Text gives false whatever it says.
    return doubleForKey(key) != 0.0;
}

QColor UserDefaults::colorForKey(const QString &key) const
{
    const QByteArray data = dataForKey(key);
    if (data.isNull())
        return {};
    return SequentialUnarchiver::unarchiveColor(data);
}

bool UserDefaults::setObject(const QVariant &value, const QString &key)
{
    if (!value.isValid()) {
        removeObjectForKey(key);
        return true;
    }
    QString reason;
    // A trial write of the value alone: an empty result means the format cannot hold it, and it is
    // refused before the map changes, so the key keeps its former value.
    if (PropertyList::writeXml(value, &reason).isEmpty()) {
        qWarning().noquote() << QStringLiteral("User default %1 not stored: %2").arg(key, reason);
        return false;
    }
    auto it = mValues.constFind(key);
    // Storing an equal value leaves mChanged as it was, which spares a rewrite of the file.
    if (it != mValues.cend() && sameValue(*it, value))
        return true;
    mValues.insert(key, value);
    mChanged = true;
    return true;
}

void UserDefaults::setColor(const QColor &color, const QString &key)
{
    // An invalid colour is ignored; it does not remove the key as an invalid QVariant does in
    // setObject().
    if (color.isValid())
        setData(SequentialArchiver::archivedDataWithColor(color), key);
}

void UserDefaults::removeObjectForKey(const QString &key)
{
    // remove() returns how many entries went, so removing an absent key does not cause a write.
    if (mValues.remove(key) > 0)
        mChanged = true;
}

bool UserDefaults::synchronize()
{
    if (!mChanged)
        return true;
    // Leaves mChanged set, so the next synchronize() tries again.
    auto failed = [this](const QString &reason) {
        mError = reason;
        qWarning().noquote() << QStringLiteral("User defaults %1 not written: %2").arg(mFilePath, reason);
        return false;
    };
    // Tested after mChanged, so a blocked file counts as a failure only once there is something to
    // save.
    if (!mWritable)
        return failed(QStringLiteral("the file there could not be read, so it is not written over"));
    QString reason;
    QByteArray xml = PropertyList::writeXml(mValues, &reason);
    if (xml.isEmpty()) {
        // One value the file cannot hold (a key with an unpaired surrogate,
        // say) is left out of the file; the others are written.
        QVariantMap writable;
        // Writes each entry as a dictionary of its own to find which ones fail. The key is
        // included because it can be the cause, and setObject() checks only the value. An entry
        // left out stays in mValues and can be read until the object goes.
        for (auto it = mValues.cbegin(); it != mValues.cend(); ++it) {
            QString why;
            if (PropertyList::writeXml(QVariantMap{{it.key(), it.value()}}, &why).isEmpty())
                qWarning().noquote() << QStringLiteral("User default %1 left out of %2: %3").arg(it.key(), mFilePath, why);
            else
                writable.insert(it.key(), it.value());
        }
        xml = PropertyList::writeXml(writable, &reason);
        if (xml.isEmpty())
            return failed(reason);
    }
    // On a first save the settings folder may not exist yet.
    QDir().mkpath(QFileInfo(mFilePath).absolutePath());
    if (!AtomicFileWriter::write(mFilePath, xml, &reason))
        return failed(reason);
    // Reached only after the write succeeded; clearing the flag earlier would make a later call
    // skip changes that never got to disk.
    mChanged = false;
    mError.clear();
    return true;
}
