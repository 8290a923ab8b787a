/*
 * Keeps the layout preferences in memory as three maps of one shared instance: the values read at
 * start, the current ones, and the displayed ones, which take effect only when committed. The
 * instance fills itself from the user defaults on first use, checking each stored entry against
 * the type its key has in one table and taking the built-in value where the entry is missing or
 * unreadable. The static readers answer from the current map alone. Saving compares that map with
 * the one read at start and, when they differ, stores what departs from the built-in values.
 */
#include "layout/Preferences/GNPrintPagewrightPreferences.h"

#include "layout/Fields/LayoutPropertyListValues.h"
#include "platform/Foundation/NotificationCenter.h"
#include "platform/Coding/PropertyList.h"
#include "platform/Coding/SequentialArchiver.h"
#include "platform/Coding/SequentialUnarchiver.h"
#include "platform/Foundation/UserDefaults.h"

#include <algorithm>
#include <QLocale>
#include <memory>

namespace {

using ValueType = GNPrintPagewrightPreferences::ValueType;
using LayoutPropertyListValues::integerValue;
using LayoutPropertyListValues::isNumber;

// Named once because the key table, the built-in values, the lower bound in integerForKey and the
// grid step must all use the same spelling.
const QString kGridLineDivisions = QStringLiteral("Pagewright_Grid_GridLineDivisions");

// Created at the first call, and held by a pointer so that resetSharedInstance can drop the
// instance and a later call can build a new one.
std::unique_ptr<GNPrintPagewrightPreferences> &shared()
{
    static std::unique_ptr<GNPrintPagewrightPreferences> instance;
    return instance;
}

// The value a stored entry gives a key of that type; nothing when the entry
// is of the wrong type.
std::optional<QVariant> fromStored(const QVariant &stored, ValueType type)
{
    switch (type) {
    case ValueType::Integer:
        if (isNumber(stored))
            return QVariant(integerValue(stored));
        return std::nullopt;
    case ValueType::Boolean:
        // Compared as a double, so a fraction such as 0.5 counts as true instead of being cut to 0
        // first.
        if (isNumber(stored))
            return QVariant(stored.toDouble() != 0.0);
        return std::nullopt;
    case ValueType::Color:
        // The colour is unarchived only to prove that it can be; the archived bytes themselves are
        // what is kept and later compared.
        if (stored.typeId() == QMetaType::QByteArray
            && SequentialUnarchiver::unarchiveColor(stored.toByteArray()).isValid())
            return stored;
        return std::nullopt;
    case ValueType::Text:
        if (stored.typeId() == QMetaType::QString)
            return stored;
        return std::nullopt;
    }
    return std::nullopt;
}

// Equality of two values of one key: numbers by value, the rest by content.
bool sameValue(const QVariant &a, const QVariant &b)
{
    // A qint32 8 and a double 8.0 are equal here, so a number that merely changed its type does
    // not count as a change.
    if (isNumber(a) && isNumber(b))
        return a.toDouble() == b.toDouble();
    if (a.typeId() != b.typeId())
        return false;
    // Colours are compared by their archived bytes, not by the colour they unarchive to.
    return a == b;
}

// With equal sizes, finding each key of a in b is enough: b has no room for a key of its own.
bool sameValues(const QVariantMap &a, const QVariantMap &b)
{
    if (a.size() != b.size())
        return false;
    // The contains test is needed because value() gives an invalid QVariant for a missing key,
    // which could pass for an invalid value held under that key in a.
    for (auto it = a.cbegin(); it != a.cend(); ++it)
        if (!b.contains(it.key()) || !sameValue(it.value(), b.value(it.key())))
            return false;
    return true;
}

} // namespace

// Loading and saving both walk this table, so a key left out of it is neither read nor written. A
// key added here needs an entry in defaultValues() too, or it loads as an invalid value when
// nothing is stored.
const QList<GNPrintPagewrightPreferences::Key> &GNPrintPagewrightPreferences::keys()
{
    static const QList<Key> table = {
        {QStringLiteral("Pagewright_Startup_CheckForUpdatesAtStartup"), ValueType::Integer},
        {QStringLiteral("Glyphnest_Startup_CheckInterval"), ValueType::Integer},
        {QStringLiteral("Pagewright_Document_DefaultWidth"), ValueType::Integer},
        {QStringLiteral("Pagewright_Document_DefaultHeight"), ValueType::Integer},
        {QStringLiteral("Pagewright_Document_TopMargin"), ValueType::Integer},
        {QStringLiteral("Pagewright_Document_BottomMargin"), ValueType::Integer},
        {QStringLiteral("Pagewright_Document_LeftMargin"), ValueType::Integer},
        {QStringLiteral("Pagewright_Document_RightMargin"), ValueType::Integer},
        {QStringLiteral("Pagewright_Grid_GridLinesColor"), ValueType::Color},
        {QStringLiteral("Pagewright_Grid_GridLineSpacing"), ValueType::Integer},
        {kGridLineDivisions, ValueType::Integer},
        {QStringLiteral("Pagewright_Grid_GridsInBack"), ValueType::Boolean},
        {QStringLiteral("Pagewright_Guides_GuidesInFront"), ValueType::Boolean},
        {QStringLiteral("Pagewright_Guides_MarginsColor"), ValueType::Color},
        {QStringLiteral("Pagewright_Guides_FieldsColor"), ValueType::Color},
        {QStringLiteral("Pagewright_Guides_SnapToDistance"), ValueType::Integer},
        {QStringLiteral("Pagewright_DefaultFontNameFont"), ValueType::Text},
    };
    return table;
}

