#pragma once

#include "core/Preferences/GNClassification.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>

class QWidget;

// The catalog's preferences: 33 keys with built-in defaults, read from the
// user defaults once, at first use, and answered anywhere through the class
// accessors. Preference panes edit displayedValues(); commitDisplayedValues()
// makes the edits current and posts "GNPreferencesChanged"; saveDefaults()
// writes the current values back (a value equal to its built-in default is
// removed from the user defaults instead).
//
// Values are bool (boolean keys), int (integer keys), float (floating-point
// keys), QString (text keys) and QByteArray holding a colour archived by
// SequentialArchiver (colour keys, stored as that data in the user
// defaults). Panes may also put in text standing for a number ("%d", "%f");
// the accessors convert.
//
// The object also holds the palette of ten font classifications, stored in
// the user defaults as "FontClassifications_<N>_Name" and
// "FontClassifications_<N>_Color" (N = 1 to 10).
//
// Stored values are checked one by one: an entry of the wrong type, or a
// colour that does not decode, gives that key its built-in value (with a
// warning) and the other keys are read as usual.
class GNPreferences : public QObject
{
    Q_OBJECT
public:
    enum class ValueType { Boolean, Integer, Float, Text, Color };
    struct Key
    {
        QString name;
        ValueType type;
    };

    static inline const QString kPreferencesChangedNotification = QStringLiteral("GNPreferencesChanged");
    static constexpr int kClassificationCount = 10;

    // The 33 keys, in the order they are read and written.
    static const QList<Key> &keys();
    // The built-in value of every key.
    static const QVariantMap &defaultValues();
    // The alphabet sample text: A to Z, a to z and "1234567890.,[]';" on
    // three lines.
    static QString alphabetText();

    // The shared object, made (and read from the user defaults) at the first
    // call; it lives for the run.
    static GNPreferences *sharedInstance();
    // Drops the shared object without saving, so the next use reads the user
    // defaults again (tests use it to stand for a restart).
    static void resetSharedInstance();

    // The current value; an invalid QVariant for a key without one.
    static QVariant objectForKey(const QString &key);
    // The current value as a 32-bit integer (a text's leading digits); 0
    // without a value.
    static qint32 integerForKey(const QString &key);
    static float floatForKey(const QString &key);
    static bool boolForKey(const QString &key);
    // The colour archived in the current value; an invalid QColor when the
    // value is not colour data.
    static QColor colorForKey(const QString &key);

    // Writes the current values when they differ from what was last written
    // (or read); otherwise only the classification entries.
    static void saveDefaults();
    // The 33 keys as stored in the user defaults (built-in values for keys
    // not stored or stored badly); also reads the classification entries
    // into the shared palette.
    static QVariantMap preferencesFromDefaults();
    // Writes the 33 keys of the values (removing those equal to their
    // built-in value) and the palette to the user defaults file; false when
    // the file could not be written.
    static bool savePreferencesToDefaults(const QVariantMap &values);

    const QVariantMap &preferences() const { return mCurrentValues; }
    // The values the panes edit (the object itself, not a copy).
    QVariantMap &displayedValues() { return mDisplayedValues; }
    void commitDisplayedValues();
    void discardDisplayedValues();
    // The instance side of saveDefaults().
    void saveInstanceDefaults();

    // Classification number (1 to 10); null for any other number.
    std::shared_ptr<GNClassification> classification(int number) const;
    // Puts the object at that number (1 to 10); other numbers and a null
    // object are ignored.
    void setClassification(int number, std::shared_ptr<GNClassification> classification);
    // The first classification with exactly that name; null when none.
    std::shared_ptr<GNClassification> classificationByName(const QString &name) const;

public Q_SLOTS:
    void ok();
    void miscChanged();
    void revert();
    void revertToDefault();
    // Ends any field editing in the closing window.
    void windowWillClose(QWidget *window);

private:
    GNPreferences();
    void initClassifications();
    QVariantMap readPreferences();
    void readClassifications();
    void writeClassifications();

    QVariantMap mCurrentValues;
    // As read at start; never changed afterwards.
    QVariantMap mOriginalValues;
    // What the user defaults hold since the last read or write.
    QVariantMap mSavedValues;
    QVariantMap mDisplayedValues;
    QList<std::shared_ptr<GNClassification>> mClassifications;
};
