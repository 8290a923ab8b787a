#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// The layout preferences: the page size and margins of a new layout, the
// default font of font names, the grid, the guide colours and two update
// settings; 17 keys with built-in defaults, read from the user defaults once,
// at first use, and answered anywhere through the class accessors. The
// editor's panes edit displayedValues(); commitDisplayedValues() makes the
// edits current and posts "GNPreferencesChanged"; saveDefaults() writes the
// current values back when they differ from those read at start, removing
// every key that is at its built-in value.
//
// Values: qint32 (integer keys), bool (boolean keys), QString (the font
// name) and QByteArray holding a colour archived by SequentialArchiver
// (colour keys). A stored value of the wrong type, or a colour that does not
// decode, gives that key its built-in value.
class GNPrintPagewrightPreferences
{
public:
    enum class ValueType { Integer, Boolean, Color, Text };
    struct Key
    {
        QString name;
        ValueType type;
    };

    static inline const QString kPreferencesChangedNotification = QStringLiteral("GNPreferencesChanged");

    // The 17 keys in the order they are read and written.
    static const QList<Key> &keys();
    static const QVariantMap &defaultValues();

    static GNPrintPagewrightPreferences *sharedInstance();
    // Drops the shared object without saving (tests use it for a restart).
    static void resetSharedInstance();

    // The current value; an invalid QVariant for an unknown key.
    static QVariant objectForKey(const QString &key);
    // 0 when absent. "Pagewright_Grid_GridLineDivisions" answers at least 1.
    static qint32 integerForKey(const QString &key);
    static float floatForKey(const QString &key);
    static bool boolForKey(const QString &key);
    // The colour archived in the current value; the key's built-in colour
    // when the value is not a colour, and an invalid QColor for a key that
    // is not a colour key.
    static QColor colorForKey(const QString &key);
    // The grid step of the tracking loops: spacing / divisions.
    static double gridStep();
    // How near (points) a guide must be for a dragged field to snap to it
    // ("Pagewright_Guides_SnapToDistance"; never below 0).
    static float snapDistance();
    // Whether the page view draws its grid under the fields rather than over
    // them ("Pagewright_Grid_GridsInBack").
    static bool gridsInBack();

    static void saveDefaults();
    static QVariantMap preferencesFromDefaults();
    static bool savePreferencesToDefaults(const QVariantMap &values);

    const QVariantMap &preferences() const { return mCurrentValues; }
    QVariantMap &displayedValues() { return mDisplayedValues; }
    void commitDisplayedValues();
    void discardDisplayedValues();
    void saveInstanceDefaults();

    // Actions for a window that binds them.
    void ok() { commitDisplayedValues(); }
    void miscChanged() { commitDisplayedValues(); }
    void revert() { discardDisplayedValues(); }
    // The built-in values become current at once.
    void revertToDefault();

private:
    GNPrintPagewrightPreferences();

    QVariantMap mCurrentValues;
    QVariantMap mOriginalValues;
    QVariantMap mDisplayedValues;
};