// A value equal to its entry here is not stored, so changing an entry also changes the preference
// for users who have the old built-in value.
const QVariantMap &GNPrintPagewrightPreferences::defaultValues()
{
    static const QVariantMap table = [] {
        auto color = [](Qt::GlobalColor c) { return SequentialArchiver::archivedDataWithColor(QColor(c)); };
        return QVariantMap{
            // Stored as the integer 1, read as a flag.
            {QStringLiteral("Pagewright_Startup_CheckForUpdatesAtStartup"), qint32(1)},
            {QStringLiteral("Glyphnest_Startup_CheckInterval"), qint32(1)},
            {QStringLiteral("Pagewright_Document_DefaultWidth"), qint32(612)},
            {QStringLiteral("Pagewright_Document_DefaultHeight"), qint32(792)},
            {QStringLiteral("Pagewright_Document_TopMargin"), qint32(36)},
            {QStringLiteral("Pagewright_Document_BottomMargin"), qint32(36)},
            {QStringLiteral("Pagewright_Document_LeftMargin"), qint32(36)},
            {QStringLiteral("Pagewright_Document_RightMargin"), qint32(36)},
            {QStringLiteral("Pagewright_DefaultFontNameFont"), QStringLiteral("Helvetica")},
            {QStringLiteral("Pagewright_Grid_GridLinesColor"), color(Qt::black)},
            {QStringLiteral("Pagewright_Grid_GridLineSpacing"), qint32(72)},
            {kGridLineDivisions, qint32(8)},
            {QStringLiteral("Pagewright_Grid_GridsInBack"), false},
            {QStringLiteral("Pagewright_Guides_GuidesInFront"), false},
            {QStringLiteral("Pagewright_Guides_MarginsColor"), color(Qt::magenta)},
            {QStringLiteral("Pagewright_Guides_FieldsColor"), color(Qt::cyan)},
            {QStringLiteral("Pagewright_Guides_SnapToDistance"), qint32(4)},
        };
    }();
    return table;
}

GNPrintPagewrightPreferences::GNPrintPagewrightPreferences() = default;

GNPrintPagewrightPreferences *GNPrintPagewrightPreferences::sharedInstance()
{
    auto &instance = shared();
    if (!instance) {
        instance.reset(new GNPrintPagewrightPreferences());
        instance->mCurrentValues = preferencesFromDefaults();
        // Kept apart from the current values so that saveInstanceDefaults can tell whether
        // anything changed.
        instance->mOriginalValues = instance->mCurrentValues;
        instance->discardDisplayedValues();
    }
    return instance.get();
}

// Pointers obtained from sharedInstance() dangle after this, and changes not yet saved are lost;
// the next use reads the defaults again.
void GNPrintPagewrightPreferences::resetSharedInstance()
{
    shared().reset();
}

// Reads the current values, so displayed ones not yet committed are not seen. A key not in the map
// gives an invalid QVariant.
QVariant GNPrintPagewrightPreferences::objectForKey(const QString &key)
{
    return sharedInstance()->mCurrentValues.value(key);
}

// Stored divisions of 0 or -3 read as 1; the map itself keeps the number it had.
qint32 GNPrintPagewrightPreferences::integerForKey(const QString &key)
{
    const qint32 value = integerValue(objectForKey(key));
    // The grid step divides by it.
    if (key == kGridLineDivisions && value < 1)
        return 1;
    return value;
}

float GNPrintPagewrightPreferences::floatForKey(const QString &key)
{
    const QVariant value = objectForKey(key);
    if (isNumber(value))
        return float(value.toDouble());
    // Text is parsed in the C locale, so "1.5" reads the same whatever the user's decimal
    // separator is; text that is no number gives 0.
    if (value.typeId() == QMetaType::QString)
        return QLocale::c().toFloat(value.toString().trimmed());
    return 0.0f;
}

bool GNPrintPagewrightPreferences::boolForKey(const QString &key)
{
    const QVariant value = objectForKey(key);
    if (isNumber(value))
        return value.toDouble() != 0.0;
    // Text is true when it has a nonzero integer value or begins with Y in either case, so " yes"
    // is true once trimmed.
    if (value.typeId() == QMetaType::QString)
        return integerValue(value) != 0 || value.toString().trimmed().startsWith(u'Y', Qt::CaseInsensitive);
    return false;
}

// Gives an invalid QColor only when neither the current value nor the built-in one yields a
// colour, as for a key that is not a colour's.
QColor GNPrintPagewrightPreferences::colorForKey(const QString &key)
{
    const QVariant value = objectForKey(key);
    if (value.typeId() == QMetaType::QByteArray) {
        const QColor color = SequentialUnarchiver::unarchiveColor(value.toByteArray());
        if (color.isValid())
            return color;
    }
    // A value a pane put in that is not a colour: the built-in colour.
    const QVariant builtIn = defaultValues().value(key);
    if (builtIn.typeId() == QMetaType::QByteArray)
        return SequentialUnarchiver::unarchiveColor(builtIn.toByteArray());
    return {};
}

// Divided as doubles, so the built-in 72 over 8 gives 9 and a spacing of 10 gives 1.25. The
// divisor is at least 1 because integerForKey bounds it.
double GNPrintPagewrightPreferences::gridStep()
{
    return double(integerForKey(QStringLiteral("Pagewright_Grid_GridLineSpacing"))) / integerForKey(kGridLineDivisions);
}

// A negative distance reads as 0.
float GNPrintPagewrightPreferences::snapDistance()
{
    return float(std::max(0, integerForKey(QStringLiteral("Pagewright_Guides_SnapToDistance"))));
}

bool GNPrintPagewrightPreferences::gridsInBack()
{
    return boolForKey(QStringLiteral("Pagewright_Grid_GridsInBack"));
}

void GNPrintPagewrightPreferences::saveDefaults()
{
    sharedInstance()->saveInstanceDefaults();
}

// The result has an entry for each key of the table, whatever is stored. An unreadable entry is
// replaced only in the result; the defaults are not written here.
QVariantMap GNPrintPagewrightPreferences::preferencesFromDefaults()
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    QVariantMap values;
    for (const Key &key : keys()) {
        QVariant value = defaultValues().value(key.name);
        // Asked first so that a key simply not stored takes its built-in value without a warning.
        if (defaults.containsKey(key.name)) {
            if (auto stored = fromStored(defaults.objectForKey(key.name), key.type))
                value = *stored;
            else
                qWarning().noquote() << QStringLiteral("Layout preference %1 in %2 cannot be read; its built-in value is used.")
                                            .arg(key.name, defaults.filePath());
        }
        values.insert(key.name, value);
    }
    return values;
}

bool GNPrintPagewrightPreferences::savePreferencesToDefaults(const QVariantMap &values)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    for (const Key &key : keys()) {
        const QVariant value = values.value(key.name);
        // Removing the key, rather than skipping it, clears an earlier choice: a width set back
        // from 500 to 612 must not leave the 500 stored.
        if (!value.isValid() || sameValue(defaultValues().value(key.name), value)) {
            defaults.removeObjectForKey(key.name);
            continue;
        }
        switch (key.type) {
        case ValueType::Integer:
            defaults.setInteger(integerValue(value), key.name);
            break;
        case ValueType::Boolean:
            defaults.setBool(isNumber(value) ? value.toDouble() != 0.0 : integerValue(value) != 0,
                             key.name);
            break;
        case ValueType::Color:
            // Only a value that is a colour is written; anything else a pane
            // put in leaves the key at its built-in colour.
            if (value.typeId() == QMetaType::QByteArray
                && SequentialUnarchiver::unarchiveColor(value.toByteArray()).isValid())
                defaults.setData(value.toByteArray(), key.name);
            else
                defaults.removeObjectForKey(key.name);
            break;
        case ValueType::Text:
            defaults.setString(value.toString(), key.name);
            break;
        }
    }
    // The result is that of the final synchronize, after all keys were set or removed.
    return defaults.synchronize();
}

// The current values are replaced before the notification goes out, so an observer that calls the
// static readers gets the new ones. Nothing is stored until a save.
void GNPrintPagewrightPreferences::commitDisplayedValues()
{
    mCurrentValues = mDisplayedValues;
    NotificationCenter::defaultCenter().postNotification(
        Notification{kPreferencesChangedNotification, std::any(this), this, {}});
}

// Also gives a new instance its first displayed values, which is why sharedInstance calls it after
// loading.
void GNPrintPagewrightPreferences::discardDisplayedValues()
{
    mDisplayedValues = mCurrentValues;
}

void GNPrintPagewrightPreferences::saveInstanceDefaults()
{
    // The values read at start stay the reference, so once something was
    // changed every later save writes all keys again.
    if (!sameValues(mOriginalValues, mCurrentValues))
        savePreferencesToDefaults(mCurrentValues);
}

// The current values must be replaced first, since discardDisplayedValues copies them. The stored
// defaults stay as they are until a save.
void GNPrintPagewrightPreferences::revertToDefault()
{
    mCurrentValues = defaultValues();
    discardDisplayedValues();
}
